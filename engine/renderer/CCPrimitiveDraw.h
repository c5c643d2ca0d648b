#pragma once
#include "base/ccTypes.h"
#include "math/Mat4.h"

namespace cocos2d {

class GLProgram;

// Immediate drawing used by custom commands (colour layers, draw nodes, streaks, stencils).
// Each call is a no-op without a GL context.
namespace PrimitiveDraw {
// Untextured vertices in node space with per-vertex colours, through the position-colour program.
void colorVertices(const Mat4& modelView, const Vec3* positions, const Color4F* colors, int count, GLenum mode,
                   const BlendFunc& blend);
// The same with whatever blend function is in force (the last one drawn with).
void colorVerticesInCurrentBlend(const Mat4& modelView, const Vec3* positions, const Color4F* colors, int count,
                                 GLenum mode);
// Textured, coloured vertices in node space; `program` must use CC_MVPMatrix (null: the standard
// position-texture-colour program).
void texturedVertices(const Mat4& modelView, const V3F_C4B_T2F* vertices, int count, GLenum mode, GLuint texture,
                      const BlendFunc& blend, GLProgram* program = nullptr);
// Triangles of draw nodes in node space: 8-bit straight colours that the program premultiplies,
// and per vertex a 2D distance whose length beyond 1 cuts the fragment (round dots and caps).
void lengthTexturedTriangles(const Mat4& modelView, const V2F_C4B_T2F* vertices, int count, const BlendFunc& blend);
} // namespace PrimitiveDraw

} // namespace cocos2d
