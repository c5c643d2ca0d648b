// User settings of every kind with their defaults and their file, the file utilities' resolution
// orders, lookup dictionary and property-list writing, and the texture cache's queries, as a 3.2
// screen uses them.
#include "lua_scene_fixture.h"

#include "../render/render_fixture.h"
#include "platform/CCGLView.h"

using namespace cocos2d;

namespace {

// Each test starts from fresh UserDefault and FileUtils singletons. The resource and writable
// roots are set after destroyInstance, so the next FileUtils instance starts from the two
// temporary folders. The settings test shows this when its file path comes out as the writable
// folder plus "UserDefault.xml".
class LuaFilesMoreTest : public LuaSceneTest {
protected:
    void SetUp() override
    {
        LuaSceneTest::SetUp();
        UserDefault::destroyInstance();
        FileUtils::destroyInstance();
        FileUtils::setResourceRoot(res.path());
        FileUtils::setWritableRoot(writable.path());
        auto* director = Director::getInstance();
        director->setTextureCache(TextureCache::getInstance());
        director->setOpenGLView(GLView::createNull("files", Size(960, 640)));
        // The global "scene" is what later scripts add sprites to. The two frames let runWithScene
        // make it the running scene before any test touches it.
        eval("scene = cc.Scene:create() cc.Director:getInstance():runWithScene(scene)");
        frames(2);
    }
    // Destroying both singletons again keeps the search paths, resolution orders and lookup
    // dictionary that a test changed from reaching the next test. Removing all textures clears
    // what the texture test loaded into the shared cache.
    void TearDown() override
    {
        UserDefault::destroyInstance();
        TextureCache::getInstance()->removeAllTextures();
        LuaSceneTest::TearDown();
        FileUtils::destroyInstance();
    }
    // path() ends in a separator, since the tests append file names such as "UserDefault.xml" to
    // it directly.
    TempFolder res{"tulsk-files-res"};
    TempFolder writable{"tulsk-files-writable"};
};

} // namespace

TEST_F(LuaFilesMoreTest, UserSettingsOfEveryKindKeepTheirValuesAndDefaults)
{
    // Defaults with no second argument are false, 0, 0, 0 and the empty string, which is wrapped
    // in brackets so it shows as "[]". The stored string mixes non-ASCII text with "&" and "<" so
    // it must round-trip through the XML file. The final destroyInstance makes the next
    // getInstance read the file again.
    eval(R"(
        local ud = cc.UserDefault:getInstance()
        path = cc.UserDefault:getXMLFilePath()
        existedBefore = cc.UserDefault:isXMLFileExist()
        defaults = {
            tostring(ud:getBoolForKey('b')), tostring(ud:getBoolForKey('b', true)),
            ud:getIntegerForKey('i'), ud:getIntegerForKey('i', 7),
            ud:getFloatForKey('f'), ud:getFloatForKey('f', 1.5),
            ud:getDoubleForKey('d'), ud:getDoubleForKey('d', 2.25),
            '[' .. ud:getStringForKey('s') .. ']', ud:getStringForKey('s', 'dflt'),
        }
        ud:setBoolForKey('b', true)
        ud:setIntegerForKey('i', -42)
        ud:setFloatForKey('f', 0.75)
        ud:setDoubleForKey('d', 1234567.125)
        ud:setStringForKey('s', '名字 & <tag>')
        ud:flush()
        existsAfter = cc.UserDefault:isXMLFileExist()
        cc.UserDefault:destroyInstance()
    )");
    EXPECT_EQ(writable.path() + "UserDefault.xml", eval("return path"));
    // The file does not exist in the fresh writable folder until flush writes it.
    EXPECT_EQ("false|true", eval("return tostring(existedBefore) .. '|' .. tostring(existsAfter)"));
    EXPECT_EQ("false,true,0,7,0,1.5,0,2.25,[],dflt", eval("return table.concat(defaults, ',')"));
    // Read back from the file by a new instance; a stored value wins over the default.
    EXPECT_EQ("true|-42|0.75|1234567.125|名字 & <tag>",
              eval("local ud = cc.UserDefault:getInstance() return table.concat({tostring(ud:getBoolForKey('b', false)), "
                   "ud:getIntegerForKey('i', 7), ud:getFloatForKey('f', 9), string.format('%.3f', ud:getDoubleForKey('d', 9)), "
                   "ud:getStringForKey('s', 'dflt')}, '|')"));
    // A value kept from before destroyInstance refuses calls instead of reaching freed memory.
    EXPECT_NE(std::string::npos, errorOf("local ud = cc.UserDefault:getInstance() cc.UserDefault:destroyInstance() "
                                         "ud:flush()").find("invalid 'cobj'"));
}

