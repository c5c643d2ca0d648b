// The battle scene drawing a dense 64-unit battle on its stage, in an offscreen GL context (Mesa's
// software renderer) and headless. One iteration is one frame of 1/60 s: the battle's ticks, the
// unit sprites' animations and actions, the HUD, and (offscreen) the drawing with the GL work
// finished (glFinish), so the time is the whole frame's.
// Counters: fps (frames per wall-clock second), draw_calls (per frame, the last frame measured),
// textures (distinct textures of the sprites on screen, each label counting as one, since a label
// draws its own rasterised text), units (sprites on the playground); offscreen also the frame's
// parts in ms, medians over the frames: update_ms (scheduler: battle, actions, animations),
// visit_submit_ms (visiting the scene and handing the commands to GL), raster_ms (the GL work
// left after that, until glFinish returns), frame_p99_ms (the 99th percentile of whole frames),
// and llvmpipe_threads (LP_NUM_THREADS, else the processor count llvmpipe uses by default).
// Run with --benchmark_repetitions=N; the README's figures are medians.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ftw.h>
#include <thread>
#include <vector>
#include <set>
#include <string>
#include <unistd.h>

#include "armature_writer.h"
#include "cocos2d.h"
#include "cocostudio/CocoStudio.h"
#include "demo_art.h"
#include "FileUtilsAppleWithArchives.h"

#include "battlescene/Battlefield.h"
#include "battlescene/BattlefieldPlayground.h"
#include "battlescene/PresentationHooks.h"
#include "demo_battle.h"
#include "../../tests/support/battle_stage.h"

using namespace cocos2d;

namespace {

// Frames before measuring: the battle starts and the armies meet.
const int kWarmUpFrames = 300;
// Frames measured: well inside the battle's 120 s, which its units outlast.
const int kMeasuredFrames = 1200;

void writeFile(const std::string& path, const std::string& bytes)
{
    armature_gen::makeFolders(path.substr(0, path.rfind('/')));
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

struct Fixture {
    std::string root;
    Battlefield* layer = nullptr;

    explicit Fixture(bool offscreen)
    {
        char pattern[] = "/tmp/tulsk_battle_scene_bench_XXXXXX";
        root = std::string(mkdtemp(pattern)) + "/";
        std::string error;
        if (!armature_gen::writeDemoArt(root + "res", &error)) std::abort();
        writeFile(root + "res/battlefield/story/bg30001.json", kBattleStage);
        armature_gen::makeFolders(root + "res/30001");
        if (!armature_gen::writeImage(root + "res/30001/30001.jpg", 1136, 768, 92, 112, 70, &error)) std::abort();
        std::string font = FontFreeType::findSystemFontFile("WenQuanYi Micro Hei");
        if (font.empty()) font = FontFreeType::findSystemFontFile("DejaVu Sans");
        armature_gen::makeFolders(root + "res/fonts");
        for (const char* name : {"res/fonts/default.ttf", "res/fonts/hei.ttf", "res/fonts/debussy.ttf"})
            if (symlink(font.c_str(), (root + name).c_str()) != 0) std::abort();

        Director::destroyInstance();
        auto* director = Director::getInstance();
        director->setTextureCache(TextureCache::getInstance());
        GLView* view = nullptr;
        if (offscreen) view = GLViewSDL::create(DisplayMode::OFFSCREEN, "bench", Rect(0, 0, 960, 640));
        if (!view) view = GLView::createNull("bench", Size(960, 640));
        director->setOpenGLView(view);
        view->setDesignResolutionSize(Size(1280, 768), Rect(160, 64, 960, 640));
        FileUtils::destroyInstance();
        FileUtilsAppleWithArchives::install();
        FileUtils::setResourceRoot(root);
        FileUtils::setWritableRoot(root + "writable");
        FileUtils::getInstance()->addSearchPath("res");
        FileUtils::getInstance()->addSearchPath(TULSK_BATTLE_DATA);

        battlescene_install_hooks();
        battlerun::Bytes setup = demo_battle::setup(64, 20240611u, 9001, 40);
        if (setup.empty()) std::abort();
        director->runWithScene(Scene::create());
        director->mainLoop(1.0f / 60);
        Scene* scene = Battlefield::sceneWithData(reinterpret_cast<const char*>(setup.data()), setup.size());
        layer = static_cast<Battlefield*>(scene->getChildByTag(Battlefield::TAG));
        director->pushScene(scene);
        for (int i = 0; i < kWarmUpFrames; ++i) director->mainLoop(1.0f / 60);
    }

    ~Fixture()
    {
        releaseBattleScene();
        nftw(root.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 8,
             FTW_DEPTH | FTW_PHYS | FTW_ACTIONRETVAL);
    }
};

// Distinct textures drawn: sprites (skins of armatures included) by texture, labels one each.
void countTextures(Node* node, std::set<Texture2D*>& textures, int& labels)
{
    if (!node->isVisible()) return;
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        if (sprite->getTexture() && sprite->getDisplayedOpacity() > 0) textures.insert(sprite->getTexture());
    } else if (auto* label = dynamic_cast<Label*>(node)) {
        if (!label->getString().empty()) ++labels;
    }
    for (Node* child : node->getChildren()) countTextures(child, textures, labels);
}

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty()) return 0.0;
    auto at = v.begin() + std::ptrdiff_t(std::min(v.size() - 1, size_t(p * double(v.size()))));
    std::nth_element(v.begin(), at, v.end());
    return *at;
}

