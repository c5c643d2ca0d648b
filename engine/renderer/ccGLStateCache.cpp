/*
 * Shadows part of the GL state in file-level variables so that repeated requests for the same
 * state skip the GL call. The shadowed state is the current program, the texture per unit, the
 * active unit, the blend factors and the enabled vertex attributes. Every function that reaches GL
 * returns at once when no context is available. invalidateStateCache forgets the shadow, so the
 * next calls reissue their state. A separate registry records client-side vertex arrays with their
 * sizes, so callers can ask how many bytes remain from a pointer into one.
 */
#include "renderer/ccGLStateCache.h"

#include <algorithm>
#include <vector>

namespace cocos2d {
namespace GL {

namespace {
constexpr int kMaxTextureUnits = 16;
GLuint s_currentProgram = 0;
GLuint s_boundTextures[kMaxTextureUnits] = {};
// -1 marks that no blend is known yet; blendResetToCache checks for it.
GLenum s_blendSrc = GLenum(-1);
GLenum s_blendDst = GLenum(-1);
uint32_t s_attributeFlags = 0;
GLuint s_activeUnit = 0;

struct ClientVertexArray {
    const char* data;
    size_t bytes;
};
std::vector<ClientVertexArray>& clientVertexArrays()
{
    static std::vector<ClientVertexArray> arrays;
    return arrays;
}

void applyBlend(GLenum s, GLenum d)
{
    // GL_ONE with GL_ZERO passes the source through unchanged, so blending is switched off
    // instead.
    if (s == GL_ONE && d == GL_ZERO) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(s, d);
    }
}
} // namespace

// Needed whenever GL state changed behind the cache. The blend marker forces the next blendFunc
// through to GL, and zero flags assume every attribute is off.
void invalidateStateCache()
{
    s_currentProgram = 0;
    for (auto& t : s_boundTextures) t = 0;
    s_blendSrc = s_blendDst = GLenum(-1);
    s_attributeFlags = 0;
    s_activeUnit = 0;
}

void deleteProgram(GLuint program)
{
    if (!isGLContextAvailable()) return;
    // Forgetting the deleted name lets a later useProgram of a reused name reach GL.
    if (program == s_currentProgram) s_currentProgram = 0;
    glDeleteProgram(program);
}

void useProgram(GLuint program)
{
    if (!isGLContextAvailable()) return;
    if (program != s_currentProgram) {
        s_currentProgram = program;
        glUseProgram(program);
    }
}

void setClientState(uint32_t flags) { enableVertexAttribs(flags); }

void blendFunc(GLenum sfactor, GLenum dfactor)
{
    if (!isGLContextAvailable()) return;
    if (sfactor != s_blendSrc || dfactor != s_blendDst) {
        s_blendSrc = sfactor;
        s_blendDst = dfactor;
        applyBlend(sfactor, dfactor);
    }
}

void blendResetToCache()
{
    if (!isGLContextAvailable()) return;
    // The equation is set every time because the cache does not track it. The factors are
    // reapplied only when they are known.
    glBlendEquation(GL_FUNC_ADD);
    if (s_blendSrc != GLenum(-1)) applyBlend(s_blendSrc, s_blendDst);
}

void setProjectionMatrixDirty() {}

void enableVertexAttribs(uint32_t flags)
{
    if (!isGLContextAvailable()) return;
    // Only attributes 0 to 2 are compared. With have 0b011 and want 0b101, attribute 1 is disabled
    // and attribute 2 is enabled.
    for (int i = 0; i < 3; ++i) {
        uint32_t bit = 1u << i;
        bool want = (flags & bit) != 0;
        bool have = (s_attributeFlags & bit) != 0;
        if (want != have) {
            if (want) glEnableVertexAttribArray(GLuint(i));
            else glDisableVertexAttribArray(GLuint(i));
        }
    }
    s_attributeFlags = flags;
}

void bindTexture2D(GLuint textureId) { bindTexture2DN(0, textureId); }

void bindTexture2DN(GLuint textureUnit, GLuint textureId)
{
    if (!isGLContextAvailable()) return;
    // Units from 16 up go straight to GL and leave s_boundTextures untouched.
    if (textureUnit >= kMaxTextureUnits) {
        // A unit past those the cache keeps: bound as asked, and known to the cache as active.
        activeTexture(GL_TEXTURE0 + textureUnit);
        glBindTexture(GL_TEXTURE_2D, textureId);
        return;
    }
    if (s_boundTextures[textureUnit] != textureId) {
        s_boundTextures[textureUnit] = textureId;
        // The active unit is switched only when a bind actually has to happen.
        if (s_activeUnit != textureUnit) {
            s_activeUnit = textureUnit;
            glActiveTexture(GL_TEXTURE0 + textureUnit);
        }
        glBindTexture(GL_TEXTURE_2D, textureId);
    }
}

void deleteTexture(GLuint textureId) { deleteTextureN(0, textureId); }

// The unit argument is ignored. Every unit's entry naming the id is reset, so binding a reused
// name later reaches GL.
void deleteTextureN(GLuint, GLuint textureId)
{
    if (!isGLContextAvailable()) return;
    for (auto& t : s_boundTextures)
        if (t == textureId) t = 0;
    glDeleteTextures(1, &textureId);
}

void bindVAO(GLuint) {}

void activeTexture(GLenum texture)
{
    if (!isGLContextAvailable()) return;
    glActiveTexture(texture);
    // GL keeps its unit when it refuses one: the cache asks which unit is active now.
    GLint active = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    s_activeUnit = GLuint(active) - GL_TEXTURE0;
}

GLuint activeTextureUnit() { return s_activeUnit; }

void noteClientVertexArray(const void* data, size_t bytes)
{
    if (!data) return;
    // Registering the same pointer again replaces its old size.
    forgetClientVertexArray(data);
    clientVertexArrays().push_back({static_cast<const char*>(data), bytes});
}

void forgetClientVertexArray(const void* data)
{
    auto& arrays = clientVertexArrays();
    arrays.erase(
        std::remove_if(arrays.begin(), arrays.end(),
                       [data](const ClientVertexArray& a) { return a.data == static_cast<const char*>(data); }),
        arrays.end());
}

bool clientVertexArrayReach(const void* pointer, size_t* bytes)
{
    const auto address = reinterpret_cast<uintptr_t>(pointer);
    for (const ClientVertexArray& a : clientVertexArrays()) {
        const auto start = reinterpret_cast<uintptr_t>(a.data);
        // For an array at start with 96 bytes, a pointer at start + 32 yields 64 bytes.
        if (address >= start && address - start < a.bytes) {
            *bytes = a.bytes - (address - start);
            return true;
        }
    }
    // When no array contains the pointer, *bytes is left untouched.
    return false;
}

} // namespace GL
} // namespace cocos2d
