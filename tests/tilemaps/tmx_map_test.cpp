// TMX maps read from text and files: every orientation and layer encoding tile by tile, the
// tiles' places and turns, tile sets with spacing, margins and offsets, editing a layer, and the
// depth a layer's "cc_vertexz" gives.
#include <cmath>
#include <string>
#include <vector>

#include "param_name.h"
#include "tmx_fixture.h"

using namespace cocos2d;

namespace {

const uint32_t H = tmx::kFlipHorizontal, V = tmx::kFlipVertical, D = tmx::kFlipDiagonal;

// 5 x 3 tiles, with empty places and every kind of flip.
const std::vector<uint32_t> kGids = {1, 2, 0, 3, 4, 0, 5 | H, 6 | V, 7 | D, 8 | H | V | D, 9, 10, 11, 0, 16};

const V3F_C4B_T2F_Quad& quadAt(TMXLayer* layer, ssize_t index) { return layer->getTextureAtlas()->getQuads()[index]; }

// The lowest x and y of a quad's corners.
Vec2 lowCorner(const V3F_C4B_T2F_Quad& q)
{
    return Vec2(std::min({q.bl.vertices.x, q.br.vertices.x, q.tl.vertices.x, q.tr.vertices.x}),
                std::min({q.bl.vertices.y, q.br.vertices.y, q.tl.vertices.y, q.tr.vertices.y}));
}

struct EncodingCase {
    const char* orientation;
    tmx::Encoding encoding;
};

std::string encodingCaseName(const ::testing::TestParamInfo<EncodingCase>& info)
{
    return testnames::fromLabel(info.param.orientation) + tmx::encodingName(info.param.encoding);
}

class TmxEncodingTest : public TmxTest, public ::testing::WithParamInterface<EncodingCase> {};

// The same tiles come out of every encoding, in every orientation, read from text or from a file:
// each GID with its flip bits, one quad per tile in tile order, each at its tile's place.
TEST_P(TmxEncodingTest, ReadsEveryTileWithItsFlags)
{
    const tmx::Map m = oneLayer(GetParam().orientation, 5, 3, kGids, GetParam().encoding);
    dir.write("map.tmx", tmx::toXml(m));
    for (TMXTiledMap* map : {fromXml(m), TMXTiledMap::create("map.tmx")}) {
        ASSERT_NE(map, nullptr) << log();
        TMXLayer* layer = map->getLayer("ground");
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getLayerSize(), Size(5, 3));
        EXPECT_EQ(map->getMapSize(), Size(5, 3));
        EXPECT_EQ(map->getTileSize(), Size(8, 8));
        ssize_t quad = 0;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                const uint32_t expected = kGids[size_t(y * 5 + x)];
                TMXTileFlags flags;
                EXPECT_EQ(layer->getTileGIDAt(Vec2(x, y), &flags), expected & ~tmx::kFlipBits) << x << "," << y;
                EXPECT_EQ(uint32_t(flags), expected & tmx::kFlipBits) << x << "," << y;
                if (expected == 0) continue;
                // Turned tiles are square here, so every tile fills the box at its place.
                EXPECT_EQ(lowCorner(quadAt(layer, quad++)), layer->getPositionAt(Vec2(x, y))) << x << "," << y;
            }
        EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), quad);
        EXPECT_EQ(quad, 12);
    }
    EXPECT_FALSE(logContains("TMX")) << log();
}

INSTANTIATE_TEST_SUITE_P(
    Layers, TmxEncodingTest,
    ::testing::Values(EncodingCase{"orthogonal", tmx::Encoding::Xml}, EncodingCase{"orthogonal", tmx::Encoding::Base64},
                      EncodingCase{"orthogonal", tmx::Encoding::Zlib}, EncodingCase{"orthogonal", tmx::Encoding::Gzip},
                      EncodingCase{"isometric", tmx::Encoding::Xml}, EncodingCase{"isometric", tmx::Encoding::Zlib},
                      EncodingCase{"hexagonal", tmx::Encoding::Gzip}, EncodingCase{"hexagonal", tmx::Encoding::Base64}),
    encodingCaseName);

