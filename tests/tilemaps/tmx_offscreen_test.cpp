// Tile maps drawn offscreen on the start-up's screen (a 1280 x 768 design whose visible 960 x 640
// lie at (160, 64)): a picture of an orthogonal, an isometric and a hexagonal map with flipped
// and turned tiles, a tile sprite moved and tinted, checked pixel by pixel; and the draw calls of
// a large map.
#include <string>
#include <vector>

#include "captured_pixels.h"
#include "offscreen_director.h"
#include "temp_folder.h"
#include "tmx_maker.h"

using namespace cocos2d;

namespace {

const Rect kVisible(160, 64, 960, 640);
const int kWidth = 960, kHeight = 640;
const uint32_t H = tmx::kFlipHorizontal, V = tmx::kFlipVertical, D = tmx::kFlipDiagonal;

class TmxOffscreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = makeOffscreenDirector("tilemaps", kWidth, kHeight);
        ASSERT_NE(view, nullptr) << "SDL's offscreen driver gave no GL context";
        view->setDesignResolutionSize(Size(1280, 768), kVisible);
        FileUtils::setResourceRoot(dir.path());
        tmx::writeTilesetPng(dir.path() + "tiles.png", 4, 4, 8, 8);
        tmx::writeTilesetPng(dir.path() + "iso.png", 4, 4, 16, 8, 0, 0, 4);
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->mainLoop(1.0f / 60);
    }
    void TearDown() override
    {
        Director::destroyInstance();
        TextureCache::getInstance()->removeAllTextures();
    }

    TMXTiledMap* makeMap(const std::string& orientation, int w, int h, int tw, int th, const std::string& image,
                         const std::vector<std::vector<uint32_t>>& layers)
    {
        tmx::Map m;
        m.orientation = orientation;
        m.width = w;
        m.height = h;
        m.tileWidth = tw;
        m.tileHeight = th;
        tmx::Tileset t;
        t.image = image;
        t.tileWidth = tw;
        t.tileHeight = th;
        m.tilesets.push_back(t);
        for (size_t i = 0; i < layers.size(); ++i) {
            tmx::Layer l;
            l.name = "layer" + std::to_string(i);
            l.width = w;
            l.height = h;
            l.gids = layers[i];
            l.encoding = i % 2 ? tmx::Encoding::Gzip : tmx::Encoding::Zlib;
            m.layers.push_back(l);
        }
        return TMXTiledMap::createWithXML(tmx::toXml(m), dir.folder());
    }

    std::vector<unsigned char> frame()
    {
        view->captureNextFrame();
        Director::getInstance()->mainLoop(1.0f / 60);
        return view->getCapturedPixels();
    }
    ssize_t drawCalls() const { return Director::getInstance()->getRenderer()->getDrawnBatches(); }

    // The colour at a point of the design, as a player sees it (the captured rows run from the
    // frame's top, as the design's y does from its bottom).
    ::testing::AssertionResult colourAt(const std::vector<unsigned char>& px, Vec2 design, const Color3B& c)
    {
        return captured::pixelNear(px, kWidth, kHeight, design.x - kVisible.origin.x, design.y - kVisible.origin.y, c.r,
                                   c.g, c.b, 2);
    }

    TempFolder dir;
    GLViewSDL* view = nullptr;
    Scene* scene = nullptr;
};