void runFrames(benchmark::State& state, bool offscreen)
{
    Fixture fixture(offscreen);
    auto* director = Director::getInstance();
    // The moments inside a frame, from the director's own events.
    Clock::time_point afterUpdate, afterDraw;
    auto* dispatcher = director->getEventDispatcher();
    auto* onUpdate = dispatcher->addCustomEventListener(Director::EVENT_AFTER_UPDATE,
                                                        [&](EventCustom*) { afterUpdate = Clock::now(); });
    auto* onDraw = dispatcher->addCustomEventListener(Director::EVENT_AFTER_DRAW,
                                                      [&](EventCustom*) { afterDraw = Clock::now(); });
    const bool gl = offscreen && isGLContextAvailable();
    if (gl) glFinish();
    std::vector<double> update, submit, raster, whole;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        director->mainLoop(1.0f / 60);
        if (gl) glFinish();
        const Clock::time_point end = Clock::now();
        update.push_back(msBetween(start, afterUpdate));
        submit.push_back(msBetween(afterUpdate, afterDraw));
        raster.push_back(msBetween(afterDraw, end));
        whole.push_back(msBetween(start, end));
    }
    dispatcher->removeEventListener(onUpdate);
    dispatcher->removeEventListener(onDraw);
    std::set<Texture2D*> textures;
    int labels = 0;
    countTextures(director->getRunningScene(), textures, labels);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = static_cast<double>(director->getRenderer()->getDrawnBatches());
    state.counters["textures"] = static_cast<double>(textures.size() + labels);
    state.counters["units"] = fixture.layer && fixture.layer->getPlayground()
                                  ? static_cast<double>(fixture.layer->getPlayground()->getSoldiers().size())
                                  : 0.0;
    if (gl) {
        state.counters["update_ms"] = percentile(update, 0.5);
        state.counters["visit_submit_ms"] = percentile(submit, 0.5);
        state.counters["raster_ms"] = percentile(raster, 0.5);
        state.counters["frame_p99_ms"] = percentile(whole, 0.99);
        const char* threads = std::getenv("LP_NUM_THREADS");
        state.counters["llvmpipe_threads"] =
            threads && *threads ? std::atof(threads) : static_cast<double>(std::thread::hardware_concurrency());
    }
}

}  // namespace

// Headless first: once a GL context exists in the process, the renderer would use it.
static void BM_BattleSceneHeadless(benchmark::State& state) { runFrames(state, false); }
BENCHMARK(BM_BattleSceneHeadless)->Unit(benchmark::kMillisecond)->Iterations(kMeasuredFrames)->UseRealTime();

static void BM_BattleSceneOffscreen(benchmark::State& state) { runFrames(state, true); }
BENCHMARK(BM_BattleSceneOffscreen)->Unit(benchmark::kMillisecond)->Iterations(kMeasuredFrames)->UseRealTime();
