#pragma once
#include "2d/CCLayerColor.h"

namespace cocos2d {

// A layer shaded from a start colour and opacity to an end colour and opacity along a vector
// (default (0, -1): the start colour at the top). The start colour is the layer's own colour; the
// layer's opacity scales both ends. With compressed interpolation (the default) a diagonal vector
// still reaches both colours at the layer's corners.
class LayerGradient : public LayerColor {
public:
    static LayerGradient* create();
    static LayerGradient* create(const Color4B& start, const Color4B& end);
    static LayerGradient* create(const Color4B& start, const Color4B& end, const Vec2& v);

    LayerGradient();
    virtual ~LayerGradient();
    virtual bool init() override;
    bool initWithColor(const Color4B& start, const Color4B& end);
    bool initWithColor(const Color4B& start, const Color4B& end, const Vec2& v);

    void setCompressedInterpolation(bool compressedInterpolation);
    bool isCompressedInterpolation() const { return _compressedInterpolation; }

    void setStartColor(const Color3B& startColor) { setColor(startColor); }
    const Color3B& getStartColor() const { return _realColor; }
    void setEndColor(const Color3B& endColor);
    const Color3B& getEndColor() const { return _endColor; }
    void setStartOpacity(GLubyte startOpacity);
    GLubyte getStartOpacity() const { return _startOpacity; }
    void setEndOpacity(GLubyte endOpacity);
    GLubyte getEndOpacity() const { return _endOpacity; }
    void setVector(const Vec2& alongVector);
    const Vec2& getVector() const { return _alongVector; }

    virtual std::string getDescription() const override;

    // The colour of each corner: bottom-left, bottom-right, top-left, top-right (for tests).
    const Color4F& getCornerColor(int corner) const { return _squareColors[corner & 3]; }

protected:
    virtual void updateColor() override;

    Color3B _endColor;
    GLubyte _startOpacity;
    GLubyte _endOpacity;
    Vec2 _alongVector;
    bool _compressedInterpolation;
};

} // namespace cocos2d