TEST_F(LuaFilesMoreTest, ResolutionOrdersLookupDictionaryAndWrittenPropertyLists)
{
    // The same name under images/hd and images holds "hd" or "sd", so each read shows which
    // resolution order won.
    res.write("images/hd/logo.png", "hd");
    res.write("images/logo.png", "sd");
    res.write("images/real_name.txt", "real");
    res.write("scripts/ui/panel.lua", "-- panel");
    // The 'images' search path added here stays on this FileUtils instance until the end of the
    // test, including for the lookup-dictionary file below.
    eval(R"(
        local fu = cc.FileUtils:getInstance()
        fu:addSearchPath('images')
        orderBefore = table.concat(fu:getSearchResolutionsOrder(), ',')
        plain = fu:getStringFromFile('logo.png')
        fu:setSearchResolutionsOrder({'hd'})
        fu:addSearchResolutionsOrder('', false)
        orderAfter = table.concat(fu:getSearchResolutionsOrder(), ',')
        hd = fu:getStringFromFile('logo.png')
        fu:setFilenameLookupDictionary({['alias.txt'] = 'real_name.txt'})
        aliased = fu:getStringFromFile('alias.txt')
        relative = fu:fullPathFromRelativeFile('panel.lua', fu:fullPathForFilename('scripts/ui/panel.lua'))
        fu:setPopupNotify(false)
        popup = fu:isPopupNotify()
        fu:setPopupNotify(true)
        local out = fu:getWritablePath() .. 'saved.plist'
        written = fu:writeToFile({name = 'hero', level = 3, tags = {'a', 'b'}, inner = {ok = true}}, out)
        back = fu:getValueMapFromFile(out)
    )");
    // The default order joins to an empty string, so before 'hd' is set, logo.png resolves to
    // images/logo.png and reads "sd".
    EXPECT_EQ("", eval("return orderBefore"));
    // As in 3.2: a folder gets its slash, the plain folder "" stays last, and an added "" is one more.
    EXPECT_EQ("sd|hd/,,|hd", eval("return plain .. '|' .. orderAfter .. '|' .. hd"));
    EXPECT_EQ("real", eval("return aliased"));
    // The name is resolved in the folder of the second argument's file, scripts/ui, under the
    // resource root.
    EXPECT_EQ(res.path() + "scripts/ui/panel.lua", eval("return relative"));
    EXPECT_EQ("false|true", eval("return tostring(popup) .. '|' .. tostring(cc.FileUtils:getInstance():isPopupNotify())"));
    EXPECT_EQ("true|hero|3|a,b", eval("return tostring(written) .. '|' .. back.name .. '|' .. back.level .. '|' .. "
                                      "table.concat(back.tags, ',')"));
    // As 3.2 reads them: numbers and booleans come back as such, not as their texts.
    EXPECT_EQ("number|boolean|true", eval("return type(back.level) .. '|' .. type(back.inner.ok) .. '|' .. "
                                          "tostring(back.level == 3 and back.inner.ok == true)"));
    // The nested table's boolean is written as <true/> under its key, two tabs deep because it
    // sits one dictionary inside the root.
    EXPECT_NE(std::string::npos, eval("return cc.FileUtils:getInstance():getStringFromFile("
                                      "cc.FileUtils:getInstance():getWritablePath() .. 'saved.plist')")
                                     .find("<key>ok</key>\n\t\t<true/>"));

    // A lookup dictionary from a property-list file.
    res.write("lookup.plist", fixture::plist("<key>filenames</key><dict><key>other.txt</key><string>real_name.txt"
                                             "</string></dict><key>metadata</key><dict><key>version</key>"
                                             "<integer>1</integer></dict>"));
    // other.txt maps to real_name.txt, which is then found through the 'images' search path added
    // earlier.
    EXPECT_EQ("real", eval("local fu = cc.FileUtils:getInstance() fu:loadFilenameLookupDictionaryFromFile('lookup.plist') "
                           "return fu:getStringFromFile('other.txt')"));

    // destroyInstance: a kept value refuses calls; a new instance starts from the resource root.
    eval("kept = cc.FileUtils:getInstance() cc.FileUtils:destroyInstance()");
    EXPECT_NE(std::string::npos, errorOf("kept:getSearchPaths()").find("invalid 'cobj'"));
    // The new instance has neither the 'images' search path nor the 'hd' order, so the full
    // relative path is needed and reads "sd".
    EXPECT_EQ("sd", eval("return cc.FileUtils:getInstance():getStringFromFile('images/logo.png')"));
}

