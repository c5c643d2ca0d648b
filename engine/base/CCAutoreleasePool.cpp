/*
 * Defers releases: each addObject records one pending reference on the object, and clear releases
 * each one recorded. Each pool pushes itself onto PoolManager's stack when constructed and pops
 * the top when destroyed. The newest pool is therefore the current one, and pools must be
 * destroyed in reverse order of creation. PoolManager's first getInstance also creates the default
 * pool.
 */
#include "base/CCAutoreleasePool.h"

#include <algorithm>

#include "base/CCConsole.h"

namespace cocos2d {

AutoreleasePool::AutoreleasePool() : AutoreleasePool("") {}

AutoreleasePool::AutoreleasePool(const std::string& name) : _name(name), _isClearing(false)
{
    // Room for 150 objects before the array has to grow.
    _managedObjectArray.reserve(150);
    PoolManager::getInstance()->push(this);
}

AutoreleasePool::~AutoreleasePool()
{
    clear();
    // pop removes the top of the stack, not this particular pool, which is why destruction must
    // run newest first.
    PoolManager::getInstance()->pop();
}

void AutoreleasePool::addObject(Ref* object)
{
    // An object added twice is counted and released twice.
    ++object->_autoreleasePending;
    _managedObjectArray.push_back(object);
}

void AutoreleasePool::clear()
{
    _isClearing = true;
    std::vector<Ref*> releasings;
    // The swap empties the pool first, so objects autoreleased by a release during this loop go
    // into the new array and wait for the next clear.
    releasings.swap(_managedObjectArray);
    for (Ref* obj : releasings) {
        --obj->_autoreleasePending;
        obj->release();
    }
    _isClearing = false;
}

bool AutoreleasePool::contains(Ref* object) const
{
    return std::find(_managedObjectArray.begin(), _managedObjectArray.end(), object) != _managedObjectArray.end();
}

void AutoreleasePool::dump()
{
    log("autorelease pool: %s, number of managed objects %d", _name.c_str(), static_cast<int>(_managedObjectArray.size()));
}

PoolManager* PoolManager::s_singleInstance = nullptr;

PoolManager* PoolManager::getInstance()
{
    if (s_singleInstance == nullptr) {
        // The manager is stored before the default pool is built, so the pool constructor's call
        // back into getInstance finds it instead of recursing.
        s_singleInstance = new PoolManager();
        // The default pool registers itself on the stack.
        new AutoreleasePool("cocos2d autorelease pool");
    }
    return s_singleInstance;
}

void PoolManager::destroyInstance()
{
    delete s_singleInstance;
    s_singleInstance = nullptr;
}

PoolManager::PoolManager()
{
    _releasePoolStack.reserve(10);
}

PoolManager::~PoolManager()
{
    // Each pool's destructor clears the pool and pops itself, so the loop ends once the stack is
    // empty.
    while (!_releasePoolStack.empty()) {
        AutoreleasePool* pool = _releasePoolStack.back();
        delete pool; // pops itself
    }
}

AutoreleasePool* PoolManager::getCurrentPool() const
{
    // Requires a non-empty stack, which the default pool provides until destroyInstance.
    return _releasePoolStack.back();
}

bool PoolManager::isObjectInPools(Ref* obj) const
{
    for (const auto& pool : _releasePoolStack) {
        if (pool->contains(obj)) {
            return true;
        }
    }
    return false;
}

void PoolManager::push(AutoreleasePool* pool)
{
    _releasePoolStack.push_back(pool);
}

void PoolManager::pop()
{
    // Popping an empty stack does nothing.
    if (!_releasePoolStack.empty()) {
        _releasePoolStack.pop_back();
    }
}

} // namespace cocos2d
