#include "utils/SoftRestart.h"

#include <utility>

#include "base/CCConsole.h"

namespace {

std::function<void()>& installed()
{
    static std::function<void()> restart;
    return restart;
}

} // namespace

void zw_set_soft_restart(std::function<void()> restart)
{
    installed() = std::move(restart);
}

void zw_restart_softly()
{
    if (!installed()) {
        cocos2d::log("soft restart: asked for before the start-up installed one; nothing is restarted");
        return;
    }
    // A copy: the restart may install another one while it runs.
    std::function<void()> restart = installed();
    restart();
}
