// Label methods 3.2 scripts call besides the font constructors: the TTF configuration as a table,
// the text alignment, and laying the text out at once.
#include "lua_startup_view_fixture.h"

namespace {
// The suite only names these tests; the fixture and its start-up view come unchanged from the
// base.
class LuaLabelExtrasTest : public LuaStartUpViewTest {};
} // namespace

TEST_F(LuaLabelExtrasTest, TtfConfigAlignmentAndUpdate)
{
    const std::string font = fixture::ttfFont();
    ASSERT_FALSE(font.empty());
    eval("fontPath = '" + font + "'");
    // setTTFConfig returns true when the font loads and the table read back keeps its size and
    // outline, while a font file that does not exist makes it return false.
    EXPECT_EQ("true 24 2 | false", eval(R"(
        local label = cc.Label:create()
        local ok = label:setTTFConfig({fontFilePath = fontPath, fontSize = 24, outlineSize = 2})
        local c = label:getTTFConfig()
        local bad = cc.Label:create():setTTFConfig({fontFilePath = 'fonts/none.ttf', fontSize = 10})
        return tostring(ok) .. ' ' .. c.fontSize .. ' ' .. c.outlineSize .. ' | ' .. tostring(bad))"));
    // setAlignment sets the horizontal alignment, read back as centre, 1, and
    // setHorizontalAlignment then replaces it with right, 2.
    EXPECT_EQ("1 2", eval(R"(
        local label = cc.Label:createWithSystemFont('x', 'Arial', 20)
        label:setAlignment(cc.TEXT_ALIGNMENT_CENTER)
        local a = label:getTextAlignment()
        label:setHorizontalAlignment(cc.TEXT_ALIGNMENT_RIGHT)
        return a .. ' ' .. label:getTextAlignment())"));
    // updateContent lays the text out at once, so the content size is known before any frame draws
    // the label.
    EXPECT_EQ("true", eval(R"(
        local label = cc.Label:createWithSystemFont('wide text', 'Arial', 20)
        label:updateContent()
        return tostring(label:getContentSize().width > 20))"));
    // A string where a table is expected is rejected with an error that names the method.
    EXPECT_NE(std::string::npos, rejectionOf("cc.Label:create():setTTFConfig('x')").find("setTTFConfig"));
}
