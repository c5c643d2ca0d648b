#pragma once
// A headless director at the game's 1280 x 768 design size with a running scene, a resource
// folder holding the HUD's images and fonts, and one battle with four king skills on the calling
// thread's battle context.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "../render/render_fixture.h"
#include "battlefield/battlefield.h"
#include "battlefield/headless/headless_hooks.h"
#include "battlefield/role.h"
#include "battlefield/scheduler.h"
#include "battlefield/skill.h"
#include "battlefield/trace.h"
#include "cocos2d.h"
#include "director_fixture.h"

namespace hudfixture {

// Every image the HUD, its buttons and the tip name, as small solid squares of distinct colours.
inline void writeImages(const TempFolder& dir)
{
    struct Image {
        const char* name;
        int w, h;
        fixture::RGBA colour;
    };
    static const Image images[] = {
        {"common/gui_common_bn_dalv_01.png", 160, 70, {40, 150, 60, 255}},
        {"common/gui_common_bn_dalv_02.png", 160, 70, {30, 110, 40, 255}},
        {"common/gui_common_bn_dahong_01.png", 160, 70, {170, 40, 40, 255}},
        {"common/gui_common_bn_dahong_02.png", 160, 70, {120, 30, 30, 255}},
        {"common/gui_common_bn_dalan_01.png", 160, 70, {40, 80, 170, 255}},
        {"common/gui_common_bn_dalan_02.png", 160, 70, {30, 60, 120, 255}},
        {"common/gui_common_bn_dahe_01.png", 160, 70, {130, 90, 40, 255}},
        {"common/gui_common_bn_dahe_02.png", 160, 70, {90, 60, 30, 255}},
        {"common/gui_common_num_03.png", 320, 37, {255, 255, 255, 255}},
        {"common/gui_common_bg_shop_05.png", 40, 40, {230, 200, 60, 255}},
        {"common/gui_common_bg_itemlevel_01.png", 100, 100, {120, 120, 120, 255}},
        {"mainscene/gui_common_bg_main_01.png", 60, 40, {50, 40, 30, 230}},
        {"battlefield/ui/gui_ingame_bg_skill_07.png", 110, 110, {70, 60, 50, 255}},
        {"battlefield/ui/gui_ingame_bg_skill_11.png", 100, 100, {0, 0, 0, 160}},
        {"battlefield/ui/gui_ingame_bg_skill_12.png", 120, 120, {200, 170, 90, 255}},
        {"battlefield/ui/gui_ingame_bg_cancel_01.png", 60, 60, {220, 40, 40, 255}},
        {"battlefield/ui/gui_ingame_bg_tishi_01.png", 194, 96, {20, 20, 40, 220}},
        {"lord/gui_common_icon_lock_01.png", 90, 90, {90, 90, 90, 255}},
        {"lord/skill/7_0.png", 90, 90, {60, 160, 230, 255}},
        {"lord/skill/7_1.png", 90, 90, {110, 110, 110, 255}},
        {"lord/skill/8_0.png", 90, 90, {230, 120, 40, 255}},
        {"lord/skill/8_1.png", 90, 90, {100, 100, 100, 255}},
        {"icon/104.png", 80, 80, {200, 0, 200, 255}},
        {"battlefield/ui/gui_common_bg_jiesuan_win_01.png", 400, 120, {220, 180, 40, 255}},
        {"battlefield/ui/gui_common_bg_jiesuan_win_02.png", 300, 80, {240, 210, 80, 255}},
        {"battlefield/ui/gui_common_bg_jiesuan_lose_01.png", 400, 120, {90, 90, 110, 255}},
        {"battlefield/ui/gui_common_bg_jiesuan_lose_02.png", 300, 80, {120, 120, 140, 255}},
        {"battlefield/ui/gui_common_bg_jiesuan_lose_03.png", 20, 4, {60, 60, 70, 255}},
        {"battlefield/ui/gui_common_bg_tanchuang_02.png", 234, 82, {30, 30, 50, 230}},
        {"common/gui_common_bn_dazi_01.png", 160, 70, {120, 60, 160, 255}},
        {"common/gui_common_bn_dazi_02.png", 160, 70, {90, 40, 120, 255}},
        {"icon/5.png", 80, 80, {0, 200, 200, 255}},
    };
    for (const Image& i : images) fixture::solidPng(dir, i.name, i.w, i.h, i.colour);
    for (int n = 1; n <= 6; ++n)
        fixture::solidPng(dir, "battlefield/ui/gui_common_bg_auto_0" + std::to_string(n) + ".png", 36, 36,
                          {255, 220, 60, 255});
}

// The two fonts the HUD names, both the system's Chinese font.
inline void writeFonts(const TempFolder& dir)
{
    std::string font = cocos2d::FontFreeType::findSystemFontFile("WenQuanYi Micro Hei");
    if (font.empty()) font = fixture::ttfFont();
    dir.write("fonts/.keep", "");
    for (const char* name : {"fonts/default.ttf", "fonts/hei.ttf"})
        EXPECT_EQ(symlink(font.c_str(), (dir.path() + name).c_str()), 0) << name;
}

}  // namespace hudfixture

