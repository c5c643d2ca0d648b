#pragma once
// How the transition files make their transitions: a new T inited over `t` seconds into `scene`,
// autoreleased; null (and nothing kept) when the init refuses.
#include "2d/CCTransition.h"

namespace cocos2d {

template <class T>
T* makeTransition(float t, Scene* scene)
{
    auto* transition = new T();
    if (!transition->initWithDuration(t, scene)) {
        delete transition;
        return nullptr;
    }
    transition->autorelease();
    return transition;
}

} // namespace cocos2d