TEST_F(TmxOffscreenTest, ThreeOrientationsPicture)
{
    // Orthogonal, 6 x 4 tiles of 8 points shown 5 times larger: the first row shows GID 1 plain and
    // in every flip, the rest plain tiles 2 to 16.
    std::vector<uint32_t> ortho = {1, 1 | H, 1 | V, 1 | H | V, 1 | D, 1 | D | H};
    for (uint32_t g = 2; ortho.size() < 24; ++g) ortho.push_back(g > 16 ? 0 : g);
    TMXTiledMap* flat = makeMap("orthogonal", 6, 4, 8, 8, "tiles.png", {ortho});
    ASSERT_NE(flat, nullptr);
    flat->setScale(5);
    flat->setPosition(Vec2(200, 480));
    scene->addChild(flat);
    // A tile sprite (GID 16, on the last row) moved and tinted red.
    Sprite* moved = flat->getLayer("layer0")->getTileAt(Vec2(2, 3));
    ASSERT_NE(moved, nullptr);
    moved->setPosition(moved->getPosition() + Vec2(16, -12));
    moved->setColor(Color3B::RED);

    // Isometric, 4 x 4 tiles of 16 x 8, two layers (the second: one tile on top).
    std::vector<uint32_t> iso(16);
    for (size_t i = 0; i < iso.size(); ++i) iso[i] = uint32_t(i % 4 + 1);
    std::vector<uint32_t> top(16, 0);
    top[5] = 16;
    TMXTiledMap* diamond = makeMap("isometric", 4, 4, 16, 8, "iso.png", {iso, top});
    ASSERT_NE(diamond, nullptr);
    diamond->setScale(5);
    diamond->setPosition(Vec2(560, 440));
    scene->addChild(diamond);

    // Hexagonal, 5 x 3 tiles of 8: odd columns half a tile lower.
    std::vector<uint32_t> hex(15);
    for (size_t i = 0; i < hex.size(); ++i) hex[i] = uint32_t(5 + i % 5);
    TMXTiledMap* honeycomb = makeMap("hexagonal", 5, 3, 8, 8, "tiles.png", {hex});
    ASSERT_NE(honeycomb, nullptr);
    honeycomb->setScale(5);
    honeycomb->setPosition(Vec2(220, 120));
    scene->addChild(honeycomb);

    const std::vector<unsigned char> px = frame();
    captured::saveScreenshot(px, kWidth, kHeight, "tilemaps_three_orientations.png");

    // Orthogonal: tile (x, 0) spans x 200 + 40x .. +40, y 600 .. 640; its white mark (2 of 8
    // points) lies where the flips put the image's top-left.
    const Color3B first = tmx::tileColour(0);
    const struct {
        int column;
        Vec2 markFromTileBottomLeft;
    } marks[] = {{0, Vec2(4, 36)}, {1, Vec2(36, 36)}, {2, Vec2(4, 4)},
                 {3, Vec2(36, 4)}, {4, Vec2(4, 36)},  {5, Vec2(36, 36)}};
    for (const auto& m : marks) {
        const Vec2 tile(200 + 40 * m.column, 600);
        EXPECT_TRUE(colourAt(px, tile + m.markFromTileBottomLeft, Color3B::WHITE)) << "column " << m.column;
        EXPECT_TRUE(colourAt(px, tile + Vec2(20, 20), first)) << "column " << m.column;
    }
    // Row 2, column 1 is GID 2 + 6 + 1 = tile id 8.
    EXPECT_TRUE(colourAt(px, Vec2(200 + 40 + 20, 480 + 40 + 20), tmx::tileColour(8)));
    // The moved tile left its place (80 .. 120, 0 .. 40 of the map) empty, and is drawn red
    // 80 points right and 60 down.
    EXPECT_TRUE(colourAt(px, Vec2(200 + 80 + 20, 480 + 20), Color3B::BLACK));
    const Color3B last = tmx::tileColour(15);
    EXPECT_TRUE(colourAt(px, Vec2(200 + 80 + 80 + 20, 480 - 60 + 20), Color3B(last.r, 0, 0)));
    // The tiles next to it stay.
    EXPECT_TRUE(colourAt(px, Vec2(200 + 40 + 20, 480 + 20), tmx::tileColour(14)));

    // Isometric: tile (0, 0) lies at (24 .. 40, 24 .. 32) of the map, partly under tiles drawn
    // after it; (34, 30) shows only it.
    EXPECT_TRUE(colourAt(px, Vec2(560 + 5 * 34, 440 + 5 * 30), tmx::tileColour(0)));
    // The second layer's tile (1, 1), at (24 .. 40, 16 .. 24), covers the first layer's.
    EXPECT_TRUE(colourAt(px, Vec2(560 + 5 * 32, 440 + 5 * 20), tmx::tileColour(15)));

    // Hexagonal: column 1 sits 20 points (half a tile) lower than column 0.
    EXPECT_TRUE(colourAt(px, Vec2(220 + 20, 120 + 80 + 30), tmx::tileColour(4)));
    EXPECT_TRUE(colourAt(px, Vec2(220 + 30 + 20, 120 + 80 - 20 + 30), tmx::tileColour(5)));
}

// A layer of one tile set draws in one call, however many tiles it has, and moving the map
// rewrites no tile.
TEST_F(TmxOffscreenTest, LargeMapDrawCalls)
{
    std::vector<uint32_t> full(100 * 100);
    for (size_t i = 0; i < full.size(); ++i) full[i] = uint32_t(i % 16 + 1);
    std::vector<uint32_t> sparse(100 * 100, 0);
    for (size_t i = 0; i < sparse.size(); i += 7) sparse[i] = 3;
    TMXTiledMap* map = makeMap("orthogonal", 100, 100, 8, 8, "tiles.png", {full});
    ASSERT_NE(map, nullptr);
    scene->addChild(map);
    frame();
    EXPECT_EQ(drawCalls(), 1);

    TMXLayer* layer = map->getLayer("layer0");
    const std::vector<V3F_C4B_T2F_Quad> before(layer->getTextureAtlas()->getQuads(),
                                               layer->getTextureAtlas()->getQuads() + 10000);
    map->setPosition(Vec2(170, 80));
    frame();
    EXPECT_EQ(drawCalls(), 1);
    EXPECT_EQ(memcmp(before.data(), layer->getTextureAtlas()->getQuads(), before.size() * sizeof(V3F_C4B_T2F_Quad)), 0);

    // Two layers of another map over it, with a text between: one call per layer at most.
    TMXTiledMap* second = makeMap("orthogonal", 100, 100, 8, 8, "tiles.png", {sparse, full});
    ASSERT_NE(second, nullptr);
    scene->addChild(second);
    frame();
    EXPECT_LE(drawCalls(), 3);
    EXPECT_GE(drawCalls(), 1);
}

} // namespace