class HudTest : public HeadlessDirectorTest {
protected:
    void SetUp() override
    {
        if (startUpScreen) {
            // The start-up's screen: 1280 x 768 seen through the visible area 960 x 640 at (160, 64).
            makeDirector(cocos2d::Size(960, 640))
                ->setDesignResolutionSize(cocos2d::Size(1280, 768), cocos2d::Rect(160, 64, 960, 640));
        } else {
            makeDirector(cocos2d::Size(1280, 768))->setDesignResolutionSize(1280, 768, cocos2d::ResolutionPolicy::EXACT_FIT);
        }
        director()->setTextureCache(cocos2d::TextureCache::getInstance());
        cocos2d::FileUtils::setResourceRoot(dir.path());
        if (withResources) {
            hudfixture::writeImages(dir);
            hudfixture::writeFonts(dir);
        }
        scene = cocos2d::Scene::create();
        director()->runWithScene(scene);
        step(2);
        headless_hooks_install(dir.path().c_str(), dir.path().c_str());
        if (ownBattle) battlefield_init(&bf, 1000, 1234);
    }

    void TearDown() override
    {
        director()->getScheduler()->setTimeScale(1.0f);
        HeadlessDirectorTest::TearDown();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        if (ownBattle) battlefield_release(&bf);
        record_system_cleanup();
        battle_hooks_install(nullptr);
        cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
        cocos2d::TextureCache::getInstance()->removeAllTextures();
    }

    // Two units a side, king skills in the four slots (id 0: none), the battle started and every
    // cooldown over.
    static void startBattle(battlefield* b, const int (&kingSkills)[4])
    {
        for (int force = 0; force < 2; ++force)
            for (int i = 0; i < 2; ++i) {
                Appearance app{};
                app.body_scale = 100;
                role* r = role_new(&app, 1, force, 0);
                r->speed = 0;
                r->x = force ? 900 - 50 * i : 100 + 50 * i;
                r->y = 30 * i;
                role_enter(r, b);
            }
        battlefield_king_set_skill(b, kingSkills[0], kingSkills[1], kingSkills[2], kingSkills[3]);
        battlefield_start(b);
        for (int i = 0; i < 4; ++i)
            if (skill* s = battlefield_king_get_skill(b, i)) s->cooldown_end = 0;
    }

    void startBattleWithKingSkills() { startBattle(&bf, {1, 2, 3, 4}); }

    // Advances the battle's clock (not the engine's) by whole ticks.
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i) scheduler_update(BATTLE_TICK_SECONDS);
    }

    void step(int frames = 1, float dt = 1.0f / 60) { runFrames(dt, frames); }

    // A touch that goes down and up at a point of the design area (y up): its pixel in the frame
    // (y down, through the view's scale and viewport).
    void tap(const cocos2d::Vec2& p)
    {
        intptr_t id = 1;
        const cocos2d::Rect port = view()->getViewPortRect();
        float x = p.x * view()->getScaleX() + port.origin.x;
        float y = (768 - p.y) * view()->getScaleY() + port.origin.y;
        view()->handleTouchesBegin(1, &id, &x, &y);
        view()->handleTouchesEnd(1, &id, &x, &y);
    }

    // Whether a result panel shows the victory banner (else the defeat one).
    static bool showsVictory(cocos2d::Node* content)
    {
        auto* win = cocos2d::TextureCache::getInstance()->addImage("battlefield/ui/gui_common_bg_jiesuan_win_01.png");
        for (cocos2d::Node* child : content->getChildren())
            if (auto* sprite = dynamic_cast<cocos2d::Sprite*>(child))
                if (sprite->getTexture() == win) return true;
        return false;
    }

    bool withResources = true;
    // The start-up's frame and visible area instead of a frame the size of the design area. The
    // screen anchors keep the first visible area a process sees: a test program uses one or the other.
    bool startUpScreen = false;
    // The fixture's own battle; tests of a playground use the playground's instead.
    bool ownBattle = true;
    TempFolder dir;
    cocos2d::Scene* scene = nullptr;
    battlefield bf;
};
