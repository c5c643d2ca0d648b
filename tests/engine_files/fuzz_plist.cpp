// libFuzzer target: property lists as the engine reads them (XML and binary, keyed archives
// included), then taken as a sprite sheet's frames and as an animation list. The caches are
// emptied after every input.
#include <cstddef>
#include <cstdint>

#include "cocos2d.h"

using namespace cocos2d;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Texture2D* texture = [] {
        Director::getInstance()->setOpenGLView(GLView::createNull("fuzz", Size(960, 640)));
        static const unsigned char pixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        auto* image = new Image();
        image->initWithRawData(pixels, sizeof(pixels), 2, 2, 8, false);
        auto* t = new Texture2D();
        t->initWithImage(image);
        image->release();
        return t;
    }();
    Value value;
    if (!plistvalue::parse(data, size, value) || value.getType() != Value::Type::MAP) return 0;
    ValueMap dict = value.asValueMap();
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithDictionary(dict, texture);
    AnimationCache::getInstance()->addAnimationsWithDictionary(dict, "fuzz.plist");
    frames->removeSpriteFramesFromDictionary(dict);
    frames->removeSpriteFrames();
    AnimationCache::destroyInstance();
    PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
