// The stage drawn offscreen, as a player sees it: a battle in progress with arrows, fireballs,
// lightning, a wave and effects, and the target selection overlay. The pictures are written to
// the build tree for a person to look at; the checks are what can be computed from them.
#include <array>
#include <cmath>

#include "battlefield/event.h"
#include "battlefield/hooks.h"
#include "battlefield/skill.h"
#include "battlescene/Battlefield.h"
#include "battlescene/BattlefieldPlayground.h"
#include "battlescene/HeadSelectorManager.h"
#include "battlescene/Line.h"
#include "battlescene/PresentationHooks.h"
#include "battlescene/RoleSprite.h"
#include "battlescene/TitleBar.h"
#include "battlescene/HPBar.h"
#include "battle_package.h"
#include "battle_stage.h"
#include "offscreen_director.h"
#include "stage_battle.h"
#include "read_file.h"

using namespace cocos2d;

namespace {

struct Counts {
    int bullets = 0, lightning = 0, waves = 0, effects = 0;
};

Counts countEffects(Node* playground)
{
    Counts c;
    for (Node* n : playground->getChildren()) {
        if (dynamic_cast<RoleSprite*>(n)) continue;
        if (dynamic_cast<Line*>(n)) ++c.lightning;
        else if (n->getLocalZOrder() == 1000) ++c.waves;
        else if (n->getLocalZOrder() == -99 || n->getLocalZOrder() == 501) ++c.effects;
        else if (auto* s = dynamic_cast<Sprite*>(n)) c.effects += s->getBlendFunc() == BlendFunc::ADDITIVE;
        else if (n->getChildrenCount() == 1 && dynamic_cast<Sprite*>(n->getChildren().at(0))) ++c.bullets;
    }
    return c;
}

struct WantedTarget {
    int force = -1;
};
void onWanted(int32_t type, int32_t, int32_t b, void*, void* user)
{
    if (type == BATTLE_EVENT_KING_WANT_TARGET) static_cast<WantedTarget*>(user)->force = b;
}

} // namespace

class StageScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = makeOffscreenDirector("stage", 960, 640);
        if (!view) GTEST_SKIP() << "no offscreen GL context";
        view->setDesignResolutionSize(Size(1280, 768), Rect(160, 64, 960, 640));
        ASSERT_TRUE(installBattlePackage(pkg, TULSK_BATTLE_DATA));
        stage_battle::writeEffectArt(pkg, "res/");
        stage_battle::writeSkillScripts(pkg, "res/");
        const std::string font = battleStandInFont();
        for (const char* name : {"res/fonts/default.ttf", "res/fonts/hei.ttf", "res/fonts/debussy.ttf"})
            pkg.write(name, readFile(font));
        pkg.write("res/battlefield/story/bg30001.json", kBattleStage);
        // A field of grass under a pale sky, darker toward the front.
        fixture::writePng(pkg, "res/30001/30001.jpg", 1136, 768, [](int, int y) -> fixture::RGBA {
            if (y < 250) return {static_cast<unsigned char>(150 + y / 8), static_cast<unsigned char>(185 + y / 10), 225, 255};
            const int g = 150 - (y - 250) / 6;
            return {static_cast<unsigned char>(g / 2 + 20), static_cast<unsigned char>(g), static_cast<unsigned char>(g / 3 + 20), 255};
        });
        battlerun::installHooks(TULSK_BATTLE_DATA, "");
    }

    void TearDown() override
    {
        HeadSelectorManager::getInstance()->stop();
        releaseBattleScene();
        battle_hooks_install(nullptr);
    }

    // Starts the battle scene over the demo battle; its layer.
    Battlefield* startBattle()
    {
        setup = stage_battle::setup(20, 1234, 777);
        if (setup.empty()) return nullptr;
        battlescene_install_hooks();
        Director* director = Director::getInstance();
        director->runWithScene(Scene::create());
        director->mainLoop(1.0f / 60);
        Scene* scene = Battlefield::sceneWithData(reinterpret_cast<const char*>(setup.data()), setup.size());
        director->pushScene(scene);
        director->mainLoop(1.0f / 60);
        return dynamic_cast<Battlefield*>(scene->getChildByTag(Battlefield::TAG));
    }

    void step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    }

    // Draws one frame into the file and answers its pixels (RGBA, bottom row first).
    const std::vector<unsigned char>& shoot(const std::string& name)
    {
        const std::string path = std::string(TULSK_BINARY_DIR) + "/" + name;
        view->requestScreenshot(path);
        view->captureNextFrame();
        step();
        EXPECT_TRUE(view->lastScreenshotWritten()) << path;
        return view->getCapturedPixels();
    }

    static float brightness(const std::vector<unsigned char>& rgba)
    {
        double sum = 0;
        for (size_t i = 0; i < rgba.size(); i += 4) sum += rgba[i] + rgba[i + 1] + rgba[i + 2];
        return static_cast<float>(sum / (rgba.size() / 4) / 3);
    }

    TempFolder pkg;
    GLViewSDL* view = nullptr;
    battlerun::Bytes setup;
};

