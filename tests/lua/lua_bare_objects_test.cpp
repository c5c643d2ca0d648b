// Objects a 3.2 script makes bare with new() and then initialises (render textures, text
// textures, nine-slice sprites, program caches), the sprite-frame cache's init, and two node
// methods: updateTransform and _setLocalZOrder (the z set without reordering the parent). A bare
// object used before its init draws nothing and fails its queries instead of crashing.
#include "lua_startup_view_fixture.h"

using namespace cocos2d;

namespace {

class LuaBareObjectsTest : public LuaStartUpViewTest {
protected:
    void SetUp() override
    {
        LuaStartUpViewTest::SetUp();
        oldWritableRoot = FileUtils::getWritableRoot();
        dir.write("writable/.keep", "");
        FileUtils::setWritableRoot(dir.path() + "writable/");
    }
    void TearDown() override
    {
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::DEFAULT);
        FileUtils::setWritableRoot(oldWritableRoot);
        LuaStartUpViewTest::TearDown();
    }
    std::string oldWritableRoot;
};

} // namespace

TEST_F(LuaBareObjectsTest, RenderTextureFromNewDrawsNothingUntilInit)
{
    EXPECT_EQ("cc.RenderTexture nil false nil", eval(R"(
        bare = cc.RenderTexture:new()
        scene:addChild(bare)
        bare:begin()
        cc.Sprite:create():visit()
        bare:endToLua()
        bare:clear(1, 0, 0, 1)
        return table.concat({tolua.type(bare), tostring(bare:getSprite()), tostring(bare:saveToFile('x.png')),
            tostring(bare:newImage())}, ' '))"));
    frames(2);
    EXPECT_TRUE(logContains("begin before initWithWidthAndHeight"));
    // Both 3.2 forms: with a pixel format, and with a depth-stencil format (GL_DEPTH24_STENCIL8).
    EXPECT_EQ("true 64x32 true 128x16 false", eval(R"(
        local ok = bare:initWithWidthAndHeight(64, 32, cc.TEXTURE2_D_PIXEL_FORMAT_RGB_A8888)
        local s = bare:getSprite():getContentSize()
        local rt = cc.RenderTexture:new()
        local ok4 = rt:initWithWidthAndHeight(128, 16, cc.TEXTURE2_D_PIXEL_FORMAT_RGB_A8888, 0x88F0)
        local s4 = rt:getSprite():getContentSize()
        local bad = cc.RenderTexture:new():initWithWidthAndHeight(0, 10, cc.TEXTURE2_D_PIXEL_FORMAT_RGB_A8888)
        return table.concat({tostring(ok), s.width .. 'x' .. s.height, tostring(ok4), s4.width .. 'x' .. s4.height,
            tostring(bad)}, ' '))"));
    // Initialised, it works as a created one; initialised again it starts over; a failed init
    // leaves it as it was.
    frames(2);
    EXPECT_EQ("true true 32x8 false 32x8", eval(R"(
        local saved = bare:saveToFile('bare.png')
        local image = bare:newImage() ~= nil
        bare:initWithWidthAndHeight(32, 8, cc.TEXTURE2_D_PIXEL_FORMAT_RGB_A8888)
        local s = bare:getSprite():getContentSize()
        local again = bare:initWithWidthAndHeight(-1, 8, cc.TEXTURE2_D_PIXEL_FORMAT_RGB_A8888)
        local kept = bare:getSprite():getContentSize()
        return table.concat({tostring(saved), tostring(image), s.width .. 'x' .. s.height, tostring(again),
            kept.width .. 'x' .. kept.height}, ' '))"));
    frames(1);
    EXPECT_NE(std::string::npos,
              rejectionOf("cc.RenderTexture:new():initWithWidthAndHeight(1, 2)").find("initWithWidthAndHeight"));
}

TEST_F(LuaBareObjectsTest, TextTextureFromNewInEveryForm)
{
    eval("font = 'DejaVu Sans'");
    // A bare texture has no pixels; initWithString makes the text's texture, as large as a label
    // of that font and size, or of the dimensions given.
    EXPECT_EQ("0x0 true true true 200x50 200x50 200x50 false", eval(R"(
        local t = cc.Texture2D:new()
        local bare = t:getPixelsWide() .. 'x' .. t:getPixelsHigh()
        local ok = t:initWithString('Hello', font, 24)
        local want = cc.Label:createWithSystemFont('Hello', font, 24):getContentSize()
        local s = t:getContentSize()
        local sprite = cc.Sprite:createWithTexture(t):getContentSize()
        local function sized(...)
            local x = cc.Texture2D:new()
            x:initWithString(...)
            local c = x:getContentSize()
            return c.width .. 'x' .. c.height
        end
        return table.concat({bare, tostring(ok), tostring(s.width == want.width and s.height == want.height),
            tostring(sprite.width == s.width and sprite.height == s.height),
            sized('Hello', font, 24, cc.size(200, 50)),
            sized('Hello', font, 24, cc.size(200, 50), cc.TEXT_ALIGNMENT_RIGHT),
            sized('Hello', font, 24, cc.size(200, 50), cc.TEXT_ALIGNMENT_LEFT, cc.VERTICAL_TEXT_ALIGNMENT_BOTTOM),
            tostring(cc.Texture2D:new():initWithString('', font, 24))}, ' '))"));
    // The font definition table, with 3.2's defaults for what it leaves out (size 32).
    // Dimensions are a least size: the box is as high as the face's bounding box at 24 pixels (41).
    EXPECT_EQ("120x41 true true", eval(R"(
        local t = cc.Texture2D:new()
        t:initWithString('Red', {fontName = font, fontSize = 24, fontDimensions = cc.size(120, 40),
            fontFillColor = cc.c3b(255, 0, 0), strokeEnabled = true, strokeColor = cc.c3b(0, 0, 255), strokeSize = 2})
        local s = t:getContentSize()
        local d = cc.Texture2D:new()
        local ok = d:initWithString('Big', {fontName = font})
        local want = cc.Label:createWithSystemFont('Big', font, 32):getContentSize()
        return s.width .. 'x' .. s.height .. ' ' .. tostring(ok) .. ' ' .. tostring(d:getContentSize().height == want.height))"));
    // Pixels in the default alpha format, and at the content scale: twice the pixels, half as many points each.
    EXPECT_EQ("8 true true", eval(R"(
        cc.Texture2D:setDefaultAlphaPixelFormat(cc.TEXTURE2_D_PIXEL_FORMAT_RGB_A4444)
        local t = cc.Texture2D:new()
        t:initWithString('Hi', font, 24)
        local format = t:getPixelFormat()
        cc.Texture2D:setDefaultAlphaPixelFormat(cc.TEXTURE2_D_PIXEL_FORMAT_RGB_A8888)
        cc.Director:getInstance():setContentScaleFactor(2)
        local two = cc.Texture2D:new()
        two:initWithString('Hi', font, 24)
        local label = cc.Label:createWithSystemFont('Hi', font, 24):getContentSize()
        return table.concat({format, tostring(two:getPixelsWide() == label.width * 2),
            tostring(two:getContentSize().height == label.height)}, ' '))"));
    EXPECT_NE(std::string::npos, rejectionOf("cc.Texture2D:new():initWithString('x', 5)").find("initWithString"));
}

TEST_F(LuaBareObjectsTest, NineSliceSpriteAndProgramCacheFromNew)
{
    fixture::solidPng(dir, "panel.png", 30, 30, {0, 200, 0, 255});
    EXPECT_EQ("cc.Scale9Sprite 0 0", eval(R"(
        nine = cc.Scale9Sprite:new()
        scene:addChild(nine)
        local s = nine:getContentSize()
        return tolua.type(nine) .. ' ' .. s.width .. ' ' .. s.height)"));
    frames(2);
    EXPECT_EQ("true 30x30 0.5,0.5 100x60", eval(R"(
        local ok = nine:initWithFile('panel.png', cc.rect(0, 0, 30, 30), cc.rect(10, 10, 10, 10))
        local s = nine:getContentSize()
        local a = nine:getAnchorPoint()
        nine:setPreferredSize(cc.size(100, 60))
        local p = nine:getContentSize()
        return table.concat({tostring(ok), s.width .. 'x' .. s.height, a.x .. ',' .. a.y, p.width .. 'x' .. p.height}, ' '))"));
    frames(1);
    // A new program cache is the script's own and empty until the script fills it.
    EXPECT_EQ("cc.GLProgramCache false nil true", eval(R"(
        local cache = cc.GLProgramCache:new()
        local shared = cc.GLProgramCache:getInstance()
        local program = shared:getGLProgram('ShaderPositionTextureColor')
        local none = cache:getGLProgram('ShaderPositionTextureColor')
        cache:addGLProgram(program, 'mine')
        return table.concat({tolua.type(cache), tostring(rawequal(cache, shared)), tostring(none),
            tostring(rawequal(cache:getGLProgram('mine'), program))}, ' '))"));
}

TEST_F(LuaBareObjectsTest, SpriteFrameCacheInitKeepsItsFrames)
{
    fixture::solidPng(dir, "sheet.png", 20, 20, {255, 0, 0, 255});
    dir.write("sheet.plist",
              fixture::plist("<key>frames</key><dict><key>dot</key><dict><key>frame</key><string>{{0,0},{10,10}}</string>"
                             "<key>offset</key><string>{0,0}</string><key>rotated</key><false/><key>sourceSize</key>"
                             "<string>{10,10}</string></dict></dict><key>metadata</key><dict><key>format</key>"
                             "<integer>2</integer><key>textureFileName</key><string>sheet.png</string></dict>"));
    EXPECT_EQ("true cc.SpriteFrame", eval(R"(
        local cache = cc.SpriteFrameCache:getInstance()
        cache:addSpriteFrames('sheet.plist')
        local ok = cache:init()
        return tostring(ok) .. ' ' .. tolua.type(cache:getSpriteFrame('dot')))"));
    // As in 3.2 the record of loaded sheets starts afresh: the sheet is read again when added.
    EXPECT_FALSE(SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("sheet.plist"));
    eval("cc.SpriteFrameCache:getInstance():addSpriteFrames('sheet.plist')");
    EXPECT_TRUE(SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("sheet.plist"));
    SpriteFrameCache::getInstance()->removeSpriteFrames();
}

TEST_F(LuaBareObjectsTest, LocalZOrderSetWithoutReorderAndTransformUpdate)
{
    eval(R"(
        parent = cc.Node:create()
        for i = 1, 3 do
            local child = cc.Node:create()
            child:setTag(i)
            child:setPosition(10 * i, 0)
            parent:addChild(child, i)
        end
        scene:addChild(parent)
        function order()
            local tags = {}
            for _, child in ipairs(parent:getChildren()) do tags[#tags + 1] = child:getTag() end
            return table.concat(tags, ',')
        end
    )");
    frames(1);
    // The z changes, the order does not, frame after frame ...
    EXPECT_EQ("-5 1,2,3", eval(R"(
        local third = parent:getChildByTag(3)
        third:_setLocalZOrder(-5)
        return third:getLocalZOrder() .. ' ' .. order())"));
    frames(2);
    EXPECT_EQ("1,2,3", eval("return order()"));
    // ... until something reorders the parent: then the new z counts.
    eval("parent:getChildByTag(2):setLocalZOrder(4)");
    frames(1);
    EXPECT_EQ("3,1,2", eval("return order()"));
    // updateTransform walks the children and returns nothing; nodes keep their places.
    EXPECT_EQ("0 20 0", eval(R"(
        local n = select('#', parent:updateTransform())
        cc.Sprite:create():updateTransform()
        local p = parent:getChildByTag(2):convertToWorldSpace(cc.p(0, 0))
        return n .. ' ' .. p.x .. ' ' .. p.y)"));
}
