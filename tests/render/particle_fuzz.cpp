// libFuzzer target: particle property lists. The input is a particle plist (XML or binary);
// bytes that are no plist set the numbers of a small dictionary instead. The texture always
// loads (a small PNG written once), so every input reaches the particle update.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cocos2d.h"
#include "platform/CCPlistValue.h"

using namespace cocos2d;

namespace {

void prepareTexture()
{
    static bool ready = [] {
        char pattern[] = "/tmp/tulsk-fuzz-particle-XXXXXX";
        const char* made = mkdtemp(pattern);
        const std::string dir = made ? std::string(made) + "/" : std::string("/tmp/");
        static const unsigned char pixels[16] = {255, 255, 255, 255, 255, 255, 255, 128,
                                                 255, 255, 255, 128, 255, 255, 255, 0};
        auto* image = new Image();
        image->initWithRawData(pixels, sizeof(pixels), 2, 2, 8, false);
        image->saveToFile(dir + "fuzz_particle.png", false);
        image->release();
        FileUtils::setResourceRoot(dir);
        FileUtils::destroyInstance();
        Director::getInstance()->setOpenGLView(GLView::createNull("fuzz", Size(960, 640)));
        return true;
    }();
    (void)ready;
}

float byteFloat(const uint8_t* data, size_t size, size_t i, float scale)
{
    return size ? (float(data[i % size]) - 64.0f) * scale : 0.0f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    prepareTexture();
    ValueMap dict;
    Value parsed;
    if (plistvalue::parse(data, size, parsed) && parsed.getType() == Value::Type::MAP) {
        dict = parsed.asValueMap();
    } else {
        const char* keys[] = {"maxParticles", "particleLifespan", "particleLifespanVariance", "emitterType",
                              "angle", "angleVariance", "speed", "speedVariance", "gravityx", "gravityy",
                              "radialAcceleration", "tangentialAcceleration", "startParticleSize",
                              "finishParticleSize", "rotationStart", "rotationEnd", "maxRadius", "minRadius",
                              "rotatePerSecond", "duration", "startColorRed", "startColorAlpha",
                              "sourcePositionVariancex", "blendFuncSource", "blendFuncDestination"};
        for (size_t i = 0; i < sizeof(keys) / sizeof(keys[0]); ++i) dict[keys[i]] = Value(byteFloat(data, size, i, 0.5f));
        dict["maxParticles"] = Value(int(size % 64) + 1);
        dict["emitterType"] = Value(int(size % 2));
    }
    // The texture is the fuzzer's only fixed part.
    dict["textureFileName"] = Value("fuzz_particle.png");
    dict.erase("textureImageData");
    auto* ps = new ParticleSystemQuad();
    if (ps->initWithDictionary(dict)) {
        for (int i = 0; i < 5; ++i) ps->update(1.0f / 60);
    }
    ps->release();
    PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
