// Numbers scripts pass where the engine takes integers. Quantities (tags, sizes, counts, bytes) are
// truncated and held at the ends of their type's range; bit patterns (blend factors, clear flags,
// visit flags, control events) and unsigned 32-bit arguments keep the low bits, so -1 is all bits set. A number no
// integer of the type can hold never reaches a plain cast: each case here was undefined behaviour or wrapped before.
#include "lua_scene_fixture.h"

#include "2d/CCFontFreeType.h"
#include "param_name.h"

using namespace cocos2d;

namespace {

using LuaIntegerArgsTest = LuaRunningSceneTest;

struct ScriptCase {
    const char* label;
    const char* code; // a chunk whose first result is compared
    const char* result;
};

class ScriptIntegerTest : public LuaIntegerArgsTest, public ::testing::WithParamInterface<ScriptCase> {};

std::string caseName(const ::testing::TestParamInfo<ScriptCase>& info)
{
    return testnames::fromLabel(info.param.label);
}

} // namespace

TEST_P(ScriptIntegerTest, ArgumentTakesTheRuleOfItsKind)
{
    const ScriptCase& c = GetParam();
    EXPECT_EQ(c.result, eval(std::string("local n = cc.Node:create() scene:addChild(n) ") + c.code));
}

INSTANTIATE_TEST_SUITE_P(
    Quantities, ScriptIntegerTest,
    ::testing::Values(
        ScriptCase{"tag beyond int", "n:setTag(3e9) return n:getTag()", "2147483647"},
        ScriptCase{"tag below int", "n:setTag(-1e30) return n:getTag()", "-2147483648"},
        ScriptCase{"tag not a number", "n:setTag(0/0) return n:getTag()", "0"},
        ScriptCase{"opacity beyond a byte", "n:setOpacity(300) return n:getOpacity()", "255"},
        ScriptCase{"opacity below a byte", "n:setOpacity(-5) return n:getOpacity()", "0"},
        ScriptCase{"colour channels",
                   "n:setColor(cc.c3b(300, -1, 20.9)) local c = n:getColor() return c.r .. ',' .. c.g .. ',' .. c.b",
                   "255,0,20"},
        ScriptCase{"repeat count not a number",
                   "local r = cc.Repeat:create(cc.DelayTime:create(1), 0/0) return r:getDuration() < 1", "true"}),
    caseName);

