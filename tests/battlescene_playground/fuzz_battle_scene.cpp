// The battle scene built from outside bytes, as the game server sends them: a setup message and a
// replay (a result whose operations are replayed). The input is a 16-bit little-endian length of
// the setup, the setup, then the replay. The scene enters the stage (reading the setup's scene
// and name, decoding it into a playground, replaying the operations) and plays two seconds of
// battle headless, with the presentation's hooks drawing every unit.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "cocos2d.h"
#include "FileUtilsAppleWithArchives.h"
#include "battle_run.h"
#include "battlescene/Battlefield.h"

using namespace cocos2d;

namespace {

constexpr int kFrames = 120;

void setUpOnce()
{
    static bool done = [] {
        FileUtilsAppleWithArchives::install();
        FileUtils::getInstance()->addSearchPath(TULSK_BATTLE_DATA);
        return true;
    }();
    (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static battlerun::StdoutRedirect quiet(battlerun::Options::Console::Discard);
    setUpOnce();
    if (size < 2 || size > (1u << 16)) return 0;
    size_t setupLength = static_cast<size_t>(data[0]) | (static_cast<size_t>(data[1]) << 8);
    if (setupLength > size - 2) setupLength = size - 2;
    const char* setup = reinterpret_cast<const char*>(data + 2);
    const char* replay = setup + setupLength;
    size_t replayLength = size - 2 - setupLength;

    Director::destroyInstance();
    Director* director = Director::getInstance();
    director->setOpenGLView(GLView::createNull("fuzz", Size(960, 640)));
    director->getOpenGLView()->setDesignResolutionSize(Size(1280, 768), Rect(160, 64, 960, 640));
    Scene* scene = Battlefield::sceneWithData(setup, setupLength);
    if (auto* layer = dynamic_cast<Battlefield*>(scene->getChildByTag(Battlefield::TAG)))
        layer->setOptData(replay, replayLength);
    director->runWithScene(scene);
    for (int i = 0; i < kFrames; ++i) director->mainLoop(1.0f / 60.0f);
    Director::destroyInstance();
    return 0;
}
