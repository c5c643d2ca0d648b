/*
 * Plain value types shared by drawing and text code. They cover three colour structs with
 * conversions and cross-type equality, vertex and quad layouts combining position, colour and
 * texture coordinates, blend factors, alignment and font settings. Byte-to-float conversion
 * divides by 255, and float-to-byte multiplies by 255 and truncates. Comparing a byte colour with
 * a float one converts to Color4F first.
 */
#pragma once
#include <string>

#include "math/CCMath.h"
#include "platform/CCGL.h"

namespace cocos2d {

// Forward declarations let Color3B declare conversions and comparisons with types defined below.
// Their bodies follow all three structs.
struct Color4B;
struct Color4F;

// RGB colour, one byte per channel.
struct Color3B {
    Color3B() : r(0), g(0), b(0) {}
    Color3B(GLubyte _r, GLubyte _g, GLubyte _b) : r(_r), g(_g), b(_b) {}
    // Drops alpha.
    explicit Color3B(const Color4B& color);
    explicit Color3B(const Color4F& color);

    bool operator==(const Color3B& right) const { return r == right.r && g == right.g && b == right.b; }
    bool operator==(const Color4B& right) const;
    bool operator==(const Color4F& right) const;
    bool operator!=(const Color3B& right) const { return !(*this == right); }
    bool operator!=(const Color4B& right) const { return !(*this == right); }
    bool operator!=(const Color4F& right) const { return !(*this == right); }
    bool equals(const Color3B& other) const { return *this == other; }

    GLubyte r;
    GLubyte g;
    GLubyte b;

    static const Color3B WHITE;
    static const Color3B YELLOW;
    static const Color3B BLUE;
    static const Color3B GREEN;
    static const Color3B RED;
    static const Color3B MAGENTA;
    static const Color3B BLACK;
    static const Color3B ORANGE;
    static const Color3B GRAY;
};

// RGBA colour, one byte per channel.
struct Color4B {
    Color4B() : r(0), g(0), b(0), a(0) {}
    Color4B(GLubyte _r, GLubyte _g, GLubyte _b, GLubyte _a) : r(_r), g(_g), b(_b), a(_a) {}
    // The new alpha is 255, fully opaque.
    explicit Color4B(const Color3B& color) : r(color.r), g(color.g), b(color.b), a(255) {}
    explicit Color4B(const Color4F& color);

    bool operator==(const Color4B& right) const
    {
        return r == right.r && g == right.g && b == right.b && a == right.a;
    }
    // A Color4B equals a Color3B only when opaque: (1,2,3,255) matches (1,2,3), but (1,2,3,254)
    // does not.
    bool operator==(const Color3B& right) const { return r == right.r && g == right.g && b == right.b && a == 255; }
    bool operator==(const Color4F& right) const;
    bool operator!=(const Color4B& right) const { return !(*this == right); }
    bool operator!=(const Color3B& right) const { return !(*this == right); }
    bool operator!=(const Color4F& right) const { return !(*this == right); }

    GLubyte r;
    GLubyte g;
    GLubyte b;
    GLubyte a;

    static const Color4B WHITE;
    static const Color4B YELLOW;
    static const Color4B BLUE;
    static const Color4B GREEN;
    static const Color4B RED;
    static const Color4B MAGENTA;
    static const Color4B BLACK;
    static const Color4B ORANGE;
    static const Color4B GRAY;
};

// RGBA colour, floats from 0 to 1.
struct Color4F {
    Color4F() : r(0.0f), g(0.0f), b(0.0f), a(0.0f) {}
    Color4F(float _r, float _g, float _b, float _a) : r(_r), g(_g), b(_b), a(_a) {}
    // Dividing by 255 maps 0 to 0.0 and 255 to 1.0.
    explicit Color4F(const Color3B& color) : r(color.r / 255.0f), g(color.g / 255.0f), b(color.b / 255.0f), a(1.0f) {}
    explicit Color4F(const Color4B& color)
        : r(color.r / 255.0f), g(color.g / 255.0f), b(color.b / 255.0f), a(color.a / 255.0f)
    {
    }

