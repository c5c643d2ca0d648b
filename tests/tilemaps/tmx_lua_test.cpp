// Tile maps from scripts: every name the engine's Lua binding registers for them, and a script
// that reads a map, its layers, properties and objects, edits tiles and moves a tile's sprite.
#include <sstream>
#include <string>

#include "../images/image_writers.h"
#include "../lua/lua_fixture.h"
#include "temp_folder.h"
#include "tmx_maker.h"

using namespace cocos2d;

namespace {

// Fixture for the Lua tile map tests: a fresh headless director over a temporary folder that holds
// the 4 x 4 tile set image, a 3 x 2 map file with map, tile and layer properties, one object
// group, and a 2 x 2 level image for TileMapAtlas; it then runs one frame.
class TmxLuaTest : public LuaTest {
protected:
    void SetUp() override
    {
        LuaTest::SetUp();
        // The director is destroyed and made again after the Lua state is set up, so each test
        // gets a new director whose texture cache and null view are set before any script loads a
        // file.
        Director::destroyInstance();
        auto* director = Director::getInstance();
        director->setTextureCache(TextureCache::getInstance());
        director->setOpenGLView(GLView::createNull("tmx-lua", Size(960, 640)));
        // Scripts name files by bare relative names ("map.tmx", "tiles.png", "level.tga"), which
        // resolve against this folder.
        FileUtils::setResourceRoot(dir.path());
        // 4 x 4 tiles of 8 x 8 pixels give a 32 x 32 image and GIDs 1 to 16.
        tmx::writeTilesetPng(dir.path() + "tiles.png", 4, 4, 8, 8);
        tmx::Map m;
        m.width = 3;
        m.height = 2;
        m.properties = {{"music", "theme.mp3"}};
        tmx::Tileset t;
        // The property sits on tile id 0 of the set, and scripts read it back under GID 1 and
        // under the key "1" of getTileProperties.
        t.tileProperties = {{0, {{"solid", "yes"}}}};
        m.tilesets.push_back(t);
        tmx::Layer l;
        l.width = 3;
        l.height = 2;
        // GIDs row by row: (1,0) holds 2 flipped horizontally and (2,0) is empty, which the script
        // then fills with setTileGID.
        l.gids = {1, 2 | tmx::kFlipHorizontal, 0, 4, 5, 6};
        l.properties = {{"depth", "far"}};
        m.layers.push_back(l);
        // Extra XML placed inside the map; the script expects the hero's y as 10, which is the
        // map's 16 pixel height minus y 4 minus height 2.
        m.more =
            R"(<objectgroup name="spawns"><object name="hero" type="player" x="8" y="4" width="2" height="2"/></objectgroup>)";
        dir.write("map.tmx", tmx::toXml(m));
        // A 24-bit TGA whose red channel gives each of the four pixels its own value from 0 to 3,
        // the values TileMapAtlas reads as tile indices.
        dir.write("level.tga", imgw::tga(2, 24,
                                         imgw::paint(2, 2,
                                                     [](int x, int y) {
                                                         return imgw::RGBA{(unsigned char)(x + y * 2), 0, 0, 255};
                                                     }),
                                         false));
        // A scene is run and one frame drawn so that a script's later replaceScene has a running
        // scene to replace.
        Director::getInstance()->runWithScene(Scene::create());
        Director::getInstance()->mainLoop(1.0f / 60);
    }
    void TearDown() override
    {
        // The Lua state goes first, then the director; the texture cache is emptied last so that
        // no image from this test's folder stays cached into the next test.
        LuaTest::TearDown();
        Director::destroyInstance();
        TextureCache::getInstance()->removeAllTextures();
    }

