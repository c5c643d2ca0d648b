// The battle's white and gray looks, drawn for real, and the small node and text helpers that
// scripts call.
#include "../render/render_fixture.h"
#include "battle_lua_fixture.h"
#include "battlescene/BattleScriptHelpers.h"
#include "battlescene/BattleShaders.h"
#include "offscreen_director.h"
#include "LuaBasicConversions.h"
#include "cocostudio/CCArmature.h"
#include "ui/UIButton.h"

using namespace cocos2d;

namespace {

// Real pixels at the demo screens' frame size: Mesa keeps a little memory for good when one
// process makes offscreen contexts of two sizes, which a leak-checked run of this program reports.
class ShaderLooksTest : public ::testing::Test {
protected:
    // The pixel buffer size check in drawFrame and the row flip in near both depend on this 1280 x
    // 768 frame, so all three must change together.
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 768;

    void SetUp() override
    {
        // The fixture asserts the view exists because every later step, and near's reads of
        // captured pixels, go through it.
        view = makeOffscreenDirector("shaders", kWidth, kHeight);
        ASSERT_NE(view, nullptr) << "SDL's offscreen driver gave no GL context";
        view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::EXACT_FIT);
        // Images are written into the temporary folder, and pointing the resource root there lets
        // Sprite::create find them by bare names such as "red.png".
        FileUtils::setResourceRoot(dir.path());
        scene = Scene::create();
        // The scene runs before any test adds sprites, so each sprite a test adds is drawn by the
        // next drawFrame.
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->mainLoop(1.0f / 60);  // no elapsed time yet: nothing is drawn
    }
    void TearDown() override
    {
        // The director goes first, then the frame and texture caches are emptied, so no texture
        // loaded from this test's folder stays cached after the folder is gone.
        Director::destroyInstance();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
    }
    void drawFrame()
    {
        // Capture is requested before the loop runs, so the frame drawn by the next mainLoop is
        // the one stored.
        view->captureNextFrame();
        Director::getInstance()->mainLoop(1.0f / 60);
        // A full RGBA frame is 1280 * 768 * 4 = 3,932,160 bytes, and a shorter buffer would make
        // near read past its end.
        ASSERT_EQ(view->getCapturedPixels().size(), size_t(kWidth) * kHeight * 4);
    }
    // Whether the pixel at (x, y), origin bottom left, is within 6 of (r, g, b) on every channel.
    ::testing::AssertionResult near(int x, int y, int r, int g, int b) const
    {
        // The captured buffer's rows run top to bottom, so y is flipped. With y = 50, the row is
        // 768 - 1 - 50 = 717, and the byte offset is (717 * 1280 + x) * 4.
        const unsigned char* p = &view->getCapturedPixels()[(size_t(kHeight - 1 - y) * kWidth + size_t(x)) * 4];
        // A tolerance of 6 per channel absorbs shader rounding. For the gray case, 153 passes
        // anywhere from 147 to 159.
        if (std::abs(p[0] - r) <= 6 && std::abs(p[1] - g) <= 6 && std::abs(p[2] - b) <= 6)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is (" << int(p[0]) << ","
                                             << int(p[1]) << "," << int(p[2]) << "), expected (" << r << "," << g
                                             << "," << b << ")";
    }

    // The fixture owns the folder, so images it holds live as long as the test that wrote them.
    TempFolder dir;
    GLViewSDL* view = nullptr;
    Scene* scene = nullptr;
};

TEST_F(ShaderLooksTest, WhiteAndGrayLooksIgnoreTheNodeColour)
{
    // Each sprite's image is 20 x 20 in a single colour, so any pixel inside the sprite gives the
    // same expected value.
    fixture::solidPng(dir, "red.png", 20, 20, {255, 0, 0, 255});
    fixture::solidPng(dir, "mixed.png", 20, 20, {100, 200, 50, 255});
    struct Case {
        const char* image;
        GLProgram* program;
        int r, g, b;
    };
    // NTSC weights: red 255 -> 76; (100, 200, 50) -> 29.9 + 117.4 + 5.7 = 153.
    const Case cases[] = {
        {"red.png", get_white_program(), 255, 255, 255},
        {"red.png", get_gray_program(), 76, 76, 76},
        {"mixed.png", get_gray_program(), 153, 153, 153},
    };
    // With the default centre anchor and 40-point steps, the sprites at x 20, 60 and 100 cover
    // 10-30, 50-70 and 90-110. They never overlap, and each is sampled at its centre.
    float x = 20;
    for (const Case& c : cases) {
        auto* sprite = Sprite::create(c.image);
        ASSERT_NE(sprite, nullptr);
        sprite->setGLProgram(c.program);
        sprite->setColor(Color3B(0, 0, 255));  // a tint the looks do not show
        sprite->setPosition(Vec2(x, 50));
        scene->addChild(sprite);
        x += 40;
    }
    drawFrame();
    // x is reset so the second loop samples the same centres the first loop placed the sprites on.
    x = 20;
    for (const Case& c : cases) {
        EXPECT_TRUE(near(int(x), 50, c.r, c.g, c.b)) << c.image;
        x += 40;
    }
}

TEST(BattleShaders, EachProgramIsMadeOnceAndKept)
{
    // This test has no fixture and no director, so only the programs' identities are checked, not
    // their drawing.
    GLProgram* white = get_white_program();
    GLProgram* gray = get_gray_program();
    ASSERT_NE(white, nullptr);
    ASSERT_NE(gray, nullptr);
    EXPECT_NE(white, gray);
    EXPECT_EQ(get_white_program(), white);
    EXPECT_EQ(get_gray_program(), gray);
    // The cache's entry lets the engine rebuild them for a new GL context.
    EXPECT_EQ(GLProgramCache::getInstance()->getGLProgram("tulsk_battle_gray"), gray);
}

TEST(PlayerNames, AllowedCharacters)
{
    struct Case {
        const char* name;
        bool valid;
    };
    const Case cases[] = {
        {"Zhang3", true},
        {"", true},
        {"张三2", true},
        {"王", true},
        {"a b", false},          // the ASCII space is neither letter nor digit
        {"a_b", false},
        {"张\xe3\x80\x80三", false},  // U+3000, the ideographic space
        {"caf\xc3\xa9", false},  // é is not CJK
        {"\xff", false},         // not UTF-8
        {"\xe5\xbc", false},     // a character cut short
        {"\xc0\xaf", false},     // an overlong form
        {"\xf0\x9f\x98\x80", false},  // outside the basic plane: surrogates are refused
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isPlayerNameValid(c.name), c.valid) << c.name;
    }
    // The explicit length keeps the NUL byte. Built from a plain char pointer, the string would
    // stop at "ab", which is valid.
    EXPECT_FALSE(isPlayerNameValid(std::string("ab\0c", 4))) << "an embedded NUL";
}

