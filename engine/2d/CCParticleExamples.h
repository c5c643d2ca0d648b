#pragma once
// The engine's ready-made particle systems: fire, fireworks, sun, galaxy, flower, meteor, spiral,
// explosion, smoke, snow and rain, each with the engine's numbers, placed for the window's size
// and drawn with a soft round default texture.
#include "2d/CCParticleSystem.h"

namespace cocos2d {

struct ParticlePreset;

#define CC_DECLARE_PARTICLE_EXAMPLE(CLASS)                                                                 \
    class CLASS : public ParticleSystemQuad {                                                              \
    public:                                                                                                \
        static CLASS* create();                                                                            \
        static CLASS* createWithTotalParticles(int numberOfParticles);                                     \
        virtual bool init() override;                                                                      \
        virtual bool initWithTotalParticles(int numberOfParticles) override;                               \
                                                                                                           \
    protected:                                                                                             \
        static const ParticlePreset& preset();                                                             \
    }

CC_DECLARE_PARTICLE_EXAMPLE(ParticleFire);
CC_DECLARE_PARTICLE_EXAMPLE(ParticleFireworks);
CC_DECLARE_PARTICLE_EXAMPLE(ParticleSun);
CC_DECLARE_PARTICLE_EXAMPLE(ParticleGalaxy);
CC_DECLARE_PARTICLE_EXAMPLE(ParticleFlower);
CC_DECLARE_PARTICLE_EXAMPLE(ParticleMeteor);
CC_DECLARE_PARTICLE_EXAMPLE(ParticleSpiral);
CC_DECLARE_PARTICLE_EXAMPLE(ParticleExplosion);
CC_DECLARE_PARTICLE_EXAMPLE(ParticleSmoke);
CC_DECLARE_PARTICLE_EXAMPLE(ParticleSnow);
CC_DECLARE_PARTICLE_EXAMPLE(ParticleRain);

#undef CC_DECLARE_PARTICLE_EXAMPLE

} // namespace cocos2d
