#include "battlescene/BattleShaders.h"

#include "renderer/CCGLProgram.h"
#include "renderer/CCGLProgramCache.h"
#include "renderer/ccShaders.h"

using cocos2d::GLProgram;

namespace {

// Sprites hand the renderer vertices already in world space, so like the engine's no-MVP
// shaders only the projection is applied.
const char* const kWhiteVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif
void main()
{
    gl_Position = CC_PMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// Neither look uses the vertex colour: a node's colour and opacity do not tint it, only the
// texture's alpha shapes it.
const char* const kWhiteFrag = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main()
{
    vec4 col = texture2D(CC_Texture0, v_texCoord);
    gl_FragColor = vec4(1.0, 1.0, 1.0, col.a);
}
)";

const char* const kGrayFrag = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main()
{
    vec4 col = texture2D(CC_Texture0, v_texCoord);
    float grey = dot(col.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(grey, grey, grey, col.a);
}
)";

// Compile and link results are not acted on: a program that fails draws nothing, which is all a
// caller could do about it anyway, and asking again would fail the same way.
GLProgram* makeProgram(const char* vert, const char* frag)
{
    auto* program = new GLProgram();
    program->initWithByteArrays(vert, frag);
    program->link();
    program->updateUniforms();
    return program;  // the creation reference keeps it for the life of the process
}

// The cache entry lets the engine recompile the program when it replaces the GL context; a new
// program cache (after the engine's was destroyed) gets the entry again.
GLProgram* cached(GLProgram* program, const char* cacheKey)
{
    auto* cache = cocos2d::GLProgramCache::getInstance();
    if (cache->getGLProgram(cacheKey) != program) cache->addGLProgram(program, cacheKey);
    return program;
}

} // namespace

GLProgram* get_white_program()
{
    static GLProgram* program = makeProgram(kWhiteVert, kWhiteFrag);
    return cached(program, "tulsk_battle_white");
}

GLProgram* get_gray_program()
{
    static GLProgram* program = makeProgram(cocos2d::ccPositionTextureColor_noMVP_vert, kGrayFrag);
    return cached(program, "tulsk_battle_gray");
}
