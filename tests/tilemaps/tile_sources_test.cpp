// Where maps come from besides a plain TMX file: the tile map atlas over a TGA map image (alone
// and in a parallax node), the scene reader's tile-map component, and a map with its tile set read
// from a patch archive.
#include <string>
#include <vector>

#include "../archives/archive_fixture.h"
#include "../images/image_writers.h"
#include "FileUtilsAppleWithArchives.h"
#include "PatchManager.h"
#include "cocostudio/CCComRender.h"
#include "cocostudio/CCSSceneReader.h"
#include "read_file.h"
#include "tmx_fixture.h"

using namespace cocos2d;

namespace {

// A 4 x 3 map image, rows from the top: the red value picks the tile (0: none).
const int kMapRed[3][4] = {{0, 5, 6, 0}, {1, 0, 0, 2}, {3, 4, 0, 7}};

imgw::Picture mapPicture()
{
    return imgw::paint(4, 3, [](int x, int y) {
        const unsigned char r = (unsigned char)kMapRed[y][x];
        return imgw::RGBA{r, (unsigned char)(r * 2), 9, 255};
    });
}

// The red value of tile (x, y), counted from the map's bottom.
int redAt(int x, int y) { return kMapRed[2 - y][x]; }

TEST_F(TmxTest, TileMapAtlasFromMapImages)
{
    const struct {
        const char* name;
        int type, depth;
        bool topFirst;
    } formats[] = {{"24-bit", 2, 24, false},
                   {"24-bit top first", 2, 24, true},
                   {"32-bit run-length", 10, 32, false},
                   {"8-bit grey", 3, 8, false}};
    for (const auto& f : formats) {
        SCOPED_TRACE(f.name);
        const std::string file = std::string("level_") + std::to_string(f.type) + "_" + std::to_string(f.depth) +
                                 (f.topFirst ? "_top" : "") + ".tga";
        dir.write(file, imgw::tga(f.type, f.depth, mapPicture(), f.topFirst));
        TileMapAtlas* atlas = TileMapAtlas::create("tiles.png", file, 8, 8);
        ASSERT_NE(atlas, nullptr) << log();
        EXPECT_EQ(atlas->getContentSize(), Size(32, 24));
        EXPECT_EQ(atlas->getItemsToRender(), 7);
        EXPECT_EQ(atlas->getTextureAtlas()->getTotalQuads(), 7);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) EXPECT_EQ(atlas->getTileAt(Vec2(x, y)).r, redAt(x, y)) << x << "," << y;
        if (f.depth == 24) {
            EXPECT_EQ(atlas->getTileAt(Vec2(1, 2)).g, 10);
        }
        // Quads go column by column from the bottom: the first is tile (0, 0), red 3: the item
        // in column 3, row 0 of the 4 x 4 tile image.
        const V3F_C4B_T2F_Quad& first = atlas->getTextureAtlas()->getQuads()[0];
        EXPECT_EQ(first.bl.vertices, Vec3(0, 0, 0));
        EXPECT_EQ(first.tr.vertices, Vec3(8, 8, 0));
        EXPECT_FLOAT_EQ(first.tl.texCoords.u, 0.75f);
        EXPECT_FLOAT_EQ(first.tl.texCoords.v, 0.0f);
        // The quad of tile (1, 2) (red 5) is the fourth: (0, 0), (0, 1), (1, 0), (1, 2).
        const V3F_C4B_T2F_Quad& fourth = atlas->getTextureAtlas()->getQuads()[3];
        EXPECT_EQ(fourth.bl.vertices, Vec3(8, 16, 0));
        EXPECT_FLOAT_EQ(fourth.tl.texCoords.u, 0.25f);
        EXPECT_FLOAT_EQ(fourth.tl.texCoords.v, 0.25f);

        // Changing a tile rewrites its quad; only a tile can replace a tile.
        atlas->setTile(Color3B(10, 0, 0), Vec2(1, 2));
        EXPECT_EQ(atlas->getTileAt(Vec2(1, 2)).r, 10);
        EXPECT_FLOAT_EQ(fourth.tl.texCoords.u, 0.5f);
        EXPECT_FLOAT_EQ(fourth.tl.texCoords.v, 0.5f);
        logCapture.clear();
        atlas->setTile(Color3B(4, 0, 0), Vec2(0, 2)); // no tile there
        atlas->setTile(Color3B(0, 0, 0), Vec2(1, 2)); // not a tile
        atlas->setTile(Color3B(4, 0, 0), Vec2(4, 0)); // outside
        EXPECT_EQ(atlas->getTileAt(Vec2(0, 2)).r, 0);
        EXPECT_EQ(atlas->getTileAt(Vec2(1, 2)).r, 10);
        EXPECT_EQ(logLines().size(), 3u) << log();

        atlas->releaseMap();
        EXPECT_EQ(atlas->getTileAt(Vec2(1, 2)).r, 0);
        EXPECT_TRUE(logContains("released")) << log();
        EXPECT_EQ(atlas->getTextureAtlas()->getTotalQuads(), 7);
    }
    EXPECT_EQ(TileMapAtlas::create("tiles.png", "missing.tga", 8, 8), nullptr);
    EXPECT_EQ(TileMapAtlas::create("missing.png", "level_2_24.tga", 8, 8), nullptr);
}

