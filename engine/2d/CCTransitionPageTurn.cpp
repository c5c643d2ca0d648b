/*
 * Both scenes are drawn only through retained NodeGrid proxies. The page proxy runs a PageTurn3D
 * on a 16x12 grid, or 12x16 when the window is not wider than tall. Going forward the old scene's
 * proxy turns; going backward the new scene's proxy runs the page turn reversed in time. draw
 * visits the lower proxy first, then places the page between two custom commands that switch GL
 * polygon offset on and off.
 */
#include "2d/CCTransitionPageTurn.h"

#include "2d/CCActionGrid3D.h"
#include "2d/CCActionInstant.h"
#include "base/CCDirector.h"
#include "platform/CCGLContext.h"
#include "renderer/CCRenderer.h"

namespace cocos2d {

namespace {
// The turning page is drawn a little in front of what lies at its depth.
const float kPolygonOffsetFactor = -20.f;
const float kPolygonOffsetUnits = -20.f;
} // namespace

// Both proxies are retained here and released in the destructor.
TransitionPageTurn::TransitionPageTurn() : _inSceneProxy(NodeGrid::create()), _outSceneProxy(NodeGrid::create()), _back(false)
{
    _inSceneProxy->retain();
    _outSceneProxy->retain();
}

TransitionPageTurn::~TransitionPageTurn()
{
    CC_SAFE_RELEASE(_inSceneProxy);
    CC_SAFE_RELEASE(_outSceneProxy);
}

TransitionPageTurn* TransitionPageTurn::create(float t, Scene* scene, bool backwards)
{
    auto* transition = new TransitionPageTurn();
    if (!transition->initWithDuration(t, scene, backwards)) {
        delete transition;
        return nullptr;
    }
    transition->autorelease();
    return transition;
}

bool TransitionPageTurn::initWithDuration(float t, Scene* scene, bool backwards)
{
    // Known before the scenes are ordered.
    _back = backwards;
    return TransitionScene::initWithDuration(t, scene);
}

void TransitionPageTurn::onEnablePolygonOffset()
{
    // Without a GL context the offset calls are skipped and the page draws without offset.
    if (!isGLContextAvailable()) return;
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(kPolygonOffsetFactor, kPolygonOffsetUnits);
}

void TransitionPageTurn::onDisablePolygonOffset()
{
    if (!isGLContextAvailable()) return;
    glDisable(GL_POLYGON_OFFSET_FILL);
    // The offset is reset to zero so that later drawing is not shifted.
    glPolygonOffset(0, 0);
}

void TransitionPageTurn::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    Scene::draw(renderer, transform, flags);
    // Since sceneOrder copies _back, the old scene is the page going forward and the new scene is
    // the page going backward.
    NodeGrid* below = _isInSceneOnTop ? _outSceneProxy : _inSceneProxy;
    NodeGrid* page = _isInSceneOnTop ? _inSceneProxy : _outSceneProxy;
    below->visit(renderer, transform, flags);
    // The enable command is queued before the page's commands and the disable command after them,
    // so only the page is drawn with the offset. Both use the transition's global Z order.
    _enableOffsetCmd.init(_globalZOrder);
    _enableOffsetCmd.func = [this] { onEnablePolygonOffset(); };
    renderer->addCommand(&_enableOffsetCmd);
    page->visit(renderer, transform, flags);
    _disableOffsetCmd.init(_globalZOrder);
    _disableOffsetCmd.func = [this] { onDisablePolygonOffset(); };
    renderer->addCommand(&_disableOffsetCmd);
}

void TransitionPageTurn::onEnter()
{
    TransitionScene::onEnter();
    _inSceneProxy->setTarget(_inScene);
    _outSceneProxy->setTarget(_outScene);
    _inSceneProxy->onEnter();
    _outSceneProxy->onEnter();

    const Size s = Director::getInstance()->getWinSize();
    // A square window counts as portrait and gets the 12x16 grid.
    const Size cells = s.width > s.height ? Size(16, 12) : Size(12, 16);
    ActionInterval* action = actionWithSize(cells);
    // Going forward only the old scene's page turns; the new scene's proxy is drawn still beneath
    // it.
    if (!_back) {
        _outSceneProxy->runAction(
            Sequence::create(action, CallFunc::create([this] { finish(); }), StopGrid::create(), nullptr));
    } else {
        // Hidden until the page's first frame is laid out, so it does not flash flat.
        _inSceneProxy->setVisible(false);
        _inSceneProxy->runAction(Sequence::create(Show::create(), action, CallFunc::create([this] { finish(); }),
                                                  StopGrid::create(), nullptr));
    }
}

void TransitionPageTurn::onExit()
{
    // Both targets are cleared and both proxies exit before the base onExit runs.
    _inSceneProxy->setTarget(nullptr);
    _outSceneProxy->setTarget(nullptr);
    _outSceneProxy->onExit();
    _inSceneProxy->onExit();
    TransitionScene::onExit();
}

ActionInterval* TransitionPageTurn::actionWithSize(const Size& vector)
{
    // ReverseTime plays the turn from its end back to its start, so the page lays itself flat.
    if (_back) return ReverseTime::create(PageTurn3D::create(_duration, vector));
    return PageTurn3D::create(_duration, vector);
}

} // namespace cocos2d
