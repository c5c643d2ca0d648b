#pragma once
#include <sys/types.h>

#include "base/ccTypes.h"
#include "math/Mat4.h"
#include "renderer/CCRenderCommand.h"

namespace cocos2d {

class GLProgram;
class GLProgramState;

// Textured quads in node space with their model-view matrix. Consecutive quad commands with the
// same texture, program and blend function are drawn in one batch.
class QuadCommand : public RenderCommand {
public:
    QuadCommand();

    // Inline: every drawn sprite sets its command each frame.
    void init(float globalOrder, GLuint textureID, GLProgram* program, BlendFunc blendType,
              V3F_C4B_T2F_Quad* quads, ssize_t quadCount, const Mat4& mv)
    {
        _globalOrder = globalOrder;
        _textureID = textureID;
        _program = program;
        _state = nullptr;
        _blendType = blendType;
        _quads = quads;
        _quadsCount = quadCount;
        _mv = mv;
    }

    GLuint getTextureID() const { return _textureID; }
    V3F_C4B_T2F_Quad* getQuads() const { return _quads; }
    ssize_t getQuadCount() const { return _quadsCount; }
    GLProgram* getGLProgram() const { return _program; }
    BlendFunc getBlendType() const { return _blendType; }
    const Mat4& getModelView() const { return _mv; }
    // Values for the program's own uniforms, written before the quads are drawn (null: none). A
    // state with values keeps its quads out of other nodes' batches. init() clears it.
    void setGLProgramState(GLProgramState* state) { _state = state; }
    GLProgramState* getGLProgramState() const { return _state; }

protected:
    GLuint _textureID;
    GLProgram* _program;
    GLProgramState* _state = nullptr;
    BlendFunc _blendType;
    V3F_C4B_T2F_Quad* _quads;
    ssize_t _quadsCount;
    Mat4 _mv;
};

// The rectangle in node space that a quad's vertices span. Sets *flat to false when a vertex lies
// off the node's plane (z != 0): then the box does not tell where the quad shows.
Rect quadBox(const V3F_C4B_T2F_Quad& quad, bool* flat);

} // namespace cocos2d
