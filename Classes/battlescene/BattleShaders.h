// The battle's own looks for textured nodes: a white silhouette (hit flash) and a gray,
// desaturated look (disabled or defeated). Each program is made on first request and kept for
// the life of the process. Call with the engine's GL context current (or in display mode "none",
// where the engine keeps the sources until a context exists).
#pragma once

namespace cocos2d {
class GLProgram;
}

// Every visible texel white, with the texture's alpha.
cocos2d::GLProgram* get_white_program();
// The texture's luminance (NTSC weights) in gray, with the texture's alpha.
cocos2d::GLProgram* get_gray_program();
