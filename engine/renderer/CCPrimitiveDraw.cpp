/*
 * Draws vertices straight from client memory through programs looked up in GLProgramCache. Each
 * entry point returns early when there is no GL context, when the count is zero or negative, or
 * when the program is missing. Otherwise it makes the program current with the built-in matrices
 * for the model-view, enables its attribute set through the GL state cache, unbinds the array
 * buffer so the attribute pointers are client addresses, and draws count vertices in one
 * glDrawArrays call. The textured paths share interleavedVertices, which finds each attribute from
 * the vertex struct's field offsets.
 */
#include "renderer/CCPrimitiveDraw.h"

#include <cstddef>

#include "platform/CCGLContext.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCGLProgramCache.h"
#include "renderer/ccGLStateCache.h"

namespace cocos2d {
namespace PrimitiveDraw {

void colorVertices(const Mat4& mv, const Vec3* positions, const Color4F* colors, int count, GLenum mode,
                   const BlendFunc& blend)
{
    if (!isGLContextAvailable() || count <= 0) return;
    GL::blendFunc(blend.src, blend.dst);
    // The blend function is set through the state cache before delegating; apart from that the two
    // functions do the same work.
    colorVerticesInCurrentBlend(mv, positions, colors, count, mode);
}

void colorVerticesInCurrentBlend(const Mat4& mv, const Vec3* positions, const Color4F* colors, int count, GLenum mode)
{
    if (!isGLContextAvailable() || count <= 0) return;
    GLProgram* p = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR);
    if (!p) return;
    p->use();
    p->setUniformsForBuiltins(mv);
    GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_COLOR);
    // With no array buffer bound, positions and colors are read as addresses in client memory.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The strides are the element sizes, so both arrays are read as tightly packed: 3 floats per
    // position and 4 floats per colour.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), positions);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, sizeof(Color4F), colors);
    glDrawArrays(mode, 0, count);
}

namespace {
// Draws interleaved vertices (a position of `positionSize` floats, an 8-bit colour, a texture
// coordinate) through `program` with the given blend function.
template <typename Vertex>
void interleavedVertices(GLProgram* program, const Mat4& mv, const Vertex* v, int positionSize, int count, GLenum mode,
                         const BlendFunc& blend)
{
    program->use();
    program->setUniformsForBuiltins(mv);
    GL::blendFunc(blend.src, blend.dst);
    GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Byte arithmetic on the base address: vertex k's field is read at base + k * stride + that
    // field's offsetof.
    const char* base = reinterpret_cast<const char*>(v);
    const GLsizei stride = sizeof(Vertex);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, positionSize, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(Vertex, vertices));
    // Normalized bytes become 0..1 floats, so 255 reads as 1.0 and 128 as about 0.5.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          base + offsetof(Vertex, colors));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(Vertex, texCoords));
    glDrawArrays(mode, 0, count);
}
} // namespace

void texturedVertices(const Mat4& mv, const V3F_C4B_T2F* v, int count, GLenum mode, GLuint texture,
                      const BlendFunc& blend, GLProgram* program)
{
    if (!isGLContextAvailable() || count <= 0) return;
    GLProgram* p = program ? program
                           : GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
    if (!p) return;
    // The texture is bound before the shared helper runs, because the helper binds no texture of
    // its own.
    GL::bindTexture2D(texture);
    interleavedVertices(p, mv, v, 3, count, mode, blend);
}

void lengthTexturedTriangles(const Mat4& mv, const V2F_C4B_T2F* v, int count, const BlendFunc& blend)
{
    if (!isGLContextAvailable() || count <= 0) return;
    GLProgram* p = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR);
    if (!p) return;
    // A position size of 2 matches the V2F vertices, and the mode is always GL_TRIANGLES.
    interleavedVertices(p, mv, v, 2, count, GL_TRIANGLES, blend);
}

} // namespace PrimitiveDraw
} // namespace cocos2d
