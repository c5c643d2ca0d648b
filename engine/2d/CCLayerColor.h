/*
 * Declares the colour layer. create and init pick the size and colour, setContentSize rewrites the
 * quad, and updateColor and draw turn the stored colour into the command the renderer runs.
 */
#pragma once
#include "2d/CCBlendProtocols.h"
#include "2d/CCLayer.h"
#include "renderer/CCCustomCommand.h"

namespace cocos2d {

// A layer filled with one colour and opacity (non-premultiplied alpha blending).
class LayerColor : public Layer, public BlendProtocol {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color, GLfloat width, GLfloat height);
    static LayerColor* create(const Color4B& color);

    LayerColor();
    virtual ~LayerColor();
    virtual bool init() override;
    bool initWithColor(const Color4B& color, GLfloat width, GLfloat height);
    bool initWithColor(const Color4B& color);

    void changeWidth(GLfloat w);
    void changeHeight(GLfloat h);
    void changeWidthAndHeight(GLfloat w, GLfloat h);

    virtual void setContentSize(const Size& size) override;
    virtual void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    virtual const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    virtual std::string getDescription() const override;

protected:
    virtual void updateColor() override;

    BlendFunc _blendFunc;
    // Quad corners in triangle-strip order, local to the layer, rewritten by setContentSize.
    Vec3 _squareVertices[4];
    // One colour per corner as 0 to 1 floats; they are all equal unless a subclass's updateColor
    // shades them.
    Color4F _squareColors[4];
    CustomCommand _customCommand;
    // Copy of the last draw transform, read when the custom command runs.
    Mat4 _drawTransform;
};

} // namespace cocos2d
