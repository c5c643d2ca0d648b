// What one loaded tile map layer holds in memory, per tile: a square orthogonal layer of side x
// side tiles, every place filled, read from base64 zlib data (the form map editors write).
// - loaded: the map made without a display (the layer's GIDs, its atlas of quads and the atlas
//   index); what the map holds after the parse, the text and the parser's state gone.
// - drawn: the same map drawn once in an offscreen GL context (Mesa's software renderer); the
//   renderer keeps the vertices of the frame's batches for the next frame, so this is what a
//   shown map costs.
// Counters: bytes_per_tile (the heap held, over the layer's tiles) and held_MB. The time is that
// of loading (and drawing) the map, for scale only. Run with --benchmark_repetitions=N; the
// README's figures are medians.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <zlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../../tests/support/offscreen_director.h"
#include "cocos2d.h"
#include "tile_set_folder.h"

using namespace cocos2d;

namespace {

const std::string& resources() { return tileSetFolder(); }

std::string base64(const std::string& in)
{
    static const char* const kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        const uint32_t n = uint32_t(uint8_t(in[i])) << 16 | uint32_t(uint8_t(in[i + 1])) << 8 | uint8_t(in[i + 2]);
        for (int s = 18; s >= 0; s -= 6) out += kAlphabet[(n >> s) & 63];
    }
    if (i < in.size()) {
        uint32_t n = uint32_t(uint8_t(in[i])) << 16;
        if (i + 1 < in.size()) n |= uint32_t(uint8_t(in[i + 1])) << 8;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < in.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// A side x side map of one layer whose every tile is one of the 16.
std::string mapXml(int side)
{
    std::string gids;
    for (int i = 0; i < side * side; ++i) {
        const uint32_t gid = uint32_t(i % 16 + 1);
        for (int b = 0; b < 4; ++b) gids += char((gid >> (8 * b)) & 0xFF);
    }
    uLongf size = compressBound(uLong(gids.size()));
    std::string zipped(size, '\0');
    compress2(reinterpret_cast<Bytef*>(&zipped[0]), &size, reinterpret_cast<const Bytef*>(gids.data()),
              uLong(gids.size()), 6);
    zipped.resize(size);
    const std::string n = std::to_string(side);
    return "<map version=\"1.0\" orientation=\"orthogonal\" width=\"" + n + "\" height=\"" + n +
           "\" tilewidth=\"8\" tileheight=\"8\"><tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" "
           "tileheight=\"8\"><image source=\"tiles.png\"/></tileset><layer name=\"ground\" width=\"" +
           n + "\" height=\"" + n + "\"><data encoding=\"base64\" compression=\"zlib\">" + base64(zipped) +
           "</data></layer></map>";
}

size_t heapInUse()
{
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void BM_LayerMemory(benchmark::State& state)
{
    const int side = int(state.range(0));
    const bool drawn = state.range(1) != 0;
    const std::string xml = mapXml(side);
    double held = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Director::destroyInstance();
        TextureCache::getInstance()->removeAllTextures();
        auto* director = Director::getInstance();
        GLView* view = nullptr;
        if (drawn) {
            view = makeOffscreenDirector("tilemap_memory_bench", 960, 640);
            if (!view) {
                state.SkipWithError("no offscreen GL context");
                return;
            }
        } else {
            director->setTextureCache(TextureCache::getInstance());
            director->setOpenGLView(GLView::createNull("tilemap_memory_bench", Size(960, 640)));
        }
        auto* scene = Scene::create();
        director->runWithScene(scene);
        director->mainLoop(1.0f / 60);
        // The tile set's texture is loaded before counting: it is not the layer's.
        TextureCache::getInstance()->addImage(resources() + "/tiles.png");
        malloc_trim(0);
        const size_t before = heapInUse();
        state.ResumeTiming();
        {
            AutoreleasePool pool;
            TMXTiledMap* map = TMXTiledMap::createWithXML(xml, resources());
            if (!map) {
                state.SkipWithError("the map was not read");
                return;
            }
            scene->addChild(map);
        }
        if (drawn) director->mainLoop(1.0f / 60);
        state.PauseTiming();
        held = double(heapInUse()) - double(before);
        Director::destroyInstance();
        TextureCache::getInstance()->removeAllTextures();
        state.ResumeTiming();
    }
    const double tiles = double(side) * double(side);
    state.counters["bytes_per_tile"] = held / tiles;
    state.counters["held_MB"] = held / (1024.0 * 1024.0);
}
BENCHMARK(BM_LayerMemory)
    ->ArgNames({"side", "drawn"})
    ->Args({256, 0})
    ->Args({1024, 0})
    ->Args({2048, 0})
    ->Args({256, 1})
    ->Args({1024, 1})
    ->Args({2048, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
