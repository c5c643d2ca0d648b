#pragma once
#include "platform/CCPlatformMacros.h"

namespace cocos2d {

class Ref;
class Node;
class Event;

// Marker for objects that can be copied through `clone`.
class Clonable {
public:
    virtual Clonable* clone() const = 0;
    virtual ~Clonable() {}
};

// The reference-counted base of engine objects. A new object has a count of 1; `autorelease`
// hands that reference to the current autorelease pool, which drops it at the end of the frame.
class Ref {
public:
    // Inline: every visit holds each child for the time it draws.
    void retain() { ++_referenceCount; }
    // A release that would take a reference the autorelease pool still holds (a script releasing
    // an object it never retained) is reported and ignored: the pool drops that reference itself.
    void release()
    {
        if (_referenceCount > _autoreleasePending + 1)
            --_referenceCount;
        else releaseLast();
    }
    Ref* autorelease();
    unsigned int getReferenceCount() const { return _referenceCount; }

    virtual ~Ref();

protected:
    Ref();
    // A copy is a new object: its own references, none of them in a pool.
    Ref(const Ref&) : Ref() {}
    Ref& operator=(const Ref&) { return *this; }

private:
    // The last reference going (or a release too many, which is reported and ignored).
    void releaseLast();

protected:
    unsigned int _referenceCount;
    // References held by autorelease pools, dropped when they are cleared.
    unsigned int _autoreleasePending = 0;
    friend class AutoreleasePool;

public:
    // Identity and script reference, used by the script engine's object binding.
    unsigned int _ID;
    int _luaID;
};

typedef void (Ref::*SEL_CallFunc)();
typedef void (Ref::*SEL_CallFuncN)(Node*);
typedef void (Ref::*SEL_CallFuncO)(Ref*);
typedef void (Ref::*SEL_MenuHandler)(Ref*);
typedef void (Ref::*SEL_SCHEDULE)(float);

#define callfunc_selector(_SELECTOR) static_cast<cocos2d::SEL_CallFunc>(&_SELECTOR)
#define callfuncN_selector(_SELECTOR) static_cast<cocos2d::SEL_CallFuncN>(&_SELECTOR)
#define callfuncO_selector(_SELECTOR) static_cast<cocos2d::SEL_CallFuncO>(&_SELECTOR)
#define menu_selector(_SELECTOR) static_cast<cocos2d::SEL_MenuHandler>(&_SELECTOR)
#define schedule_selector(_SELECTOR) static_cast<cocos2d::SEL_SCHEDULE>(&_SELECTOR)

} // namespace cocos2d
