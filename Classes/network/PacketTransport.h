#pragma once
// What a packet needs of the game-server connection: queue bytes for sending, and reset.
#include <cstdint>
#include <vector>

class PacketTransport {
public:
    virtual ~PacketTransport() = default;
    // Drops the connection and its unsent and unread bytes; connection attempts count from zero.
    virtual void reset() = 0;
    // Queues the bytes and opens the connection when it is idle.
    virtual bool sendMsgToNetWork(const std::vector<uint8_t>& bytes) = 0;
};

// The transport packets are sent through: the one installed by setPacketTransport, otherwise the
// game-server connection.
PacketTransport* packetTransport();
// Installs a transport (tests); null goes back to the game-server connection.
void setPacketTransport(PacketTransport* transport);
