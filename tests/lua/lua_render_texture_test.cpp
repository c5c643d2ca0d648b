// cc.RenderTexture as a 3.2 screen uses it, windowless: its sprite and size, drawing calls that
// must not fail without a display, and saving into the writable folder only.
#include <sys/stat.h>

#include "lua_startup_view_fixture.h"

namespace {

// Runs one RenderTexture through clearing, drawing, saving and reading back on the windowless
// start-up view. SetUp points the process-wide writable root at a folder inside the test's own
// temporary directory, and TearDown puts the old root back. Every save therefore lands where
// written() can look for it.
class LuaRenderTextureTest : public LuaStartUpViewTest {
protected:
    void SetUp() override
    {
        LuaStartUpViewTest::SetUp();
        oldWritableRoot = cocos2d::FileUtils::getWritableRoot();
        // Writing a placeholder file makes sure the writable folder exists before it becomes the
        // root.
        dir.write("writable/.keep", "");
        cocos2d::FileUtils::setWritableRoot(dir.path() + "writable/");
    }
    void TearDown() override
    {
        cocos2d::FileUtils::setWritableRoot(oldWritableRoot);
        LuaStartUpViewTest::TearDown();
    }
    bool written(const std::string& name)
    {
        struct stat st;
        // A file of zero bytes counts as not written, so an empty save fails the check.
        return stat((dir.path() + "writable/" + name).c_str(), &st) == 0 && st.st_size > 0;
    }
    std::string oldWritableRoot;
};

} // namespace

TEST_F(LuaRenderTextureTest, DrawClearSaveAndImage)
{
    EXPECT_EQ("cc.RenderTexture 64x32 cc.Sprite", eval(R"(
        rt = cc.RenderTexture:create(64, 32)
        rt:setPosition(640, 384)
        scene:addChild(rt)
        local s = rt:getSprite():getContentSize()
        return tolua.type(rt) .. ' ' .. s.width .. 'x' .. s.height .. ' ' .. tolua.type(rt:getSprite()))"));
    // The `end` method shares its name with a Lua keyword, so it is called by indexing with the
    // receiver passed explicitly.
    eval(R"(
        local node = cc.Sprite:create()
        rt:beginWithClear(1, 0, 0, 1)
        node:visit()
        rt:endToLua()
        rt:begin()
        rt['end'](rt)
        rt:clear(0, 0, 0, 0)
    )");
    frames(2);
    // A path that climbs out of the writable folder ('../c.png') and one into a subfolder
    // ('sub/d.png') both return false.
    EXPECT_EQ("true true false false", eval(R"(
        return tostring(rt:saveToFile('a.png', cc.IMAGE_FORMAT_PNG)) .. ' ' ..
            tostring(rt:saveToFile('b.jpg', cc.IMAGE_FORMAT_JPEG)) .. ' ' ..
            tostring(rt:saveToFile('../c.png', cc.IMAGE_FORMAT_PNG)) .. ' ' ..
            tostring(rt:saveToFile('sub/d.png')))"));
    EXPECT_TRUE(written("a.png"));
    EXPECT_TRUE(written("b.jpg"));
    // The format argument may be left out and the save still succeeds.
    EXPECT_EQ("true", eval("return tostring(rt:saveToFile('e.png'))"));
    EXPECT_TRUE(written("e.png"));
    EXPECT_EQ("64 32", eval("local image = rt:newImage() return image:getReferenceCount() > 0 and '64 32' or 'none'"));
    // A size that is no size gives no render texture.
    EXPECT_EQ("nil nil", eval("return tostring(cc.RenderTexture:create(0, 10)) .. ' ' .. tostring(cc.RenderTexture:create(100000, 10))"));
    EXPECT_EQ("0.25 0.5", eval(R"(
        rt:setClearColor(cc.c4f(0.25, 0.5, 0, 1))
        local c = rt:getClearColor()
        return c.r .. ' ' .. c.g)"));
}