// Unsigned 32-bit arguments keep the low bits as 3.2 reads them: screens written for it give -1 for
// "as many as there can be".
INSTANTIATE_TEST_SUITE_P(
    Unsigned, ScriptIntegerTest,
    ::testing::Values(ScriptCase{"loops for ever", "local a = cc.Animation:create() a:setLoops(-1) return a:getLoops()",
                                 "4294967295"},
                      ScriptCase{"repeat for ever",
                                 "local r = cc.Repeat:create(cc.DelayTime:create(1), -1) return r:getDuration() > 1e9",
                                 "true"},
                      ScriptCase{"label width below zero",
                                 "local l = cc.Label:create() l:setDimensions(-1, 5) return l:getWidth()",
                                 "4294967295"}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    BitPatterns, ScriptIntegerTest,
    ::testing::Values(
        ScriptCase{"blend factors",
                   "local s = cc.Sprite:create() s:setBlendFunc(4294967297, -1) local b = s:getBlendFunc() "
                   "return b.src .. ',' .. b.dst",
                   "1,4294967295"},
        ScriptCase{"blend table",
                   "local s = cc.Sprite:create() s:setBlendFunc({src = -1, dst = 0x80000000}) "
                   "local b = s:getBlendFunc() return b.src .. ',' .. b.dst",
                   "4294967295,2147483648"},
        ScriptCase{"clear flags",
                   "local r = cc.RenderTexture:create(4, 4) r:setClearFlags(-1) return r:getClearFlags()",
                   "4294967295"},
        // The handler is registered for the event whose bit is given, and both sends carry that bit.
        ScriptCase{"control events",
                   "local b = cc.ControlButton:create() local hits = 0 "
                   "b:registerControlEventHandler(function() hits = hits + 1 end, "
                   "cc.CONTROL_EVENTTYPE_VALUE_CHANGED + 4294967296) "
                   "b:sendActionsForControlEvents(cc.CONTROL_EVENTTYPE_VALUE_CHANGED) "
                   "b:sendActionsForControlEvents(cc.CONTROL_EVENTTYPE_VALUE_CHANGED - 4294967296) return hits",
                   "2"}),
    caseName);

// Values that used to reach a cast no integer can take: each is held or refused, with the refusal
// logged where the engine logs one, and the scene draws on.
struct HostileCase {
    const char* label;
    const char* code; // a chunk whose first result is compared
    const char* result;
    const char* logged; // part of a log line the call writes, or null
};

class HostileIntegerTest : public LuaIntegerArgsTest, public ::testing::WithParamInterface<HostileCase> {
protected:
    void SetUp() override
    {
        LuaIntegerArgsTest::SetUp();
        const std::string font = FontFreeType::findSystemFontFile("DejaVu Sans");
        ASSERT_FALSE(font.empty());
        eval("fontPath = '" + font + "'");
    }
};

TEST_P(HostileIntegerTest, ValueIsHeldOrRefused)
{
    const HostileCase& c = GetParam();
    EXPECT_EQ(c.result, eval(c.code));
    if (c.logged) {
        EXPECT_TRUE(logContains(c.logged)) << c.logged;
    }
    frames(2);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, HostileIntegerTest,
    ::testing::Values(
        // A system-font label of a size no font has: the label is made, its font refused.
        HostileCase{"system font size",
                    "local l = cc.Label:createWithSystemFont('x', 'Arial', 3e9) scene:addChild(l) "
                    "return l:getSystemFontSize() == 3e9",
                    "true", nullptr},
        // Render textures whose sides in pixels are beyond int: rounded up to 2^31 as a float, or
        // at the content scale.
        HostileCase{"render texture side", "return cc.RenderTexture:create(2147483647, 2147483647) == nil", "true",
                    "RenderTexture: invalid size 2147483647 x 2147483647"},
        HostileCase{
            "render texture at scale",
            "local d = cc.Director:getInstance() d:setContentScaleFactor(2) "
            "local r = cc.RenderTexture:create(2100000000, 2100000000) d:setContentScaleFactor(1) return r == nil",
            "true", "RenderTexture: invalid size 2100000000 x 2100000000"},
        // Font sizes and alignments beyond int, in a TTF label, a text definition and a text texture.
        HostileCase{"TTF label size", "return cc.LabelTTF:create('x', 'Arial', 3e9):getTextDefinition().fontSize",
                    "2147483647", nullptr},
        HostileCase{"font definition",
                    "local l = cc.LabelTTF:createWithFontDefinition('x', {fontSize = 1e30, fontAlignmentH = 1e30, "
                    "fontAlignmentV = -1e30}) return l:getTextDefinition().fontSize",
                    "2147483647", nullptr},
        HostileCase{"text texture size", "return cc.Texture2D:new():initWithString('x', 'Arial', 3e9)", "false",
                    nullptr},
        HostileCase{"text texture stroke",
                    "return cc.Texture2D:new():initWithString('x', {fontSize = 12, strokeEnabled = true, "
                    "strokeSize = 1e30})",
                    "false", nullptr},
        // An outline no glyph can be stroked with: the font is refused, as one of a size too big.
        HostileCase{
            "label outline",
            "local l = cc.Label:createWithTTF({fontFilePath = fontPath, fontSize = 12, outlineSize = 2e9}, 'x') "
            "if l then scene:addChild(l) end return tostring(l)",
            "nil", nullptr},
        // Label dimensions beyond any canvas: held when the label is laid out, refused when drawn.
        HostileCase{"TTF label dimensions",
                    "local a = cc.Label:createWithTTF('one', fontPath, 24) a:setDimensions(4e9, 4e9) scene:addChild(a) "
                    "return a:getContentSize().width > 1e9",
                    "true", nullptr},
        HostileCase{"system font label dimensions",
                    "local b = cc.Label:createWithSystemFont('two', 'Arial', 24) b:setDimensions(4e9, 4e9) "
                    "scene:addChild(b) return b:getContentSize().height > 1e9",
                    "true", nullptr},
        // Matrix modes are GL enumerations: any number names one mode or the other.
        HostileCase{"matrix mode", "kmGLMatrixMode(1e30) return #kmGLGetMatrix(-1e30)", "16", nullptr},
        // A row of 3e9 items in a menu of one.
        HostileCase{"menu row count",
                    "local m = cc.Menu:create(cc.MenuItemFont:create('a')) scene:addChild(m) "
                    "m:alignItemsInColumns(3e9) return true",
                    "true", "the rows do not match the 1 items"},
        // Items wider and taller than any int, aligned in rows and in columns.
        HostileCase{"menu item sizes",
                    "local m = cc.Menu:create() scene:addChild(m) for i = 1, 2 do "
                    "local item = cc.MenuItemFont:create('a') item:setContentSize(cc.size(3e9, 1e30)) m:addChild(item) "
                    "end m:alignItemsInColumns(1, 1) m:alignItemsInRows(2) return true",
                    "true", nullptr},
        // Visit flags are a bit pattern: -1 is every flag.
        HostileCase{"visit flags",
                    "local n = cc.Node:create() scene:addChild(n) "
                    "n:visit(nil, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, -1) return true",
                    "true", nullptr},
        // A response type of 2^32 is no type at all, not type 0.
        HostileCase{"response type", "return pcall(function() cc.XMLHttpRequest:new().responseType = 4294967296 end)",
                    "false", nullptr}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return testnames::fromLabel(info.param.label); });
