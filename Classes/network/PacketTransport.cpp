#include "network/PacketTransport.h"

namespace {
PacketTransport* g_installed = nullptr;
} // namespace

PacketTransport* packetTransport() { return g_installed; }

void setPacketTransport(PacketTransport* transport) { g_installed = transport; }
