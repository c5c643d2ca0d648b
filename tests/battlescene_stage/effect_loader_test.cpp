// Loading effects by name: the player's effect setting and the scripts' filter, armatures with
// their naming rules, numbered frames, bullets and particles.
#include "battlescene/EffectLoader.h"
#include "scripting/lua/CCLuaEngine.h"
#include "stage_fixture.h"

using namespace cocos2d;

namespace {

// Fixture for loading effects by name. TearDown drops the script engine, so the next test starts
// with no Lua state unless it calls scripts().
class EffectLoaderTest : public StageSceneTest {
protected:
    void TearDown() override
    {
        // The engine is removed before the base TearDown runs. Without this, a filter defined by
        // one test would still answer isEffectShow in the next test.
        ScriptEngineManager::getInstance()->removeScriptEngine();
        StageSceneTest::TearDown();
    }

    // Writes the same user-default key that the cases below set directly. With the key false,
    // effects are hidden unless a script filter says otherwise.
    void effectsOff() { UserDefault::getInstance()->setBoolForKey("FightEffectSwitch", false); }

    // A main script state running `code`.
    void scripts(const char* code)
    {
        // Any engine still registered is removed first, so the engine installed next is the one
        // from LuaEngine::getInstance and runs `code` on its own main state.
        ScriptEngineManager::getInstance()->removeScriptEngine();
        auto* engine = LuaEngine::getInstance();
        ScriptEngineManager::getInstance()->setScriptEngine(engine);
        // luaL_dostring returns 0 when the chunk loads and runs. A fatal assertion inside this
        // void helper only returns from the helper, so the calling test still carries on.
        ASSERT_EQ(luaL_dostring(engine->getLuaStack()->getLuaState(), code), 0);
    }
    // Returns the state that scripts() ran its code in.
    lua_State* state() { return LuaEngine::getInstance()->getLuaStack()->getLuaState(); }
};

// With the switch on, effects show whatever the filter says. With it off, the filter decides using
// Lua truthiness: nil and false hide, and 0 shows. A filter that raises an error, or a global that
// is not a function, counts as shown. No engine, or no filter, hides.
TEST_F(EffectLoaderTest, TheSettingAndTheFilterDecideWhatShows)
{
    struct Case {
        const char* label;
        bool switchOn;
        const char* script;  // null: no script engine at all
        bool shown;
    };
    const Case cases[] = {
        {"switch on, no scripts", true, nullptr, true},
        {"switch on, a filter that hides", true, "function battlefield_effect_filter() return false end", true},
        {"switch off, no script engine", false, nullptr, false},
        {"switch off, no filter", false, "x = 1", false},
        {"filter says true", false, "function battlefield_effect_filter(n) return n == 'fx' end", true},
        {"filter says false", false, "function battlefield_effect_filter(n) return n ~= 'fx' end", false},
        {"filter says nil", false, "function battlefield_effect_filter() end", false},
        {"filter says 0 (true in Lua)", false, "function battlefield_effect_filter() return 0 end", true},
        {"filter fails", false, "function battlefield_effect_filter() error('broken') end", true},
        {"filter is not a function", false, "battlefield_effect_filter = 5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Reset before every case, so a case without a script really has no engine left over from
        // the case before it.
        ScriptEngineManager::getInstance()->removeScriptEngine();
        UserDefault::getInstance()->setBoolForKey("FightEffectSwitch", c.switchOn);
        if (c.script) scripts(c.script);
        // The stack top is taken before the call and compared after it. This shows that
        // isEffectShow pops whatever it pushed, even when the filter raises an error.
        const int top = c.script ? lua_gettop(state()) : 0;
        EXPECT_EQ(isEffectShow("fx"), c.shown);
        if (c.script) {
            EXPECT_EQ(lua_gettop(state()), top);  // the stack is left as found
        }
    }
}

// The filter counts its calls. `calls` staying 0 shows that when the key is not set, the filter is
// never consulted and the effect shows.
TEST_F(EffectLoaderTest, TheSwitchIsOnByDefaultAndNeedsNoScript)
{
    scripts("calls = 0 function battlefield_effect_filter() calls = calls + 1 return false end");
    EXPECT_TRUE(isEffectShow("fx"));
    lua_getglobal(state(), "calls");
    EXPECT_EQ(lua_tointeger(state(), -1), 0);
    lua_pop(state(), 1);
}

// The numbered frames start at 000, or at 001 when 000 is absent, and stop at the first gap or
// after 010. For example, fx_b has 0 to 3 and then misses 4, so it gets 4 frames. fx_d stops at
// 010, which gives 11 frames even though 011 exists.
TEST_F(EffectLoaderTest, NumberedFramesPlayOnceAndRemoveTheSprite)
{
    struct Case {
        const char* name;
        std::initializer_list<int> present;
        int frames;  // 0: no sprite
    };
    const Case cases[] = {
        {"fx_a", {1, 2, 3, 4, 5}, 5},        // frame 000 may be missing
        {"fx_b", {0, 1, 2, 3, 5}, 4},        // a gap ends the sequence
        {"fx_c", {0}, 1},
        {"fx_d", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 11},  // 000 to 010 at most
        {"fx_e", {2, 3}, 0},                 // neither 000 nor 001
        {"fx_f", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stage_fixture::writeEffectFrames(dir, c.name, c.present);
        Sprite* sprite = loadEffectAnimateSprite(c.name);
        if (c.frames == 0) {
            EXPECT_EQ(sprite, nullptr);
            continue;
        }
        ASSERT_NE(sprite, nullptr);
        // Every loaded frame sprite is scaled by 1.5 and drawn with additive blending.
        EXPECT_FLOAT_EQ(sprite->getScale(), 1.5f);
        EXPECT_EQ(sprite->getBlendFunc(), BlendFunc::ADDITIVE);
        // The sprite is retained so the pointer stays valid after RemoveSelf detaches it; it is
        // released at the end of the case.
        sprite->retain();
        scene->addChild(sprite);
        // 0.05 s a frame: still there just before the end, gone just after.
        const int frames60 = c.frames * 3;
        step(frames60 - 1);
        EXPECT_NE(sprite->getParent(), nullptr);
        step(3);
        EXPECT_EQ(sprite->getParent(), nullptr);
        sprite->release();
    }
}

TEST_F(EffectLoaderTest, FramesStartPlayingWhenTheSpriteEntersOnce)
{
    stage_fixture::writeEffectFrames(dir, "warm", {0, 1, 2});
    // Loaded only to warm the caches: nothing of it stays in the action manager.
    Sprite* unused = loadEffectAnimateSprite("warm");
    ASSERT_NE(unused, nullptr);
    EXPECT_EQ(unused->getNumberOfRunningActions(), 0);

    Sprite* sprite = loadEffectAnimateSprite("warm");
    sprite->retain();
    step(3);  // added a little later: it still plays all its frames from there
    scene->addChild(sprite);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1);
    // 3 frames take 9 steps from the moment the sprite is added. At 8 steps it is still present;
    // at 11 it is gone, whatever the 3 steps before it was added.
    step(8);
    EXPECT_NE(sprite->getParent(), nullptr);
    step(3);
    EXPECT_EQ(sprite->getParent(), nullptr);
    // Added again after it removed itself, it does not start over.
    scene->addChild(sprite);
    // The animation starts only on the first entry, so re-adding the removed sprite runs nothing.
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0);
    sprite->removeFromParent();
    sprite->release();
}

TEST_F(EffectLoaderTest, FramesOfASheetEndWhereTheSheetEnds)
{
    // Frames 000 and 001 come from a loaded sheet; a loose 002 file is not taken after them.
    fixture::solidPng(dir, "sheet.png", 8, 4, {255, 255, 255, 255});
    auto* texture = TextureCache::getInstance()->addImage("sheet.png");
    ASSERT_NE(texture, nullptr);
    auto* cache = SpriteFrameCache::getInstance();
    // Sheet frames use the name battlefield/effect/<name>/NNN.png, which is the same key the
    // loader looks up.
    cache->addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, 4, 4)), "battlefield/effect/sh/000.png");
    cache->addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(4, 0, 4, 4)), "battlefield/effect/sh/001.png");
    stage_fixture::writeEffectFrames(dir, "sh", {2});
    Sprite* sprite = loadEffectAnimateSprite("sh");
    ASSERT_NE(sprite, nullptr);
    scene->addChild(sprite);
    step(5);
    EXPECT_NE(sprite->getParent(), nullptr);
    // A 002 entry would exist in the cache had the loose file been appended after the two sheet
    // frames.
    EXPECT_EQ(cache->getSpriteFrameByName("battlefield/effect/sh/002.png"), nullptr);

    // Loose frames enter the frame cache under their file names.
    stage_fixture::writeEffectFrames(dir, "loose", {0, 1});
    ASSERT_NE(loadEffectAnimateSprite("loose"), nullptr);
    EXPECT_NE(cache->getSpriteFrameByName("battlefield/effect/loose/001.png"), nullptr);
}

