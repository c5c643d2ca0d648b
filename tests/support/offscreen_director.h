#pragma once
// A fresh director on an offscreen GL view: real pixels without a display, for screenshot tests.

#include "cocos2d.h"
#include "platform/CCGLViewSDL.h"

// Replaces any director with a new one showing an offscreen view of width x height pixels, with the
// process's texture cache. Null when SDL's offscreen driver gives no GL context; the caller chooses
// the design resolution.
inline cocos2d::GLViewSDL* makeOffscreenDirector(const char* title, int width, int height)
{
    cocos2d::Director::destroyInstance();
    auto* director = cocos2d::Director::getInstance();
    director->setTextureCache(cocos2d::TextureCache::getInstance());
    auto* view = cocos2d::GLViewSDL::create(cocos2d::DisplayMode::OFFSCREEN, title,
                                            cocos2d::Rect(0, 0, width, height));
    if (view) director->setOpenGLView(view);
    return view;
}
