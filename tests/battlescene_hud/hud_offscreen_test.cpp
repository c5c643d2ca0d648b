// The HUD over a running battle, drawn offscreen with real pixels. Two frames are kept in the
// build folder for a developer to look at: "hud_battle.png" (the battle with its HUD, a skill
// cooling down) and "hud_target_wait.png" (a king skill waiting for its target: the skill bar
// out of the way, the cancel button and the skill tip shown). The checks are what can be computed.
#include <string>

#include "battlefield/codec.h"
#include "battlefield/event.h"
#include "battlescene/Battlefield.h"
#include "battlescene/BattlefieldPlayground.h"
#include "battlescene/BattlefieldSkillInfoPanel.h"
#include "battlescene/BattlefieldUI.h"
#include "battlescene/SkillButton.h"
#include "extensions/GUI/CCScale9Sprite.h"
#include "hud_fixture.h"
#include "captured_pixels.h"
#include "offscreen_director.h"

using namespace cocos2d;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 768;

// A 3 x 5 grid per digit, each cell drawn as a block inside the 32 x 37 character cell.
const char* const kDigitRows[10][5] = {
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"}, {"###", "..#", "###", "#..", "###"},
    {"###", "..#", "###", "..#", "###"}, {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", "..#", "..#", "..#"}, {"###", "#.#", "###", "#.#", "###"},
    {"###", "#.#", "###", "..#", "###"},
};

// A button face: the colour with a darker rim and transparent corners.
fixture::RGBA face(int x, int y, int w, int h, fixture::RGBA c)
{
    bool edgeX = x < 4 || x >= w - 4, edgeY = y < 4 || y >= h - 4;
    if (edgeX && edgeY) return {0, 0, 0, 0};
    if (edgeX || edgeY) return {(unsigned char)(c.r / 2), (unsigned char)(c.g / 2), (unsigned char)(c.b / 2), 255};
    return c;
}

class HudOffscreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = makeOffscreenDirector("hud", kWidth, kHeight);
        ASSERT_NE(view, nullptr) << "SDL's offscreen driver gave no GL context";
        view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::EXACT_FIT);
        FileUtils::setResourceRoot(dir.path());
        hudfixture::writeImages(dir);
        hudfixture::writeFonts(dir);
        writeArt();
        dir.write("battlefield/.keep", "");
        ASSERT_EQ(symlink(TULSK_BINARY_DIR "/battlefield/battlefield.pb", (dir.path() + "battlefield/battlefield.pb").c_str()),
                  0);
        // The demo's unit armatures stand on the field.
        FileUtils::getInstance()->setSearchPaths({dir.path(), std::string(TULSK_SOURCE_DIR) + "/examples/demo/res/"});
        headless_hooks_install(dir.path().c_str(), dir.path().c_str());
        BattlefieldUI::autoSkillMode = 0;
        BattlefieldUI::isNameHide = false;
        base = Scene::create();
        Director::getInstance()->runWithScene(base);
        step(2);
    }

    void TearDown() override
    {
        Director::getInstance()->getScheduler()->setTimeScale(1.0f);
        Director::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
        FileUtils::getInstance()->setSearchPaths({});
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        battle_hooks_install(nullptr);
    }

    // Nicer stand-ins than the plain squares: rimmed buttons and a digit strip.
    void writeArt()
    {
        struct Button {
            const char* name;
            fixture::RGBA colour;
        };
        const Button buttons[] = {{"dalv", {60, 150, 70, 255}},
                                  {"dahong", {170, 50, 45, 255}},
                                  {"dalan", {50, 90, 170, 255}},
                                  {"dahe", {140, 95, 45, 255}}};
        for (const Button& b : buttons)
            for (int pressed = 0; pressed < 2; ++pressed) {
                fixture::RGBA c = b.colour;
                if (pressed) c = {(unsigned char)(c.r * 3 / 4), (unsigned char)(c.g * 3 / 4), (unsigned char)(c.b * 3 / 4), 255};
                fixture::writePng(dir, std::string("common/gui_common_bn_") + b.name + (pressed ? "_02.png" : "_01.png"), 160,
                                  70, [c](int x, int y) { return face(x, y, 160, 70, c); });
            }
        fixture::writePng(dir, "common/gui_common_num_03.png", 320, 37, [](int x, int y) {
            int digit = x / 32, cx = (x % 32 - 7) / 6, cy = (y - 3) / 6;
            bool on = x % 32 >= 7 && cx < 3 && y >= 3 && cy < 5 && kDigitRows[digit][cy][cx] == '#';
            return on ? fixture::RGBA{255, 240, 200, 255} : fixture::RGBA{0, 0, 0, 0};
        });
        for (const char* name : {"lord/skill/7_0.png", "lord/skill/8_0.png"}) {
            bool seven = std::string(name).find("7_") != std::string::npos;
            fixture::writePng(dir, name, 90, 90, [seven](int x, int y) {
                int dx = x - 45, dy = y - 45;
                bool inner = dx * dx + dy * dy < 30 * 30;
                if (seven) return inner ? fixture::RGBA{90, 190, 250, 255} : fixture::RGBA{30, 70, 140, 255};
                return inner ? fixture::RGBA{250, 150, 50, 255} : fixture::RGBA{130, 50, 20, 255};
            });
        }
    }

    std::string setupMessage()
    {
        battlefield b;
        battlefield_init(&b, 1000, 7);
        const int bodies[2][3] = {{105901, 105902, 106001}, {106001, 105902, 105901}};
        for (int force = 0; force < 2; ++force)
            for (int i = 0; i < 3; ++i) {
                Appearance look{};
                look.body_id = bodies[force][i];
                look.body_scale = 100;
                look.quality = 3;
                role* r = role_new(&look, 10, force, i + 2);
                std::snprintf(r->name, sizeof r->name, "%s%d", force ? "敌将" : "我将", i + 1);
                r->hp = r->hpMax = 1000000;
                r->attack = 1;
                r->speed = 0;
                role_enter(r, &b);
            }
        battlefield_king_set_skill(&b, 1, 2, 3, 0);
        std::snprintf(b.name, sizeof b.name, "%s", "演示战斗");
        std::string out(1 << 16, '\0');
        int32_t n = battlefield_encode(&b, reinterpret_cast<unsigned char*>(&out[0]), int32_t(out.size()));
        battlefield_release(&b);
        out.resize(n > 0 ? size_t(n) : 0);
        return out;
    }

    void step(int frames) { for (int i = 0; i < frames; ++i) Director::getInstance()->mainLoop(1.0f / 60); }

    void drawFrames(int frames, const std::string& screenshot)
    {
        captured::drawFramesToScreenshot(view, kWidth, kHeight, frames, screenshot);
    }

    fixture::RGBA pixel(int x, int y) const
    {
        const unsigned char* p = &view->getCapturedPixels()[(size_t(kHeight - 1 - y) * kWidth + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    // Whether some pixel of the rectangle (GL coordinates) is near the colour.
    bool anyNear(int x0, int y0, int x1, int y1, fixture::RGBA c, int tolerance = 10) const
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                fixture::RGBA p = pixel(x, y);
                if (std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance && std::abs(p.b - c.b) <= tolerance)
                    return true;
            }
        return false;
    }

    TempFolder dir;
    GLViewSDL* view = nullptr;
    Scene* base = nullptr;
};

