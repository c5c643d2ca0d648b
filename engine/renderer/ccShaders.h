/*
 * Declares the NUL-terminated GLSL texts of the built-in programs, defined in ccShaders.cpp as
 * pointers into arrays joined at compile time. A program uses the _vert and _frag entries of one
 * prefix together. The noMVP vertex sources multiply by CC_PMatrix alone, and some entries point
 * at the same text as another entry.
 */
#pragma once
#include "platform/CCGLContext.h"

namespace cocos2d {

// Sources of the built-in programs (without the uniform prelude, which GLProgram adds).
extern const GLchar* ccPositionTextureColor_noMVP_vert;
extern const GLchar* ccPositionTextureColor_noMVP_frag;
extern const GLchar* ccPositionTextureColor_vert;
extern const GLchar* ccPositionTextureColor_frag;
extern const GLchar* ccPositionTextureColorAlphaTest_frag;
extern const GLchar* ccPositionColor_vert;
extern const GLchar* ccPositionColor_frag;
extern const GLchar* ccPositionColor_noMVP_vert;
extern const GLchar* ccPositionTexture_vert;
extern const GLchar* ccPositionTexture_frag;
extern const GLchar* ccPositionTexture_uColor_vert;
extern const GLchar* ccPositionTexture_uColor_frag;
extern const GLchar* ccPositionTextureA8Color_vert;
extern const GLchar* ccPositionTextureA8Color_frag;
extern const GLchar* ccPosition_uColor_vert;
extern const GLchar* ccPosition_uColor_frag;
extern const GLchar* ccPositionColorLengthTexture_vert;
extern const GLchar* ccPositionColorLengthTexture_frag;

} // namespace cocos2d