// A tile's bottom-left corner, the layer's offset and the map's size, per orientation (4 x 3
// tiles of 8 x 8; odd columns of a hexagonal map sit half a tile lower).
TEST_F(TmxTest, TilePlacesPerOrientation)
{
    struct Case {
        const char* orientation;
        int map; // the orientation the map info answers
        Vec2 tile, expected;
        Vec2 layerOffsetInTiles, expectedLayerPosition;
    } cases[] = {
        {"orthogonal", TMXOrientationOrtho, Vec2(0, 0), Vec2(0, 16), Vec2(2, 1), Vec2(16, -8)},
        {"orthogonal", TMXOrientationOrtho, Vec2(3, 2), Vec2(24, 0), Vec2(0, 0), Vec2(0, 0)},
        {"isometric", TMXOrientationIso, Vec2(0, 0), Vec2(12, 16), Vec2(1, 0), Vec2(4, -4)},
        {"isometric", TMXOrientationIso, Vec2(3, 2), Vec2(16, -4), Vec2(0, 2), Vec2(-8, -8)},
        {"hexagonal", TMXOrientationHex, Vec2(1, 0), Vec2(6, 12), Vec2(0, 0), Vec2(0, 0)},
        {"hexagonal", TMXOrientationHex, Vec2(3, 1), Vec2(18, 4), Vec2(0, 0), Vec2(0, 0)},
        {"hexagonal", TMXOrientationHex, Vec2(2, 2), Vec2(12, 0), Vec2(0, 0), Vec2(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.orientation) + " " + std::to_string(int(c.tile.x)) + "," +
                     std::to_string(int(c.tile.y)));
        tmx::Map m = oneLayer(c.orientation, 4, 3, std::vector<uint32_t>(12, 1));
        m.layers[0].attributes = "x=\"" + std::to_string(int(c.layerOffsetInTiles.x)) + "\" y=\"" +
                                 std::to_string(int(c.layerOffsetInTiles.y)) + "\"";
        TMXTiledMap* map = fromXml(m);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->getMapOrientation(), c.map);
        TMXLayer* layer = map->getLayer("ground");
        EXPECT_EQ(layer->getLayerOrientation(), c.map);
        EXPECT_EQ(layer->getPositionAt(c.tile), c.expected);
        EXPECT_EQ(layer->getPosition(), c.expectedLayerPosition);
        EXPECT_EQ(layer->getContentSize(), Size(32, 24));
        EXPECT_EQ(map->getContentSize(), Size(32, 24));
    }
}

