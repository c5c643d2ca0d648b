// The battle scene drawing a dense 64-unit battle on its stage, in an offscreen GL context (Mesa's
// software renderer) and headless. One iteration is one frame of 1/60 s: the battle's ticks, the
// unit sprites' animations and actions, the HUD, and (offscreen) the drawing.
// Counters: fps (frames per wall-clock second), draw_calls (per frame, the last frame measured),
// textures (distinct textures of the sprites on screen, each label counting as one, since a label
// draws its own rasterised text), units (sprites on the playground).
// Run with --benchmark_repetitions=N; the README's figures are medians.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ftw.h>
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

void runFrames(benchmark::State& state, bool offscreen)
{
    Fixture fixture(offscreen);
    auto* director = Director::getInstance();
    for (auto _ : state) director->mainLoop(1.0f / 60);
    std::set<Texture2D*> textures;
    int labels = 0;
    countTextures(director->getRunningScene(), textures, labels);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = static_cast<double>(director->getRenderer()->getDrawnBatches());
    state.counters["textures"] = static_cast<double>(textures.size() + labels);
    state.counters["units"] = fixture.layer && fixture.layer->getPlayground()
                                  ? static_cast<double>(fixture.layer->getPlayground()->getSoldiers().size())
                                  : 0.0;
}

}  // namespace

// Headless first: once a GL context exists in the process, the renderer would use it.
static void BM_BattleSceneHeadless(benchmark::State& state) { runFrames(state, false); }
BENCHMARK(BM_BattleSceneHeadless)->Unit(benchmark::kMillisecond)->Iterations(kMeasuredFrames)->UseRealTime();

static void BM_BattleSceneOffscreen(benchmark::State& state) { runFrames(state, true); }
BENCHMARK(BM_BattleSceneOffscreen)->Unit(benchmark::kMillisecond)->Iterations(kMeasuredFrames)->UseRealTime();
