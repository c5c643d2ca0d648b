// The cost of a frame whose capture many requests ask for (cc.utils:captureScreen), on a 960 x 640
// offscreen surface: the requests share one read-back of the frame and one encoding per kind of
// file, so 2,000 requests cost about what one does plus the files' writes. The files go to a
// folder of their own under the system's temporary folder; half the requests name the same file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "base/ccUtils.h"
#include "cocos2d.h"
#include "platform/CCGLViewSDL.h"

using namespace cocos2d;

namespace {

void capturesInOneFrame(benchmark::State& state)
{
    const int requests = static_cast<int>(state.range(0));
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tulsk_capture_bench";
    std::filesystem::create_directories(folder);

    Director::destroyInstance();
    auto* director = Director::getInstance();
    auto* view = GLViewSDL::create(DisplayMode::OFFSCREEN, "capture_bench", Rect(0, 0, 960, 640));
    if (!view) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    director->setOpenGLView(view);
    auto* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 128, 255, 255)));
    director->runWithScene(scene);
    for (int i = 0; i < 3; ++i) director->mainLoop(1.0f / 60);

    int saved = 0;
    for (auto _ : state) {
        for (int k = 0; k < requests; ++k) {
            const std::string file =
                (folder / (k % 2 ? "same.png" : "shot" + std::to_string(k % 50) + ".png")).string();
            utils::captureScreen([&saved](bool succeeded, const std::string&) { saved += succeeded ? 1 : 0; }, file);
        }
        director->mainLoop(1.0f / 60);
    }
    state.counters["saved_per_frame"] = state.iterations() ? double(saved) / double(state.iterations()) : 0.0;
    Director::destroyInstance();
    std::filesystem::remove_all(folder);
}

} // namespace

static void BM_CapturesInOneFrame(benchmark::State& state) { capturesInOneFrame(state); }
BENCHMARK(BM_CapturesInOneFrame)->ArgName("requests")->Arg(1)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);
