// What a tile map costs a frame, and what moving it costs. The map is 100 x 100 orthogonal tiles
// of 8 points from one tile set (every place filled), in one or two layers.
// - BM_MapFrame: frames in an offscreen GL context (Mesa's software renderer) at the start-up's
//   screen (a 1280 x 768 design, the visible 960 x 640 at (160, 64)); the map still or moved by a
//   point every frame. One iteration is one frame with the GL work finished; cpu_time is the main
//   thread's. Counters: draw_calls of the last frame.
// - BM_MoveAndVisit: no display; each iteration moves the node by a point and visits it: an empty
//   node (map_side 0), or a map of one layer of 10 x 10 or 100 x 100 tiles (its tiles are not
//   rewritten, so the cost does not grow with them).
// Run with --benchmark_repetitions=N; the README's figures are medians.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../../tests/support/offscreen_director.h"
#include "cocos2d.h"
#include "tile_set_folder.h"

using namespace cocos2d;

namespace {

const std::string& resources() { return tileSetFolder(); }

// A side x side map of `layers` full layers.
std::string mapXml(int layers, int side = 100)
{
    const std::string n = std::to_string(side);
    std::string xml = "<map version=\"1.0\" orientation=\"orthogonal\" width=\"" + n + "\" height=\"" + n +
                      "\" tilewidth=\"8\" tileheight=\"8\"><tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" "
                      "tileheight=\"8\"><image source=\"tiles.png\"/></tileset>";
    for (int l = 0; l < layers; ++l) {
        xml += "<layer name=\"l" + std::to_string(l) + "\" width=\"" + n + "\" height=\"" + n + "\"><data>";
        for (int i = 0; i < side * side; ++i) xml += "<tile gid=\"" + std::to_string((i + l) % 16 + 1) + "\"/>";
        xml += "</data></layer>";
    }
    return xml + "</map>";
}

void BM_MapFrame(benchmark::State& state)
{
    const bool moving = state.range(0) != 0;
    const int layers = int(state.range(1));
    auto* view = makeOffscreenDirector("tilemap_bench", 960, 640);
    if (!view) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    auto* director = Director::getInstance();
    view->setDesignResolutionSize(Size(1280, 768), Rect(160, 64, 960, 640));
    auto* scene = Scene::create();
    TMXTiledMap* map = TMXTiledMap::createWithXML(mapXml(layers), resources());
    if (!map) {
        state.SkipWithError("the map was not read");
        return;
    }
    map->setPosition(Vec2(160, 0));
    scene->addChild(map);
    director->runWithScene(scene);
    for (int i = 0; i < 3; ++i) director->mainLoop(1.0f / 60);
    glFinish();
    float x = 160;
    for (auto _ : state) {
        if (moving) map->setPosition(Vec2(x = x > 200 ? 160 : x + 1, 0));
        director->mainLoop(1.0f / 60);
        glFinish();
    }
    state.counters["draw_calls"] = double(director->getRenderer()->getDrawnBatches());
    Director::destroyInstance();
    TextureCache::getInstance()->removeAllTextures();
}
BENCHMARK(BM_MapFrame)
    ->ArgNames({"moving", "layers"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 2})
    ->Args({1, 2})
    ->Unit(benchmark::kMillisecond);

void BM_MoveAndVisit(benchmark::State& state)
{
    const int side = int(state.range(0));
    Director::destroyInstance();
    auto* director = Director::getInstance();
    director->setTextureCache(TextureCache::getInstance());
    director->setOpenGLView(GLView::createNull("tilemap_bench", Size(960, 640)));
    Node* node = side ? static_cast<Node*>(TMXTiledMap::createWithXML(mapXml(1, side), resources())) : Node::create();
    if (!node) {
        state.SkipWithError("the map was not read");
        return;
    }
    node->retain();
    Renderer* renderer = director->getRenderer();
    float x = 0;
    for (auto _ : state) {
        node->setPosition(Vec2(x = x > 100 ? 0 : x + 1, 0));
        node->visit(renderer, Mat4::IDENTITY, 0);
        benchmark::DoNotOptimize(node->getNodeToParentTransform());
    }
    node->release();
    Director::destroyInstance();
    TextureCache::getInstance()->removeAllTextures();
}
BENCHMARK(BM_MoveAndVisit)->ArgNames({"map_side"})->Arg(0)->Arg(10)->Arg(100);

} // namespace