// The Lua C functions under test become globals here, so eval can call them by name.
class NodeHelperTest : public BattleLuaTest {
protected:
    void SetUp() override
    {
        BattleLuaTest::SetUp();
        registerFunction("getUtfStringSize", lua_getUtfStringSize);
        registerFunction("isNameValid", lua_isNameValid);
        registerFunction("getTick", lua_getTick);
        registerFunction("setNodeGrayShader", lua_setNodeGrayShader);
        registerFunction("enableBlendAdditive", lua_enableBlendAdditive);
        registerFunction("randomHeroAppearance", lua_randomHeroAppearance);
    }
    // A node given no gray look is expected to hold this stock program.
    GLProgram* standard()
    {
        return GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    }
};

TEST_F(NodeHelperTest, IsNameValidAnswersTrueOrNothingAtAll)
{
    struct Case {
        const char* call;
        const char* answer;
    };
    const Case cases[] = {
        {"isNameValid('abc123')", "1 true"},
        {"isNameValid('')", "1 true"},
        {"isNameValid('a b')", "0 nil"},
        {"isNameValid('\\255\\254')", "0 nil"},
        {"isNameValid()", "0 nil"},
        {"isNameValid(12)", "0 nil"},
    };
    for (const Case& c : cases) {
        // The wrapper n returns the number of results and the first one as text. So "0 nil" means
        // the call returned nothing, which the test treats as different from returning false.
        EXPECT_EQ(eval(std::string("local function n(...) return select('#', ...) .. ' ' .. tostring((...)) end return n(") +
                       c.call + ")"),
                  c.answer)
            << c.call;
    }
}

// The whole-second os.time is scaled to milliseconds, so the 2000 ms window covers its lack of
// finer resolution. The busy wait of 1 ms between readings gives the readings room to rise.
TEST_F(NodeHelperTest, GetTickIsWallClockMilliseconds)
{
    // Five readings over a few milliseconds: all near the epoch time, rising, and one with a
    // fraction (the microseconds).
    EXPECT_EQ(eval(R"(
        local t = {}
        for i = 1, 5 do
            t[i] = getTick()
            local w = os.clock() + 0.001 while os.clock() < w do end
        end
        local now = os.time() * 1000
        local fraction = false
        for i = 1, 5 do
            if math.abs(t[i] - now) > 2000 then return 'far from now: ' .. t[i] end
            if i > 1 and t[i] < t[i - 1] then return 'went back' end
            if t[i] ~= math.floor(t[i]) then fraction = true end
        end
        return tostring(fraction)
    )"),
              "true");
}

