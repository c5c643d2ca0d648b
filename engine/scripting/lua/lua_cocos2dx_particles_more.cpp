// Particles for scripts beyond creation: every setting of the gravity and radius modes, updates
// without time, a texture rectangle or sprite frame on a quad system, and cc.ParticleBatchNode.
#include "LuaBindingMethods.h"
#include "LuaBlendFuncArgs.h"
#include "LuaTypeNames.h"
#include "lua_cocos2dx_manual.h"
#include "2d/CCParticleBatchNode.h"
#include "renderer/CCTextureAtlas.h"

using namespace cocos2d;

// Extends the existing cc.ParticleSystem and cc.ParticleSystemQuad classes with more methods, and
// defines cc.ParticleBatchNode under cc.Node. Each creator and each addChild or removeChild arity
// has its own small wrapper with one fixed signature, and LUA_OVERLOADS groups those wrappers
// under one script name. The integer constants go onto the table that is on top of the stack at
// the end, so they must be set after the classes are defined. The type-name binding on this line
// lets values of ParticleBatchNode carry the Lua name cc.ParticleBatchNode.
LUA_BIND_TYPE_NAME(cocos2d::ParticleBatchNode, "cc.ParticleBatchNode");

namespace {

// The static creators are wrapped as free functions so that each argument count has one exact
// signature to bind: batchCreate1 and batchCreate2 differ only in the capacity argument, and so do
// the two texture forms.
ParticleSystem* systemWithTotal(int count) { return ParticleSystem::createWithTotalParticles(count); }
ParticleBatchNode* batchCreate1(const std::string& file) { return ParticleBatchNode::create(file); }
ParticleBatchNode* batchCreate2(const std::string& file, int capacity) { return ParticleBatchNode::create(file, capacity); }
ParticleBatchNode* batchWithTexture1(Texture2D* tex) { return ParticleBatchNode::createWithTexture(tex); }
ParticleBatchNode* batchWithTexture2(Texture2D* tex, int capacity)
{
    return ParticleBatchNode::createWithTexture(tex, capacity);
}
// One wrapper per argument count of addChild, from the child alone up to child, z-order and tag;
// all three are listed together under addChild below.
void batchAdd1(ParticleBatchNode* self, Node* child) { self->addChild(child); }
void batchAdd2(ParticleBatchNode* self, Node* child, int z) { self->addChild(child, z); }
void batchAdd3(ParticleBatchNode* self, Node* child, int z, int tag) { self->addChild(child, z, tag); }
// Here the cleanup flag has no default, so a script must pass it to removeChild and to
// removeAllChildrenWithCleanup.
void batchRemove(ParticleBatchNode* self, Node* child, bool cleanup) { self->removeChild(child, cleanup); }
void batchRemoveAll(ParticleBatchNode* self, bool cleanup) { self->removeAllChildrenWithCleanup(cleanup); }
// The engine rebuilds its vertex buffers here after the GL context came back; the quads of this
// engine are drawn straight from memory, so there is nothing to rebuild.
void listenRendererRecreated(ParticleSystemQuad*, EventCustom*) {}

} // namespace

