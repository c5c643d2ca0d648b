#pragma once
// The one TCP connection to the game server, driven from the frame loop without threads: a
// non-blocking socket polled once per frame, a send queue, a receive buffer, and one complete
// packet handed to the scripts per frame.
#include <cstdint>
#include <string>
#include <vector>

#include <lua.hpp>

#include "network/ByteQueue.h"
#include "network/PacketTransport.h"

class ZWNetSocketWrapperImp {
public:
    // Unread bytes kept at most (the largest packet fits): beyond them the socket is not read
    // until the scripts have taken packets, so a flooding server is held back by TCP itself and
    // nothing is dropped.
    static constexpr size_t kMaxBufferedBytes = size_t(16) << 20;

    enum State { kIdle = 0, kConnecting = 1, kConnected = 2 };
    enum Readiness { kReadable = 1, kWritable = 2 };

    ZWNetSocketWrapperImp();
    ~ZWNetSocketWrapperImp();

    // One frame: poll, check the connect, receive, send, frame one packet.
    void update(float dt);

    void setServer(const std::string& host, int port);
    bool sendMsgToNetWork(const std::vector<uint8_t>& bytes);
    // Resets the connection. Complete packets already received are framed first (one of them).
    void reset(bool clearAttempts);
    void startConnect();
    // Frames and handles one complete packet from the receive buffer; false when there was none.
    bool dispatchPackage();
    // Bytes read from the socket join the receive buffer (the receive step; fuzzing feeds it too).
    void appendReceived(const uint8_t* bytes, size_t count);

    // The "重连" choice of the connection-lost dialog.
    void reconnect();

    int state() const { return _state; }
    int attempts() const { return _attempts; }
    int socketFd() const { return _fd; }
    const std::string& host() const { return _host; }
    int port() const { return _port; }
    size_t queuedBytes() const { return _sendQueue.size(); }
    size_t bufferedBytes() const { return _recvBuffer.size() + _drain.size(); }
    bool sessionFlag() const { return _sessionFlag; }

    // The posted "SERVER_RECONNECTED" is being delivered: packets of the live connection may go on.
    void reconnectedEventDelivered() { _reconnectedInFlight = false; }

private:
    void resetConnection(bool clearAttempts, bool keepUnsent, bool frameFirst);
    void closeSocket();
    void connectFailed();
    void serverClosed();
    void dropIncompleteTail();
    // Posts "SERVER_RECONNECTED" when the session flag is set (and clears it).
    void tellReconnectedIfSession();

    int _fd = -1;
    int _state = kIdle;
    int _attempts = 0;
    int _readiness = 0;
    std::vector<uint8_t> _sendQueue;
    ByteQueue _recvBuffer;
    // Complete packets of a connection the server closed, not yet handed to the scripts.
    ByteQueue _drain;
    bool _reconnectedInFlight = false;
    std::string _host;
    int _port = 0;
    bool _sessionFlag = false;
    bool _framing = false;
    bool _destroying = false;
};

class ZWNetSocketWrapper : public PacketTransport {
public:
    static ZWNetSocketWrapper* sharedZWNetSocketWrapper();
    // Destroys the instance, if any, dropping its buffered packets undelivered.
    static void destoryInstance();
    // The instance when there is one, without making it.
    static ZWNetSocketWrapper* existingInstance();

    void setServer(const char* host, int port);
    bool sendMsgToNetWork(const std::vector<uint8_t>& bytes) override;
    // Resets the connection and clears the connection attempts.
    void reset() override;

    ZWNetSocketWrapperImp* imp() { return _imp; }

private:
    ZWNetSocketWrapper();
    ~ZWNetSocketWrapper() override;

    ZWNetSocketWrapperImp* _imp;
};

// Registers the global `setSocketIpAndPort(host, port)`.
void socket_register_script(lua_State* L);

// Calls EventManager.dispatch(name) (or (name, text) when text is given) in the given state,
// protected, errors dropped, stack kept.
void dispatch_lua_event(lua_State* L, const char* name, const std::string* text = nullptr);
