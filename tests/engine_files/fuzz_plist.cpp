// libFuzzer target: property lists as the engine reads them (XML and binary, keyed archives
// included), through the file utilities, taken as a sprite sheet's frames and as an animation
// list. The caches are emptied after every input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cocos2d.h"
#include "platform/CCPlistValue.h"

using namespace cocos2d;

namespace {

const std::string& root()
{
    static const std::string dir = [] {
        char pattern[] = "/tmp/tulsk-fuzz-plist-XXXXXX";
        const char* made = mkdtemp(pattern);
        std::string path = made ? std::string(made) + "/" : std::string("/tmp/");
        FileUtils::setResourceRoot(path);
        FileUtils::destroyInstance();
        Director::getInstance()->setOpenGLView(GLView::createNull("fuzz", Size(960, 640)));
        return path;
    }();
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Texture2D* texture = [] {
        root();
        static const unsigned char pixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        auto* image = new Image();
        image->initWithRawData(pixels, sizeof(pixels), 2, 2, 8, false);
        auto* t = new Texture2D();
        t->initWithImage(image);
        image->release();
        return t;
    }();
    Value value;
    plistvalue::parse(data, size, value);
    FILE* f = fopen((root() + "fuzz.plist").c_str(), "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    FileUtils::getInstance()->purgeCachedEntries();
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("fuzz.plist", texture);
    AnimationCache::getInstance()->addAnimationsWithFile("fuzz.plist");
    frames->removeSpriteFrames();
    AnimationCache::destroyInstance();
    PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