TEST_F(LuaFilesMoreTest, TextureCacheQueries)
{
    fixture::solidPng(res, "ui/used.png", 64, 32, {200, 100, 50, 255});
    fixture::solidPng(res, "ui/spare.png", 16, 16, {0, 0, 255, 255});
    eval(R"(
        cache = cc.Director:getInstance():getTextureCache()
        used = cache:addImage('ui/used.png')
        cache:addImage('ui/spare.png')
        sprite = cc.Sprite:createWithTexture(used)
        scene:addChild(sprite)
        info = cache:getCachedTextureInfo()
        cache:removeUnusedTextures()
        spareAfter = cache:getTextureForKey('ui/spare.png')
        usedAfter = cache:getTextureForKey('ui/used.png') == used
    )");
    const std::string info = eval("return info");
    const std::string usedKey = res.path() + "ui/used.png";
    // 64 × 32 pixels × 4 bytes is 8192 bytes, or 8 KB, and 16 × 16 × 4 is 1024 bytes, or 1 KB. The
    // total of 9 KB is about 0.0088 MB, shown as 0.01.
    EXPECT_NE(std::string::npos, info.find(" 64 x 32 @ 32 bpp => 8 KB\n")) << info;
    EXPECT_NE(std::string::npos, info.find(" 16 x 16 @ 32 bpp => 1 KB\n")) << info;
    EXPECT_NE(std::string::npos, info.find("TextureCache dumpDebugInfo: 2 textures, for 9 KB (0.01 MB)\n")) << info;
    // The dump begins with a quote character, which is asserted to be at position 0.
    EXPECT_EQ(0u, info.find("\"")) << info;
    // Only the cache held spare.png, so removeUnusedTextures dropped it. The sprite also holds
    // used.png, so that texture stayed.
    EXPECT_EQ("nil|true", eval("return tostring(spareAfter) .. '|' .. tostring(usedAfter)"));
    // Removing by key leaves the sprite's texture alive but out of the cache.
    EXPECT_EQ("nil|64", eval("cache:removeTextureForKey('ui/used.png') "
                             "return tostring(cache:getTextureForKey('ui/used.png')) .. '|' .. used:getPixelsWide()"));

    // A cache of a script's own loads asynchronously and stops its loader on waitForQuit.
    eval(R"(
        own = cc.TextureCache:new()
        own:retain()
        loaded = nil
        own:addImageAsync('ui/spare.png', function(texture) loaded = texture:getPixelsWide() end)
    )");
    // The loaded texture reaches the callback only while frames run. The loop drives up to 400
    // frames with 5 ms sleeps and stops as soon as "loaded" is set.
    for (int i = 0; i < 400 && eval("return tostring(loaded)") == "nil"; ++i) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ("16", eval("return tostring(loaded)"));
    // The loader is stopped before the last reference to the script's cache is released.
    eval("own:waitForQuit() own:release()");
}
