/*
 * Implements a container widget that places its widget children by absolute, vertical, horizontal
 * or relative rules. It draws an optional background image and a solid or gradient colour layer
 * behind them, clips them by stencil or scissor, and moves keyboard focus between them. Adding,
 * removing or resizing only sets a dirty flag, and visit runs adaptRenderers and doLayout before
 * queuing any draw command, so children are placed once per change and before they are drawn.
 * Children receive a default layout parameter for the current type when they are added or the type
 * changes. VBox, HBox and RelativeBox are Layouts preset to one type.
 */
#include "ui/UILayout.h"

#include <cmath>
#include <vector>

#include "2d/CCClippingNode.h"
#include "2d/CCDrawNode.h"
#include "2d/CCLayerColor.h"
#include "2d/CCSprite.h"
#include "base/CCDirector.h"
#include "extensions/GUI/CCScale9Sprite.h"
#include "ui/UIImageLoading.h"
#include "platform/CCGL.h"
#include "platform/CCGLView.h"
#include "renderer/CCGroupCommand.h"
#include "renderer/CCRenderer.h"

namespace cocos2d {
namespace ui {

namespace {

// The background image is added with a higher local z order than the colour layer, so the image is
// drawn over the colour.
const int BACKGROUND_IMAGE_Z = -1;
const int BACKGROUND_COLOR_RENDERER_Z = -2;

// A colour layer whose four corners blend from a start to an end colour along a vector.
class GradientRender : public LayerColor {
public:
    static GradientRender* create()
    {
        auto* g = new GradientRender();
        if (g->init()) {
            g->autorelease();
            return g;
        }
        delete g;
        return nullptr;
    }
    void setColors(const Color3B& start, const Color3B& end)
    {
        _startColor = start;
        _endColor = end;
        updateColor();
    }
    void setVector(const Vec2& along)
    {
        _along = along;
        updateColor();
    }

protected:
    void updateColor() override
    {
        LayerColor::updateColor();
        // The gradient runs along the unit vector u, and each corner's weight t goes to the start
        // colour when t is 1 and to the end colour when t is 0. With the default (0,-1), the two
        // bottom corners get (1.414-1)/2.828 ≈ 0.146, mostly the end colour, and the top corners
        // get ≈ 0.854, mostly the start colour, so the start colour sits at the top.
        float h = _along.getLength();
        // A zero vector leaves the plain LayerColor corner colours from the call above.
        if (h == 0) return;
        const float c = std::sqrt(2.0f);
        Vec2 u(_along.x / h, _along.y / h);
        float opacity = _displayedOpacity / 255.0f;
        auto mix = [&](float t) {
            // The GLubyte operands are promoted to int, so s - e may be negative without wrapping.
            auto ch = [&](GLubyte s, GLubyte e) { return (e + (s - e) * t) / 255.0f; };
            return Color4F(ch(_startColor.r, _endColor.r), ch(_startColor.g, _endColor.g),
                           ch(_startColor.b, _endColor.b), opacity);
        };
        // Corners: (0,0), (w,0), (0,h), (w,h).
        _squareColors[0] = mix((c + u.x + u.y) / (2.0f * c));
        _squareColors[1] = mix((c - u.x + u.y) / (2.0f * c));
        _squareColors[2] = mix((c + u.x - u.y) / (2.0f * c));
        _squareColors[3] = mix((c - u.x - u.y) / (2.0f * c));
    }