// Names shorter than four characters get no rules. A last character '1' gives additive blending. A
// second-to-last '0' mirrors the armature (scaleX -1), but only with direction 1; for example,
// ab02 is mirrored without blending.
TEST_F(EffectLoaderTest, ArmatureNamingRules)
{
    struct Case {
        const char* name;
        int direction;
        bool additive;
        bool mirrored;
    };
    const Case cases[] = {
        {"ab01", 1, true, true},    // ends in '1', '0' before it, facing left
        {"ab01", 0, true, false},   // facing right: never mirrored
        {"abc1", 1, true, false},
        {"ab02", 1, false, true},
        {"abcd", 1, false, false},
        {"a01", 1, false, false},   // three characters: no rules at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " direction " + std::to_string(c.direction));
        stage_fixture::writeEffectArmature(dir, c.name);
        cocostudio::Armature* armature = loadEffectArmature(c.name, c.direction);
        ASSERT_NE(armature, nullptr);
        // Armatures come back unparented, already playing "Animation1".
        EXPECT_EQ(armature->getParent(), nullptr);
        EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "Animation1");
        EXPECT_EQ(armature->getBlendFunc() == BlendFunc::ADDITIVE, c.additive);
        EXPECT_FLOAT_EQ(armature->getScaleX(), c.mirrored ? -1.0f : 1.0f);
    }
    EXPECT_EQ(loadEffectArmature("nothing", 0), nullptr);
    EXPECT_EQ(loadEffectArmature("", 0), nullptr);
}