// The flip bits turn and mirror a tile as the map editor shows it: where the tile image's top-left
// corner lands. The sprite getTileAt gives for the tile writes back exactly the layer's quad.
TEST_F(TmxTest, FlippedAndTurnedTiles)
{
    enum Corner { TL, TR, BL, BR };
    struct Case {
        const char* name;
        uint32_t flags;
        Corner imageTopLeftAt;
    } cases[] = {
        {"none", 0, TL}, {"H", H, TR},      {"V", V, BL},      {"HV", H | V, BR},
        {"D", D, TL},    {"DH", D | H, TR}, {"DV", D | V, BL}, {"DHV", D | H | V, BR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A 3 x 1 map: the flipped tile in the middle, at (8, 0) to (16, 8).
        TMXTiledMap* map = fromXml(oneLayer("orthogonal", 3, 1, {2, 1 | c.flags, 3}));
        ASSERT_NE(map, nullptr);
        TMXLayer* layer = map->getLayer("ground");
        const V3F_C4B_T2F_Quad quad = quadAt(layer, 1);
        // The image's top-left is (u, v) = (0, 0) for GID 1 in a 32 x 32 image.
        const Vec2 expected[] = {Vec2(8, 8), Vec2(16, 8), Vec2(8, 0), Vec2(16, 0)};
        bool found = false;
        for (const V3F_C4B_T2F* v : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) {
            if (v->texCoords.u != 0.0f || v->texCoords.v != 0.0f) continue;
            found = true;
            EXPECT_NEAR(v->vertices.x, expected[c.imageTopLeftAt].x, 1e-4);
            EXPECT_NEAR(v->vertices.y, expected[c.imageTopLeftAt].y, 1e-4);
        }
        EXPECT_TRUE(found);

        Sprite* tile = layer->getTileAt(Vec2(1, 0));
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->getBatchNode(), layer);
        tile->setDirty(true);
        tile->updateTransform();
        const V3F_C4B_T2F_Quad fromSprite = quadAt(layer, 1);
        const V3F_C4B_T2F* a[] = {&quad.bl, &quad.br, &quad.tl, &quad.tr};
        const V3F_C4B_T2F* b[] = {&fromSprite.bl, &fromSprite.br, &fromSprite.tl, &fromSprite.tr};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(a[i]->vertices.x, b[i]->vertices.x, 1e-4) << "corner " << i;
            EXPECT_NEAR(a[i]->vertices.y, b[i]->vertices.y, 1e-4) << "corner " << i;
            EXPECT_FLOAT_EQ(a[i]->texCoords.u, b[i]->texCoords.u) << "corner " << i;
            EXPECT_FLOAT_EQ(a[i]->texCoords.v, b[i]->texCoords.v) << "corner " << i;
        }
    }
}

// Tiles are cut from the image past its margin and between its spacing; a tile offset shifts every
// tile drawn from the set (x right, y down as the editor counts it).
TEST_F(TmxTest, TilesetSpacingMarginAndOffset)
{
    tmx::writeTilesetPng(dir.path() + "spaced.png", 4, 4, 8, 8, 2, 1); // 40 x 40 pixels
    tmx::Map m = oneLayer("orthogonal", 2, 1, {1, 6});
    m.tilesets[0].image = "spaced.png";
    m.tilesets[0].spacing = 2;
    m.tilesets[0].margin = 1;
    m.tilesets[0].offsetX = 3;
    m.tilesets[0].offsetY = 2;
    TMXTiledMap* map = fromXml(m);
    ASSERT_NE(map, nullptr);
    TMXLayer* layer = map->getLayer("ground");
    TMXTilesetInfo* tileset = layer->getTileSet();
    ASSERT_NE(tileset, nullptr);
    EXPECT_EQ(tileset->_imageSize, Size(40, 40));
    const struct {
        uint32_t gid;
        Rect rect;
    } rects[] = {{1, Rect(1, 1, 8, 8)},  {2, Rect(11, 1, 8, 8)},      {4, Rect(31, 1, 8, 8)},
                 {5, Rect(1, 11, 8, 8)}, {6 | H, Rect(11, 11, 8, 8)}, {16, Rect(31, 31, 8, 8)}};
    for (const auto& r : rects) EXPECT_EQ(tileset->getRectForGID(r.gid), r.rect) << r.gid;
    EXPECT_EQ(tileset->getTileCount(), 16u);

    const V3F_C4B_T2F_Quad& second = quadAt(layer, 1);
    EXPECT_FLOAT_EQ(second.tl.texCoords.u, 11.0f / 40);
    EXPECT_FLOAT_EQ(second.tl.texCoords.v, 11.0f / 40);
    EXPECT_FLOAT_EQ(second.br.texCoords.u, 19.0f / 40);
    EXPECT_FLOAT_EQ(second.br.texCoords.v, 19.0f / 40);
    EXPECT_EQ(lowCorner(second), Vec2(8 + 3, 0 - 2));
}

