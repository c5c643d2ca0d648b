/*
 * Builds the GLSL sources of the built-in programs at compile time by joining string-literal
 * pieces with the constexpr join, and exports each result as a pointer into a static array. The
 * vertex helpers differ only in which matrix uniform multiplies a_position. Fragment sources are
 * assembled from the same varying constants as the vertex sources, so both sides of a program
 * declare their varyings with the same types and precisions. Several exported pointers share one
 * array where two programs need identical text.
 */
#include "renderer/ccShaders.h"

#include <cstddef>

namespace cocos2d {

namespace {

// A shader source joined from pieces at compile time, so that the exported pointers are constant
// (usable from any static initialiser) and each piece is written once.
template <std::size_t N>
struct ShaderSource {
    // Holds the joined characters plus one terminating NUL. As a plain aggregate it can be
    // returned from a constexpr function, and its text can be used directly as a C string.
    char text[N];
};

// The size counts each part without its terminating NUL and adds one for the result's own. For
// join("ab", "c"), N is 3 and 2, so 3 + 2 - 2 + 1 = 4 characters: "abc" and a NUL.
template <std::size_t... N>
constexpr ShaderSource<(N + ...) - sizeof...(N) + 1> join(const char (&... parts)[N])
{
    // Value-initialised so that every element of the returned object has a value, as constant
    // evaluation requires.
    ShaderSource<(N + ...) - sizeof...(N) + 1> out{};
    std::size_t at = 0;
    auto append = [&out, &at](const char* part, std::size_t size) {
        // Copies size - 1 characters, leaving out each literal's NUL. The comma fold below calls
        // this for the parts from left to right, so `at` ends on the index where the final NUL
        // goes.
        for (std::size_t i = 0; i + 1 < size; ++i) {
            out.text[at++] = part[i];
        }
    };
    (append(parts, N), ...);
    out.text[at] = '\0';
    return out;
}

// The matrix a vertex is multiplied with: vertices already in world space (sprites, batched quads)
// get the projection only.
constexpr char kMVP[] = "CC_MVPMatrix";
// Both names are uniforms declared by the prelude that GLProgram adds. Each vertex helper takes
// one of them as its `matrix` part.
constexpr char kProjectionOnly[] = "CC_PMatrix";

// Shared varying declarations, used on both sides of a program so that their types and precisions
// match.
constexpr char kColorVarying[] = "varying lowp vec4 v_fragmentColor;\n";
constexpr char kTexCoordVarying[] = "varying mediump vec2 v_texCoord;\n";
constexpr char kMainOpen[] = "void main()\n{\n";
constexpr char kMainClose[] = "}\n";

// Position, texture coordinates and a colour per vertex.
template <std::size_t M>
constexpr auto textureColorVert(const char (&matrix)[M])
{
    return join("\nattribute vec4 a_position;\n"
                "attribute vec2 a_texCoord;\n"
                "attribute vec4 a_color;\n",
                kColorVarying, kTexCoordVarying, kMainOpen, "    gl_Position = ", matrix,
                " * a_position;\n"
                "    v_fragmentColor = a_color;\n"
                "    v_texCoord = a_texCoord;\n",
                kMainClose);
}

// Position and a colour per vertex.
template <std::size_t M>
constexpr auto colorVert(const char (&matrix)[M])
{
    return join("\nattribute vec4 a_position;\n"
                "attribute vec4 a_color;\n",
                kColorVarying, kMainOpen, "    gl_Position = ", matrix,
                " * a_position;\n"
                "    v_fragmentColor = a_color;\n",
                kMainClose);
}

// A fragment shader of the textured, vertex-coloured programs with the given body.
template <std::size_t B>
constexpr auto textureColorFrag(const char (&body)[B])
{
    // Uses the leading newline and the same varyings as textureColorVert, so any body given here
    // links with that vertex source.
    return join("\n", kColorVarying, kTexCoordVarying, kMainOpen, body, kMainClose);
}

// The MVP and projection-only variants share one fragment source, kTextureColorFrag, because the
// matrix only changes gl_Position.
constexpr auto kTextureColorVert = textureColorVert(kMVP);
constexpr auto kTextureColorNoMVPVert = textureColorVert(kProjectionOnly);
constexpr auto kTextureColorFrag =
    textureColorFrag("    gl_FragColor = v_fragmentColor * texture2D(CC_Texture0, v_texCoord);\n");

// Texels whose alpha is not above CC_alpha_value are discarded (stencil masks of clipping nodes).
constexpr auto kTextureColorAlphaTestFrag = join("\n", kColorVarying, kTexCoordVarying,
                                                 "uniform float CC_alpha_value;\n", kMainOpen,
                                                 "    vec4 texColor = texture2D(CC_Texture0, v_texCoord);\n"
                                                 "    if (texColor.a <= CC_alpha_value)\n"
                                                 "        discard;\n"
                                                 "    gl_FragColor = texColor * v_fragmentColor;\n",
                                                 kMainClose);

// Colour comes from the vertex alone, and the texture supplies only alpha, which scales the vertex
// alpha. For example, a texel alpha of 0.5 under a vertex alpha of 0.8 gives 0.4.
constexpr auto kTextureA8ColorFrag = textureColorFrag(
    "    gl_FragColor = vec4(v_fragmentColor.rgb, v_fragmentColor.a * texture2D(CC_Texture0, v_texCoord).a);\n");

constexpr auto kColorVert = colorVert(kMVP);
constexpr auto kColorNoMVPVert = colorVert(kProjectionOnly);
// Passes the interpolated colour through. It also serves as ccPosition_uColor_frag, where the
// colour is u_color, set for every vertex by kUColorVert.
constexpr auto kColorFrag = join("\n", kColorVarying, kMainOpen, "    gl_FragColor = v_fragmentColor;\n", kMainClose);

// A texture-only vertex source with no colour attribute. It is also exported as the uColor vertex
// source, whose fragment side takes its colour from u_color instead.
constexpr auto kTextureVert = join("\nattribute vec4 a_position;\n"
                                   "attribute vec2 a_texCoord;\n",
                                   kTexCoordVarying, kMainOpen, "    gl_Position = ", kMVP,
                                   " * a_position;\n"
                                   "    v_texCoord = a_texCoord;\n",
                                   kMainClose);
constexpr auto kTextureFrag =
    join("\n", kTexCoordVarying, kMainOpen, "    gl_FragColor = texture2D(CC_Texture0, v_texCoord);\n", kMainClose);
constexpr auto kTextureUColorFrag = join("\nuniform vec4 u_color;\n", kTexCoordVarying, kMainOpen,
                                         "    gl_FragColor = texture2D(CC_Texture0, v_texCoord) * u_color;\n",
                                         kMainClose);

// Every vertex gets the same colour from u_color, passed on through the colour varying, and gets
// gl_PointSize from u_pointSize for drawing points.
constexpr auto kUColorVert = join("\nattribute vec4 a_position;\n"
                                  "uniform vec4 u_color;\n"
                                  "uniform float u_pointSize;\n",
                                  kColorVarying, kMainOpen, "    gl_Position = ", kMVP,
                                  " * a_position;\n"
                                  "    gl_PointSize = u_pointSize;\n"
                                  "    v_fragmentColor = u_color;\n",
                                  kMainClose);

// Anti-aliased lines and dots of DrawNode: a_texCoord holds the distance from the centre line.
constexpr char kLengthTextureVaryings[] = "varying lowp vec4 v_color;\n"
                                          "varying mediump vec2 v_texcoord;\n";
// The colour is premultiplied here, rgb times alpha. For example, a_color (1, 0.5, 0, 0.5) becomes
// (0.5, 0.25, 0, 0.5).
constexpr auto kColorLengthTextureVert = join("\nattribute vec4 a_position;\n"
                                              "attribute vec2 a_texCoord;\n"
                                              "attribute vec4 a_color;\n",
                                              kLengthTextureVaryings, kMainOpen,
                                              "    v_color = vec4(a_color.rgb * a_color.a, a_color.a);\n"
                                              "    v_texcoord = a_texCoord;\n"
                                              "    gl_Position = ",
                                              kMVP, " * a_position;\n", kMainClose);
// step gives 1 where length(v_texcoord) is at most 1 and 0 beyond, so fragments more than one unit
// from the centre line come out as (0, 0, 0, 0). For example, (0.6, 0.8) has length 1 and is kept,
// while (1, 1) has length about 1.41 and is dropped.
constexpr auto kColorLengthTextureFrag =
    join("\n", kLengthTextureVaryings, kMainOpen,
         "    gl_FragColor = v_color * step(0.0, 1.0 - length(v_texcoord));\n", kMainClose);

} // namespace

// The pointers refer to the static arrays above, which last for the whole program, so callers can
// keep them without copying.
const GLchar* ccPositionTextureColor_noMVP_vert = kTextureColorNoMVPVert.text;
const GLchar* ccPositionTextureColor_noMVP_frag = kTextureColorFrag.text;
const GLchar* ccPositionTextureColor_vert = kTextureColorVert.text;
const GLchar* ccPositionTextureColor_frag = kTextureColorFrag.text;
const GLchar* ccPositionTextureColorAlphaTest_frag = kTextureColorAlphaTestFrag.text;
const GLchar* ccPositionColor_vert = kColorVert.text;
const GLchar* ccPositionColor_noMVP_vert = kColorNoMVPVert.text;
const GLchar* ccPositionColor_frag = kColorFrag.text;
const GLchar* ccPositionTexture_vert = kTextureVert.text;
const GLchar* ccPositionTexture_frag = kTextureFrag.text;
const GLchar* ccPositionTexture_uColor_vert = kTextureVert.text;
const GLchar* ccPositionTexture_uColor_frag = kTextureUColorFrag.text;
const GLchar* ccPositionTextureA8Color_vert = kTextureColorVert.text;
const GLchar* ccPositionTextureA8Color_frag = kTextureA8ColorFrag.text;
const GLchar* ccPosition_uColor_vert = kUColorVert.text;
const GLchar* ccPosition_uColor_frag = kColorFrag.text;
const GLchar* ccPositionColorLengthTexture_vert = kColorLengthTextureVert.text;
const GLchar* ccPositionColorLengthTexture_frag = kColorLengthTextureFrag.text;

} // namespace cocos2d
