// The ready-made particle systems for scripts: cc.ParticleFire:create(),
// cc.ParticleSnow:createWithTotalParticles(n), ...
#include "LuaBindingMethods.h"
#include "LuaTypeNames.h"
#include "lua_cocos2dx_manual.h"
#include "2d/CCParticleExamples.h"

using namespace cocos2d;

namespace {

// Registers the eleven ready-made particle systems as script classes, all through one template, so
// each engine type P gets the same two static creators and the same parent class,
// cc.ParticleSystemQuad.
template <class P>
void defineExample(lua_State* L, const char* name, const char* luaType)
{
    // The Lua name, the full type name and the parent are passed in; create takes no arguments and
    // createWithTotalParticles takes a particle count, as the script usage in the header comment
    // shows.
    lua_binding::defineClass<P>(L, name, luaType, "cc.ParticleSystemQuad", {
        {"create", LUA_FN(&P::create)},
        {"createWithTotalParticles", LUA_FN(&P::createWithTotalParticles)},
    });
}

} // namespace

// Each example class is defined in turn on the same state; adding another ready-made system means
// one more line here with its C++ type and both of its names.
int lua_register_cocos2dx_ParticleExamples(lua_State* L)
{
    defineExample<ParticleFire>(L, "ParticleFire", "cc.ParticleFire");
    defineExample<ParticleFireworks>(L, "ParticleFireworks", "cc.ParticleFireworks");
    defineExample<ParticleSun>(L, "ParticleSun", "cc.ParticleSun");
    defineExample<ParticleGalaxy>(L, "ParticleGalaxy", "cc.ParticleGalaxy");
    defineExample<ParticleFlower>(L, "ParticleFlower", "cc.ParticleFlower");
    defineExample<ParticleMeteor>(L, "ParticleMeteor", "cc.ParticleMeteor");
    defineExample<ParticleSpiral>(L, "ParticleSpiral", "cc.ParticleSpiral");
    defineExample<ParticleExplosion>(L, "ParticleExplosion", "cc.ParticleExplosion");
    defineExample<ParticleSmoke>(L, "ParticleSmoke", "cc.ParticleSmoke");
    defineExample<ParticleSnow>(L, "ParticleSnow", "cc.ParticleSnow");
    defineExample<ParticleRain>(L, "ParticleRain", "cc.ParticleRain");
    // Returns one, as every registration function in these files does.
    return 1;
}
