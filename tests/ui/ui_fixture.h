#pragma once
// A headless director (960 x 640, design the same) with a running scene, a resource folder of small
// solid-colour images, and touches injected through the GL view in scene coordinates.
#include "../render/render_fixture.h"
#include "director_fixture.h"
#include "ui/CocosGUI.h"

class UiTest : public HeadlessDirectorTest {
protected:
    void SetUp() override
    {
        makeDirector(cocos2d::Size(960, 640))
            ->setDesignResolutionSize(960, 640, cocos2d::ResolutionPolicy::EXACT_FIT);
        director()->setTextureCache(cocos2d::TextureCache::getInstance());
        cocos2d::FileUtils::setResourceRoot(dir.path());
        fixture::solidPng(dir, "red.png", 100, 40, {220, 40, 40, 255});
        fixture::solidPng(dir, "green.png", 100, 40, {40, 200, 40, 255});
        fixture::solidPng(dir, "grey.png", 100, 40, {128, 128, 128, 255});
        fixture::solidPng(dir, "box.png", 30, 30, {240, 240, 240, 255});
        fixture::solidPng(dir, "cross.png", 20, 20, {20, 20, 160, 255});
        fixture::solidPng(dir, "icon.png", 24, 24, {250, 200, 0, 255});
        scene = cocos2d::Scene::create();
        director()->runWithScene(scene);
        step(2);  // the first frame has no elapsed time; the second enters the scene
    }

    void TearDown() override
    {
        HeadlessDirectorTest::TearDown();
        cocos2d::TextureCache::getInstance()->removeAllTextures();
    }

    void step(int frames = 1, float dt = 1.0f / 60) { runFrames(dt, frames); }

    // Touch reports at scene points (y up), each finger with its own platform id.
    void touchDown(const cocos2d::Vec2& p, intptr_t id = 1) { report(0, p, id); }
    void touchMove(const cocos2d::Vec2& p, intptr_t id = 1) { report(1, p, id); }
    void touchUp(const cocos2d::Vec2& p, intptr_t id = 1) { report(2, p, id); }
    void tap(const cocos2d::Vec2& p)
    {
        touchDown(p);
        touchUp(p);
    }

    // A button of the 100 x 40 red image (green while pressed, grey when disabled) at `pos`.
    cocos2d::ui::Button* button(cocos2d::Node* parent, const cocos2d::Vec2& pos, const std::string& name = "")
    {
        auto* b = cocos2d::ui::Button::create("red.png", "green.png", "grey.png");
        b->setPosition(pos);
        b->setName(name);
        parent->addChild(b);
        return b;
    }

    // Records a widget's touch events and clicks as "<name>.<event>".
    void record(cocos2d::ui::Widget* w, const std::string& name)
    {
        static const char* kinds[] = {"began", "moved", "ended", "canceled"};
        w->addTouchEventListener([this, name](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType t) {
            j.add(name + "." + kinds[int(t)]);
        });
        w->addClickEventListener([this, name](cocos2d::Ref*) { j.add(name + ".click"); });
    }

    TempFolder dir;
    cocos2d::Scene* scene = nullptr;
    Journal j;

private:
    void report(int kind, const cocos2d::Vec2& p, intptr_t id)
    {
        float x = p.x, y = 640 - p.y;
        auto* v = view();
        if (kind == 0) v->handleTouchesBegin(1, &id, &x, &y);
        else if (kind == 1) v->handleTouchesMove(1, &id, &x, &y);
        else v->handleTouchesEnd(1, &id, &x, &y);
    }
};