    Color3B _startColor = Color3B::WHITE;
    Color3B _endColor = Color3B::WHITE;
    // The default direction points down, matching the Layout's own default _alongVector.
    Vec2 _along = Vec2(0.0f, -1.0f);
};

} // namespace

// The stencil steps of a clipping node, run by a layout around its own children: the layout's
// rectangle is the stencil, and nested clipping (layouts or clipping nodes) shares the stencil
// bits the same way.
class LayoutStencil : public ClippingNode {
public:
    static LayoutStencil* create()
    {
        auto* stencil = new LayoutStencil();
        stencil->init();
        stencil->autorelease();
        return stencil;
    }
    // These wrappers expose the ClippingNode stencil steps so the Layout can run them from its own
    // render commands instead of visiting a ClippingNode.
    void begin() { onBeforeVisit(); }
    void afterStencil() { onAfterDrawStencil(); }
    void end() { onAfterVisit(); }
};

// Absolute layout with stencil clipping off is the default; both dirty flags start set so the
// first visit lays out the children.
Layout::Layout()
    : _backGroundScale9Enabled(false), _backGroundImage(nullptr), _backGroundImageCapInsets(Rect::ZERO),
      _colorType(BackGroundColorType::NONE), _bgImageTexType(TextureResType::LOCAL),
      _backGroundImageTextureSize(Size::ZERO), _backGroundImageColor(Color3B::WHITE), _backGroundImageOpacity(255),
      _colorRender(nullptr), _gradientRender(nullptr), _cColor(Color3B::WHITE), _gStartColor(Color3B::WHITE),
      _gEndColor(Color3B::WHITE), _alongVector(Vec2(0.0f, -1.0f)), _cOpacity(255), _clippingEnabled(false),
      _layoutType(Type::ABSOLUTE), _clippingType(ClippingType::STENCIL), _clippingRectDirty(true),
      _clippingParent(nullptr), _doLayoutDirty(true), _scissorOldState(false)
{
}

Layout::~Layout()
{
    // The stencil node and shape are created lazily and retained in stencilClippingVisit, so they
    // are released here only if clipping ever ran.
    if (_clippingStencil) _clippingStencil->release();
    if (_stencilShape) _stencilShape->release();
    delete _stencilGroup;
}

Layout* Layout::create()
{
    auto* layout = new Layout();
    if (layout->init()) {
        layout->autorelease();
        return layout;
    }
    delete layout;
    return nullptr;
}

bool Layout::init()
{
    if (!Widget::init()) return false;
    // The layout takes the size it is given rather than one from any content, starts empty, and is
    // anchored at its bottom-left corner.
    ignoreContentAdaptWithSize(false);
    setContentSize(Size::ZERO);
    setAnchorPoint(Vec2::ZERO);
    return true;
}

// Background image and colour renderers are created only when they are first requested.
void Layout::initRenderer() {}

// ---------------------------------------------------------------- children

void Layout::addChild(Node* child) { addChild(child, child->getLocalZOrder(), child->getTag()); }

void Layout::addChild(Node* child, int localZOrder) { addChild(child, localZOrder, child->getTag()); }

void Layout::addChild(Node* child, int localZOrder, int tag)
{
    // A missing layout parameter is supplied before the child joins, so the next doLayout finds
    // one for the current type.
    if (auto* widget = dynamic_cast<Widget*>(child)) supplyTheLayoutParameterLackToChild(widget);
    Widget::addChild(child, localZOrder, tag);
    // Any change to the set of children marks the layout for repositioning on the next visit.
    _doLayoutDirty = true;
}

void Layout::addChild(Node* child, int localZOrder, const std::string& name)
{
    if (auto* widget = dynamic_cast<Widget*>(child)) supplyTheLayoutParameterLackToChild(widget);
    Widget::addChild(child, localZOrder, name);
    _doLayoutDirty = true;
}

void Layout::removeChild(Node* child, bool cleanup)
{
    Widget::removeChild(child, cleanup);
    _doLayoutDirty = true;
}

void Layout::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Layout::removeAllChildrenWithCleanup(bool cleanup)
{
    Widget::removeAllChildrenWithCleanup(cleanup);
    _doLayoutDirty = true;
}

void Layout::supplyTheLayoutParameterLackToChild(Widget* child)
{
    // An existing parameter of the right kind is kept. The absolute type supplies nothing, so
    // those children keep their own positions.
    if (!child) return;
    switch (_layoutType) {
    case Type::VERTICAL:
    case Type::HORIZONTAL:
        if (!dynamic_cast<LinearLayoutParameter*>(child->getLayoutParameter(LayoutParameter::Type::LINEAR))) {
            child->setLayoutParameter(LinearLayoutParameter::create());
        }
        break;
    case Type::RELATIVE:
        if (!dynamic_cast<RelativeLayoutParameter*>(child->getLayoutParameter(LayoutParameter::Type::RELATIVE))) {
            child->setLayoutParameter(RelativeLayoutParameter::create());
        }
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- drawing and clipping

void Layout::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible) return;
    // Renderers are adapted and children placed before the visit queues draw commands, so a change
    // made this frame is drawn at its new place.
    adaptRenderers();
    doLayout();
    if (_clippingEnabled) {
        clippingVisit(renderer, parentTransform, parentFlags);
    } else {
        ProtectedNode::visit(renderer, parentTransform, parentFlags);
    }
}

// Scissor clipping clips to the box around the layout's rectangle on screen (within the clipping
// layouts above it), restoring the enclosing scissor afterwards, so nested clipping works.
void Layout::clippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    // Stencil clipping is handled entirely by its own path.
    if (_clippingType == ClippingType::STENCIL) {
        stencilClippingVisit(renderer, parentTransform, parentFlags);
        return;
    }
    _beforeClippingCommand.init(_globalZOrder);
    // These functions run when the renderer executes its queue after visit returns, so the scissor
    // is set around exactly the children's commands queued between them.
    _beforeClippingCommand.func = [this] { onBeforeClipping(); };
    renderer->addCommand(&_beforeClippingCommand);
    ProtectedNode::visit(renderer, parentTransform, parentFlags);
    _afterClippingCommand.init(_globalZOrder);
    _afterClippingCommand.func = [this] { onAfterClipping(); };
    renderer->addCommand(&_afterClippingCommand);
}

// Stencil clipping draws the layout's rectangle, transformed as the layout is, into the stencil
// buffer and its children only where it drew.
void Layout::stencilClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    // Created once on the first stencil-clipped visit; the retain keeps them after the autorelease
    // pool drains.
    if (!_clippingStencil) {
        _clippingStencil = LayoutStencil::create();
        _clippingStencil->retain();
        _stencilShape = DrawNode::create();
        _stencilShape->retain();
    }
    // The rectangle is redrawn only when the content size changes, not on every frame.
    if (!(_stencilShapeSize.equals(_contentSize))) {
        _stencilShapeSize = _contentSize;
        _stencilShape->clear();
        Vec2 rect[4] = {Vec2::ZERO, Vec2(_contentSize.width, 0.0f), Vec2(_contentSize.width, _contentSize.height),
                        Vec2(0.0f, _contentSize.height)};
        _stencilShape->drawPolygon(rect, 4, Color4F(1, 1, 1, 1), 0.0f, Color4F(1, 1, 1, 1));
    }
    // The shape's transform is worked out apart, so that the layout's own visit below still tells
    // its children when the layout has moved.
    const Mat4 layoutTransform = transform(parentTransform);
    if (!_stencilGroup) _stencilGroup = new GroupCommand();
    _stencilGroup->init(_globalZOrder);
    // The group keeps the begin, stencil shape, children and end commands together in one render
    // queue, in the order they are added.
    renderer->addCommand(_stencilGroup);
    renderer->pushGroup(_stencilGroup->getRenderQueueID());
    _beforeClippingCommand.init(_globalZOrder);
    _beforeClippingCommand.func = [this] { _clippingStencil->begin(); };
    renderer->addCommand(&_beforeClippingCommand);
    // The transform-dirty flag makes the shape take up layoutTransform on every visit, even when
    // the layout has not moved.
    _stencilShape->visit(renderer, layoutTransform, parentFlags | FLAGS_TRANSFORM_DIRTY);
    _afterStencilCommand.init(_globalZOrder);
    _afterStencilCommand.func = [this] { _clippingStencil->afterStencil(); };
    renderer->addCommand(&_afterStencilCommand);
    ProtectedNode::visit(renderer, parentTransform, parentFlags);
    _afterClippingCommand.init(_globalZOrder);
    _afterClippingCommand.func = [this] { _clippingStencil->end(); };
    renderer->addCommand(&_afterClippingCommand);
    // Popped only after the end command, so everything between begin and end stays inside the
    // group.
    renderer->popGroup();
}