TEST_F(NodeHelperTest, GetUtfStringSizeMeasuresOrAnswersNothing)
{
    const std::string font = fixture::ttfFont();
    ASSERT_FALSE(font.empty());
    // The font path becomes a Lua global, so the later evals can pass it as an argument.
    eval("font = '" + font + "'");
    // With the fixture's font, '中文' is expected to measure exactly twice the width of 'ab', at the
    // same height.
    EXPECT_EQ(eval(R"(
        local w1, h1 = getUtfStringSize('ab', font, 20)
        local w2, h2 = getUtfStringSize('中文', font, 20)
        if not (w1 > 0 and h1 > 0) then return 'no size' end
        return tostring(w2 == 2 * w1) .. ' ' .. tostring(h1 == h2)
    )"),
              "true true");
    // A missing or nil text, a missing font, or a zero size each produces no return values at all
    // rather than an error.
    const char* empty[] = {"getUtfStringSize()", "getUtfStringSize('ab')", "getUtfStringSize('ab', font)",
                           "getUtfStringSize('ab', font, 0)", "getUtfStringSize(nil, font, 20)"};
    for (const char* call : empty) {
        EXPECT_EQ(eval(std::string("return select('#', ") + call + ")"), "0") << call;
    }
}

TEST_F(NodeHelperTest, SetNodeGrayShaderOnSpritesAndButtons)
{
    // The director is rebuilt on a view from GLView::createNull before any Lua node is made.
    Director::destroyInstance();
    Director::getInstance()->setOpenGLView(GLView::createNull("test", Size(200, 150)));
    eval(R"(
        sprite = cc.Sprite:create()
        button = ccui.Button:create()
    )");
    // The expression's value is read back through the global probe and the stack is popped to keep
    // it balanced. The lambda returns nullptr when the value is not a node.
    auto programOf = [this](const char* expr) {
        eval(std::string("probe = ") + expr);
        lua_getglobal(L(), "probe");
        auto* node = luaval_to_object_unchecked<Node>(L(), -1);
        lua_pop(L(), 1);
        return node ? node->getGLProgram() : nullptr;
    };
    struct Case {
        const char* call;
        GLProgram* expected;
    };
    // The cases alternate, so each call moves the sprite to a program other than the one it has. A
    // call with no flag or with true grays the node; false or nil restores the standard program.
    const Case cases[] = {
        {"setNodeGrayShader(sprite)", get_gray_program()},
        {"setNodeGrayShader(sprite, false)", standard()},
        {"setNodeGrayShader(sprite, true)", get_gray_program()},
        {"setNodeGrayShader(sprite, nil)", standard()},
    };
    for (const Case& c : cases) {
        eval(c.call);
        EXPECT_EQ(programOf("sprite"), c.expected) << c.call;
    }
    // A button is grayed through its images, not its own node.
    eval("setNodeGrayShader(button)");
    // The button is grayed through its virtual renderer, so that renderer's program is the one
    // checked.
    EXPECT_EQ(programOf("button:getVirtualRenderer()"), get_gray_program());
    eval("setNodeGrayShader(button, false)");
    EXPECT_EQ(programOf("button:getVirtualRenderer()"), standard());
    // Anything that is not a node is ignored.
    eval("setNodeGrayShader() setNodeGrayShader(5) setNodeGrayShader({})");
}

TEST_F(NodeHelperTest, EnableBlendAdditiveOnSpritesAndArmaturesOnly)
{
    eval("sprite = cc.Sprite:create() node = cc.Node:create() armature = ccs.Armature:create()");
    // The plain node and the call with no argument must pass without raising an error. Only the
    // sprite and the armature are checked afterwards.
    eval("enableBlendAdditive(sprite) enableBlendAdditive(node) enableBlendAdditive(armature) enableBlendAdditive()");
    lua_getglobal(L(), "sprite");
    auto* sprite = luaval_to_object_unchecked<Sprite>(L(), -1);
    lua_getglobal(L(), "armature");
    auto* armature = luaval_to_object_unchecked<cocostudio::Armature>(L(), -1);
    // Two values were pushed by lua_getglobal, so two are popped.
    lua_pop(L(), 2);
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(sprite->getBlendFunc().src, BlendFunc::ADDITIVE.src);
    EXPECT_EQ(sprite->getBlendFunc().dst, BlendFunc::ADDITIVE.dst);
    EXPECT_EQ(armature->getBlendFunc().dst, BlendFunc::ADDITIVE.dst);
}

TEST_F(NodeHelperTest, RandomHeroAppearanceGivesAHeroLook)
{
    // The look is drawn at random, so it is checked over twenty draws.
    for (int i = 0; i < 20; ++i) {
        // floor(body_id / 1000) must be at least 101 and body_id below 105000. So 101000 and
        // 104999 pass, while 100999 and 105000 fail. A mount or weapon id above zero must come
        // with a type string, and an id of zero must come without one.
        EXPECT_EQ(eval(R"(
            local a = randomHeroAppearance()
            if math.floor(a.body_id / 1000) < 101 or a.body_id >= 105000 then return 'body ' .. a.body_id end
            if type(a.body_scale) ~= 'number' then return 'scale' end
            if (a.mounts_id > 0) ~= (type(a.mounts_type) == 'string') then return 'mount' end
            if (a.weapon_id > 0) ~= (type(a.weapon_type) == 'string') then return 'weapon' end
            return 'ok'
        )"),
                  "ok");
    }
}

} // namespace
