/*
 * An atomic holds the installed services, so any thread reads a whole pointer; null falls back to
 * the engine's.
 */
#include "network/NetServices.h"

#include <atomic>

namespace {
std::atomic<NetServices*> g_installed{nullptr};
} // namespace

NetServices* engineNetServices();

NetServices* netServices()
{
    NetServices* installed = g_installed.load();
    return installed ? installed : engineNetServices();
}

void setNetServices(NetServices* services) { g_installed.store(services); }
