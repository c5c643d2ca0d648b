/*
 * Declares the streak node. It overrides Node's position accessors to track a point of its own,
 * and TextureProtocol's texture and blend accessors. Points are appended by update and read by
 * draw, which also fills the vertex list and a CustomCommand that are kept as members for the
 * renderer.
 */
#pragma once
#include <string>
#include <vector>

#include "2d/CCBlendProtocols.h"
#include "2d/CCNode.h"
#include "renderer/CCCustomCommand.h"

namespace cocos2d {

class Texture2D;

// A ribbon that follows the node's position: a point is added each time the position has moved
// at least `minSeg`, and every point fades out over `fade` seconds. The ribbon lives in the
// parent's space (the node itself stays at the origin).
class MotionStreak : public Node, public TextureProtocol {
public:
    // Null when the image cannot be loaded.
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color, const std::string& path);
    // Returns null when the texture is null.
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture);

    bool initWithFade(float fade, float minSeg, float stroke, const Color3B& color, const std::string& path);
    bool initWithFade(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture);

    void tintWithColor(const Color3B& colors);
    // Drops every point; the tracked position is kept.
    void reset();
    bool isFastMode() const { return _fastMode; }
    void setFastMode(bool fastMode) { _fastMode = fastMode; }
    bool isStartingPositionInitialized() const { return _startingPositionInitialized; }
    // Setting this to false stops update from recording until the next setPosition.
    void setStartingPositionInitialized(bool v) { _startingPositionInitialized = v; }
    size_t getPointCount() const { return _points.size(); }

    virtual void setPosition(const Vec2& position) override;
    virtual void setPosition(float x, float y) override;
    // The position accessors read _positionR, not Node's own position.
    virtual const Vec2& getPosition() const override { return _positionR; }
    virtual void getPosition(float* x, float* y) const override;
    virtual float getPositionX() const override { return _positionR.x; }
    virtual float getPositionY() const override { return _positionR.y; }
    virtual void setPositionX(float x) override;
    virtual void setPositionY(float y) override;

    virtual Texture2D* getTexture() const override { return _texture; }
    virtual void setTexture(Texture2D* texture) override;
    virtual void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    virtual const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    virtual GLubyte getOpacity() const override { return 0; }
    virtual void setOpacity(GLubyte) override {}
    virtual void setOpacityModifyRGB(bool value) override { _opacityModifyRGB = value; }
    virtual bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }

    virtual void onEnter() override;
    virtual void onExit() override;
    virtual void update(float delta) override;
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    MotionStreak();
    virtual ~MotionStreak();

protected:
    // A ribbon point in parent space, with its age running from 0 when new to 1, when it is
    // removed.
    struct Point {
        Vec2 pos;
        float age;
    };

    bool _fastMode;
    bool _startingPositionInitialized;
    Texture2D* _texture;
    BlendFunc _blendFunc;
    Vec2 _positionR;
    float _stroke;
    // The age added per second of update.
    float _fadeDelta;
    // The least distance between successive points.
    float _minSeg;
    bool _opacityModifyRGB;
    Color3B _tint;
    // Kept oldest first, with the newest at the back.
    std::vector<Point> _points;
    // Two vertices per point, rebuilt on each draw and read by the render command.
    std::vector<V3F_C4B_T2F> _vertices;
    CustomCommand _customCommand;
    Mat4 _drawTransform;
};

} // namespace cocos2d