// In a parallax node the atlas moves at its own rate.
TEST_F(TmxTest, TileMapAtlasInParallax)
{
    dir.write("level.tga", imgw::tga(2, 24, mapPicture(), false));
    TileMapAtlas* atlas = TileMapAtlas::create("tiles.png", "level.tga", 8, 8);
    ASSERT_NE(atlas, nullptr);
    atlas->setAnchorPoint(Vec2(0, 0.5f));
    ParallaxNode* parallax = ParallaxNode::create();
    parallax->addChild(atlas, 1, Vec2(0.5f, 1.0f), Vec2(10, 20));
    auto* scene = Scene::create();
    scene->addChild(parallax);
    Director::getInstance()->runWithScene(scene);
    parallax->setPosition(Vec2(-100, 40));
    Director::getInstance()->mainLoop(1.0f / 60);
    Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(atlas->getPosition(), Vec2(-(-100) + (-100) * 0.5f + 10, -40 + 40 * 1.0f + 20));
}

// A scene file's tile-map component makes its map, the node of a render component.
TEST_F(TmxTest, SceneTileMapComponent)
{
    dir.write("scene/map.tmx", tmx::toXml(oneLayer("isometric", 2, 2, {1, 2, 3, 4})));
    tmx::writeTilesetPng(dir.path() + "scene/tiles.png", 4, 4, 8, 8);
    dir.write("scene/level.json", R"({"classname": "CCNode", "name": "root", "gameobjects": [
        {"classname": "CCNode", "name": "ground", "objecttag": 7, "x": 30, "y": 40, "components": [
            {"classname": "CCTMXTiledMap", "name": "CCTMXTiledMap",
             "fileData": {"path": "scene/map.tmx", "resourceType": 0}}]},
        {"classname": "CCNode", "name": "bad", "components": [
            {"classname": "CCTMXTiledMap", "fileData": {"path": "scene/missing.tmx", "resourceType": 0}}]}]})");
    using cocostudio::SceneReader;
    Node* root = SceneReader::getInstance()->createNodeWithSceneFile("scene/level.json");
    ASSERT_NE(root, nullptr) << log();
    Node* ground = SceneReader::getInstance()->getNodeByTag(7);
    ASSERT_NE(ground, nullptr);
    auto* render = dynamic_cast<cocostudio::ComRender*>(ground->getComponent("CCTMXTiledMap"));
    ASSERT_NE(render, nullptr);
    auto* map = dynamic_cast<TMXTiledMap*>(render->getNode());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getMapOrientation(), TMXOrientationIso);
    EXPECT_EQ(map->getLayer("ground")->getTileGIDAt(Vec2(1, 1)), 4u);
    // The map that cannot be read leaves its object without the component.
    Node* bad = root->getChildByName("bad");
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->getComponent("CCTMXTiledMap"), nullptr);
    SceneReader::destroyInstance();
}

// A map, its external tile set and its image inside a patch archive load like package files.
TEST_F(TmxTest, MapFromPatchArchive)
{
    // The archive-aware file layer for this test only.
    struct ArchiveFiles {
        ArchiveFiles()
        {
            FileUtils::destroyInstance();
            FileUtilsAppleWithArchives::install();
        }
        ~ArchiveFiles()
        {
            FileUtils::destroyInstance();
            FileUtils::setFactory(nullptr);
        }
    } archiveFiles;
    FileUtils::setResourceRoot(dir.path());
    FileUtils::getInstance()->addSearchPath("res");
    tmx::writeTilesetPng(dir.path() + "made.png", 4, 4, 8, 8);
    tmx::Tileset own;
    own.image = "tiles.png";
    tmx::Map m = oneLayer("orthogonal", 3, 1, {17, 18 | kTMXTileVerticalFlag, 32});
    m.tilesets[0].firstGid = 17;
    m.tilesets[0].source = "outer.tsx";
    m.properties = {{"from", "archive"}};
    const std::string archive =
        dir.write("tilemaps_patch.data",
                  packed({{"res/arch/level.tmx", tmx::toXml(m)},
                          {"res/arch/outer.tsx", "<?xml version=\"1.0\"?>\n" + tmx::tilesetXml(own, false)},
                          {"res/arch/tiles.png", readFile(dir.path() + "made.png")}}));
    ASSERT_TRUE(PatchManager::getInstance()->checkPatchFie(archive, 0));
    PatchManager::getInstance()->addPatchFile(archive);
    EXPECT_FALSE(std::ifstream(dir.path() + "res/arch/level.tmx").good());

    TMXTiledMap* map = TMXTiledMap::create("arch/level.tmx");
    ASSERT_NE(map, nullptr) << log();
    EXPECT_EQ(map->getProperty("from").asString(), "archive");
    TMXLayer* layer = map->getLayer("ground");
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->getTexture(), nullptr) << log();
    EXPECT_EQ(layer->getTexture()->getPixelsWide(), 32);
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 3);
    TMXTileFlags flags;
    EXPECT_EQ(layer->getTileGIDAt(Vec2(1, 0), &flags), 18u);
    EXPECT_EQ(flags, kTMXTileVerticalFlag);
}

} // namespace
