#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/CCGLContext.h"

namespace cocos2d {

class GLProgram;

// Vertex attribute bits for GL::enableVertexAttribs.
enum {
    VERTEX_ATTRIB_FLAG_NONE = 0,
    VERTEX_ATTRIB_FLAG_POSITION = 1 << 0,
    VERTEX_ATTRIB_FLAG_COLOR = 1 << 1,
    VERTEX_ATTRIB_FLAG_TEX_COORD = 1 << 2,
    VERTEX_ATTRIB_FLAG_POS_COLOR_TEX = (VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_COLOR | VERTEX_ATTRIB_FLAG_TEX_COORD),
};

// A cache of the GL state the renderer changes most, so that repeated binds cost nothing.
// Every function is a no-op without a GL context.
namespace GL {
void invalidateStateCache();
void deleteProgram(GLuint program);
void useProgram(GLuint program);
void setClientState(uint32_t flags);
void blendFunc(GLenum sfactor, GLenum dfactor);
void blendResetToCache();
void setProjectionMatrixDirty();
void enableVertexAttribs(uint32_t flags);
void bindTexture2D(GLuint textureId);
void bindTexture2DN(GLuint textureUnit, GLuint textureId);
void deleteTexture(GLuint textureId);
void deleteTextureN(GLuint textureUnit, GLuint textureId);
void bindVAO(GLuint vaoId);
// Makes `texture` (GL_TEXTURE0 + n) the active unit, kept in the cache with the bound textures.
void activeTexture(GLenum texture);
// The active unit as the cache knows it (0 for GL_TEXTURE0).
GLuint activeTextureUnit();

// Vertex arrays in client memory whose extent is known (numbers a program state keeps for a
// script): a script's draw may read them up to their end, and no other client memory. The owner
// notes an array when it hands it to GL and forgets it before the memory goes.
void noteClientVertexArray(const void* data, size_t bytes);
void forgetClientVertexArray(const void* data);
// The bytes from `pointer` to the end of the noted array that holds it; false when none does.
bool clientVertexArrayReach(const void* pointer, size_t* bytes);
} // namespace GL

} // namespace cocos2d