// Changing a layer keeps its quads in tile order: a new tile goes between its neighbours, a
// changed one is redrawn in place, a removed one leaves. A tile's sprite moves, tints and leaves
// with its tile; the layer refuses other children.
TEST_F(TmxTest, EditingTiles)
{
    TMXTiledMap* map = fromXml(oneLayer("orthogonal", 3, 2, {1, 0, 3, 4, 5, 0}));
    ASSERT_NE(map, nullptr);
    TMXLayer* layer = map->getLayer("ground");
    TextureAtlas* atlas = layer->getTextureAtlas();
    ASSERT_EQ(atlas->getTotalQuads(), 4);

    layer->setTileGID(2, Vec2(1, 0));
    EXPECT_EQ(layer->getTileGIDAt(Vec2(1, 0)), 2u);
    ASSERT_EQ(atlas->getTotalQuads(), 5);
    EXPECT_EQ(lowCorner(quadAt(layer, 1)), Vec2(8, 8));
    EXPECT_EQ(lowCorner(quadAt(layer, 2)), Vec2(16, 8));

    // A tile's sprite follows its tile's quad through later inserts.
    Sprite* sprite = layer->getTileAt(Vec2(1, 1));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getAtlasIndex(), 4);
    EXPECT_EQ(layer->getTileAt(Vec2(1, 1)), sprite);
    EXPECT_EQ(layer->getTileAt(Vec2(2, 1)), nullptr);
    layer->setTileGID(7, Vec2(2, 1), TMXTileFlags(H));
    TMXTileFlags flags;
    EXPECT_EQ(layer->getTileGIDAt(Vec2(2, 1), &flags), 7u);
    EXPECT_EQ(uint32_t(flags), H);
    EXPECT_EQ(sprite->getAtlasIndex(), 4);
    layer->setTileGID(6, Vec2(0, 0));
    EXPECT_EQ(atlas->getTotalQuads(), 6);

    sprite->setPosition(Vec2(40, 50));
    sprite->setColor(Color3B(255, 0, 0));
    Director::getInstance()->mainLoop(1.0f / 60);
    layer->visit(Director::getInstance()->getRenderer(), Mat4::IDENTITY, 0);
    EXPECT_EQ(lowCorner(quadAt(layer, 4)), Vec2(40, 50));
    EXPECT_EQ(quadAt(layer, 4).tl.colors.g, 0);
    EXPECT_EQ(quadAt(layer, 4).tl.colors.r, 255);

    // Removing the sprite removes its tile.
    sprite->removeFromParent();
    EXPECT_EQ(layer->getTileGIDAt(Vec2(1, 1)), 0u);
    EXPECT_EQ(atlas->getTotalQuads(), 5);
    layer->removeTileAt(Vec2(0, 0));
    layer->setTileGID(0, Vec2(2, 0));
    EXPECT_EQ(atlas->getTotalQuads(), 3);
    EXPECT_EQ(lowCorner(quadAt(layer, 0)), Vec2(8, 8));
    EXPECT_EQ(lowCorner(quadAt(layer, 2)), Vec2(16, 0));

    layer->addChild(Sprite::create("tiles.png"));
    EXPECT_EQ(layer->getChildrenCount(), 0);
    EXPECT_TRUE(logContains("children cannot be added"));

    // Outside the layer, or after the map is released: a log line, nothing changed.
    logs.clear();
    EXPECT_EQ(layer->getTileGIDAt(Vec2(3, 0)), 0u);
    layer->setTileGID(1, Vec2(-1, 0));
    EXPECT_EQ(layer->getTileAt(Vec2(0, 2)), nullptr);
    EXPECT_EQ(logs.lines().size(), 3u) << log();
    layer->releaseMap();
    EXPECT_EQ(layer->getTileGIDAt(Vec2(1, 0)), 0u);
    layer->setTileGID(1, Vec2(1, 0));
    EXPECT_TRUE(logContains("released its map"));
    EXPECT_EQ(atlas->getTotalQuads(), 3);
}

