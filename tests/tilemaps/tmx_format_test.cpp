// The TMX format at its edges: a map written as the Tiled editor writes it (a CSV layer and a
// base64 zlib layer, with flipped tiles), CSV tile data, GIDs spread over all four bytes of
// base64 data, elements standing where the format puts none, and the most tiles a layer and a
// whole map may hold.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tmx_fixture.h"

using namespace cocos2d;

namespace {

const uint32_t H = tmx::kFlipHorizontal, V = tmx::kFlipVertical, D = tmx::kFlipDiagonal;

std::string sourceFile(const std::string& relative)
{
    std::ifstream in(std::string(TULSK_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// The GIDs (with their flip bits) of a layer's first `count` places, row by row.
std::vector<uint32_t> gidsOf(TMXLayer* layer, int count)
{
    std::vector<uint32_t> gids;
    const int width = int(layer->getLayerSize().width);
    for (int i = 0; i < count; ++i) {
        TMXTileFlags flags;
        const uint32_t gid = layer->getTileGIDAt(Vec2(float(i % width), float(i / width)), &flags);
        gids.push_back(gid | uint32_t(flags));
    }
    return gids;
}

enum Corner { TL, TR, BL, BR };

// Where the top-left corner of a tile's image lands in the box of the tile at (x, y) of a map of
// 8 x 8 tiles, `rows` high, drawn from the fixture's 32 x 32 tile set; -1 when no corner of the
// quad shows it.
int imageTopLeftCorner(const V3F_C4B_T2F_Quad& quad, uint32_t gid, int x, int y, int rows)
{
    const uint32_t id = (gid & ~tmx::kFlipBits) - 1;
    const float u = float(id % 4) * 8 / 32, v = float(id / 4) * 8 / 32;
    const float left = float(x * 8), bottom = float((rows - 1 - y) * 8);
    for (const V3F_C4B_T2F* corner : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) {
        if (corner->texCoords.u != u || corner->texCoords.v != v) continue;
        const bool isLeft = corner->vertices.x == left, isBottom = corner->vertices.y == bottom;
        return isBottom ? (isLeft ? BL : BR) : (isLeft ? TL : TR);
    }
    return -1;
}

// A map as the editor saves it (kept in the test data, written from the format's description):
// a CSV layer whose second row holds a tile of each flip, and a half-transparent base64 zlib layer
// with more. Every GID comes out with its flip bits, and each flipped tile shows its image turned
// as the editor shows it.
TEST_F(TmxTest, MapAsTheEditorWritesIt)
{
    dir.write("tiled_flips.tmx", sourceFile("tests/tilemaps/data/tiled_flips.tmx"));
    TMXTiledMap* map = TMXTiledMap::create("tiled_flips.tmx");
    ASSERT_NE(map, nullptr) << log();
    EXPECT_EQ(map->getMapSize(), Size(4, 3));
    TMXLayer* ground = map->getLayer("ground");
    TMXLayer* decor = map->getLayer("decor");
    ASSERT_NE(ground, nullptr);
    ASSERT_NE(decor, nullptr);
    EXPECT_EQ(gidsOf(ground, 12),
              (std::vector<uint32_t>{1, 2, 3, 4, 5 | H, 6 | V, 7 | D, 8 | H | V | D, 0, 10, 11, 12}));
    EXPECT_EQ(gidsOf(decor, 12), (std::vector<uint32_t>{0, 3 | H | D, 0, 16 | V, 9 | H | V, 0, 0, 0, 0, 0, 14 | D, 1}));
    EXPECT_EQ(ground->getTextureAtlas()->getTotalQuads(), 11);
    EXPECT_EQ(decor->getTextureAtlas()->getTotalQuads(), 5);
    EXPECT_EQ(decor->getTextureAtlas()->getQuads()[0].tl.colors.a, 127);

    const struct {
        const char* layer;
        int x, y;
        int quad; // the tile's quad in its layer's atlas (tile order, empty places skipped)
        Corner imageTopLeftAt;
    } cases[] = {
        {"ground", 0, 0, 0, TL}, {"ground", 0, 1, 4, TR}, {"ground", 1, 1, 5, BL},
        {"ground", 2, 1, 6, TL}, {"ground", 3, 1, 7, BR}, {"decor", 1, 0, 0, TR},
        {"decor", 3, 0, 1, BL},  {"decor", 0, 1, 2, BR},  {"decor", 2, 2, 3, TL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.layer) + " " + std::to_string(c.x) + "," + std::to_string(c.y));
        TMXLayer* layer = map->getLayer(c.layer);
        TMXTileFlags flags;
        const uint32_t gid = layer->getTileGIDAt(Vec2(float(c.x), float(c.y)), &flags);
        const V3F_C4B_T2F_Quad& quad = layer->getTextureAtlas()->getQuads()[c.quad];
        EXPECT_EQ(imageTopLeftCorner(quad, gid, c.x, c.y, 3), c.imageTopLeftAt);
    }
}

// CSV data: decimal GIDs with their flip bits, any white space and line breaks between, a comma
// after the last allowed. What is not a GID reads as an empty place, with a log line; short data
// leaves the rest empty, long data is cut at the layer's end.
TEST_F(TmxTest, CsvTileData)
{
    const struct {
        const char* name;
        const char* text;
        std::vector<uint32_t> gids;
        const char* logged; // nullptr: the reader logs nothing
    } cases[] = {
        {"plain", "1,2,3", {1, 2, 3}, nullptr},
        {"as the editor writes it", "\n1,2,\n3\n", {1, 2, 3}, nullptr},
        {"spaces, tabs and a last comma", " 1 ,\t2\r\n, 3 ,\n", {1, 2, 3}, nullptr},
        {"every flip bit", "4294967295,2147483649,0", {0xFFFFFFFFu, 1 | H, 0}, nullptr},
        {"short", "7,8", {7, 8, 0}, "holds 2 of 3 tiles"},
        {"empty", "", {0, 0, 0}, "holds 0 of 3 tiles"},
        {"long", "1,2,3,4,5", {1, 2, 3}, "holds more than 3 tiles"},
        {"a word", "1,x,3", {1, 0, 3}, "field 2 is no GID"},
        {"a sign", "1,-1,3", {1, 0, 3}, "field 2 is no GID"},
        {"beyond 32 bits", "4294967296,2,3", {0, 2, 3}, "field 1 is no GID"},
        {"an empty field", "1,,3", {1, 0, 3}, "field 2 is no GID"},
        {"a decimal point", "1,2.5,3", {1, 0, 3}, "field 2 is no GID"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logs.clear();
        tmx::Map m = oneLayer("orthogonal", 3, 1, {});
        m.layers[0].data = std::string("<data encoding=\"csv\">") + c.text + "</data>";
        TMXTiledMap* map = fromXml(m);
        ASSERT_NE(map, nullptr) << log();
        EXPECT_EQ(gidsOf(map->getLayer("ground"), 3), c.gids);
        if (c.logged) {
            EXPECT_TRUE(logContains(c.logged)) << log();
        } else {
            EXPECT_FALSE(logContains("TMXMapInfo")) << log();
        }
    }
}

// Base64 data holds each GID in four bytes, lowest first: every byte counts, the top three bits of
// the last being the flips. The bytes are spelled out, not made by the maps' maker.
TEST_F(TmxTest, Base64GidsUseAllFourBytes)
{
    const struct {
        const char* bytes;
        uint32_t gid;
    } tiles[] = {
        {"\x00\x01\x00\x00", 256},      {"\x01\x01\x00\x00", 257},
        {"\xff\xff\x00\x00", 65535},    {"\x00\x00\x01\x00", 65536},
        {"\x03\x02\x01\x00", 0x010203}, {"\x00\x00\x00\x01", 0x01000000},
        {"\x05\x00\x00\x80", 5 | H},    {"\x04\x03\x02\xe1", 0x01020304 | H | V | D},
    };
    std::string bytes;
    std::vector<uint32_t> expected;
    for (const auto& t : tiles) {
        bytes.append(t.bytes, 4);
        expected.push_back(t.gid);
    }
    const int count = int(expected.size());
    for (const bool zlib : {false, true}) {
        SCOPED_TRACE(zlib ? "zlib" : "base64");
        tmx::Map m = oneLayer("orthogonal", count, 1, {});
        m.layers[0].data = std::string("<data encoding=\"base64\"") + (zlib ? " compression=\"zlib\"" : "") + ">" +
                           fixture::base64(zlib ? tmx::deflated(bytes, false) : bytes) + "</data>";
        TMXTiledMap* map = fromXml(m);
        ASSERT_NE(map, nullptr) << log();
        EXPECT_EQ(gidsOf(map->getLayer("ground"), count), expected);
    }
}

// A <data>, <tile>, <layer> or <map> where the format puts none is left out with what it holds,
// with a log line: it never overwrites the tiles of a layer read before it or the map's size.
TEST_F(TmxTest, MisplacedElementsAreLeftOut)
{
    const std::string head =
        "<map version=\"1.0\" orientation=\"orthogonal\" width=\"2\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">"
        "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" tileheight=\"8\"><image source=\"tiles.png\"/></tileset>";
    const std::string layerStart = "<layer name=\"ground\" width=\"2\" height=\"1\">";
    const std::string data12 = "<data encoding=\"base64\">" + fixture::base64(tmx::littleEndian({1, 2})) + "</data>";
    const std::string data99 = "<data encoding=\"base64\">" + fixture::base64(tmx::littleEndian({9, 9})) + "</data>";
    const std::string innerMap =
        "<map version=\"1.0\" orientation=\"isometric\" width=\"7\" height=\"9\" tilewidth=\"3\" tileheight=\"5\">";
    const struct {
        const char* name;
        std::string body; // after the tile set, before </map>
        const char* logged;
    } cases[] = {
        {"a data after the last layer", layerStart + data12 + "</layer>" + data99, "a <data> inside <map> is left out"},
        {"a second data in a layer", layerStart + data12 + data99 + "</layer>", "a <data> inside <layer> is left out"},
        {"XML tiles after the last layer", layerStart + data12 + "</layer><tile gid=\"9\"/><tile gid=\"9\"/>",
         "a <tile> inside <map> is left out"},
        {"XML tiles in base64 data",
         layerStart + "<data encoding=\"base64\">" + fixture::base64(tmx::littleEndian({1, 2})) +
             "<tile gid=\"9\"/></data></layer>",
         "a <tile> inside <data> is left out"},
        {"a map in a layer, before its data", layerStart + innerMap + "</map>" + data12 + "</layer>",
         "a <map> inside <layer> is left out"},
        {"a map with a layer in a layer",
         layerStart + data12 + innerMap + layerStart + data99 + "</layer></map></layer>",
         "a <map> inside <layer> is left out"},
        {"a layer in a layer", layerStart + data12 + layerStart + data99 + "</layer></layer>",
         "a <layer> inside <layer> is left out"},
        {"a group in a layer", layerStart + data12 + "<group>" + layerStart + data99 + "</layer></group></layer>",
         "a <group> inside <layer> is left out"},
        {"a data in an object group",
         layerStart + data12 + "</layer><objectgroup name=\"o\">" + data99 + "</objectgroup>",
         "a <data> inside <objectgroup> is left out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logs.clear();
        TMXTiledMap* map = TMXTiledMap::createWithXML(head + c.body + "</map>", dir.folder());
        ASSERT_NE(map, nullptr) << log();
        EXPECT_EQ(map->getMapSize(), Size(2, 1));
        EXPECT_EQ(map->getTileSize(), Size(8, 8));
        EXPECT_EQ(map->getMapOrientation(), TMXOrientationOrtho);
        EXPECT_EQ(map->getChildrenCount(), 1);
        TMXLayer* ground = map->getLayer("ground");
        ASSERT_NE(ground, nullptr);
        EXPECT_EQ(gidsOf(ground, 2), (std::vector<uint32_t>{1, 2}));
        EXPECT_EQ(ground->getTextureAtlas()->getTotalQuads(), 2);
        EXPECT_TRUE(logContains(c.logged)) << log();
    }

    // Layers the editor gathered into groups (of groups) are where they belong.
    logs.clear();
    TMXTiledMap* grouped = TMXTiledMap::createWithXML(
        head + "<group name=\"g\"><group name=\"inner\">" + layerStart + data12 + "</layer></group></group></map>",
        dir.folder());
    ASSERT_NE(grouped, nullptr) << log();
    ASSERT_NE(grouped->getLayer("ground"), nullptr);
    EXPECT_EQ(gidsOf(grouped->getLayer("ground"), 2), (std::vector<uint32_t>{1, 2}));
    EXPECT_FALSE(logContains("left out")) << log();
}

// A layer holds at most 2048 x 2048 tiles, and all the layers of a map together as many: a layer
// past either bound keeps its size but gets no tiles (a log line says which); the layers before it
// keep theirs, and so does a later one that fits.
TEST_F(TmxTest, LayerAndMapTileBounds)
{
    struct LayerCase {
        int width, height;
        bool holdsTiles;
    };
    const struct {
        const char* name;
        std::vector<LayerCase> layers;
        const char* logged; // nullptr: no layer is left empty
    } cases[] = {
        {"a full layer", {{2048, 2048, true}}, nullptr},
        {"a column too wide", {{2049, 2048, false}}, "of 2049 x 2048 tiles is left empty"},
        {"a row too high", {{2048, 2049, false}}, "of 2048 x 2049 tiles is left empty"},
        {"two layers filling the map's bound", {{2048, 1024, true}, {2048, 1024, true}}, nullptr},
        {"one tile past the map's bound",
         {{2048, 1024, true}, {2048, 1024, true}, {1, 1, false}},
         "the map's layers hold at most 4194304 tiles, 4194304 are taken"},
        {"a full layer and one more", {{2048, 2048, true}, {2, 2, false}}, "the map's layers hold at most 4194304"},
        {"a layer left empty takes no places", {{4096, 4096, false}, {2048, 2048, true}}, "of 4096 x 4096 tiles"},
        {"a later layer that fits",
         {{2048, 2047, true}, {4, 1024, false}, {2048, 1, true}},
         "layer \"l1\" of 4096 tiles is left empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logs.clear();
        tmx::Map m;
        m.width = 2048;
        m.height = 2048;
        m.tilesets.push_back(tmx::Tileset());
        for (size_t i = 0; i < c.layers.size(); ++i) {
            tmx::Layer layer;
            layer.name = "l" + std::to_string(i);
            layer.width = c.layers[i].width;
            layer.height = c.layers[i].height;
            // Empty but for the last place, so that reaching it shows the whole layer was read
            // (the data of a layer far past the bound is one tile: it is never read).
            const size_t places = size_t(layer.width) * size_t(layer.height);
            layer.gids.assign(places <= size_t(2049) * 2048 ? places : 1, 0);
            layer.gids.back() = 5 | V;
            layer.encoding = tmx::Encoding::Zlib;
            m.layers.push_back(layer);
        }
        TMXTiledMap* map = fromXml(m);
        ASSERT_NE(map, nullptr) << log();
        for (size_t i = 0; i < c.layers.size(); ++i) {
            const LayerCase& l = c.layers[i];
            SCOPED_TRACE("layer " + std::to_string(i));
            TMXLayer* layer = map->getLayer("l" + std::to_string(i));
            ASSERT_NE(layer, nullptr);
            EXPECT_EQ(layer->getLayerSize(), Size(float(l.width), float(l.height)));
            const size_t places = l.holdsTiles ? size_t(l.width) * size_t(l.height) : 0;
            EXPECT_EQ(layer->getTiles().size(), places);
            EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), l.holdsTiles ? 1 : 0);
            if (l.holdsTiles) {
                EXPECT_EQ(layer->getTiles().back(), 5 | V);
            }
        }
        if (c.logged) {
            EXPECT_TRUE(logContains(c.logged)) << log();
        } else {
            EXPECT_FALSE(logContains("left empty")) << log();
        }
    }
}

} // namespace
