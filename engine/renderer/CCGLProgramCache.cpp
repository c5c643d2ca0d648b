/*
 * Keeps one process-wide table of GL programs by name, created on the first getInstance call and
 * filled with the built-in shader pairs. The table owns one reference to each program:
 * addGLProgram retains the new program and releases any program it replaces under the same key,
 * and the destructor releases whatever remains. destroyInstance releases the shared program states
 * before the cache, since those states retain programs taken from it. reloadDefaultGLPrograms
 * resets every stored program and then builds the built-ins again, replacing their entries.
 */
#include "renderer/CCGLProgramCache.h"

#include "renderer/CCGLProgramState.h"

#include "renderer/CCGLProgram.h"
#include "renderer/ccShaders.h"

namespace cocos2d {

static GLProgramCache* s_sharedCache = nullptr;

GLProgramCache* GLProgramCache::getInstance()
{
    // Only the first call creates and fills the cache; later calls return the same object until
    // destroyInstance clears the pointer.
    if (!s_sharedCache) {
        s_sharedCache = new GLProgramCache();
        s_sharedCache->init();
    }
    return s_sharedCache;
}

void GLProgramCache::destroyInstance()
{
    GLProgramState::removeAllStates();
    // Releases the cache and sets the pointer to null, so a later getInstance builds a fresh cache
    // with newly compiled built-ins.
    CC_SAFE_RELEASE_NULL(s_sharedCache);
}

GLProgramCache::GLProgramCache() {}

GLProgramCache::~GLProgramCache()
{
    // Balances the retain taken in addGLProgram; each entry holds exactly one reference.
    for (auto& e : _programs) e.second->release();
}

bool GLProgramCache::init()
{
    loadDefaultGLPrograms();
    return true;
}

void GLProgramCache::loadDefaultGLPrograms()
{
    struct Builtin {
        const char* name;
        const GLchar* vert;
        const GLchar* frag;
    };
    // Several names share a source pair (the four label names and the no-MVP sprite program), but
    // each name gets its own compiled program object, because the loop makes a new GLProgram per
    // entry.
    const Builtin builtins[] = {
        {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR, ccPositionTextureColor_vert, ccPositionTextureColor_frag},
        {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, ccPositionTextureColor_noMVP_vert, ccPositionTextureColor_noMVP_frag},
        {GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST, ccPositionTextureColor_vert, ccPositionTextureColorAlphaTest_frag},
        {GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV, ccPositionTextureColor_noMVP_vert, ccPositionTextureColorAlphaTest_frag},
        {GLProgram::SHADER_NAME_POSITION_COLOR, ccPositionColor_vert, ccPositionColor_frag},
        {GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP, ccPositionColor_noMVP_vert, ccPositionColor_frag},
        {GLProgram::SHADER_NAME_POSITION_TEXTURE, ccPositionTexture_vert, ccPositionTexture_frag},
        {GLProgram::SHADER_NAME_POSITION_TEXTURE_U_COLOR, ccPositionTexture_uColor_vert, ccPositionTexture_uColor_frag},
        {GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR, ccPositionTextureA8Color_vert, ccPositionTextureA8Color_frag},
        {GLProgram::SHADER_NAME_POSITION_U_COLOR, ccPosition_uColor_vert, ccPosition_uColor_frag},
        {GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR, ccPositionColorLengthTexture_vert, ccPositionColorLengthTexture_frag},
        // Labels are rasterised to RGBA textures with their outline and shadow, so they draw
        // with the sprite program.
        {GLProgram::SHADER_NAME_LABEL_NORMAL, ccPositionTextureColor_noMVP_vert, ccPositionTextureColor_noMVP_frag},
        {GLProgram::SHADER_NAME_LABEL_OUTLINE, ccPositionTextureColor_noMVP_vert, ccPositionTextureColor_noMVP_frag},
        {GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL, ccPositionTextureColor_noMVP_vert, ccPositionTextureColor_noMVP_frag},
        {GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW, ccPositionTextureColor_noMVP_vert, ccPositionTextureColor_noMVP_frag},
    };
    for (const auto& b : builtins) {
        auto* p = new GLProgram();
        p->initWithByteArrays(b.vert, b.frag);
        p->link();
        p->updateUniforms();
        addGLProgram(p, b.name);
        // A new Ref starts with one reference and addGLProgram adds a second, so this release
        // leaves the cache as the only owner: 1, then 2, then back to 1.
        p->release();
    }
}

void GLProgramCache::reloadDefaultGLPrograms()
{
    // Programs the game added stay in the table but are only reset; the built-in names then
    // receive new program objects, and addGLProgram releases the old ones.
    for (auto& e : _programs) e.second->reset();
    loadDefaultGLPrograms();
}

GLProgram* GLProgramCache::getGLProgram(const std::string& key)
{
    auto it = _programs.find(key);
    // Returns null for an unknown key, and the callers in PrimitiveDraw check for it before
    // drawing.
    return it == _programs.end() ? nullptr : it->second;
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& key)
{
    if (!program) return;
    // The retain comes before the old entry is released, so re-adding the same program under its
    // own key leaves its count unchanged (1, then 2, then 1) instead of freeing it.
    program->retain();
    auto it = _programs.find(key);
    if (it != _programs.end()) {
        it->second->release();
        it->second = program;
    } else {
        _programs.emplace(key, program);
    }
}

} // namespace cocos2d