    // Temporary folder holding every file the scripts load.
    TempFolder dir;
};

// Every name, per class, that the engine 3.2 registers for tile maps.
TEST_F(TmxLuaTest, EveryBoundName)
{
    // Each class's bound names as one space-separated list, split below with a string stream.
    const struct {
        const char* luaClass;
        const char* names;
    } classes[] = {
        {"cc.TMXLayer",
         "create getLayerName getLayerOrientation getLayerSize getMapTileSize getPositionAt getProperties "
         "getProperty getTileAt getTileGIDAt getTileSet initWithTilesetInfo new releaseMap removeTileAt "
         "setLayerName setLayerOrientation setLayerSize setMapTileSize setProperties setTileGID setTileSet "
         "setTiles setupTiles"},
        {"cc.TMXLayerInfo", "getProperties new setProperties"},
        {"cc.TMXMapInfo",
         "create createWithXML getCurrentString getLayerAttribs getLayers getMapSize getObjectGroups "
         "getOrientation getParentElement getParentGID getProperties getTMXFileName getTileProperties "
         "getTileSize getTilesets initWithTMXFile initWithXML isStoringCharacters new parseXMLFile "
         "parseXMLString setCurrentString setLayerAttribs setLayers setMapSize setObjectGroups "
         "setOrientation setParentElement setParentGID setProperties setStoringCharacters "
         "setTMXFileName setTileProperties setTileSize setTilesets"},
        {"cc.TMXObjectGroup",
         "getGroupName getObject getObjects getPositionOffset getProperties getProperty new "
         "setGroupName setObjects setPositionOffset setProperties"},
        {"cc.TMXTiledMap",
         "create createWithXML getLayer getMapOrientation getMapSize getObjectGroup getObjectGroups "
         "getProperties getPropertiesForGID getProperty getTileSize setMapOrientation setMapSize "
         "setObjectGroups setProperties setTileSize"},
        {"cc.TMXTilesetInfo", "getRectForGID new"},
        {"cc.TileMapAtlas", "create getTileAt initWithTileFile new releaseMap setTile"},
    };
    // Counts every name checked, so that a name dropped from a list fails the total even when all
    // the remaining names resolve.
    int count = 0;
    for (const auto& c : classes) {
        std::istringstream names(c.names);
        std::string name;
        while (names >> name) {
            ++count;
            // A name counts only if the class table yields a function for it, its own or one
            // reached through its base classes.
            EXPECT_EQ(eval("return type(" + std::string(c.luaClass) + "." + name + ")"), "function")
                << c.luaClass << ":" << name;
        }
    }
    // 97 is the sum of the seven lists' lengths; adding or removing a name means changing it.
    EXPECT_EQ(count, 97);
    // The classes' places in the class tree.
    EXPECT_EQ(eval("return type(cc.TMXLayer.addChild) .. type(cc.TMXLayer.getTextureAtlas) .. "
                   "type(cc.TileMapAtlas.getQuadsToDraw) .. type(cc.TMXTiledMap.runAction)"),
              "functionfunctionfunctionfunction");
}

// One script reads and edits the fixture's map; each value it puts is converted with tostring and
// joined with spaces, so a single string compare checks the whole sequence in order.
TEST_F(TmxLuaTest, ScriptReadsAndEditsAMap)
{
    // Worked values: the orthogonal position of (2,0) is 2 x 8 = 16 across and (2 - 1 - 0) x 8 = 8
    // up; GID 6 is id 5, column 5 % 4 = 1, so its rect starts at x 8; a removed tile reads as GID
    // 0.
    const std::string result = eval(R"(
        local out = {}
        local function put(v) out[#out + 1] = tostring(v) end
        local map = cc.TMXTiledMap:create("map.tmx")
        put(map:getMapSize().width) put(map:getTileSize().height) put(map:getMapOrientation())
        put(map:getProperty("music")) put(map:getProperties().music) put(map:getPropertiesForGID(1).solid)
        put(map:getPropertiesForGID(3))
        local layer = map:getLayer("ground")
        put(layer:getLayerName()) put(layer:getProperty("depth")) put(layer:getProperties().depth)
        put(layer:getLayerSize().width) put(layer:getMapTileSize().width)
        put(layer:getTileGIDAt(cc.p(1, 0)))
        local gid, flags = layer:getTileGIDAt(cc.p(1, 0), 0)
        put(gid) put(flags == cc.TMX_TILE_HORIZONTAL_FLAG)
        local p = layer:getPositionAt(cc.p(2, 0)) put(p.x .. "," .. p.y)
        layer:setTileGID(7, cc.p(2, 0))
        layer:setTileGID(8, cc.p(0, 0), cc.TMX_TILE_VERTICAL_FLAG)
        local g2, f2 = layer:getTileGIDAt(cc.p(0, 0), 0)
        put(layer:getTileGIDAt(cc.p(2, 0)) .. "/" .. g2 .. "/" .. tostring(f2 == 0x40000000))
        local tile = layer:getTileAt(cc.p(1, 1))
        tile:setColor(cc.c3b(255, 0, 0))
        tile:setPositionX(13)
        put(tile:getPositionX())
        layer:removeTileAt(cc.p(0, 1))
        put(layer:getTileGIDAt(cc.p(0, 1)))
        put(layer:getTileSet():getRectForGID(6).x)
        local group = map:getObjectGroup("spawns")
        put(#map:getObjectGroups()) put(group:getGroupName())
        local hero = group:getObject("hero")
        put(hero.name .. "," .. hero.type .. "," .. hero.x .. "," .. hero.y)
        put(#group:getObjects()) put(next(group:getObject("nobody")))
        local info = cc.TMXMapInfo:create("map.tmx")
        put(#info:getLayers()) put(#info:getTilesets()) put(info:getTileProperties()["1"].solid)
        put(info:getOrientation() == cc.TMX_ORIENTATION_ORTHO)
        local atlas = cc.TileMapAtlas:create("tiles.png", "level.tga", 8, 8)
        put(atlas:getTileAt(cc.p(1, 1)).r)
        atlas:setTile(cc.c3b(2, 0, 0), cc.p(1, 1))
        put(atlas:getTileAt(cc.p(1, 1)).r)
        atlas:releaseMap()
        put(cc.TMXTiledMap:create("missing.tmx"))
        return table.concat(out, " ")
    )");
    // The second getTileGIDAt(cc.p(1, 0)) call passes 0 for the flags and returns the flags as a
    // second value, so the flag compare gives "true".
    EXPECT_EQ(result,
              "3 8 0 theme.mp3 theme.mp3 yes nil ground far far 3 8 2 2 true 16,8 7/8/true 13 0 8 1 spawns "
              "hero,player,8,10 1 nil 1 1 yes true 1 2 nil")
        << [this] {
               // Streamed messages are built only when the assertion fails, so the captured log is
               // joined into one block only for a failing run.
               std::string all;
               for (const auto& l : logLines()) all += l + "\n";
               return all;
           }();
}

// setTiles reads each GID as every other unsigned argument is read: a number with its flip bits,
// -1 as all 32 bits set, a value that is no number (NaN) as 0; the GIDs it lacks become 0.
TEST_F(TmxLuaTest, SetTilesReadsNumbersAsUnsignedArguments)
{
    // The table has four entries for the layer's six places, so the last two must read as 0 after
    // setupTiles rebuilds the tiles.
    const std::string result = eval(R"(
        local layer = cc.TMXTiledMap:create("map.tmx"):getLayer("ground")
        layer:setTiles({0x80000002, -1, 0/0, 6})
        layer:setupTiles()
        local out = {}
        for y = 0, 1 do
            for x = 0, 2 do
                local gid, flags = layer:getTileGIDAt(cc.p(x, y), 0)
                out[#out + 1] = string.format("%x/%x", gid, flags)
            end
        end
        return table.concat(out, " ")
    )");
    // Traced: 0x80000002 splits into GID 2 and the horizontal flag; -1 sets all 32 bits, giving
    // GID 1fffffff and all three flags e0000000; NaN gives 0; 6 stays 6.
    EXPECT_EQ(result, "2/80000000 1fffffff/e0000000 0/0 6/0 0/0 0/0");
}

// The constants scripts compare against hold 3.2's orientations and the format's flip bits.
TEST_F(TmxLuaTest, ConstantsHoldTheFormatsValues)
{
    // Each constant is printed in hex, so the flag values can be compared directly with the
    // format's top three bits.
    EXPECT_EQ(eval(R"(
        local names = {"TMX_ORIENTATION_ORTHO", "TMX_ORIENTATION_HEX", "TMX_ORIENTATION_ISO",
                       "TMX_TILE_HORIZONTAL_FLAG", "TMX_TILE_VERTICAL_FLAG", "TMX_TILE_DIAGONAL_FLAG"}
        local out = {}
        for _, name in ipairs(names) do out[#out + 1] = string.format("%s=%x", name, cc[name]) end
        return table.concat(out, " ")
    )"),
              "TMX_ORIENTATION_ORTHO=0 TMX_ORIENTATION_HEX=1 TMX_ORIENTATION_ISO=2 TMX_TILE_HORIZONTAL_FLAG=80000000 "
              "TMX_TILE_VERTICAL_FLAG=40000000 TMX_TILE_DIAGONAL_FLAG=20000000");
}

// Objects a script makes with new() and never initialises answer as empty ones.
TEST_F(TmxLuaTest, UninitialisedObjectsAreEmpty)
{
    // The layer, atlas, map info, tile set info and object group are never given a file; every
    // call must still return an empty answer rather than fail.
    const std::string result = eval(R"(
        local out = {}
        local layer = cc.TMXLayer:new()
        layer:setupTiles()
        out[#out + 1] = layer:getTileGIDAt(cc.p(0, 0))
        out[#out + 1] = tostring(layer:getTileAt(cc.p(0, 0)))
        layer:setTileGID(3, cc.p(0, 0))
        layer:releaseMap()
        local scene = cc.Scene:create()
        scene:addChild(layer)
        cc.Director:getInstance():replaceScene(scene)
        local atlas = cc.TileMapAtlas:new()
        out[#out + 1] = atlas:getTileAt(cc.p(0, 0)).r
        atlas:updateAtlasValues()
        local info = cc.TMXMapInfo:new()
        out[#out + 1] = tostring(info:parseXMLString("<map/>"))
        out[#out + 1] = #info:getLayers()
        out[#out + 1] = cc.TMXTilesetInfo:new():getRectForGID(5).width
        out[#out + 1] = tostring(next(cc.TMXObjectGroup:new():getObjects()))
        return table.concat(out, " ")
    )");
    // Map: GID 0, no sprite, atlas red 0, parse succeeds, no layers, a zero-width rect, no
    // objects.
    EXPECT_EQ(result, "0 nil 0 true 0 0 nil");
    // The empty layer is drawn in its scene.
    for (int i = 0; i < 2; ++i) Director::getInstance()->mainLoop(1.0f / 60);
}

// A wrong call names the method (in the error or the log) and changes nothing.
TEST_F(TmxLuaTest, WrongCallsNameTheMethod)
{
    // pcall turns each failing call into a false result and an error value, so the script goes on
    // to read the tile the bad setTileGID call targeted.
    const std::string result = eval(R"(
        local layer = cc.TMXTiledMap:create("map.tmx"):getLayer("ground")
        local ok, err = pcall(function() return layer:getTileGIDAt() end)
        local ok2, err2 = pcall(function() return layer:setTileGID("x", cc.p(0, 0)) end)
        return tostring(err) .. "|" .. tostring(err2) .. "|" .. layer:getTileGIDAt(cc.p(0, 0))
    )");
    // The binding may report a bad call either in the raised error or in the log, so either place
    // counts.
    const bool named = result.find("getTileGIDAt") != std::string::npos || logContains("getTileGIDAt");
    EXPECT_TRUE(named) << result;
    EXPECT_TRUE(result.find("setTileGID") != std::string::npos || logContains("setTileGID")) << result;
    // The final field is the GID at (0,0), which must still be the map's 1 after the rejected
    // setTileGID("x", ...).
    EXPECT_NE(result.find("|1"), std::string::npos) << result;
}

} // namespace
