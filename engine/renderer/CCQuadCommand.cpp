#include "renderer/CCQuadCommand.h"

namespace cocos2d {

QuadCommand::QuadCommand()
: _textureID(0), _program(nullptr), _blendType(BlendFunc::DISABLE), _quads(nullptr), _quadsCount(0)
{
    _type = Type::QUAD_COMMAND;
}

void QuadCommand::init(float globalOrder, GLuint textureID, GLProgram* program, BlendFunc blendType,
                       V3F_C4B_T2F_Quad* quads, ssize_t quadCount, const Mat4& mv)
{
    _globalOrder = globalOrder;
    _textureID = textureID;
    _program = program;
    _blendType = blendType;
    _quads = quads;
    _quadsCount = quadCount;
    _mv = mv;
}

} // namespace cocos2d