// When both an armature and numbered frames exist, the armature wins. A missing or null name gives
// null. With the switch off and no filter, even loadable effects give null.
TEST_F(EffectLoaderTest, LoadEffectPrefersTheArmatureThenTheFramesAndHonoursTheFilter)
{
    stage_fixture::writeEffectArmature(dir, "both");
    stage_fixture::writeEffectFrames(dir, "both", {0, 1});
    stage_fixture::writeEffectFrames(dir, "frames", {0, 1});
    EXPECT_NE(dynamic_cast<cocostudio::Armature*>(loadEffect("both", 0)), nullptr);
    EXPECT_NE(dynamic_cast<Sprite*>(loadEffect("frames", 0)), nullptr);
    EXPECT_EQ(loadEffect("missing", 0), nullptr);
    EXPECT_EQ(loadEffect(nullptr, 0), nullptr);

    effectsOff();
    EXPECT_EQ(loadEffect("both", 0), nullptr);
    EXPECT_EQ(loadEffect("frames", 0), nullptr);
}

// A bullet is either an armature or a holder node with one image sprite child. The second argument
// forces a bullet even when effects are hidden, but it cannot create one from missing files.
TEST_F(EffectLoaderTest, BulletsAreArmaturesOrSingleImages)
{
    stage_fixture::writeEffectArmature(dir, "arm_bullet");
    fixture::solidPng(dir, "battlefield/effect/img_bullet.png", 40, 8, {255, 255, 255, 255});

    Node* armature = loadBullet("arm_bullet", false);
    ASSERT_NE(dynamic_cast<cocostudio::Armature*>(armature), nullptr);
    EXPECT_EQ(static_cast<cocostudio::Armature*>(armature)->getAnimation()->getCurrentMovementID(), "Animation1");

    Node* image = loadBullet("img_bullet", false);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->getChildrenCount(), 1);
    auto* sprite = dynamic_cast<Sprite*>(image->getChildren().at(0));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.8f, 0.5f));

    EXPECT_EQ(loadBullet("missing", true), nullptr);

    // Hidden effects give no bullet, except where the caller always wants one (arrows).
    effectsOff();
    EXPECT_EQ(loadBullet("img_bullet", false), nullptr);
    EXPECT_NE(loadBullet("img_bullet", true), nullptr);
    EXPECT_NE(loadBullet("arm_bullet", true), nullptr);
}

// Particles load even with the switch off; only a missing or empty name gives null.
TEST_F(EffectLoaderTest, ParticlesIgnoreTheSetting)
{
    stage_fixture::writeParticle(dir, "spark");
    effectsOff();
    EXPECT_NE(loadParticle("spark"), nullptr);
    EXPECT_EQ(loadParticle("missing"), nullptr);
    EXPECT_EQ(loadParticle(""), nullptr);
}

// A 600-character name yields null from each loader without overrunning anything. boundedName
// reads at most the given length, stops at the first NUL, and returns "" for null.
TEST_F(EffectLoaderTest, LongAndUnterminatedNamesAreSafe)
{
    const std::string huge(600, 'x');
    EXPECT_EQ(loadEffect(huge.c_str(), 1), nullptr);
    EXPECT_EQ(loadBullet(huge.c_str(), true), nullptr);
    EXPECT_EQ(loadParticle(huge.c_str()), nullptr);

    char field[8];
    std::memset(field, 'a', sizeof field);  // no terminator
    // With no terminator, all 8 bytes are taken.
    EXPECT_EQ(boundedName(field, sizeof field), "aaaaaaaa");
    EXPECT_EQ(boundedName("ab\0cd", 5), "ab");
    EXPECT_EQ(boundedName(nullptr, 4), "");
}

} // namespace