void Layout::onBeforeClipping()
{
    GLView* glview = Director::getInstance()->getOpenGLView();
    // Without a ready GL view the scissor is left untouched; onAfterClipping makes the same check,
    // so the two stay paired.
    if (!glview || !glview->isOpenGLReady()) return;
    _scissorOldState = glview->isScissorEnabled();
    // The enclosing scissor, if any, is saved so onAfterClipping can restore it instead of simply
    // disabling the test.
    if (_scissorOldState) _clippingOldRect = glview->getScissorRect();
    const Rect& clip = getClippingRect();
    glEnable(GL_SCISSOR_TEST);
    glview->setScissorInPoints(clip.origin.x, clip.origin.y, clip.size.width, clip.size.height);
}

void Layout::onAfterClipping()
{
    GLView* glview = Director::getInstance()->getOpenGLView();
    if (!glview || !glview->isOpenGLReady()) return;
    if (_scissorOldState) {
        glview->setScissorInPoints(_clippingOldRect.origin.x, _clippingOldRect.origin.y,
                                   _clippingOldRect.size.width, _clippingOldRect.size.height);
    } else {
        // The test is turned off only if it was off before this layout enabled it.
        glDisable(GL_SCISSOR_TEST);
    }
}

const Rect& Layout::getClippingRect()
{
    // The bounding box of the four corners in world space.
    Vec2 corners[4] = {convertToWorldSpace(Vec2(0, 0)), convertToWorldSpace(Vec2(_contentSize.width, 0)),
                       convertToWorldSpace(Vec2(0, _contentSize.height)),
                       convertToWorldSpace(Vec2(_contentSize.width, _contentSize.height))};
    // The rectangle is the axis-aligned box around the rotated or scaled layout. For corners at x
    // 10, 110, -20 and 80, it runs from -20 to 110.
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    Rect own(minX, minY, maxX - minX, maxY - minY);

    _clippingParent = nullptr;
    // The search stops at the nearest ancestor Layout with clipping on; ancestors that do not clip
    // are passed over.
    for (Node* p = getParent(); p; p = p->getParent()) {
        auto* layout = dynamic_cast<Layout*>(p);
        if (layout && layout->isClippingEnabled()) {
            _clippingParent = layout;
            break;
        }
    }
    if (_clippingParent) {
        // The parent's rectangle is itself recomputed and intersected with its own clipping
        // ancestors, so the result is clipped by every clipping layout above. For example, own
        // (0,0,100,100) against parent (50,50,100,100) gives (50,50,50,50).
        Rect parentRect = _clippingParent->getClippingRect();
        float left = std::max(own.getMinX(), parentRect.getMinX());
        float right = std::min(own.getMaxX(), parentRect.getMaxX());
        float bottom = std::max(own.getMinY(), parentRect.getMinY());
        float top = std::min(own.getMaxY(), parentRect.getMaxY());
        // Disjoint rectangles give a zero width or height rather than a negative one, so nothing
        // is drawn.
        own = Rect(left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom));
    }
    _clippingRect = own;
    // The rectangle is recomputed on every call; the flag is only cleared here.
    _clippingRectDirty = false;
    return _clippingRect;
}

void Layout::setClippingEnabled(bool enabled)
{
    if (enabled == _clippingEnabled) return;
    _clippingEnabled = enabled;
    _clippingRectDirty = true;
}

void Layout::setClippingType(ClippingType type)
{
    if (type == _clippingType) return;
    // Switching off and back to the same state sets the clipping-rect dirty flag when clipping was
    // on, and changes nothing when it was off.
    bool clippingEnabled = isClippingEnabled();
    setClippingEnabled(false);
    _clippingType = type;
    setClippingEnabled(clippingEnabled);
}