TEST_F(StageScreenshotTest, BattleWithBulletsAWaveAndEffects)
{
    Battlefield* layer = startBattle();
    ASSERT_NE(layer, nullptr);
    // Into the battle until arrows or fireballs, lightning, a wave and effects are all on stage.
    Counts seen;
    bool all = false;
    for (int i = 0; i < 60 * 60 && !all; ++i) {
        step();
        BattlefieldPlayground* playground = layer->getPlayground();
        if (!playground) continue;
        seen = countEffects(playground);
        all = seen.bullets > 0 && seen.lightning > 0 && seen.waves > 0 && seen.effects > 1;
    }
    ASSERT_TRUE(all) << "bullets " << seen.bullets << " lightning " << seen.lightning << " waves " << seen.waves
                     << " effects " << seen.effects;
    const auto& rgba = shoot("stage_battle_effects.png");
    ASSERT_EQ(rgba.size(), size_t(view->getCapturedWidth()) * view->getCapturedHeight() * 4);
    // The wave is the brightest blue thing on the field: some pixels of it are drawn.
    int bluish = 0;
    for (size_t i = 0; i < rgba.size(); i += 4)
        if (rgba[i + 2] > 200 && rgba[i + 1] > 150 && rgba[i] < 200) ++bluish;
    EXPECT_GT(bluish, 50);
}

TEST_F(StageScreenshotTest, TargetSelectionOverlay)
{
    Battlefield* layer = startBattle();
    ASSERT_NE(layer, nullptr);
    step(240);
    BattlefieldPlayground* playground = layer->getPlayground();
    ASSERT_NE(playground, nullptr);
    const float before = brightness(shoot("stage_before_selection.png"));

    battlefield* bf = playground->getBattle();
    skill* king = battlefield_king_get_skill(bf, 0);
    ASSERT_NE(king, nullptr);
    for (int i = 0; i < 600 && skill_get_cd(king) > 0; ++i) step();
    WantedTarget wanted;
    event_register(BATTLE_EVENT_KING_WANT_TARGET, onWanted, &wanted);
    battlefield_king_cast_skill(bf, 0);
    for (int i = 0; i < 60 && wanted.force < 0; ++i) step();
    event_unregister(BATTLE_EVENT_KING_WANT_TARGET, onWanted, &wanted);
    ASSERT_EQ(wanted.force, 1);
    auto* manager = HeadSelectorManager::getInstance();
    ASSERT_EQ(manager->getPlayground(), playground);  // the playground opened the selection
    ASSERT_FALSE(manager->getHeads().empty());
    step(45);  // the heads spread apart and their glow pulses
    const auto& rgba = shoot("stage_target_selection.png");
    // The field is darkened, and the heads' gold frames stand out on it.
    EXPECT_LT(brightness(rgba), before * 0.8f);
    int gold = 0;
    for (size_t i = 0; i < rgba.size(); i += 4)
        if (rgba[i] > 200 && rgba[i + 1] > 170 && rgba[i + 2] < 140) ++gold;
    EXPECT_GT(gold, 200);
}

// The darkening layer of a target selection covers every unit's name and gauges, as it covers the
// units: only the heads offered for the choice stand out on it.
TEST_F(StageScreenshotTest, TargetSelectionDarkensTheTitleBars)
{
    Battlefield* layer = startBattle();
    ASSERT_NE(layer, nullptr);
    step(240);
    BattlefieldPlayground* playground = layer->getPlayground();
    ASSERT_NE(playground, nullptr);
    battlefield* bf = playground->getBattle();
    skill* king = battlefield_king_get_skill(bf, 0);
    ASSERT_NE(king, nullptr);
    for (int i = 0; i < 600 && skill_get_cd(king) > 0; ++i) step();
    battlefield_king_cast_skill(bf, 0);
    auto* manager = HeadSelectorManager::getInstance();
    for (int i = 0; i < 60 && manager->getPlayground() != playground; ++i) step();
    ASSERT_EQ(manager->getPlayground(), playground);
    step(45);

    // The gauges of the side that is not offered, well away from every head.
    std::vector<Vec2> bars;
    for (const auto& entry : playground->getSoldiers()) {
        RoleSprite* sprite = entry.second;
        if (!sprite || !sprite->getTitleBar() || !sprite->getTitleBar()->getHPBar()) continue;
        if (manager->getHeads().count(entry.first)) continue;
        const Vec2 at = sprite->getTitleBar()->getHPBar()->convertToWorldSpace(Vec2::ZERO);
        bool clear = at.x > 200 && at.x < 1080 && at.y > 100 && at.y < 680;
        for (const auto& head : manager->getHeads())
            clear = clear && head.second.second->convertToWorldSpace(Vec2::ZERO).distance(at) > 150;
        if (clear) bars.push_back(at);
    }
    ASSERT_FALSE(bars.empty()) << "no title bar clear of the heads";

    // Mean brightness of a small box around a point of the scene (the capture is 960 x 640 over
    // the visible area at (160, 64), bottom row first).
    auto boxBrightness = [this](const std::vector<unsigned char>& rgba, const Vec2& at) {
        const int w = view->getCapturedWidth();
        double sum = 0;
        int n = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -12; dx <= 12; ++dx) {
                const int x = int(at.x) - 160 + dx, y = int(at.y) - 64 + dy;
                const size_t i = (size_t(y) * size_t(w) + size_t(x)) * 4;
                sum += rgba[i] + rgba[i + 1] + rgba[i + 2];
                ++n;
            }
        return sum / n / 3;
    };
    const std::vector<unsigned char> selecting = shoot("stage_selection_title_bars.png");
    manager->getOverlay()->setVisible(false);
    const std::vector<unsigned char> bare = shoot("stage_selection_no_overlay.png");
    manager->getOverlay()->setVisible(true);
    for (const Vec2& at : bars) {
        const double lit = boxBrightness(bare, at), dark = boxBrightness(selecting, at);
        EXPECT_LT(dark, lit * 0.75) << "title bar at " << at.x << "," << at.y << ": " << dark << " of " << lit;
    }
}
