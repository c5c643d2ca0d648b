/*
 * Fills a rectangle with one colour. init and initWithColor store the colour and opacity.
 * setContentSize moves the quad's corners, and updateColor turns the colour into four equal corner
 * colours. draw queues a custom command that paints the quad as a triangle strip. Sizes default to
 * the window size taken from the Director, and subclasses shade the corners by overriding
 * updateColor.
 */
#include "2d/CCLayerColor.h"

#include "base/CCDirector.h"
#include "renderer/CCPrimitiveDraw.h"
#include "renderer/CCRenderer.h"

namespace cocos2d {

LayerColor* LayerColor::create()
{
    auto* l = new LayerColor();
    // Each create follows this pattern: on a failed init the object is deleted directly rather
    // than autoreleased, and null is returned.
    if (l->init()) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color, GLfloat width, GLfloat height)
{
    auto* l = new LayerColor();
    if (l->initWithColor(color, width, height)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color)
{
    auto* l = new LayerColor();
    if (l->initWithColor(color)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

LayerColor::LayerColor() : _blendFunc(BlendFunc::ALPHA_NON_PREMULTIPLIED) {}

LayerColor::~LayerColor() {}

bool LayerColor::init()
{
    Size s = Director::getInstance()->getWinSize();
    // Transparent black (alpha 0), so a plain layer draws nothing visible until a colour or
    // opacity is set.
    return initWithColor(Color4B(0, 0, 0, 0), s.width, s.height);
}

bool LayerColor::initWithColor(const Color4B& color)
{
    Size s = Director::getInstance()->getWinSize();
    return initWithColor(color, s.width, s.height);
}

bool LayerColor::initWithColor(const Color4B& color, GLfloat w, GLfloat h)
{
    if (!Layer::init()) return false;
    _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    _displayedColor.r = _realColor.r = color.r;
    _displayedColor.g = _realColor.g = color.g;
    _displayedColor.b = _realColor.b = color.b;
    _displayedOpacity = _realOpacity = color.a;
    // Zeroing first keeps corner 0 at the origin and leaves at zero the coordinates setContentSize
    // never writes (corner 1's y and corner 2's x).
    for (auto& v : _squareVertices) v = Vec3(0, 0, 0);
    setContentSize(Size(w, h));
    updateColor();
    return true;
}

void LayerColor::setContentSize(const Size& size)
{
    // Corners in strip order are 0 (0,0), 1 (w,0), 2 (0,h) and 3 (w,h); a 480x320 size gives
    // (480,0), (0,320) and (480,320).
    _squareVertices[1].x = size.width;
    _squareVertices[2].y = size.height;
    _squareVertices[3].x = size.width;
    _squareVertices[3].y = size.height;
    Layer::setContentSize(size);
}

void LayerColor::changeWidthAndHeight(GLfloat w, GLfloat h) { setContentSize(Size(w, h)); }
void LayerColor::changeWidth(GLfloat w) { setContentSize(Size(w, _contentSize.height)); }
void LayerColor::changeHeight(GLfloat h) { setContentSize(Size(_contentSize.width, h)); }

void LayerColor::updateColor()
{
    for (auto& c : _squareColors)
        c = Color4F(_displayedColor.r / 255.0f, _displayedColor.g / 255.0f, _displayedColor.b / 255.0f,
                    _displayedOpacity / 255.0f);
}

void LayerColor::draw(Renderer* renderer, const Mat4& transform, uint32_t)
{
    // The command runs after draw returns, so the lambda reads a copy of the transform in a member
    // rather than the caller's reference.
    _drawTransform = transform;
    _customCommand.init(_globalZOrder);
    _customCommand.func = [this] {
        PrimitiveDraw::colorVertices(_drawTransform, _squareVertices, _squareColors, 4, GL_TRIANGLE_STRIP, _blendFunc);
    };
    renderer->addCommand(&_customCommand);
}

std::string LayerColor::getDescription() const
{
    return "<LayerColor | Tag = " + std::to_string(_tag) + ">";
}

} // namespace cocos2d