// The registrations here fill in classes defined elsewhere (extendClass) before defining the batch
// node class, and the enum constants come last.
int lua_register_cocos2dx_ParticlesMore(lua_State* L)
{
    using namespace lua_binding;
    // Adds the gravity-mode and radius-mode settings, the spin variances, updateWithNoTime and
    // postStep, and the batch-node link and atlas index to the class already registered as
    // cc.ParticleSystem.
    extendClass(L, "ParticleSystem", "cc.ParticleSystem", {
        {"createWithTotalParticles", LUA_FN(&systemWithTotal)},
        {"getTangentialAccel", LUA_FN(&ParticleSystem::getTangentialAccel)},
        {"setTangentialAccel", LUA_FN(&ParticleSystem::setTangentialAccel)},
        {"getTangentialAccelVar", LUA_FN(&ParticleSystem::getTangentialAccelVar)},
        {"setTangentialAccelVar", LUA_FN(&ParticleSystem::setTangentialAccelVar)},
        {"getRadialAccel", LUA_FN(&ParticleSystem::getRadialAccel)},
        {"setRadialAccel", LUA_FN(&ParticleSystem::setRadialAccel)},
        {"getRadialAccelVar", LUA_FN(&ParticleSystem::getRadialAccelVar)},
        {"setRadialAccelVar", LUA_FN(&ParticleSystem::setRadialAccelVar)},
        {"getRotationIsDir", LUA_FN(&ParticleSystem::getRotationIsDir)},
        {"setRotationIsDir", LUA_FN(&ParticleSystem::setRotationIsDir)},
        {"getStartRadius", LUA_FN(&ParticleSystem::getStartRadius)},
        {"setStartRadius", LUA_FN(&ParticleSystem::setStartRadius)},
        {"getStartRadiusVar", LUA_FN(&ParticleSystem::getStartRadiusVar)},
        {"setStartRadiusVar", LUA_FN(&ParticleSystem::setStartRadiusVar)},
        {"getEndRadius", LUA_FN(&ParticleSystem::getEndRadius)},
        {"setEndRadius", LUA_FN(&ParticleSystem::setEndRadius)},
        {"getEndRadiusVar", LUA_FN(&ParticleSystem::getEndRadiusVar)},
        {"setEndRadiusVar", LUA_FN(&ParticleSystem::setEndRadiusVar)},
        {"getRotatePerSecond", LUA_FN(&ParticleSystem::getRotatePerSecond)},
        {"setRotatePerSecond", LUA_FN(&ParticleSystem::setRotatePerSecond)},
        {"getRotatePerSecondVar", LUA_FN(&ParticleSystem::getRotatePerSecondVar)},
        {"setRotatePerSecondVar", LUA_FN(&ParticleSystem::setRotatePerSecondVar)},
        {"getStartSpinVar", LUA_FN(&ParticleSystem::getStartSpinVar)},
        {"setStartSpinVar", LUA_FN(&ParticleSystem::setStartSpinVar)},
        {"getEndSpinVar", LUA_FN(&ParticleSystem::getEndSpinVar)},
        {"setEndSpinVar", LUA_FN(&ParticleSystem::setEndSpinVar)},
        {"updateWithNoTime", LUA_FN(&ParticleSystem::updateWithNoTime)},
        {"postStep", LUA_FN(&ParticleSystem::postStep)},
        {"getBatchNode", LUA_FN(&ParticleSystem::getBatchNode)},
        {"setBatchNode", LUA_FN(&ParticleSystem::setBatchNode)},
        {"getAtlasIndex", LUA_FN(&ParticleSystem::getAtlasIndex)},
        {"setAtlasIndex", LUA_FN(&ParticleSystem::setAtlasIndex)},
    });
    // These methods are bound on the quad class only; listenRendererRecreated accepts the quad
    // system and the event and does nothing.
    extendClass(L, "ParticleSystemQuad", "cc.ParticleSystemQuad", {
        {"setDisplayFrame", LUA_FN(&ParticleSystem::setDisplayFrame)},
        {"setTextureWithRect", LUA_FN(&ParticleSystem::setTextureWithRect)},
        {"listenRendererRecreated", LUA_OVERLOADS(LUA_W(listenRendererRecreated))},
    });
    // Both create and createWithTexture accept an optional capacity, and setBlendFunc goes through
    // the shared blend-function argument reader instead of a direct member binding.
    defineClass<ParticleBatchNode>(
        L, "ParticleBatchNode", "cc.ParticleBatchNode", "cc.Node",
        {
            {"create", LUA_OVERLOADS(LUA_F(&batchCreate1), LUA_F(&batchCreate2))},
            {"createWithTexture", LUA_OVERLOADS(LUA_F(&batchWithTexture1), LUA_F(&batchWithTexture2))},
            {"addChild", LUA_OVERLOADS(LUA_W(batchAdd1), LUA_W(batchAdd2), LUA_W(batchAdd3))},
            {"removeChild", LUA_OVERLOADS(LUA_W(batchRemove))},
            {"removeChildAtIndex", LUA_FN(&ParticleBatchNode::removeChildAtIndex)},
            {"removeAllChildrenWithCleanup", LUA_OVERLOADS(LUA_W(batchRemoveAll))},
            {"reorderChild", LUA_FN(&ParticleBatchNode::reorderChild)},
            {"disableParticle", LUA_FN(&ParticleBatchNode::disableParticle)},
            {"getTexture", LUA_FN(&ParticleBatchNode::getTexture)},
            {"setTexture", LUA_FN(&ParticleBatchNode::setTexture)},
            {"getBlendFunc", LUA_FN(&ParticleBatchNode::getBlendFunc)},
            {"setBlendFunc", LUA_BLEND_FUNC(ParticleBatchNode)},
            {"getTextureAtlas", LUA_FN(&ParticleBatchNode::getTextureAtlas)},
            {"setTextureAtlas", LUA_FN(&ParticleBatchNode::setTextureAtlas)},
            {"insertChild", LUA_FN(&ParticleBatchNode::insertChild)},
        });
    // The emitter modes and "same as the start" values under their 3.2 names.
    const struct {
        // The key the value is stored under on the table.
        const char* name;
        // The integer scripts compare against; the Mode enum class values are cast to int because
        // they do not convert implicitly.
        int value;
    } constants[] = {
        {"PARTICLE_MODE_GRAVITY", int(ParticleSystem::Mode::GRAVITY)},
        {"PARTICLE_MODE_RADIUS", int(ParticleSystem::Mode::RADIUS)},
        {"PARTICLE_START_SIZE_EQUAL_TO_END_SIZE", ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE},
        {"PARTICLE_START_RADIUS_EQUAL_TO_END_RADIUS", ParticleSystem::START_RADIUS_EQUAL_TO_END_RADIUS},
    };
    // Each pushed integer sits on top, so -2 is the table that was on top before the push;
    // lua_setfield pops the integer, which leaves the stack as it was for the next pair.
    for (const auto& c : constants) {
        lua_pushinteger(L, c.value);
        lua_setfield(L, -2, c.name);
    }
    // Returns one, as the other registration functions do.
    return 1;
}
