#include "base/CCRef.h"

#include <atomic>

#include "base/CCAutoreleasePool.h"
#include "base/CCConsole.h"
#include "base/CCScriptSupport.h"

namespace cocos2d {

Ref::Ref() : _referenceCount(1), _luaID(0)
{
    // Objects are also made on loader threads (images, textures): the id counter is shared.
    static std::atomic<unsigned int> uObjectCount{0};
    _ID = ++uObjectCount;
}

Ref::~Ref()
{
    // A script value bound to this object must never reach it after it is gone.
    if (_luaID) {
        ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
        if (engine) {
            engine->removeScriptObjectByObject(this);
        }
    }
}

void Ref::releaseLast()
{
    if (_referenceCount == 0) {
        log("Ref::release: reference count is already 0");
        return;
    }
    if (_referenceCount <= _autoreleasePending) {
        log("Ref::release: the last reference belongs to the autorelease pool, which drops it itself; release ignored");
        return;
    }
    --_referenceCount;
    if (_referenceCount == 0) {
        delete this;
    }
}

Ref* Ref::autorelease()
{
    PoolManager::getInstance()->getCurrentPool()->addObject(this);
    return this;
}

} // namespace cocos2d
