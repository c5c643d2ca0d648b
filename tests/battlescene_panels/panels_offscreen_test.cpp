// The statistics panel and the victory and defeat panels drawn offscreen with real pixels, at the
// game's resolution (design 1280 x 768 seen through a 960 x 640 window). The frames are kept in the
// build folder for a developer to look at: "panels_statistics.png", "panels_victory.png" and
// "panels_defeat.png". The checks are the colours that must show where the layout puts them.
#include <cstdlib>
#include <memory>
#include <string>

#include "battlefield/battlefield.h"
#include "battlescene/BattlefieldDock.h"
#include "battlescene/BattlefieldInfoPanel.h"
#include "battlescene/BattlefieldResultPanel.h"
#include "battlescene/BattlefieldUI.h"
#include "battlescene/RoleSprite.h"
#include "cccp.h"
#include "captured_pixels.h"
#include "offscreen_director.h"
#include "panels_fixture.h"

USING_NS_CC;
using panels_fixture::RGBA;

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 640;

// A framed plate: a rim of `rim` pixels in the darker colour around the fill, corners cut.
RGBA plate(int x, int y, int w, int h, int rim, RGBA fill, RGBA edge)
{
    const bool cx = x < rim || x >= w - rim, cy = y < rim || y >= h - rim;
    if ((x < 2 || x >= w - 2) && (y < 2 || y >= h - 2)) return {0, 0, 0, 0};
    return cx || cy ? edge : fill;
}

} // namespace

class PanelsOffscreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = makeOffscreenDirector("panels", kWidth, kHeight);
        ASSERT_NE(view, nullptr) << "SDL's offscreen driver gave no GL context";
        view->setDesignResolutionSize(Size(1280, 768), Rect(160, 64, 960, 640));
        FileUtils::setResourceRoot(dir.path());
        panels_fixture::writeFonts(dir);
        writeArt();
        base = Scene::create();
        Director::getInstance()->runWithScene(base);
        // A field behind the panels, as the battle would be.
        base->addChild(LayerColor::create(Color4B(52, 84, 48, 255)), -100);
        battle.reset(new battlefield());
        battle->start_tick = 0;
        battle->end_tick = 1800;  // 30 s of battle
        step(2);
    }

    void TearDown() override
    {
        battle_reward_list_free(battle->rewards);
        cocostudio::ArmatureDataManager::destroyInstance();
        Director::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
    }

    void writeArt()
    {
        const RGBA wood{72, 52, 36, 235}, woodEdge{186, 150, 92, 255};
        // The panel takes the rectangle (6, 1, 222, 80) of this image: its rim lies inside that.
        fixture::writePng(dir, "battlefield/ui/gui_common_bg_tanchuang_02.png", 234, 82, [&](int x, int y) {
            return plate(x - 6, y - 1, 222, 80, 5, wood, woodEdge);
        });
        fixture::writePng(dir, "battlefield/ui/gui_ingame_bg_tongji_green_01.png", 93, 150,
                 [](int x, int y) { return plate(x, y, 93, 150, 3, {28, 70, 40, 220}, {90, 190, 110, 255}); });
        fixture::writePng(dir, "battlefield/ui/gui_ingame_bg_tongji_red_01.png", 93, 150,
                 [](int x, int y) { return plate(x, y, 93, 150, 3, {80, 30, 28, 220}, {210, 90, 80, 255}); });
        fixture::writePng(dir, "battlefield/ui/gui_ingame_bg_tongji_04.png", 20, 8,
                 [](int, int y) { return RGBA{240, 90, 40, (unsigned char)(y == 0 || y == 7 ? 160 : 255)}; });
        fixture::writePng(dir, "battlefield/ui/gui_ingame_bg_tongji_03.png", 20, 8,
                 [](int, int y) { return RGBA{80, 220, 90, (unsigned char)(y == 0 || y == 7 ? 160 : 255)}; });
        const RGBA qualities[8] = {{150, 150, 150, 255}, {150, 150, 150, 255}, {230, 230, 230, 255},
                                   {120, 220, 40, 255},  {80, 200, 250, 255},  {230, 100, 210, 255},
                                   {250, 110, 80, 255},  {250, 210, 70, 255}};
        for (int q = 1; q <= 7; ++q) {
            const RGBA c = qualities[q];
            fixture::writePng(dir, StringUtils::format("common/gui_common_bg_itemlevel_%02d.png", q), 96, 96,
                     [c](int x, int y) { return plate(x, y, 96, 96, 6, {40, 36, 32, 255}, c); });
        }
        // End-of-battle art: a ribbon, a title plate, the defeat band, buttons, icons, a spark.
        fixture::writePng(dir, "battlefield/ui/gui_common_bg_jiesuan_win_01.png", 700, 470,
                 [](int x, int y) { return plate(x, y, 700, 470, 8, {90, 60, 30, 200}, {230, 190, 90, 255}); });
        fixture::writePng(dir, "battlefield/ui/gui_common_bg_jiesuan_win_02.png", 360, 90,
                 [](int x, int y) { return plate(x, y, 360, 90, 8, {240, 200, 70, 255}, {150, 100, 30, 255}); });
        fixture::writePng(dir, "battlefield/ui/gui_common_bg_jiesuan_lose_01.png", 700, 470,
                 [](int x, int y) { return plate(x, y, 700, 470, 8, {50, 50, 60, 200}, {140, 140, 150, 255}); });
        fixture::writePng(dir, "battlefield/ui/gui_common_bg_jiesuan_lose_02.png", 360, 90,
                 [](int x, int y) { return plate(x, y, 360, 90, 8, {120, 120, 130, 255}, {60, 60, 70, 255}); });
        fixture::writePng(dir, "battlefield/ui/gui_common_bg_jiesuan_lose_03.png", 20, 6,
                 [](int, int) { return RGBA{110, 30, 30, 255}; });
        const std::pair<const char*, RGBA> buttons[] = {
            {"dazi", {130, 60, 160, 255}}, {"dalan", {50, 90, 170, 255}}, {"dahong", {170, 50, 45, 255}},
            {"dahe", {140, 95, 45, 255}}};
        for (const auto& b : buttons)
            for (const char* suffix : {"_01.png", "_02.png"}) {
                const RGBA c = b.second;
                fixture::writePng(dir, std::string("common/gui_common_bn_") + b.first + suffix, 160, 70,
                         [c](int x, int y) { return plate(x, y, 160, 70, 4, c, {20, 20, 20, 255}); });
            }
        const RGBA icons[] = {{200, 60, 60, 255}, {60, 120, 220, 255}, {230, 200, 60, 255}, {90, 200, 110, 255},
                              {190, 110, 220, 255}};
        for (int i = 0; i < 5; ++i) {
            const RGBA c = icons[i];
            fixture::writePng(dir, StringUtils::format("icon/%d.png", 201 + i), 80, 80, [c](int x, int y) {
                const int dx = x - 40, dy = y - 40;
                return dx * dx + dy * dy < 32 * 32 ? c : RGBA{0, 0, 0, 0};
            });
        }
        fixture::writePng(dir, "battlefield/particle/spark.png", 16, 16, [](int x, int y) {
            const int dx = x - 8, dy = y - 8;
            return dx * dx + dy * dy < 49 ? RGBA{255, 255, 255, 255} : RGBA{0, 0, 0, 0};
        });
        dir.write("battlefield/particle/UI_BattleWin1.plist",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                  "<key>maxParticles</key><integer>60</integer><key>duration</key><real>-1</real>"
                  "<key>particleLifespan</key><real>0.8</real><key>emitterType</key><integer>0</integer>"
                  "<key>speed</key><real>160</real><key>angleVariance</key><real>180</real>"
                  "<key>startParticleSize</key><real>24</real><key>finishParticleSize</key><real>4</real>"
                  "<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0.85</real>"
                  "<key>startColorBlue</key><real>0.3</real><key>startColorAlpha</key><real>1</real>"
                  "<key>blendFuncSource</key><integer>770</integer><key>blendFuncDestination</key><integer>1</integer>"
                  "<key>textureFileName</key><string>spark.png</string></dict></plist>\n");
        // The demo's unit armatures give the portraits and the king.
        FileUtils::getInstance()->setSearchPaths({dir.path(), std::string(TULSK_SOURCE_DIR) + "/examples/demo/res/"});
    }

    void step(int frames)
    {
        for (int i = 0; i < frames; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    }

    void drawFrames(int frames, const std::string& screenshot)
    {
        captured::drawFramesToScreenshot(view, kWidth, kHeight, frames, screenshot);
    }

    // A pixel of the window (x right, y up from its bottom left corner).
    RGBA pixel(int x, int y) const
    {
        const unsigned char* p = &view->getCapturedPixels()[(size_t(kHeight - 1 - y) * kWidth + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    // Whether some pixel of the window rectangle is near the colour.
    bool anyNear(int x0, int y0, int x1, int y1, RGBA c, int tolerance = 12) const
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                RGBA p = pixel(x, y);
                if (std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance && std::abs(p.b - c.b) <= tolerance)
                    return true;
            }
        return false;
    }

    // A unit on the field with a portrait in the dock.
    void enter(BattlefieldDock* dock, int id, int force, int body, int quality, int64_t damage, int64_t heal)
    {
        units.emplace_back(new role());
        role* r = units.back().get();
        r->id = id;
        r->force = force;
        r->range = 100 * id;
        r->appearance.quality = quality;
        Appearance look{};
        look.body_id = body;
        look.quality = quality;
        RoleSprite* sprite = RoleSprite::create(&look, force);
        ASSERT_NE(sprite, nullptr);
        sprite->setID(id);
        sprite->setVisible(false);  // only the portraits matter here
        base->addChild(sprite);
        dock->addHead(sprite, r);
        battle->statistics[id - 1].damage = damage;
        battle->statistics[id - 1].heal = heal;
    }

    TempFolder dir;
    GLViewSDL* view = nullptr;
    Scene* base = nullptr;
    std::unique_ptr<battlefield> battle;
    std::vector<std::unique_ptr<role>> units;
};

TEST_F(PanelsOffscreenTest, StatisticsPanel)
{
    auto* dock = BattlefieldDock::create();
    base->addChild(dock);
    enter(dock, 1, 0, 105901, 4, 42000, 0);
    enter(dock, 2, 0, 105902, 5, 27000, 9000);
    enter(dock, 3, 0, 106001, 3, 12000, 0);
    enter(dock, 4, 1, 105902, 6, 36000, 0);
    enter(dock, 5, 1, 105901, 2, 18000, 15000);
    auto* panel = BattlefieldInfoPanel::createWithBattle(battle.get(), dock);
    ASSERT_NE(panel, nullptr);
    panel->setPosition(cccp(0, 0, "cc"));
    base->addChild(panel, 100);
    panel->show();
    step(60);  // the bars grow to their widths
    drawFrames(2, std::string(TULSK_BINARY_DIR) + "/panels_statistics.png");

    // The panel spans 810 x 496 around the centre: its rim shows near its left and right edges.
    EXPECT_TRUE(anyNear(70, 300, 90, 340, {186, 150, 92, 255}));
    EXPECT_TRUE(anyNear(870, 300, 890, 340, {186, 150, 92, 255}));
    // The columns: green rim on the left half, red on the right half.
    EXPECT_TRUE(anyNear(100, 100, 480, 540, {90, 190, 110, 255}));
    EXPECT_TRUE(anyNear(480, 100, 860, 540, {210, 90, 80, 255}));
    // The panel stands at the window's centre (480, 320); its lists' origins are at (117, 105) and
    // (503, 105). The best unit of each side has a full damage bar, 170 points long, beside its
    // portrait: own side from x 187 to the right, first row's damage bar at y 315 + 10 + 105.
    EXPECT_TRUE(anyNear(190, 425, 350, 435, {240, 90, 40, 255}, 20));
    EXPECT_TRUE(anyNear(190, 335, 350, 345, {80, 220, 90, 255}, 20)) << "the healer's bar, second row";
    EXPECT_FALSE(anyNear(190, 405, 350, 415, {80, 220, 90, 255}, 20)) << "no healing in the first row";
    // Enemy side: bars grow leftwards from x 773.
    EXPECT_TRUE(anyNear(610, 425, 770, 435, {240, 90, 40, 255}, 20));
}

TEST_F(PanelsOffscreenTest, VictoryAndDefeatPanels)
{
    struct Case {
        const char* file;
        int winner;
        RGBA banner;
    };
    const Case cases[] = {
        {"/panels_victory.png", 1, {230, 190, 90, 255}},
        {"/panels_defeat.png", 2, {140, 140, 150, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        battle->alive[0] = c.winner == 1 ? 3 : 0;
        battle->alive[1] = c.winner == 1 ? 0 : 2;
        battle->king_appearance[0].body_id = 105901;
        auto* hud = BattlefieldUI::create();
        ASSERT_NE(hud, nullptr);
        base->addChild(hud);
        srand(11);
        auto* panel = BattlefieldResultPanel::createWithInfo(c.winner == 1, hud, true);
        ASSERT_NE(panel, nullptr);
        hud->addChild(panel);
        std::vector<BattlefieldUI::Reward> rewards = {{1, 1000, 260}, {3, 201, 5}, {3, 202, 12}, {3, 203, 1},
                                                      {3, 204, 30}, {3, 205, 2}};
        if (c.winner != 1) rewards.resize(3);
        panel->show(battle.get(), rewards);
        step(90);  // slid up, buttons shown, sparks flying
        drawFrames(2, std::string(TULSK_BINARY_DIR) + c.file);

        // The banner's rim around the middle of the screen and the buttons in the corners.
        EXPECT_TRUE(anyNear(120, 20, 840, 480, c.banner));
        EXPECT_TRUE(anyNear(0, 0, 180, 70, {50, 90, 170, 255})) << "replay, bottom left";
        EXPECT_TRUE(anyNear(780, 0, 960, 70, {170, 50, 45, 255})) << "exit, bottom right";
        EXPECT_TRUE(anyNear(780, 570, 960, 640, {130, 60, 160, 255})) << "statistics, top right";
        // The first reward icon stands at list (60, 155) in the list at content (-250, 200):
        // window (480 - 250 + 60, 200 + 155).
        EXPECT_TRUE(anyNear(275, 340, 305, 370, {200, 60, 60, 255})) << "first reward";
        hud->removeFromParent();
        step(2);
    }
}
