// Unit figures on the demo art, headless: the cost of making one (its files already registered),
// and of one frame of 64 figures with title bars playing their actions, one-shot actions and
// floating numbers coming and going as in a busy battle.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "2d/CCFontFreeType.h"
#include "battlefield/battle_types.h"
#include "battlescene/RoleSprite.h"
#include "cocos2d.h"
#include "cocostudio/CocoStudio.h"
#include "demo_art.h"
#include "../../tests/battlescene_figure/unit_look.h"

using namespace cocos2d;
using namespace cocostudio;

namespace {

const Appearance kLooks[] = {
    look(101001, "dao", 301, "", 0, 401),     look(101002, "gong", 311, "", 0, 402),
    look(101003, "qiang", 321, "", 0, 0),     look(101004, "qiang", 322, "ma", 201001, 0),
    look(101005, "", 0, "", 0, 0),            look(106001, "", 0, "", 0, 0),
};

struct Fixture {
    std::string root;
    Scene* scene = nullptr;

    Fixture()
    {
        // mkdtemp fills in the XXXXXX of this writable array in place. The trailing "/" on root
        // lets the later concatenations, such as root + "fonts", form paths inside the new folder.
        char pattern[] = "/tmp/tulsk_figure_bench_XXXXXX";
        root = std::string(mkdtemp(pattern)) + "/";
        std::string error;
        // A failure to write the demo art ends the whole benchmark process, since no figure could
        // be made from an incomplete folder.
        if (!armature_gen::writeDemoArt(root, &error)) std::abort();
        // A system font under the names the names and numbers use.
        const std::string font = FontFreeType::findSystemFontFile("DejaVu Sans");
        mkdir((root + "fonts").c_str(), 0755);
        // Both font names become links to the same system font file. symlink fails if a link
        // already exists, which aborts.
        for (const char* name : {"fonts/default.ttf", "fonts/debussy.ttf"})
            if (symlink(font.c_str(), (root + name).c_str()) != 0) std::abort();
        // Destroying any previous director first gives each benchmark's fixture a fresh one, with
        // nothing left from an earlier run.
        Director::destroyInstance();
        auto* director = Director::getInstance();
        director->setTextureCache(TextureCache::getInstance());
        GLView* view = GLView::createNull("bench", Size(1280, 768));
        director->setOpenGLView(view);
        view->setDesignResolutionSize(1280, 768, ResolutionPolicy::EXACT_FIT);
        // The resource root is set before the cached file entries are purged, so later lookups
        // resolve under this fixture's folder and not under paths cached earlier.
        FileUtils::setResourceRoot(root);
        FileUtils::getInstance()->purgeCachedEntries();
        scene = Scene::create();
        director->runWithScene(scene);
        // Two ticks let the scene given to runWithScene take over and run before any figure is
        // created.
        director->mainLoop(1.0f / 60);
        director->mainLoop(1.0f / 60);
        // Register every look's files once, as the battle's preloading does.
        for (const Appearance& a : kLooks) {
            // create takes a non-const pointer, so each constant look is copied before it is
            // passed.
            Appearance copy = a;
            RoleSprite::create(&copy, 0);
        }
    }

    ~Fixture()
    {
        ArmatureDataManager::destroyInstance();
        Director::destroyInstance();
        // Emptying the frame and texture caches keeps the next fixture from reusing images loaded
        // from this folder.
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        // FTW_DEPTH visits entries before their folder, so files and links are removed before the
        // folder that holds them. FTW_PHYS removes the font links themselves instead of following
        // them to the system font.
        nftw(root.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 8,
             FTW_DEPTH | FTW_PHYS);
    }
};

// Trace: the first iteration uses kLooks[0] and then i becomes 1, so the second argument is 1; the
// second iteration uses kLooks[1] with 0. Looks cycle through all six while the second argument
// alternates.
void BM_MakeOneUnit(benchmark::State& state)
{
    Fixture fixture;
    int i = 0;
    for (auto _ : state) {
        Appearance a = kLooks[i++ % 6];
        RoleSprite* sprite = RoleSprite::create(&a, i % 2);
        sprite->setName("unit");
        sprite->setHP(100, 100);
        sprite->setPower(10);
        benchmark::DoNotOptimize(sprite);
        // The sprite is never added to a parent. Clearing the pool each iteration keeps created
        // figures from piling up, and that release falls inside the timed region.
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

void BM_SixtyFourUnitsPerFrame(benchmark::State& state)
{
    Fixture fixture;
    std::vector<RoleSprite*> units;
    for (int i = 0; i < 64; ++i) {
        Appearance a = kLooks[i % 6];
        RoleSprite* sprite = RoleSprite::create(&a, i % 2);
        // The figures form a grid of 16 columns by 4 rows. For example, i = 17 is column 1, row 1,
        // at (135, 240).
        sprite->setPosition(Vec2(60 + (i % 16) * 75, 80 + (i / 16) * 160));
        if (i % 2) sprite->turnLeft();
        sprite->setName("unit");
        sprite->setHP(100, 100);
        sprite->setPower(0);
        // Every third figure (i = 0, 3, 6…) runs; the others idle.
        sprite->setBaseAction(i % 3 ? "idle1" : "run1");
        // The scene owns the figures, so the raw pointers in units stay valid only while the
        // fixture lives.
        fixture.scene->addChild(sprite);
        units.push_back(sprite);
    }
    auto* director = Director::getInstance();
    const char* actions[] = {"attack1", "hit1", "skill1"};
    int frame = 0;
    for (auto _ : state) {
        // Four units act each frame: a one-shot action, a hit-point change and a number.
        for (int k = 0; k < 4; ++k) {
            // Four figures are taken in turn, so each of the 64 acts once every 16 frames: frame 0
            // uses 0 to 3, and frame 1 uses 4 to 7.
            RoleSprite* u = units[size_t((frame * 4 + k) % 64)];
            u->play(actions[(frame + k) % 3], 10 + k);
            // frame % 90 runs from 0 to 89, so hit points fall from 100 to 11 and then start
            // again.
            u->setHP(100 - frame % 90, 100);
            u->setPower(frame % 100);
            u->showNumber(frame % 500, false, k % 3);
        }
        // One tick advances every figure, including the one-shot actions and numbers started just
        // above.
        director->mainLoop(1.0f / 60);
        ++frame;
    }
    state.counters["units"] = 64;
}

}  // namespace

BENCHMARK(BM_MakeOneUnit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SixtyFourUnitsPerFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
