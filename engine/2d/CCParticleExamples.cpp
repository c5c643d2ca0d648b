/*
 * Builds eleven ready-made gravity-mode particle systems, each from a fixed table of numbers. One
 * macro gives every class its factories and initialisers. create and createWithTotalParticles
 * allocate, initialise and autorelease. initWithTotalParticles sets up the quad system, has
 * applyPreset copy the preset's settings, placement and emission rate onto it, then writes the
 * radial and tangential accelerations itself. Placement comes from the window size at
 * initialisation, and the systems draw with one generated soft white disc texture kept in the
 * texture cache.
 */
#include "2d/CCParticleExamples.h"

#include <cmath>
#include <vector>

#include "base/CCDirector.h"
#include "platform/CCImage.h"
#include "renderer/CCTextureCache.h"

namespace cocos2d {

// The numbers of one ready-made system. Positions are fractions of the window plus offsets.
struct ParticlePreset {
    // Particle count used by init(); createWithTotalParticles replaces it, and the emission rate
    // derived from life or duration uses whichever count the system was made with.
    int totalParticles;
    float duration;  // ParticleSystem::DURATION_INFINITY for ever
    // Added to each particle's velocity every update in gravity mode; Fireworks' (0, -90) pulls
    // its particles toward negative y.
    Vec2 gravity;
    float speed, speedVar;
    float radialAccel, radialAccelVar;
    float tangentialAccel, tangentialAccelVar;
    float angle, angleVar;
    Vec2 positionOfWindow, positionOffset;  // position = window size * fraction + offset
    // Spread around the position, built the same way and applied as ± in each axis: Snow's
    // fraction (0.5, 0) on a 480-wide window gives ±240 in x.
    Vec2 posVarOfWindow, posVarOffset;
    // Lifetime and its ± spread, counted down by each update's dt; life also divides the particle
    // count when emissionRate is 0 and perDuration is false.
    float life, lifeVar;
    float startSize, startSizeVar;
    // Particles per second: a fixed rate, or (when 0) as many as the system holds per life (or
    // per duration when `perDuration`).
    float emissionRate;
    bool perDuration;
    Color4F startColor, startColorVar, endColor, endColorVar;
    // True selects the additive blend; false selects the alpha blend that matches the texture's
    // premultiplied alpha, as setBlendAdditive decides.
    bool additive;
};

namespace {

// The infinite-duration sentinel as a float, so it fits the float duration field of the presets.
const float kForever = float(ParticleSystem::DURATION_INFINITY);

// A soft white disc, the texture the ready-made systems draw with; made once per texture cache.
Texture2D* defaultTexture()
{
    // Cache key for the generated disc; a later call that finds it in the cache returns it without
    // building the pixels again.
    static const char* const kKey = "/__defaultParticleTexture";
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // Falls back to the shared texture cache when the director has none.
    if (!cache) cache = TextureCache::getInstance();
    if (Texture2D* texture = cache->getTextureForKey(kKey)) return texture;
    // 32 × 32 pixels of RGBA, four bytes each, so the buffer holds 4096 bytes.
    const int side = 32;
    std::vector<unsigned char> pixels(size_t(side) * side * 4);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Distance of each pixel's centre from the texture's centre, in units of the 16-pixel
            // radius: pixel x = 0 gives (0.5 − 16) / 16 = −0.96875.
            const float dx = (float(x) + 0.5f - side / 2.0f) / (side / 2.0f);
            const float dy = (float(y) + 0.5f - side / 2.0f) / (side / 2.0f);
            const float d = std::sqrt(dx * dx + dy * dy);
            // Alpha falls off as (1 − d)², reaching 0 at the radius and beyond; next to the centre
            // d ≈ 0.044 gives about 0.91, stored as 233 after rounding.
            const float a = d >= 1 ? 0 : (1 - d) * (1 - d);
            unsigned char* p = &pixels[(size_t(y) * side + x) * 4];
            // Every pixel is white, so only alpha shapes the disc and the particle colours tint
            // it.
            p[0] = p[1] = p[2] = 255;
            p[3] = (unsigned char)(a * 255 + 0.5f);
        }
    }
    auto* image = new Image();
    Texture2D* texture = nullptr;
    // When the image cannot be made, nothing is cached and null comes back; applyPreset then
    // leaves the system's texture as it was.
    if (image->initWithRawData(pixels.data(), ssize_t(pixels.size()), side, side, 8, false)) {
        texture = cache->addImage(image, kKey);
    }
    image->release();
    return texture;
}

} // namespace