    bool operator==(const Color4F& right) const
    {
        return r == right.r && g == right.g && b == right.b && a == right.a;
    }
    // The floats are compared exactly after conversion. Color4F(1,1,1,1) equals Color3B::WHITE,
    // but a 0.5 channel never equals any byte value, since 127/255 and 128/255 both differ from
    // it.
    bool operator==(const Color3B& right) const { return *this == Color4F(right); }
    bool operator==(const Color4B& right) const { return *this == Color4F(right); }
    bool operator!=(const Color4F& right) const { return !(*this == right); }
    bool operator!=(const Color3B& right) const { return !(*this == right); }
    bool operator!=(const Color4B& right) const { return !(*this == right); }
    bool equals(const Color4F& other) const { return *this == other; }

    GLfloat r;
    GLfloat g;
    GLfloat b;
    GLfloat a;

    static const Color4F WHITE;
    static const Color4F YELLOW;
    static const Color4F BLUE;
    static const Color4F GREEN;
    static const Color4F RED;
    static const Color4F MAGENTA;
    static const Color4F BLACK;
    static const Color4F ORANGE;
    static const Color4F GRAY;
};

inline Color3B::Color3B(const Color4B& color) : r(color.r), g(color.g), b(color.b) {}
// For channels in [0,1], multiplying by 255 and truncating gives 0.5 → 127 and 1.0 → 255, so a
// byte-to-float-to-byte round trip can lose one step.
inline Color3B::Color3B(const Color4F& color)
    : r(static_cast<GLubyte>(color.r * 255)), g(static_cast<GLubyte>(color.g * 255)),
      b(static_cast<GLubyte>(color.b * 255))
{
}
inline Color4B::Color4B(const Color4F& color)
    : r(static_cast<GLubyte>(color.r * 255)), g(static_cast<GLubyte>(color.g * 255)),
      b(static_cast<GLubyte>(color.b * 255)), a(static_cast<GLubyte>(color.a * 255))
{
}
// Each mixed comparison hands off to the other type's operator, defined where both types are
// complete.
inline bool Color3B::operator==(const Color4B& right) const { return right == *this; }
inline bool Color3B::operator==(const Color4F& right) const { return right == *this; }
inline bool Color4B::operator==(const Color4F& right) const { return right == *this; }

struct Vertex2F {
    Vertex2F(float _x, float _y) : x(_x), y(_y) {}
    Vertex2F() : x(0.f), y(0.f) {}
    GLfloat x;
    GLfloat y;
};

struct Vertex3F {
    Vertex3F(float _x, float _y, float _z) : x(_x), y(_y), z(_z) {}
    Vertex3F() : x(0.f), y(0.f), z(0.f) {}
    GLfloat x;
    GLfloat y;
    GLfloat z;
};

struct Tex2F {
    Tex2F(float _u, float _v) : u(_u), v(_v) {}
    Tex2F() : u(0.f), v(0.f) {}
    GLfloat u;
    GLfloat v;
};

struct PointSprite {
    Vec2 pos;
    Color4B color;
    GLfloat size;
};

// Members are laid out in declaration order, so code that copies or indexes these quads as arrays
// depends on it. The corner orders differ between the quad types.
struct Quad2 {
    Vec2 tl;
    Vec2 tr;
    Vec2 bl;
    Vec2 br;
};

struct Quad3 {
    Vec3 bl;
    Vec3 br;
    Vec3 tl;
    Vec3 tr;
};

struct V2F_C4B_T2F {
    Vec2 vertices;
    Color4B colors;
    Tex2F texCoords;
};

struct V2F_C4F_T2F {
    Vec2 vertices;
    Color4F colors;
    Tex2F texCoords;
};

struct V3F_C4B_T2F {
    Vec3 vertices;
    Color4B colors;
    Tex2F texCoords;
};

struct V3F_T2F {
    Vec3 vertices;
    Tex2F texCoords;
};

struct V2F_C4B_T2F_Triangle {
    V2F_C4B_T2F a;
    V2F_C4B_T2F b;
    V2F_C4B_T2F c;
};

struct V2F_C4B_T2F_Quad {
    V2F_C4B_T2F bl;
    V2F_C4B_T2F br;
    V2F_C4B_T2F tl;
    V2F_C4B_T2F tr;
};

// The corners are ordered tl, bl, tr, br, unlike the bl, br, tl, tr of the other vertex quads.
struct V3F_C4B_T2F_Quad {
    V3F_C4B_T2F tl;
    V3F_C4B_T2F bl;
    V3F_C4B_T2F tr;
    V3F_C4B_T2F br;
};

struct V2F_C4F_T2F_Quad {
    V2F_C4F_T2F bl;
    V2F_C4F_T2F br;
    V2F_C4F_T2F tl;
    V2F_C4F_T2F tr;
};

struct V3F_T2F_Quad {
    V3F_T2F bl;
    V3F_T2F br;
    V3F_T2F tl;
    V3F_T2F tr;
};

struct BlendFunc {
    GLenum src;
    GLenum dst;