TEST_F(HudOffscreenTest, BattleWithTheHudThenATargetWait)
{
    std::string setup = setupMessage();
    ASSERT_FALSE(setup.empty());
    Scene* battleScene = Battlefield::sceneWithData(setup.data(), setup.size());
    // The stage file is the game's; a plain field stands in for it.
    battleScene->addChild(LayerColor::create(Color4B(52, 84, 48, 255)), -100);
    auto* layer = static_cast<Battlefield*>(battleScene->getChildByTag(Battlefield::TAG));
    ASSERT_NE(layer, nullptr);
    Director::getInstance()->pushScene(battleScene);
    step(20);
    BattlefieldUI* hud = layer->getHUD();
    ASSERT_NE(hud, nullptr);
    // The scripts' skill texts; the opening cooldown is cut short but for the flame.
    hud->setKingSkillInfo(0, 7, "冰封", "冻结一名敌将三秒，期间其无法行动。");
    hud->setKingSkillInfo(1, 8, "烈焰", "烧灼敌方全体。");
    battlefield* bf = layer->getPlayground()->getBattle();
    for (int i = 0; i < 3; ++i) skill_set_cd(battlefield_king_get_skill(bf, i), i == 1 ? 300 : 0);
    hud->setKingSkillCooldown(1, 5.0f);
    step(40);

    drawFrames(2, std::string(TULSK_BINARY_DIR) + "/hud_battle.png");
    // The four corner buttons, the bright ice icon on the bar and the cooling flame's grey.
    EXPECT_TRUE(anyNear(20, 710, 160, 745, {60, 150, 70, 255}));
    EXPECT_TRUE(anyNear(190, 710, 330, 745, {170, 50, 45, 255}));
    EXPECT_TRUE(anyNear(950, 710, 1090, 745, {50, 90, 170, 255}));
    EXPECT_TRUE(anyNear(1120, 710, 1260, 745, {140, 95, 45, 255}));
    EXPECT_TRUE(anyNear(400, 40, 440, 110, {90, 190, 250, 255}));
    EXPECT_TRUE(anyNear(540, 40, 590, 110, {110, 110, 110, 255}, 30));
    EXPECT_FALSE(anyNear(1180, 40, 1240, 100, {220, 40, 40, 255})) << "no cancel button yet";

    // The ice skill now waits for its target.
    event_dispatch(BATTLE_EVENT_KING_WANT_TARGET, 0, 1, bf);
    step(12);
    drawFrames(2, std::string(TULSK_BINARY_DIR) + "/hud_target_wait.png");
    EXPECT_EQ(hud->getSkillBar()->getPositionY(), -190);
    EXPECT_TRUE(hud->getCancelNode()->isVisible());
    EXPECT_TRUE(anyNear(1180, 40, 1240, 100, {220, 40, 40, 255})) << "the cancel sign";
    ASSERT_NE(hud->getSkillButtons()[0]->getInfoPanel(), nullptr);
    EXPECT_TRUE(anyNear(800, 40, 840, 90, {90, 190, 250, 255})) << "the tip's icon";

    event_dispatch(BATTLE_EVENT_KING_CANCEL, 0, 0, bf);
    step(12);
    EXPECT_EQ(hud->getSkillBar()->getPositionY(), -20);
    EXPECT_EQ(hud->getSkillButtons()[0]->getInfoPanel(), nullptr);
}

}  // namespace
