#pragma once
#include "2d/CCNode.h"
#include "renderer/CCQuadCommand.h"

namespace cocos2d {

class Sprite;

// Shows part of a sprite by a percentage: a radial sweep clockwise from twelve o'clock around the
// midpoint, or a bar that grows from the midpoint in the directions of the bar change rate.
class ProgressTimer : public Node {
public:
    enum class Type {
        RADIAL,
        BAR,
    };

    static ProgressTimer* create(Sprite* sp);

    Type getType() const { return _type; }
    void setType(Type type);
    float getPercentage() const { return _percentage; }
    // Clamped to 0..100.
    void setPercentage(float percentage);
    Sprite* getSprite() const { return _sprite; }
    void setSprite(Sprite* sprite);
    bool isReverseDirection() { return _reverseDirection; }
    void setReverseDirection(bool value)
    {
        _reverseDirection = value;
        _outlineDirty = true;
    }
    void setReverseProgress(bool reverse) { setReverseDirection(reverse); }

    // 0..1 in the sprite: the centre of the sweep, or where the bar starts.
    void setMidpoint(const Vec2& point);
    Vec2 getMidpoint() const { return _midpoint; }
    // Per axis, 0 (no change along it) to 1 (the bar grows along it).
    void setBarChangeRate(const Vec2& rate) { _barChangeRate = rate; }
    Vec2 getBarChangeRate() const { return _barChangeRate; }

    // The polygon drawn now, in the sprite's unit square (for tests): empty when nothing is shown.
    const std::vector<Vec2>& getShownOutline();

    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    virtual void setColor(const Color3B& color) override;
    virtual const Color3B& getColor() const override;
    virtual void setOpacity(GLubyte opacity) override;
    virtual GLubyte getOpacity() const override;
    virtual std::string getDescription() const override;

    ProgressTimer();
    virtual ~ProgressTimer();
    bool initWithSprite(Sprite* sp);

protected:
    void updateOutline();
    V3F_C4B_T2F vertexAt(const Vec2& unit) const;

    Type _type;
    float _percentage;
    Sprite* _sprite;
    Vec2 _midpoint;
    Vec2 _barChangeRate;
    bool _reverseDirection;
    // Triangles (as quads with a repeated corner) or bar quads, rebuilt when anything changes.
    std::vector<Vec2> _outline;
    bool _outlineDirty;
    std::vector<V3F_C4B_T2F_Quad> _quads;
    QuadCommand _quadCommand;
};

} // namespace cocos2d