// Applies the preset's public settings to a system made with `total` particles (the emitter's
// radial and tangential accelerations are set by the class itself).
static bool applyPreset(ParticleSystem* system, const ParticlePreset& p, int total);

// Defines the members each declared example class has. PRESET arrives wrapped in parentheses so
// the commas inside its braces do not split the macro argument. The preset is a function-local
// static, built on the first call to preset(). init passes the preset's count to
// initWithTotalParticles, which fails only when the base initialisation fails, then writes the
// radial and tangential accelerations through modeA after applyPreset.
#define CC_PARTICLE_EXAMPLE(CLASS, PRESET)                                                                  \
    const ParticlePreset& CLASS::preset()                                                                  \
    {                                                                                                      \
        static const ParticlePreset value = PRESET;                                                        \
        return value;                                                                                      \
    }                                                                                                      \
    CLASS* CLASS::create()                                                                                 \
    {                                                                                                      \
        auto* system = new CLASS();                                                                        \
        if (!system->init()) {                                                                             \
            delete system;                                                                                 \
            return nullptr;                                                                                \
        }                                                                                                  \
        system->autorelease();                                                                             \
        return system;                                                                                     \
    }                                                                                                      \
    CLASS* CLASS::createWithTotalParticles(int numberOfParticles)                                          \
    {                                                                                                      \
        auto* system = new CLASS();                                                                        \
        if (!system->initWithTotalParticles(numberOfParticles)) {                                          \
            delete system;                                                                                 \
            return nullptr;                                                                                \
        }                                                                                                  \
        system->autorelease();                                                                             \
        return system;                                                                                     \
    }                                                                                                      \
    bool CLASS::init() { return initWithTotalParticles(preset().totalParticles); }                         \
    bool CLASS::initWithTotalParticles(int numberOfParticles)                                              \
    {                                                                                                      \
        if (!ParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;                  \
        const ParticlePreset& p = preset();                                                                \
        applyPreset(this, p, numberOfParticles);                                                           \
        modeA.radialAccel = p.radialAccel;                                                                 \
        modeA.radialAccelVar = p.radialAccelVar;                                                           \
        modeA.tangentialAccel = p.tangentialAccel;                                                         \
        modeA.tangentialAccelVar = p.tangentialAccelVar;                                                   \
        return true;                                                                                       \
    }

// Colours: start, start variance, end, end variance.
#define C4(r, g, b, a) Color4F(r, g, b, a)
// Zero colour variance: each particle takes exactly the base colour.
#define NO_VAR C4(0, 0, 0, 0)

// total, duration, gravity, speed, speedVar, radial, radialVar, tangential, tangentialVar, angle,
// angleVar, position (fraction, offset), posVar (fraction, offset), life, lifeVar, startSize,
// startSizeVar, emission rate, per duration, colours, additive
CC_PARTICLE_EXAMPLE(ParticleFire,
                    (ParticlePreset{250, kForever, Vec2(0, 0), 60, 20, 0, 0, 0, 0, 90, 10, Vec2(0.5f, 0), Vec2(0, 60),
                                    Vec2(0, 0), Vec2(40, 20), 3, 0.25f, 54, 10, 0, false, C4(0.76f, 0.25f, 0.12f, 1),
                                    NO_VAR, C4(0, 0, 0, 1), NO_VAR, true}))
CC_PARTICLE_EXAMPLE(ParticleFireworks,
                    (ParticlePreset{1500, kForever, Vec2(0, -90), 180, 50, 0, 0, 0, 0, 90, 20, Vec2(0.5f, 0.5f),
                                    Vec2(0, 0), Vec2(0, 0), Vec2(0, 0), 3.5f, 1, 8, 2, 0, false,
                                    C4(0.5f, 0.5f, 0.5f, 1), C4(0.5f, 0.5f, 0.5f, 0.1f), C4(0.1f, 0.1f, 0.1f, 0.2f),
                                    C4(0.1f, 0.1f, 0.1f, 0.2f), false}))
CC_PARTICLE_EXAMPLE(ParticleSun,
                    (ParticlePreset{350, kForever, Vec2(0, 0), 20, 5, 0, 0, 0, 0, 90, 360, Vec2(0.5f, 0.5f), Vec2(0, 0),
                                    Vec2(0, 0), Vec2(0, 0), 1, 0.5f, 30, 10, 0, false, C4(0.76f, 0.25f, 0.12f, 1),
                                    NO_VAR, C4(0, 0, 0, 1), NO_VAR, true}))
CC_PARTICLE_EXAMPLE(ParticleGalaxy,
                    (ParticlePreset{200, kForever, Vec2(0, 0), 60, 10, -80, 0, 80, 0, 90, 360, Vec2(0.5f, 0.5f),
                                    Vec2(0, 0), Vec2(0, 0), Vec2(0, 0), 4, 1, 37, 10, 0, false,
                                    C4(0.12f, 0.25f, 0.76f, 1), NO_VAR, C4(0, 0, 0, 1), NO_VAR, true}))
CC_PARTICLE_EXAMPLE(ParticleFlower,
                    (ParticlePreset{250, kForever, Vec2(0, 0), 80, 10, -60, 0, 15, 0, 90, 360, Vec2(0.5f, 0.5f),
                                    Vec2(0, 0), Vec2(0, 0), Vec2(0, 0), 4, 1, 30, 10, 0, false, C4(0.5f, 0.5f, 0.5f, 1),
                                    C4(0.5f, 0.5f, 0.5f, 0.5f), C4(0, 0, 0, 1), NO_VAR, true}))
CC_PARTICLE_EXAMPLE(ParticleMeteor,
                    (ParticlePreset{150, kForever, Vec2(-200, 200), 15, 5, 0, 0, 0, 0, 90, 360, Vec2(0.5f, 0.5f),
                                    Vec2(0, 0), Vec2(0, 0), Vec2(0, 0), 2, 1, 60, 10, 0, false, C4(0.2f, 0.4f, 0.7f, 1),
                                    C4(0, 0, 0.2f, 0.1f), C4(0, 0, 0, 1), NO_VAR, true}))
CC_PARTICLE_EXAMPLE(ParticleSpiral,
                    (ParticlePreset{500, kForever, Vec2(0, 0), 150, 0, -380, 0, 45, 0, 90, 0, Vec2(0.5f, 0.5f),
                                    Vec2(0, 0), Vec2(0, 0), Vec2(0, 0), 12, 0, 20, 0, 0, false, C4(0.5f, 0.5f, 0.5f, 1),
                                    C4(0.5f, 0.5f, 0.5f, 0), C4(0.5f, 0.5f, 0.5f, 1), C4(0.5f, 0.5f, 0.5f, 0), false}))
CC_PARTICLE_EXAMPLE(ParticleExplosion,
                    (ParticlePreset{700, 0.1f, Vec2(0, 0), 70, 40, 0, 0, 0, 0, 90, 360, Vec2(0.5f, 0.5f), Vec2(0, 0),
                                    Vec2(0, 0), Vec2(0, 0), 5, 2, 15, 10, 0, true, C4(0.7f, 0.1f, 0.2f, 1),
                                    C4(0.5f, 0.5f, 0.5f, 0), C4(0.5f, 0.5f, 0.5f, 0), C4(0.5f, 0.5f, 0.5f, 0), false}))
CC_PARTICLE_EXAMPLE(ParticleSmoke,
                    (ParticlePreset{200, kForever, Vec2(0, 0), 25, 10, 0, 0, 0, 0, 90, 5, Vec2(0.5f, 0), Vec2(0, 0),
                                    Vec2(0, 0), Vec2(20, 0), 4, 1, 60, 10, 0, false, C4(0.8f, 0.8f, 0.8f, 1),
                                    C4(0.02f, 0.02f, 0.02f, 0), C4(0, 0, 0, 1), NO_VAR, false}))
CC_PARTICLE_EXAMPLE(ParticleSnow,
                    (ParticlePreset{700, kForever, Vec2(0, -1), 5, 1, 0, 1, 0, 1, -90, 5, Vec2(0.5f, 1), Vec2(0, 10),
                                    Vec2(0.5f, 0), Vec2(0, 0), 45, 15, 10, 5, 10, false, C4(1, 1, 1, 1), NO_VAR,
                                    C4(1, 1, 1, 0), NO_VAR, false}))
CC_PARTICLE_EXAMPLE(ParticleRain,
                    (ParticlePreset{1000, kForever, Vec2(10, -10), 130, 30, 0, 1, 0, 1, -90, 5, Vec2(0.5f, 1), Vec2(0, 0),
                                    Vec2(0.5f, 0), Vec2(0, 0), 4.5f, 0, 4, 2, 20, false, C4(0.7f, 0.8f, 1, 1), NO_VAR,
                                    C4(0.7f, 0.8f, 1, 0.5f), NO_VAR, false}))

#undef C4
#undef NO_VAR
#undef CC_PARTICLE_EXAMPLE

static bool applyPreset(ParticleSystem* system, const ParticlePreset& p, int total)
{
    system->setDuration(p.duration);
    // Every preset runs in gravity mode, whose speed, gravity and accelerations initParticle and
    // update read.
    system->setEmitterMode(ParticleSystem::Mode::GRAVITY);
    system->setGravity(p.gravity);
    system->setSpeed(p.speed);
    system->setSpeedVar(p.speedVar);
    // Angles are degrees: 90 emits along +y, −90 (Snow, Rain) along −y, and an angleVar of 360
    // scatters particles in every direction.
    system->setAngle(p.angle);
    system->setAngleVar(p.angleVar);
    // The window size is read only here, so a later resize does not move the system. Fire on a 480
    // × 320 window: 480 × 0.5 + 0 = 240 and 320 × 0 + 60 = 60, placing it at (240, 60).
    const Size win = Director::getInstance()->getWinSize();
    system->setPosition(Vec2(win.width * p.positionOfWindow.x + p.positionOffset.x,
                             win.height * p.positionOfWindow.y + p.positionOffset.y));
    // Fire's posVar is 0 × window plus (40, 20), so particles start within ±40 in x and ±20 in y
    // of the position.
    system->setPosVar(Vec2(win.width * p.posVarOfWindow.x + p.posVarOffset.x,
                           win.height * p.posVarOfWindow.y + p.posVarOffset.y));
    system->setLife(p.life);
    system->setLifeVar(p.lifeVar);
    system->setStartSize(p.startSize);
    system->setStartSizeVar(p.startSizeVar);
    // The equal-size sentinel makes initParticle set a zero size change, so each particle keeps
    // its start size all its life.
    system->setEndSize(float(ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE));
    // Fire has rate 0 and no perDuration: 250 / 3 ≈ 83 particles per second, about the whole pool
    // over one 3-second life. Explosion divides by its duration instead: 700 / 0.1 = 7000 per
    // second, about its whole count before it stops. Snow and Rain use fixed rates of 10 and 20.
    if (p.emissionRate > 0) system->setEmissionRate(p.emissionRate);
    else system->setEmissionRate(float(total) / (p.perDuration ? p.duration : p.life));
    system->setStartColor(p.startColor);
    system->setStartColorVar(p.startColorVar);
    system->setEndColor(p.endColor);
    system->setEndColorVar(p.endColorVar);
    // The texture is set before the blend because setBlendAdditive(false) chooses between the
    // alpha blends by the texture's premultiplied alpha.
    if (Texture2D* texture = defaultTexture()) system->setTexture(texture);
    system->setBlendAdditive(p.additive);
    // Always true; the macro does not look at the result.
    return true;
}

} // namespace cocos2d
