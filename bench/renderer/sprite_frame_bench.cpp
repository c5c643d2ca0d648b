// Frames of many sprites in an offscreen GL context (Mesa's software renderer), at the start-up's
// screen: a 1280 x 768 design with the visible 960 x 640 at (160, 64). The sprites are 4 x 4
// points; sprite i shows texture i % textures, so textures alternate from one sprite to the next.
// - overlap 0: the sprites tile the visible area side by side, none covers another;
// - overlap 1: each sprite is drawn 3 times its size, covering its neighbours;
// - overlap 2: every sprite lies outside the visible area.
// Nothing moves between frames. One iteration is one frame with the GL work finished (glFinish), so
// frames never pile up in the driver; cpu_time is the main thread's CPU per frame (llvmpipe
// rasterises on threads of its own). Counter draw_calls: the last frame's draw calls.
// Run with --benchmark_repetitions=N; the README's figures are medians.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "platform/CCGLViewSDL.h"

using namespace cocos2d;

namespace {

const int kColumns = 240;  // 960 / 4
const int kRows = 160;     // 640 / 4

Texture2D* solidTexture(int index)
{
    const std::string key = "/sprite_frame_bench_" + std::to_string(index);
    if (Texture2D* t = TextureCache::getInstance()->getTextureForKey(key)) return t;
    std::vector<unsigned char> rgba(4 * 4 * 4);
    for (size_t p = 0; p < rgba.size(); p += 4) {
        rgba[p] = static_cast<unsigned char>(40 + index * 97 % 200);
        rgba[p + 1] = static_cast<unsigned char>(40 + index * 53 % 200);
        rgba[p + 2] = static_cast<unsigned char>(40 + index * 31 % 200);
        rgba[p + 3] = 255;
    }
    auto* image = new Image();
    Texture2D* t = nullptr;
    if (image->initWithRawData(rgba.data(), static_cast<ssize_t>(rgba.size()), 4, 4, 8, false))
        t = TextureCache::getInstance()->addImage(image, key);
    image->release();
    return t;
}

void runFrames(benchmark::State& state)
{
    const int sprites = static_cast<int>(state.range(0));
    const int textures = static_cast<int>(state.range(1));
    const int overlap = static_cast<int>(state.range(2));

    Director::destroyInstance();
    auto* director = Director::getInstance();
    director->setTextureCache(TextureCache::getInstance());
    auto* view = GLViewSDL::create(DisplayMode::OFFSCREEN, "sprite_frame_bench", Rect(0, 0, 960, 640));
    if (!view) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    director->setOpenGLView(view);
    view->setDesignResolutionSize(Size(1280, 768), Rect(160, 64, 960, 640));
    auto* scene = Scene::create();
    for (int i = 0; i < sprites; ++i) {
        Sprite* sprite = Sprite::createWithTexture(solidTexture(i % textures));
        const int slot = i % (kColumns * kRows);
        float x = 160 + 2 + 4 * (slot % kColumns);
        float y = 64 + 2 + 4 * (slot / kColumns);
        if (overlap == 1) sprite->setScale(3.0f);
        if (overlap == 2) x -= 1000;
        sprite->setPosition(Vec2(x, y));
        scene->addChild(sprite);
    }
    director->runWithScene(scene);
    for (int i = 0; i < 3; ++i) director->mainLoop(1.0f / 60);
    glFinish();

    for (auto _ : state) {
        director->mainLoop(1.0f / 60);
        glFinish();
    }
    state.counters["draw_calls"] = static_cast<double>(director->getRenderer()->getDrawnBatches());
    state.SetItemsProcessed(state.iterations() * sprites);
    Director::destroyInstance();
    TextureCache::getInstance()->removeAllTextures();
}

void spriteCases(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"sprites", "textures", "overlap"});
    for (int overlap : {0, 1})
        for (int textures : {1, 50})
            for (int sprites : {1000, 5000, 8000, 16000, 32000}) b->Args({sprites, textures, overlap});
    b->Args({5000, 1, 2});
    b->Args({5000, 50, 2});
}

}  // namespace

static void BM_SpriteFrame(benchmark::State& state) { runFrames(state); }
BENCHMARK(BM_SpriteFrame)->Apply(spriteCases)->Unit(benchmark::kMillisecond);
