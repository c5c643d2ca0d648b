/*
 * Declares an interface for objects with a blend function and, built on it, one for objects that
 * also expose a settable texture.
 */
#pragma once
#include "base/ccTypes.h"

namespace cocos2d {

class Texture2D;

class BlendProtocol {
public:
    virtual ~BlendProtocol() {}
    virtual void setBlendFunc(const BlendFunc& blendFunc) = 0;
    virtual const BlendFunc& getBlendFunc() const = 0;
};

class TextureProtocol : public BlendProtocol {
public:
    virtual ~TextureProtocol() {}
    virtual Texture2D* getTexture() const = 0;
    virtual void setTexture(Texture2D* texture) = 0;
};

} // namespace cocos2d
