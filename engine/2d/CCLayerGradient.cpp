/*
 * Shades a LayerColor quad between two colours. The init methods and setters store the end colour,
 * the two opacities and the direction vector. Each change re-runs updateColor, which overwrites
 * the four corner colours that LayerColor::draw then paints.
 */
#include "2d/CCLayerGradient.h"

#include <cmath>

namespace cocos2d {

LayerGradient* LayerGradient::create()
{
    auto* layer = new LayerGradient();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end)
{
    return create(start, end, Vec2(0, -1));
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& v)
{
    auto* layer = new LayerGradient();
    if (layer->initWithColor(start, end, v)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerGradient::LayerGradient()
: _endColor(Color3B::BLACK), _startOpacity(255), _endOpacity(255), _alongVector(0, -1), _compressedInterpolation(true)
{
}

LayerGradient::~LayerGradient() {}

bool LayerGradient::init()
{
    return initWithColor(Color4B(0, 0, 0, 255), Color4B(0, 0, 0, 255));
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end)
{
    return initWithColor(start, end, Vec2(0, -1));
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Vec2& v)
{
    // These fields must be set before LayerColor::initWithColor, because that call runs the
    // overriding updateColor, which reads them.
    _endColor = Color3B(end.r, end.g, end.b);
    _endOpacity = end.a;
    _startOpacity = start.a;
    _alongVector = v;
    _compressedInterpolation = true;
    // The layer itself is opaque: the two opacities shade it.
    return LayerColor::initWithColor(Color4B(start.r, start.g, start.b, 255));
}

void LayerGradient::updateColor()
{
    const float length = _alongVector.getLength();
    // A zero vector has no direction, so the corner colours are left as they were.
    if (length == 0.0f) return;
    const float c = std::sqrt(2.0f);
    // For example, a non-compressed (1,0) gives corner weights of 0.854 and 0.146, so neither
    // colour is fully reached. Compressed, u becomes (1.414,0), and the left corners get weight 1
    // and the right ones 0. A diagonal such as (1,1) keeps its unit length either way.
    Vec2 u(_alongVector.x / length, _alongVector.y / length);
    // Compressed: stretch the unit vector so that its larger component reaches the corner.
    if (_compressedInterpolation) u = u * (c / (std::fabs(u.x) + std::fabs(u.y)));
    // The layer's opacity scales both ends: a start opacity of 255 under a layer opacity of 128
    // gives alpha 0.502.
    const float opacity = _displayedOpacity / 255.0f;
    const Color4F s(_displayedColor.r / 255.0f, _displayedColor.g / 255.0f, _displayedColor.b / 255.0f,
                    _startOpacity * opacity / 255.0f);
    const Color4F e(_endColor.r / 255.0f, _endColor.g / 255.0f, _endColor.b / 255.0f, _endOpacity * opacity / 255.0f);
    // How far towards the start colour each corner lies: corners (-1,-1), (1,-1), (-1,1), (1,1).
    const float weights[4] = {(c + u.x + u.y) / (2.0f * c), (c - u.x + u.y) / (2.0f * c),
                              (c + u.x - u.y) / (2.0f * c), (c - u.x - u.y) / (2.0f * c)};
    // Each corner is end + (start - end) * weight. With |u.x|+|u.y| at most √2 the weights stay
    // within 0..1. The default (0,-1) becomes (0,-1.414), which gives weight 1 at the top corners
    // and 0 at the bottom ones.
    for (int i = 0; i < 4; ++i) {
        const float w = weights[i];
        _squareColors[i] = Color4F(e.r + (s.r - e.r) * w, e.g + (s.g - e.g) * w, e.b + (s.b - e.b) * w,
                                   e.a + (s.a - e.a) * w);
    }
}

void LayerGradient::setEndColor(const Color3B& endColor)
{
    _endColor = endColor;
    updateColor();
}

void LayerGradient::setStartOpacity(GLubyte startOpacity)
{
    _startOpacity = startOpacity;
    updateColor();
}

void LayerGradient::setEndOpacity(GLubyte endOpacity)
{
    _endOpacity = endOpacity;
    updateColor();
}

void LayerGradient::setVector(const Vec2& alongVector)
{
    _alongVector = alongVector;
    updateColor();
}

void LayerGradient::setCompressedInterpolation(bool compressedInterpolation)
{
    _compressedInterpolation = compressedInterpolation;
    updateColor();
}

std::string LayerGradient::getDescription() const
{
    return "<LayerGradient | Tag = " + std::to_string(_tag) + ">";
}

} // namespace cocos2d
