/*
 * Binds a script function's handler id to a scheduler timer. Each trigger sends that id and the
 * timer's elapsed time to the installed engine as a kScheduleEvent, unless the id is 0, the timer
 * is cancelled or no engine is installed.
 */
#include "base/CCTimerScriptHandler.h"

#include "base/CCScriptSupport.h"

namespace cocos2d {

TimerScriptHandler::TimerScriptHandler() : _scriptHandler(0) {}

bool TimerScriptHandler::initWithScriptHandler(int handler, float seconds)
{
    _scriptHandler = handler;
    _elapsed = -1;
    _interval = seconds;
    return true;
}

void TimerScriptHandler::trigger()
{
    if (_scriptHandler == 0 || _cancelled) return;
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    if (!engine) return;
    SchedulerScriptData data(_scriptHandler, _elapsed);
    ScriptEvent event(kScheduleEvent, &data);
    engine->sendEvent(&event);
}

} // namespace cocos2d
