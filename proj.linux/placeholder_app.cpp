#include "placeholder_app.h"

#include "audio/SimpleAudioEngine.h"

using namespace cocos2d;

namespace {

Scene* makePlaceholderScene()
{
    auto* scene = Scene::create();
    // Every position below is a fraction of the window size, so the layout follows the window; on
    // 1280 x 768 the two dots sit at (320, 345.6) and (960, 345.6).
    const Size size = Director::getInstance()->getWinSize();
    scene->addChild(LayerColor::create(Color4B(24, 32, 56, 255), size.width, size.height));

    auto* shapes = DrawNode::create();
    shapes->drawDot(Vec2(size.width * 0.25f, size.height * 0.45f), 90, Color4F(0.85f, 0.3f, 0.2f, 1));
    shapes->drawDot(Vec2(size.width * 0.75f, size.height * 0.45f), 90, Color4F(0.2f, 0.55f, 0.85f, 1));
    // A strip 120 units high across the bottom, filled and drawn with a 4-unit outline.
    Vec2 ground[4] = {Vec2(0, 0), Vec2(size.width, 0), Vec2(size.width, 120), Vec2(0, 120)};
    shapes->drawPolygon(ground, 4, Color4F(0.25f, 0.45f, 0.2f, 1), 4, Color4F(0.9f, 0.85f, 0.5f, 1));
    scene->addChild(shapes);

    auto* title = Label::createWithSystemFont("tulsk", "DejaVu Sans", 96);
    title->setPosition(Vec2(size.width / 2, size.height * 0.78f));
    title->enableOutline(Color4B(0, 0, 0, 255), 4);
    scene->addChild(title);

    auto* subtitle = Label::createWithSystemFont("\xe6\x88\x98\xe6\x96\x97 demo", "hei", 40);  // "战斗 demo"
    subtitle->setPosition(Vec2(size.width / 2, size.height * 0.62f));
    subtitle->setTextColor(Color4B(250, 220, 120, 255));
    scene->addChild(subtitle);
    return scene;
}

} // namespace

bool PlaceholderAppDelegate::applicationDidFinishLaunching()
{
    Director* director = Director::getInstance();
    // A view that already exists is kept; a 1280 x 768 window is made only when there is none.
    if (!director->getOpenGLView()) director->setOpenGLView(GLView::createWithRect("TulskMobile", Rect(0, 0, 1280, 768), 1.0f));
    // SHOW_ALL scales the 1280 x 768 design area to fit the window without cropping it.
    director->getOpenGLView()->setDesignResolutionSize(1280, 768, ResolutionPolicy::SHOW_ALL);
    director->setAnimationInterval(1.0 / 60);
    director->runWithScene(makePlaceholderScene());
    return true;
}

void PlaceholderAppDelegate::applicationDidEnterBackground()
{
    Director::getInstance()->stopAnimation();
    CocosDenshion::SimpleAudioEngine::getInstance()->pauseBackgroundMusic();
}

void PlaceholderAppDelegate::applicationWillEnterForeground()
{
    Director::getInstance()->startAnimation();
    CocosDenshion::SimpleAudioEngine::getInstance()->resumeBackgroundMusic();
}