    static const BlendFunc DISABLE;
    static const BlendFunc ALPHA_PREMULTIPLIED;
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    static const BlendFunc ADDITIVE;

    bool operator==(const BlendFunc& a) const { return src == a.src && dst == a.dst; }
    bool operator!=(const BlendFunc& a) const { return src != a.src || dst != a.dst; }
    // Orders by src, then by dst, giving a strict weak ordering, so BlendFunc can key ordered
    // containers.
    bool operator<(const BlendFunc& a) const { return src < a.src || (src == a.src && dst < a.dst); }
};

enum class TextVAlignment {
    TOP,
    CENTER,
    BOTTOM
};

enum class TextHAlignment {
    LEFT,
    CENTER,
    RIGHT
};

struct T2F_Quad {
    Tex2F bl;
    Tex2F br;
    Tex2F tl;
    Tex2F tr;
};

struct AnimationFrameData {
    T2F_Quad texCoords;
    float delay;
    Size size;
};

struct FontShadow {
    FontShadow() : _shadowEnabled(false), _shadowBlur(0), _shadowOpacity(0) {}
    bool _shadowEnabled;
    Size _shadowOffset;
    float _shadowBlur;
    float _shadowOpacity;
};

struct FontStroke {
    // The stroke starts disabled, black, with size 0.
    FontStroke() : _strokeEnabled(false), _strokeColor(Color3B::BLACK), _strokeSize(0) {}
    bool _strokeEnabled;
    Color3B _strokeColor;
    float _strokeSize;
};

struct FontDefinition {
    // Defaults are size 0, centred horizontally, top vertically, zero dimensions, a white fill and
    // an empty font name, with shadow and stroke off.
    FontDefinition()
        : _fontSize(0), _alignment(TextHAlignment::CENTER), _vertAlignment(TextVAlignment::TOP),
          _dimensions(Size::ZERO), _fontFillColor(Color3B::WHITE)
    {
    }
    std::string _fontName;
    int _fontSize;
    TextHAlignment _alignment;
    TextVAlignment _vertAlignment;
    Size _dimensions;
    Color3B _fontFillColor;
    FontShadow _shadow;
    FontStroke _stroke;
};

enum class LabelEffect {
    NORMAL,
    OUTLINE,
    SHADOW,
    GLOW,
};

struct Acceleration {
    double x = 0;
    double y = 0;
    double z = 0;
    double timestamp = 0;
};

// STD_STRING_EMPTY gives functions a lasting empty string to return by const reference.
// CC_INVALID_INDEX is -1, the same value Vector::getIndex returns for a missing object.
extern const std::string STD_STRING_EMPTY;
extern const ssize_t CC_INVALID_INDEX;

} // namespace cocos2d
