#include "2d/CCTransitionCrossFade.h"

#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLayerColor.h"
#include "2d/CCRenderTexture.h"
#include "base/CCDirector.h"

namespace cocos2d {

namespace {
const int kSceneFade = static_cast<int>(0xFADEFADEu);

// A window-sized picture of `scene`, centred on the window.
RenderTexture* pictureOf(Scene* scene)
{
    const Size size = Director::getInstance()->getWinSize();
    RenderTexture* texture = RenderTexture::create(int(size.width), int(size.height));
    if (!texture) return nullptr;
    texture->getSprite()->setAnchorPoint(Vec2(0.5f, 0.5f));
    texture->setPosition(Vec2(size.width / 2, size.height / 2));
    texture->setAnchorPoint(Vec2(0.5f, 0.5f));
    texture->begin();
    scene->visit();
    texture->end();
    return texture;
}
} // namespace

TransitionCrossFade* TransitionCrossFade::create(float t, Scene* scene)
{
    auto* transition = new TransitionCrossFade();
    if (!transition->initWithDuration(t, scene)) {
        delete transition;
        return nullptr;
    }
    transition->autorelease();
    return transition;
}

void TransitionCrossFade::draw(Renderer*, const Mat4&, uint32_t) {}

void TransitionCrossFade::onEnter()
{
    TransitionScene::onEnter();
    LayerColor* layer = LayerColor::create(Color4B(0, 0, 0, 0));
    RenderTexture* inTexture = pictureOf(_inScene);
    RenderTexture* outTexture = pictureOf(_outScene);
    if (!inTexture || !outTexture) {
        // No pictures (no size): the new scene comes at once after the time.
        runAction(Sequence::create(DelayTime::create(_duration), CallFunc::create([this] { hideOutShowIn(); }),
                                   CallFunc::create([this] { finish(); }), nullptr));
        return;
    }
    // The new scene lies on the background as it is; the old one is blended by its opacity.
    inTexture->getSprite()->setBlendFunc(BlendFunc{GL_ONE, GL_ONE});
    outTexture->getSprite()->setBlendFunc(BlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
    layer->addChild(inTexture);
    layer->addChild(outTexture);
    inTexture->getSprite()->setOpacity(255);
    outTexture->getSprite()->setOpacity(255);
    // A render texture's sprite is drawn by it but is none of its children: the layer runs the fade.
    layer->runAction(TargetedAction::create(
        outTexture->getSprite(), Sequence::create(FadeTo::create(_duration, 0), CallFunc::create([this] { hideOutShowIn(); }),
                                                  CallFunc::create([this] { finish(); }), nullptr)));
    addChild(layer, 2, kSceneFade);
}

void TransitionCrossFade::onExit()
{
    removeChildByTag(kSceneFade, false);
    TransitionScene::onExit();
}

} // namespace cocos2d
