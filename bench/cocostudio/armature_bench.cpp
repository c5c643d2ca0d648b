// 64 armatures of 8 bones, all playing, drawn each frame: in an offscreen GL context (frame time
// and draw calls) and headless (the animation and bone updates alone).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ftw.h>
#include <string>

#include "armature_writer.h"
#include "cocos2d.h"
#include "cocostudio/CocoStudio.h"

using namespace cocos2d;
using namespace cocostudio;

namespace {

// Builds a temporary folder holding a generated "hero" armature, starts a fresh director on an
// offscreen or null view, and fills a running scene with 64 playing armatures; the destructor
// undoes all of this.
struct Fixture {
    std::string root;
    GLView* view = nullptr;
    Scene* scene = nullptr;

    explicit Fixture(bool offscreen)
    {
        char pattern[] = "/tmp/tulsk_armature_bench_XXXXXX";
        root = std::string(mkdtemp(pattern)) + "/";
        armature_gen::Options options;
        options.name = "hero";
        std::string error;
        if (!armature_gen::writeArmature(root, options, &error)) std::abort();

        Director::destroyInstance();
        auto* director = Director::getInstance();
        director->setTextureCache(TextureCache::getInstance());
        if (offscreen) view = GLViewSDL::create(DisplayMode::OFFSCREEN, "bench", Rect(0, 0, 960, 640));
        // When the offscreen view cannot be created, the null view takes its place, so the
        // offscreen benchmark then measures the headless path.
        if (!view) view = GLView::createNull("bench", Size(960, 640));
        director->setOpenGLView(view);
        view->setDesignResolutionSize(960, 640, ResolutionPolicy::EXACT_FIT);
        FileUtils::setResourceRoot(root);
        // Paths cached under an earlier resource root are dropped, so "hero.ExportJson" resolves
        // inside this fixture's folder.
        FileUtils::getInstance()->purgeCachedEntries();
        scene = Scene::create();
        director->runWithScene(scene);
        director->mainLoop(1.0f / 60);
        // Two frames run before any armature exists; as in the engine's other benches, the first
        // frame sees no elapsed time.
        director->mainLoop(1.0f / 60);

        ArmatureDataManager::getInstance()->addArmatureFileInfo("hero.ExportJson");
        const char* movements[] = {"idle1", "run1", "win1", "vertigo1"};
        for (int i = 0; i < 64; ++i) {
            Armature* armature = Armature::create("hero");
            // A grid of 16 columns 56 apart and 4 rows 150 apart: i = 17 sits at (116, 210), and i
            // = 63 at (900, 510) inside the 960x640 design size.
            armature->setPosition(Vec2(60 + (i % 16) * 56, 60 + (i / 16) * 150));
            // Movements cycle in fours, so i = 5 plays "run1".
            armature->getAnimation()->play(movements[i % 4]);
            scene->addChild(armature);
        }
    }

    ~Fixture()
    {
        // The caches are emptied so the next fixture loads its textures and sprite frames anew.
        ArmatureDataManager::destroyInstance();
        Director::destroyInstance();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        nftw(root.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 8,
             FTW_DEPTH | FTW_PHYS);
    }
};

void runFrames(benchmark::State& state, bool offscreen)
{
    Fixture fixture(offscreen);
    auto* director = Director::getInstance();
    // Each iteration is one frame of 1/60 s.
    for (auto _ : state) director->mainLoop(1.0f / 60);
    // The draw calls of the last frame only.
    state.counters["draw_calls"] = double(director->getRenderer()->getDrawnBatches());
    // Fixed figures matching the fixture, not counted from the scene.
    state.counters["armatures"] = 64;
    state.counters["bones"] = 64 * 8;
}

} // namespace

// Headless first: once a GL context exists in the process, the renderer would use it.
static void BM_SixtyFourArmaturesHeadless(benchmark::State& state) { runFrames(state, false); }
BENCHMARK(BM_SixtyFourArmaturesHeadless)->Unit(benchmark::kMicrosecond);

static void BM_SixtyFourArmaturesOffscreen(benchmark::State& state) { runFrames(state, true); }
BENCHMARK(BM_SixtyFourArmaturesOffscreen)->Unit(benchmark::kMicrosecond);
