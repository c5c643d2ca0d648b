/*
 * An installed transport wins, else the shared socket wrapper; the plain pointer is read and set
 * without locking.
 */
#include "network/PacketTransport.h"

#include "network/ZWNetSocketWrapper.h"

namespace {
PacketTransport* g_installed = nullptr;
} // namespace

PacketTransport* packetTransport()
{
    return g_installed ? g_installed : ZWNetSocketWrapper::sharedZWNetSocketWrapper();
}

void setPacketTransport(PacketTransport* transport) { g_installed = transport; }