void Layout::onSizeChanged()
{
    Widget::onSizeChanged();
    _clippingRectDirty = true;
    _doLayoutDirty = true;
    // The background image is recentred and, when nine-slice, stretched to the new size, while the
    // colour layers simply take the new size.
    if (_backGroundImage) {
        _backGroundImage->setPosition(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
        if (_backGroundScale9Enabled) {
            static_cast<extension::Scale9Sprite*>(_backGroundImage)->setPreferredSize(_contentSize);
        }
    }
    if (_colorRender) _colorRender->setContentSize(_contentSize);
    if (_gradientRender) _gradientRender->setContentSize(_contentSize);
}

// ---------------------------------------------------------------- background

void Layout::setBackGroundImageScale9Enabled(bool able)
{
    if (_backGroundScale9Enabled == able) return;
    // The old renderer is of the wrong kind, so it is dropped rather than converted.
    if (_backGroundImage) {
        removeProtectedChild(_backGroundImage);
        _backGroundImage = nullptr;
    }
    _backGroundScale9Enabled = able;
    // Without a remembered file no renderer is recreated until setBackGroundImage is called.
    // setBackGroundImage also reapplies the stored colour and opacity.
    if (!_backGroundImageFileName.empty()) {
        setBackGroundImage(_backGroundImageFileName, _bgImageTexType);
        setBackGroundImageCapInsets(_backGroundImageCapInsets);
    }
}

void Layout::addBackGroundImage()
{
    if (_backGroundScale9Enabled) {
        auto* image = extension::Scale9Sprite::create();
        // The preferred size makes a nine-slice background fill the layout as soon as it is
        // created.
        image->setPreferredSize(_contentSize);
        _backGroundImage = image;
    } else {
        _backGroundImage = Sprite::create();
    }
    addProtectedChild(_backGroundImage, BACKGROUND_IMAGE_Z, -1);
    _backGroundImage->setPosition(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
}

void Layout::setBackGroundImage(const std::string& fileName, TextureResType texType)
{
    // An empty name keeps the current background and recorded file.
    if (fileName.empty()) return;
    if (!_backGroundImage) addBackGroundImage();
    _backGroundImageFileName = fileName;
    _bgImageTexType = texType;
    loadWidgetImage(_backGroundImage, _backGroundScale9Enabled, fileName, texType);
    // Loading resets the nine-slice image to the texture's own size, so the layout size is applied
    // again after the load.
    if (_backGroundScale9Enabled) static_cast<extension::Scale9Sprite*>(_backGroundImage)->setPreferredSize(_contentSize);
    _backGroundImageTextureSize = _backGroundImage->getContentSize();
    _backGroundImage->setPosition(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
    // The stored tint and opacity survive replacing or recreating the image.
    updateBackGroundImageRGBA();
}

void Layout::removeBackGroundImage()
{
    if (!_backGroundImage) return;
    removeProtectedChild(_backGroundImage);
    _backGroundImage = nullptr;
    // The name is cleared so a later setBackGroundImageScale9Enabled does not bring the image
    // back.
    _backGroundImageFileName = "";
    _backGroundImageTextureSize = Size::ZERO;
}

void Layout::setBackGroundImageCapInsets(const Rect& capInsets)
{
    // The insets are stored even without a nine-slice image and are applied when one is created
    // through setBackGroundImageScale9Enabled.
    _backGroundImageCapInsets = capInsets;
    if (_backGroundScale9Enabled && _backGroundImage) {
        static_cast<extension::Scale9Sprite*>(_backGroundImage)->setCapInsets(capInsets);
    }
}

void Layout::setBackGroundColorType(BackGroundColorType type)
{
    if (_colorType == type) return;
    // Both renderers are dropped, so at most one colour layer exists and the NONE type leaves
    // none.
    if (_colorRender) {
        removeProtectedChild(_colorRender);
        _colorRender = nullptr;
    }
    if (_gradientRender) {
        removeProtectedChild(_gradientRender);
        _gradientRender = nullptr;
    }
    _colorType = type;
    // The new layer takes the colours, opacity and vector stored by the setters, which keep values
    // even while no layer exists.
    switch (_colorType) {
    case BackGroundColorType::SOLID:
        _colorRender = LayerColor::create();
        _colorRender->setContentSize(_contentSize);
        _colorRender->setOpacity(_cOpacity);
        _colorRender->setColor(_cColor);
        addProtectedChild(_colorRender, BACKGROUND_COLOR_RENDERER_Z, -1);
        break;
    case BackGroundColorType::GRADIENT: {
        auto* gradient = GradientRender::create();
        gradient->setContentSize(_contentSize);
        gradient->setOpacity(_cOpacity);
        gradient->setColors(_gStartColor, _gEndColor);
        gradient->setVector(_alongVector);
        _gradientRender = gradient;
        addProtectedChild(_gradientRender, BACKGROUND_COLOR_RENDERER_Z, -1);
        break;
    }
    default:
        break;
    }
}

void Layout::setBackGroundColor(const Color3B& color)
{
    _cColor = color;
    if (_colorRender) _colorRender->setColor(color);
}

void Layout::setBackGroundColor(const Color3B& startColor, const Color3B& endColor)
{
    _gStartColor = startColor;
    _gEndColor = endColor;
    // _gradientRender is only ever assigned a GradientRender in this file or set to null, which is
    // what the static_cast relies on.
    if (_gradientRender) static_cast<GradientRender*>(_gradientRender)->setColors(startColor, endColor);
}

void Layout::setBackGroundColorOpacity(GLubyte opacity)
{
    _cOpacity = opacity;
    if (_colorRender) _colorRender->setOpacity(opacity);
    // One opacity value is shared by the solid and gradient layers.
    if (_gradientRender) _gradientRender->setOpacity(opacity);
}

void Layout::setBackGroundColorVector(const Vec2& vector)
{
    _alongVector = vector;
    if (_gradientRender) static_cast<GradientRender*>(_gradientRender)->setVector(vector);
}

void Layout::setBackGroundImageColor(const Color3B& color)
{
    _backGroundImageColor = color;
    updateBackGroundImageColor();
}

void Layout::setBackGroundImageOpacity(GLubyte opacity)
{
    _backGroundImageOpacity = opacity;
    updateBackGroundImageOpacity();
}

void Layout::updateBackGroundImageColor()
{
    if (_backGroundImage) _backGroundImage->setColor(_backGroundImageColor);
}

void Layout::updateBackGroundImageOpacity()
{
    if (_backGroundImage) _backGroundImage->setOpacity(_backGroundImageOpacity);
}

void Layout::updateBackGroundImageRGBA()
{
    updateBackGroundImageColor();
    updateBackGroundImageOpacity();
}

// ---------------------------------------------------------------- layout of the children

void Layout::setLayoutType(Type type)
{
    // Existing children also receive a default parameter for the new type. Parameters for other
    // types are left on them.
    _layoutType = type;
    for (Node* child : _children) {
        if (auto* widget = dynamic_cast<Widget*>(child)) supplyTheLayoutParameterLackToChild(widget);
    }
    _doLayoutDirty = true;
}

void Layout::forceDoLayout()
{
    _doLayoutDirty = true;
    // The layout is applied at once rather than on the next visit.
    doLayout();
}

void Layout::doLayout()
{
    if (!_doLayoutDirty) return;
    // Sorting first makes the placement order follow the children's z order and arrival order.
    sortAllChildren();
    switch (_layoutType) {
    case Type::VERTICAL:
        layoutLinearVertical();
        break;
    case Type::HORIZONTAL:
        layoutLinearHorizontal();
        break;
    case Type::RELATIVE:
        layoutRelative();
        break;
    default:
        break;
    }
    _doLayoutDirty = false;
}

void Layout::layoutLinearVertical()
{
    Size layoutSize = getContentSize();
    // Children stack downward from the top edge, each starting below the previous one and its
    // bottom margin.
    float topBoundary = layoutSize.height;
    for (Node* node : getChildren()) {
        auto* child = dynamic_cast<Widget*>(node);
        if (!child) continue;
        auto* parameter = dynamic_cast<LinearLayoutParameter*>(child->getLayoutParameter(LayoutParameter::Type::LINEAR));
        if (!parameter) continue;
        Vec2 ap = child->getAnchorPoint();
        Size cs = child->getContentSize();
        float x = ap.x * cs.width;
        // This y puts the child's top edge on the boundary. With a height of 200, a child 20 high
        // anchored at 0.5 gets y = 190; a top margin of 5 makes it 185.
        float y = topBoundary - (1.0f - ap.y) * cs.height;
        switch (parameter->getGravity()) {
        case LinearLayoutParameter::LinearGravity::RIGHT:
            x = layoutSize.width - (1.0f - ap.x) * cs.width;
            break;
        case LinearLayoutParameter::LinearGravity::CENTER_HORIZONTAL:
            x = layoutSize.width / 2.0f - cs.width * (0.5f - ap.x);
            break;
        default:
            break;
        }
        const Margin& mg = parameter->getMargin();
        // Only the left and top margins move the child itself; the bottom margin only widens the
        // gap to the next child.
        x += mg.left;
        y -= mg.top;
        child->setPosition(Vec2(x, y));
        topBoundary = child->getBottomBoundary() - mg.bottom;
    }
}

void Layout::layoutLinearHorizontal()
{
    Size layoutSize = getContentSize();
    float leftBoundary = 0.0f;
    for (Node* node : getChildren()) {
        auto* child = dynamic_cast<Widget*>(node);
        if (!child) continue;
        auto* parameter = dynamic_cast<LinearLayoutParameter*>(child->getLayoutParameter(LayoutParameter::Type::LINEAR));
        if (!parameter) continue;
        Vec2 ap = child->getAnchorPoint();
        Size cs = child->getContentSize();
        float x = leftBoundary + ap.x * cs.width;
        // Children run left to right and are top-aligned unless their gravity says bottom or
        // centre.
        float y = layoutSize.height - (1.0f - ap.y) * cs.height;
        switch (parameter->getGravity()) {
        case LinearLayoutParameter::LinearGravity::BOTTOM:
            y = ap.y * cs.height;
            break;
        case LinearLayoutParameter::LinearGravity::CENTER_VERTICAL:
            y = layoutSize.height / 2.0f - cs.height * (0.5f - ap.y);
            break;
        default:
            break;
        }
        const Margin& mg = parameter->getMargin();
        x += mg.left;
        y -= mg.top;
        child->setPosition(Vec2(x, y));
        // The next child starts after this one's right edge plus its right margin.
        leftBoundary = child->getRightBoundary() + mg.right;
    }
}

namespace {

using RelativeAlign = RelativeLayoutParameter::RelativeAlign;

RelativeLayoutParameter* relativeParameterOf(Widget* w)
{
    return dynamic_cast<RelativeLayoutParameter*>(w->getLayoutParameter(LayoutParameter::Type::RELATIVE));
}

// Where a widget of anchor ap and size cs goes for its alignment (before its margins), within a
// layout of size ls or next to the sibling r (which may be missing). False when r has not been
// placed yet in this pass.
bool relativePosition(RelativeAlign align, const Vec2& ap, const Size& cs, const Size& ls, Widget* r,
                      RelativeLayoutParameter* rp, Vec2* out)
{
    float x = 0.0f, y = 0.0f;
    // Each value is the anchor position that puts an edge on the layout's edge. In a 300x200
    // layout, a 50x40 child anchored at (0.5,0.5) gets right = 275 and top = 180.
    const float left = ap.x * cs.width, right = ls.width - (1.0f - ap.x) * cs.width;
    const float bottom = ap.y * cs.height, top = ls.height - (1.0f - ap.y) * cs.height;
    const float centreX = ls.width * 0.5f - cs.width * (0.5f - ap.x);
    const float centreY = ls.height * 0.5f - cs.height * (0.5f - ap.y);
    switch (align) {
    case RelativeAlign::NONE:
    case RelativeAlign::PARENT_TOP_LEFT: x = left, y = top; break;
    case RelativeAlign::PARENT_TOP_CENTER_HORIZONTAL: x = centreX, y = top; break;
    case RelativeAlign::PARENT_TOP_RIGHT: x = right, y = top; break;
    case RelativeAlign::PARENT_LEFT_CENTER_VERTICAL: x = left, y = centreY; break;
    case RelativeAlign::CENTER_IN_PARENT: x = centreX, y = centreY; break;
    case RelativeAlign::PARENT_RIGHT_CENTER_VERTICAL: x = right, y = centreY; break;
    case RelativeAlign::PARENT_LEFT_BOTTOM: x = left, y = bottom; break;
    case RelativeAlign::PARENT_BOTTOM_CENTER_HORIZONTAL: x = centreX, y = bottom; break;
    case RelativeAlign::PARENT_RIGHT_BOTTOM: x = right, y = bottom; break;
    default: {
        // Next to a sibling: nothing to go by without it.
        if (!r) break;
        // A sibling that is not yet placed postpones this child to a later pass.
        if (rp && !rp->_put) return false;
        const Size rs = r->getContentSize();
        const float rLeft = r->getLeftBoundary(), rRight = r->getRightBoundary();
        const float rTop = r->getTopBoundary(), rBottom = r->getBottomBoundary();
        // Each value puts the child's edge against the sibling's edge. Above a sibling whose top
        // is 100, a child 40 high anchored at 0.5 gets y = 120, so its bottom rests on the
        // sibling.
        const float aboveY = rTop + ap.y * cs.height, belowY = rBottom - (1.0f - ap.y) * cs.height;
        const float leftOfX = rLeft - (1.0f - ap.x) * cs.width, rightOfX = rRight + ap.x * cs.width;
        const float alignLeftX = rLeft + ap.x * cs.width, alignRightX = rRight - (1.0f - ap.x) * cs.width;
        const float alignTopY = rTop - (1.0f - ap.y) * cs.height, alignBottomY = rBottom + ap.y * cs.height;
        const float midX = rLeft + rs.width * 0.5f + ap.x * cs.width - cs.width * 0.5f;
        const float midY = rBottom + rs.height * 0.5f + ap.y * cs.height - cs.height * 0.5f;
        switch (align) {
        case RelativeAlign::LOCATION_ABOVE_LEFTALIGN: x = alignLeftX, y = aboveY; break;
        case RelativeAlign::LOCATION_ABOVE_CENTER: x = midX, y = aboveY; break;
        case RelativeAlign::LOCATION_ABOVE_RIGHTALIGN: x = alignRightX, y = aboveY; break;
        case RelativeAlign::LOCATION_LEFT_OF_TOPALIGN: x = leftOfX, y = alignTopY; break;
        case RelativeAlign::LOCATION_LEFT_OF_CENTER: x = leftOfX, y = midY; break;
        case RelativeAlign::LOCATION_LEFT_OF_BOTTOMALIGN: x = leftOfX, y = alignBottomY; break;
        case RelativeAlign::LOCATION_RIGHT_OF_TOPALIGN: x = rightOfX, y = alignTopY; break;
        case RelativeAlign::LOCATION_RIGHT_OF_CENTER: x = rightOfX, y = midY; break;
        case RelativeAlign::LOCATION_RIGHT_OF_BOTTOMALIGN: x = rightOfX, y = alignBottomY; break;
        case RelativeAlign::LOCATION_BELOW_LEFTALIGN: x = alignLeftX, y = belowY; break;
        case RelativeAlign::LOCATION_BELOW_CENTER: x = midX, y = belowY; break;
        case RelativeAlign::LOCATION_BELOW_RIGHTALIGN: x = alignRightX, y = belowY; break;
        default: break;
        }
        break;
    }
    }
    *out = Vec2(x, y);
    // A sibling alignment with no sibling ends here at (0,0) and counts as placed.
    return true;
}

// The margins that count for an alignment: those on the sides it aligns to, pushing inwards (or
// away from the sibling).
Vec2 relativeMargin(RelativeAlign align, const Margin& mg)
{
    // For example, PARENT_TOP_RIGHT with a right margin of 10 and a top margin of 5 shifts the
    // child by (-10,-5). Centred axes ignore margins.
    switch (align) {
    case RelativeAlign::NONE:
    case RelativeAlign::PARENT_TOP_LEFT: return Vec2(mg.left, -mg.top);
    case RelativeAlign::PARENT_TOP_CENTER_HORIZONTAL: return Vec2(0.0f, -mg.top);
    case RelativeAlign::PARENT_TOP_RIGHT: return Vec2(-mg.right, -mg.top);
    case RelativeAlign::PARENT_LEFT_CENTER_VERTICAL: return Vec2(mg.left, 0.0f);
    case RelativeAlign::CENTER_IN_PARENT: return Vec2::ZERO;
    case RelativeAlign::PARENT_RIGHT_CENTER_VERTICAL: return Vec2(-mg.right, 0.0f);
    case RelativeAlign::PARENT_LEFT_BOTTOM: return Vec2(mg.left, mg.bottom);
    case RelativeAlign::PARENT_BOTTOM_CENTER_HORIZONTAL: return Vec2(0.0f, mg.bottom);
    case RelativeAlign::PARENT_RIGHT_BOTTOM: return Vec2(-mg.right, mg.bottom);
    case RelativeAlign::LOCATION_ABOVE_LEFTALIGN: return Vec2(mg.left, mg.bottom);
    case RelativeAlign::LOCATION_ABOVE_RIGHTALIGN: return Vec2(-mg.right, mg.bottom);
    case RelativeAlign::LOCATION_ABOVE_CENTER: return Vec2(0.0f, mg.bottom);
    case RelativeAlign::LOCATION_LEFT_OF_TOPALIGN: return Vec2(-mg.right, -mg.top);
    case RelativeAlign::LOCATION_LEFT_OF_BOTTOMALIGN: return Vec2(-mg.right, mg.bottom);
    case RelativeAlign::LOCATION_LEFT_OF_CENTER: return Vec2(-mg.right, 0.0f);
    case RelativeAlign::LOCATION_RIGHT_OF_TOPALIGN: return Vec2(mg.left, -mg.top);
    case RelativeAlign::LOCATION_RIGHT_OF_BOTTOMALIGN: return Vec2(mg.left, mg.bottom);
    case RelativeAlign::LOCATION_RIGHT_OF_CENTER: return Vec2(mg.left, 0.0f);
    case RelativeAlign::LOCATION_BELOW_LEFTALIGN: return Vec2(mg.left, -mg.top);
    case RelativeAlign::LOCATION_BELOW_RIGHTALIGN: return Vec2(-mg.right, -mg.top);
    case RelativeAlign::LOCATION_BELOW_CENTER: return Vec2(0.0f, -mg.top);
    }
    return Vec2::ZERO;
}

} // namespace

// Children placed next to a sibling wait until that sibling is placed; the passes repeat as many
// times as there are children, so any order of dependencies settles (a cycle leaves its members
// unplaced where they were).
void Layout::layoutRelative()
{
    std::vector<Widget*> widgets;
    for (Node* node : getChildren()) {
        auto* child = dynamic_cast<Widget*>(node);
        if (!child) continue;
        RelativeLayoutParameter* parameter = relativeParameterOf(child);
        if (!parameter) continue;
        // Every child is marked unplaced first, so the previous layout's state does not let a
        // child count as placed.
        parameter->_put = false;
        widgets.push_back(child);
    }
    const Size layoutSize = getContentSize();
    // Each pass places at least the children whose sibling was placed in the pass before, so a
    // chain of n children settles within n passes.
    for (size_t pass = 0; pass < widgets.size(); ++pass) {
        for (Widget* child : widgets) {
            RelativeLayoutParameter* parameter = relativeParameterOf(child);
            if (parameter->_put) continue;
            Widget* relative = nullptr;
            RelativeLayoutParameter* relativeParameter = nullptr;
            const std::string& relativeName = parameter->getRelativeToWidgetName();
            // The sibling is the first child whose relative name matches. An unmatched name leaves
            // relative null, which places a sibling-aligned child at (0,0) plus its margin.
            if (!relativeName.empty()) {
                for (Widget* other : widgets) {
                    RelativeLayoutParameter* p = relativeParameterOf(other);
                    if (p->getRelativeName() == relativeName) {
                        relative = other;
                        relativeParameter = p;
                        break;
                    }
                }
            }
            Vec2 position;
            if (!relativePosition(parameter->getAlign(), child->getAnchorPoint(), child->getContentSize(), layoutSize,
                                  relative, relativeParameter, &position)) {
                continue;
            }
            // The margin is added after the alignment, so it pushes the child inward from the
            // parent's edge or away from the sibling.
            child->setPosition(position + relativeMargin(parameter->getAlign(), parameter->getMargin()));
            parameter->_put = true;
        }
    }
}

// ---------------------------------------------------------------- focus

namespace {

using Dir = Widget::FocusDirection;

bool isLinear(Layout::Type type) { return type == Layout::Type::VERTICAL || type == Layout::Type::HORIZONTAL; }

// Whether the direction runs along the layout's children.
bool alongChildren(Layout::Type type, Dir d)
{
    // A direction across the layout's axis, such as up in a horizontal layout, is not along its
    // children.
    return (type == Layout::Type::HORIZONTAL && (d == Dir::LEFT || d == Dir::RIGHT)) ||
           (type == Layout::Type::VERTICAL && (d == Dir::UP || d == Dir::DOWN));
}

// Right and down run to later children.
bool towardsLater(Dir d) { return d == Dir::RIGHT || d == Dir::DOWN; }

std::vector<Widget*> focusableChildren(Layout* layout)
{
    std::vector<Widget*> out;
    for (Node* node : layout->getChildren()) {
        auto* w = dynamic_cast<Widget*>(node);
        // Only children that accept focus are candidates, in child order.
        if (w && w->isFocusEnabled()) out.push_back(w);
    }
    return out;
}

Vec2 centreOf(Widget* w)
{
    // Centres are compared in world space, so children of different parents or transforms can be
    // measured against each other.
    return w->convertToWorldSpace(Vec2(w->getContentSize().width / 2, w->getContentSize().height / 2));
}

// The candidate nearest to `from` that lies in the direction from it (none: null).
Widget* nearestInDirection(const std::vector<Widget*>& candidates, Widget* from, Dir d)
{
    const Vec2 origin = centreOf(from);
    Widget* best = nullptr;
    float bestDistance = 0.0f;
    for (Widget* w : candidates) {
        if (w == from) continue;
        const Vec2 delta = centreOf(w) - origin;
        // Only the sign along the asked axis counts, so a child far above can still be the RIGHT
        // choice. Among equal distances the earlier child wins because the comparison is strict.
        const bool ahead = (d == Dir::LEFT && delta.x < 0) || (d == Dir::RIGHT && delta.x > 0) ||
                           (d == Dir::UP && delta.y > 0) || (d == Dir::DOWN && delta.y < 0);
        if (!ahead) continue;
        const float distance = delta.getLength();
        if (!best || distance < bestDistance) {
            best = w;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace

Widget* Layout::focusTarget(FocusDirection direction, Widget* from)
{
    // A layout that does not pass focus inward takes the focus itself.
    if (!_passFocusToChild) return this;
    std::vector<Widget*> children = focusableChildren(this);
    if (children.empty()) return nullptr;
    Widget* pick = nullptr;
    if (isLinear(_layoutType)) {
        // Coming in backwards lands on the last child.
        pick = alongChildren(_layoutType, direction) && !towardsLater(direction) ? children.back() : children.front();
    } else {
        // Without a starting widget the distance is measured from the world origin.
        const Vec2 origin = from ? centreOf(from) : Vec2::ZERO;
        float bestDistance = 0.0f;
        for (Widget* w : children) {
            const float distance = (centreOf(w) - origin).getLength();
            if (!pick || distance < bestDistance) {
                pick = w;
                bestDistance = distance;
            }
        }
    }
    // Focus descends into nested layouts. If the inner layout finds no target, the inner layout
    // itself is returned.
    if (auto* inner = dynamic_cast<Layout*>(pick)) {
        if (Widget* target = inner->focusTarget(direction, from)) return target;
    }
    return pick;
}

Widget* Layout::nextFocus(FocusDirection direction, Widget* current)
{
    // The layout itself held the focus: the focus first tries to go inside it, then goes on to the
    // parent layout with the same widget.
    if (current == this) {
        // The focus on this layout itself goes into it, or (with nothing to take it) on past it.
        if (_passFocusToChild) {
            if (Widget* target = focusTarget(direction, current)) return target;
        }
        // Passing current unchanged lets the parent find which of its children holds it.
        if (auto* parent = dynamic_cast<Layout*>(getParent())) return parent->nextFocus(direction, current);
        return nullptr;
    }
    // The child of this layout that holds `current`.
    Widget* holder = current;
    while (holder && holder->getParent() != this) holder = dynamic_cast<Widget*>(holder->getParent());
    // The upward walk stops at a non-widget parent and yields null when current is not below this
    // layout, which sends the request to the parent.
    Widget* candidate = nullptr;
    // A protected child (a scroll view's inner container) is not among the children to move
    // between: the focus leaves through the enclosing layout.
    if (holder && getChildren().contains(holder)) {
        if (isLinear(_layoutType)) {
            if (alongChildren(_layoutType, direction)) {
                const Vector<Node*>& children = getChildren();
                const ssize_t at = children.getIndex(holder);
                const ssize_t step = towardsLater(direction) ? 1 : -1;
                // The scan steps one child at a time toward later or earlier children, skipping
                // children that are not widgets or do not accept focus.
                for (ssize_t i = at + step; i >= 0 && i < children.size() && !candidate; i += step) {
                    auto* w = dynamic_cast<Widget*>(children.at(i));
                    if (w && w->isFocusEnabled()) candidate = w;
                }
                // With looping on, the focus wraps from the last focusable child to the first, or
                // the reverse; wrapping back onto the same child counts as no move.
                if (!candidate && _loopFocus) {
                    std::vector<Widget*> all = focusableChildren(this);
                    if (!all.empty()) candidate = towardsLater(direction) ? all.front() : all.back();
                    if (candidate == holder) candidate = nullptr;
                }
            }
        } else {
            // Relative and absolute layouts choose by geometry, not by child order.
            candidate = nearestInDirection(focusableChildren(this), holder, direction);
        }
    }
    if (candidate) {
        // A layout candidate is entered, so the focus lands on a widget inside it when it can.
        if (auto* inner = dynamic_cast<Layout*>(candidate)) {
            if (Widget* target = inner->focusTarget(direction, current)) return target;
        }
        return candidate;
    }
    // Nothing more here in that direction: the enclosing layout decides.
    if (auto* parent = dynamic_cast<Layout*>(getParent())) return parent->nextFocus(direction, current);
    // The top layout returns null when there is no move, and findNextFocusedWidget then keeps the
    // current focus.
    return nullptr;
}

Widget* Layout::findNextFocusedWidget(FocusDirection direction, Widget* current)
{
    if (onNextFocusedWidget) {
        // The callback is copied before it is called, so reassigning onNextFocusedWidget inside
        // the callback does not destroy the function while it runs.
        auto next = onNextFocusedWidget;
        if (Widget* chosen = next(direction)) {
            dispatchFocusEvent(current, chosen);
            return chosen;
        }
    }
    // With no current widget, the focus enters this layout as if arriving from nowhere.
    Widget* next = current ? nextFocus(direction, current) : focusTarget(direction, nullptr);
    if (!next) return current;
    // No focus event is sent when the focus stays on the same widget.
    if (next != current) dispatchFocusEvent(current, next);
    return next;
}

// ---------------------------------------------------------------- boxes

#define TULSK_LAYOUT_BOX(CLASS, TYPE)                                                                       \
    CLASS* CLASS::create()                                                                                  \
    {                                                                                                       \
        auto* box = new CLASS();                                                                            \
        if (box->init()) {                                                                                  \
            box->autorelease();                                                                             \
            return box;                                                                                     \
        }                                                                                                   \
        delete box;                                                                                         \
        return nullptr;                                                                                     \
    }                                                                                                       \
    CLASS* CLASS::create(const Size& size)                                                                  \
    {                                                                                                       \
        CLASS* box = create();                                                                              \
        if (box) box->setContentSize(size);                                                                 \
        return box;                                                                                         \
    }                                                                                                       \
    bool CLASS::init()                                                                                      \
    {                                                                                                       \
        if (!Layout::init()) return false;                                                                  \
        setLayoutType(TYPE);                                                                                \
        return true;                                                                                        \
    }

// Each box sets its type after Layout::init, so children added later get the matching default
// parameter. create(size) sizes the box only when creation succeeded.
TULSK_LAYOUT_BOX(VBox, Type::VERTICAL)
TULSK_LAYOUT_BOX(HBox, Type::HORIZONTAL)
TULSK_LAYOUT_BOX(RelativeBox, Type::RELATIVE)
#undef TULSK_LAYOUT_BOX

// ---------------------------------------------------------------- cloning

Widget* Layout::createCloneInstance() { return Layout::create(); }

// Layout adds nothing to how the model's children are copied.
void Layout::copyClonedWidgetChildren(Widget* model) { Widget::copyClonedWidgetChildren(model); }

void Layout::copySpecialProperties(Widget* widget)
{
    auto* layout = dynamic_cast<Layout*>(widget);
    if (!layout) return;
    // The nine-slice mode is set before the image so the image loads into the right kind of
    // renderer. An empty model file name leaves the clone without an image.
    setBackGroundImageScale9Enabled(layout->_backGroundScale9Enabled);
    setBackGroundImage(layout->_backGroundImageFileName, layout->_bgImageTexType);
    setBackGroundImageCapInsets(layout->_backGroundImageCapInsets);
    // The colour type creates the layer first, and the setters that follow update it.
    setBackGroundColorType(layout->_colorType);
    setBackGroundColor(layout->_cColor);
    setBackGroundColor(layout->_gStartColor, layout->_gEndColor);
    setBackGroundColorOpacity(layout->_cOpacity);
    setBackGroundColorVector(layout->_alongVector);
    // The layout type is set before children are cloned or added, so they receive parameters of
    // the matching kind.
    setLayoutType(layout->_layoutType);
    setClippingEnabled(layout->_clippingEnabled);
    // Enabling clipping before setting its type lets setClippingType restore the copied enabled
    // state.
    setClippingType(layout->_clippingType);
    // The focus flags are plain values, so they are copied directly with no side effects.
    _loopFocus = layout->_loopFocus;
    _passFocusToChild = layout->_passFocusToChild;
}

} // namespace ui
} // namespace cocos2d