// A coordinate between whole tiles names the tile x + y * width (cut to a whole number), as
// scripts that pass unrounded positions expect; one that would land past the last tile is refused.
TEST_F(TmxTest, CoordinatesBetweenTiles)
{
    TMXTiledMap* map = fromXml(oneLayer("orthogonal", 3, 2, {1, 2, 3, 4, 5, 6}));
    ASSERT_NE(map, nullptr);
    TMXLayer* layer = map->getLayer("ground");
    EXPECT_EQ(layer->getTileGIDAt(Vec2(1.5f, 0.5f)), 4u);
    layer->setTileGID(9, Vec2(1.5f, 0.5f));
    EXPECT_EQ(layer->getTileGIDAt(Vec2(0, 1)), 9u);
    EXPECT_EQ(lowCorner(layer->getTextureAtlas()->getQuads()[3]), Vec2(0, 0));
    logs.clear();
    layer->setTileGID(9, Vec2(2.9f, 1.9f));
    layer->removeTileAt(Vec2(2.5f, 1.5f));
    EXPECT_EQ(layer->getTileAt(Vec2(2.9f, 1.9f)), nullptr);
    EXPECT_EQ(logs.lines().size(), 3u) << log();
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 6);
}

// "cc_vertexz" gives every tile one depth, or with "automatic" a depth from its place (and
// pixels of alpha up to "cc_alpha_func" left out).
TEST_F(TmxTest, VertexZFromLayerProperties)
{
    struct Case {
        const char* orientation;
        const char* vertexZ;
        Vec2 tile;
        float z;
    } cases[] = {
        {"orthogonal", "-5", Vec2(1, 1), -5},        {"orthogonal", "automatic", Vec2(1, 1), -(2 - 1)},
        {"orthogonal", "automatic", Vec2(2, 0), -2}, {"isometric", "automatic", Vec2(2, 1), -(3 + 2 - 3)},
        {"isometric", "automatic", Vec2(0, 0), -5},  {"hexagonal", "automatic", Vec2(1, 1), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.orientation) + " " + c.vertexZ);
        tmx::Map m = oneLayer(c.orientation, 3, 2, {1, 2, 3, 4, 5, 6});
        m.layers[0].properties = {{"cc_vertexz", c.vertexZ}, {"cc_alpha_func", "0.5"}};
        TMXTiledMap* map = fromXml(m);
        ASSERT_NE(map, nullptr);
        TMXLayer* layer = map->getLayer("ground");
        const V3F_C4B_T2F_Quad& q = quadAt(layer, ssize_t(c.tile.y * 3 + c.tile.x));
        EXPECT_EQ(q.bl.vertices.z, c.z);
        EXPECT_EQ(q.tr.vertices.z, c.z);
        EXPECT_EQ(layer->getTileAt(c.tile)->getPositionZ(), c.z);
        EXPECT_EQ(layer->getProperty("cc_vertexz").asString(), c.vertexZ);
        const bool automatic = std::string(c.vertexZ) == "automatic";
        EXPECT_EQ(layer->getGLProgramStateWithValues() != nullptr, automatic);
    }
}

} // namespace

// A layer of more tiles than a particle system has particles still draws from one atlas: the
// atlas's bound is the largest layer's.
TEST_F(TmxTest, ALargeLayerHoldsEveryTileInItsAtlas)
{
    const int side = 400; // 160,000 tiles
    TMXTiledMap* map = fromXml(oneLayer("orthogonal", side, side, std::vector<uint32_t>(size_t(side) * side, 3)));
    ASSERT_NE(map, nullptr) << log();
    TMXLayer* layer = map->getLayer("ground");
    ASSERT_NE(layer, nullptr) << log();
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), ssize_t(side) * side);
    EXPECT_EQ(layer->getTileGIDAt(Vec2(side - 1, side - 1)), 3u);
    EXPECT_FALSE(logContains("invalid")) << log();
}
