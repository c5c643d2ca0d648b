// libFuzzer target: particle property lists (numbers, base64 and gzip of an embedded texture).
#include <cstddef>
#include <cstdint>
#include <string>

#include "cocos2d.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    cocos2d::ValueMap dict;
    // The fuzzer's bytes become the embedded texture and a few numbers around it.
    dict["maxParticles"] = cocos2d::Value(int(size % 64) + 1);
    dict["particleLifespan"] = cocos2d::Value(float(size % 7) / 3.0f);
    dict["emitterType"] = cocos2d::Value(int(size % 2));
    dict["textureImageData"] = cocos2d::Value(text);
    auto* ps = new cocos2d::ParticleSystemQuad();
    if (ps->initWithDictionary(dict)) {
        for (int i = 0; i < 5; ++i) ps->update(1.0f / 60);
    }
    ps->release();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
