#pragma once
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
} // namespace GL

} // namespace cocos2d
