// The module `gl` as 3.2's scripts use it (its stock "Opengl.lua" wraps the names that begin with
// "_"): GL calls on the engine's context, with numbers for ids and enums and tables for arrays.
// A function given a length reads that many numbers of its table (missing entries are 0). Without
// a GL context (display mode "none") every call does nothing and answers what an empty context
// would: 0, false, an empty string or table.
//
// Where 3.2's bindings truncate float arguments to integers (uniform*f, vertexAttrib*f,
// clearColor, blendColor, depthRangef, polygonOffset, sampleCoverage) the numbers are passed as
// given, and uniform2fv/3fv set 2- and 3-component uniforms (3.2 sets 1-component ones). Where
// 3.2 lets GL read on, a draw is refused with a log line: it may take only vertices that every
// enabled attribute array holds (see drawableVertices), and a draw handler starts with none on.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <vector>

#include "LuaBindingMethods.h"
#include "LuaScriptAccess.h"
#include "lua_cocos2dx_manual.h"
#include "int_convert.h"
#include "platform/CCGLContext.h"
#include "renderer/ccGLStateCache.h"

using namespace cocos2d;

namespace {

// Arrays from scripts are refused beyond this many elements (64 MB of floats); a draw with no
// attribute array enabled may not run more vertices than such an array could give.
constexpr double kMaxArrayLength = 16.0 * 1024 * 1024;

// Whether a script's GL calls changed state the engine's renderer caches (program, textures,
// blending, attribute arrays); see lua_gl_restoreEngineState.
bool s_stateTouched = false;

bool glReady()
{
    if (!isGLContextAvailable()) return false;
    s_stateTouched = true;
    return true;
}

// How many generic vertex attributes the GL has (the engine never uses more than 64).
GLuint vertexAttribCount()
{
    GLint count = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &count);
    return GLuint(std::clamp(count, 0, 64));
}

// ---- numbers from scripts as GL takes them

// GL enumerations, bitfields (the clear mask), masks and object names are bit patterns: -1 is
// 0xFFFFFFFF, as the C cast of 3.2's bindings gives on the machines it ran on.
GLenum glEnumOf(double number) { return bits_from_double<GLenum>(number); }
GLbitfield bitfieldOf(double number) { return bits_from_double<GLbitfield>(number); }
GLuint objectNameOf(double number) { return bits_from_double<GLuint>(number); }
// Attribute indices too: one GL has not is GL's to refuse (GL_INVALID_VALUE), and -1 is not 0.
GLuint attribIndexOf(double number) { return bits_from_double<GLuint>(number); }
// Enumerations GL takes as a GLint (internal formats, texture parameters).
GLint glIntEnumOf(double number) { return bits_from_double<GLint>(number); }
// Other integers (levels, coordinates, sizes, locations, uniform values) are quantities, held at
// GLint's ends; GL answers a value it cannot take with its own error.
GLint glIntOf(double number) { return held_from_double<GLint>(number); }
// Single precision, held at float's largest finite values (NaN and infinities pass as they are).
GLfloat glFloatOf(double number)
{
    if (std::isfinite(number) && std::fabs(number) > double(FLT_MAX)) return number > 0 ? FLT_MAX : -FLT_MAX;
    return GLfloat(number);
}

// ---- arguments (gl functions have no self: arguments count from slot 1)

// The message's argument number and kind are those of slot `arg`.
[[noreturn]] void argError(lua_State* L, int arg, const char* expected)
{
    lua_binding::rejectArgument(L, lua_binding::boundName(L), arg, lua_binding::luaKindOf(L, arg), expected);
}

// A number argument whose value the function cannot take: the message shows the value.
[[noreturn]] void valueError(lua_State* L, int arg, const char* expected)
{
    char value[64];
    std::snprintf(value, sizeof(value), "%.17g", lua_tonumber(L, arg));
    lua_binding::rejectArgument(L, lua_binding::boundName(L), arg, value, expected);
}

// Each check below rejects the call (see lua_binding::rejectCall) when its arguments do not fit.
void argCount(lua_State* L, int expected)
{
    if (lua_gettop(L) != expected) lua_binding::raiseArgCount(L, lua_gettop(L), std::to_string(expected));
}

// Arguments first..last (1-based) must be numbers; they are read into numbers[0..].
void numberArgs(lua_State* L, int first, int last, double* numbers)
{
    for (int arg = first; arg <= last; ++arg) {
        if (!lua_isnumber(L, arg)) argError(L, arg, "number");
        numbers[arg - first] = lua_tonumber(L, arg);
    }
}

// A count of elements, 0 to kMaxArrayLength (NaN is refused).
size_t lengthArg(lua_State* L, int arg)
{
    if (!lua_isnumber(L, arg)) argError(L, arg, "length (a number from 0)");
    const double length = lua_tonumber(L, arg);
    if (!(length >= 0 && length <= kMaxArrayLength)) argError(L, arg, "length (a number from 0)");
    return held_from_double<size_t>(length);
}

// Table entries as the array's element type takes them.
template <class T>
T arrayElementOf(double number);
template <>
GLfloat arrayElementOf<GLfloat>(double number)
{
    return glFloatOf(number);
}
// Bytes of pixels or compressed data are bit patterns (300 is 44).
template <>
GLubyte arrayElementOf<GLubyte>(double number)
{
    return bits_from_double<GLubyte>(number);
}
template <>
double arrayElementOf<double>(double number)
{
    return number;
}

// As many numbers of the table at argument `tableArg` as argument `lengthAt` says (missing
// entries are 0).
template <class T>
void arrayArg(lua_State* L, int tableArg, int lengthAt, std::vector<T>* out)
{
    const size_t length = lengthArg(L, lengthAt);
    if (!lua_istable(L, tableArg)) argError(L, tableArg, "table of numbers");
    out->assign(length, T(0));
    for (size_t k = 0; k < out->size(); ++k) {
        lua_rawgeti(L, tableArg, int(k + 1));
        (*out)[k] = arrayElementOf<T>(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
}

std::string stringArg(lua_State* L, int arg)
{
    if (!lua_isstring(L, arg)) argError(L, arg, "string");
    return lua_tostring(L, arg);
}

void pushNumbers(lua_State* L, const double* values, size_t n)
{
    lua_createtable(L, int(n), 0);
    for (size_t k = 0; k < n; ++k) {
        lua_pushnumber(L, values[k]);
        lua_rawseti(L, -2, int(k + 1));
    }
}

// ---- calls of numbers only, with no result: one table row each

struct NumberCall {
    const char* name;
    int argc;
    void (*call)(const double* args);
};

const NumberCall kNumberCalls[] = {
    {"activeTexture", 1, [](const double* args) { GL::activeTexture(glEnumOf(args[0])); }},
    {"_attachShader", 2, [](const double* args) { glAttachShader(objectNameOf(args[0]), objectNameOf(args[1])); }},
    {"_bindBuffer", 2, [](const double* args) { glBindBuffer(glEnumOf(args[0]), objectNameOf(args[1])); }},
    {"_bindFramebuffer", 2, [](const double* args) { glBindFramebuffer(glEnumOf(args[0]), objectNameOf(args[1])); }},
    {"_bindRenderbuffer", 2, [](const double* args) { glBindRenderbuffer(glEnumOf(args[0]), objectNameOf(args[1])); }},
    {"_bindTexture", 2,
     [](const double* args) {
         // Through the engine's cache for 2D textures, so that its next draw binds its own again.
         if (glEnumOf(args[0]) == GL_TEXTURE_2D)
             GL::bindTexture2DN(GL::activeTextureUnit(), objectNameOf(args[1]));
         else
             glBindTexture(glEnumOf(args[0]), objectNameOf(args[1]));
     }},
    {"blendColor", 4,
     [](const double* args) {
         glBlendColor(glFloatOf(args[0]), glFloatOf(args[1]), glFloatOf(args[2]), glFloatOf(args[3]));
     }},
    {"blendEquation", 1, [](const double* args) { glBlendEquation(glEnumOf(args[0])); }},
    {"blendEquationSeparate", 2,
     [](const double* args) { glBlendEquationSeparate(glEnumOf(args[0]), glEnumOf(args[1])); }},
    {"blendFunc", 2, [](const double* args) { GL::blendFunc(glEnumOf(args[0]), glEnumOf(args[1])); }},
    {"blendFuncSeparate", 4,
     [](const double* args) {
         glBlendFuncSeparate(glEnumOf(args[0]), glEnumOf(args[1]), glEnumOf(args[2]), glEnumOf(args[3]));
     }},
    {"clear", 1, [](const double* args) { glClear(bitfieldOf(args[0])); }},
    {"clearColor", 4,
     [](const double* args) {
         glClearColor(glFloatOf(args[0]), glFloatOf(args[1]), glFloatOf(args[2]), glFloatOf(args[3]));
     }},
    {"clearDepthf", 1, [](const double* args) { glClearDepth(args[0]); }},
    {"clearStencil", 1, [](const double* args) { glClearStencil(glIntOf(args[0])); }},
    {"colorMask", 4, [](const double* args) { glColorMask(args[0] != 0, args[1] != 0, args[2] != 0, args[3] != 0); }},
    {"_compileShader", 1, [](const double* args) { glCompileShader(objectNameOf(args[0])); }},
    {"copyTexImage2D", 8,
     [](const double* args) {
         glCopyTexImage2D(glEnumOf(args[0]), glIntOf(args[1]), glEnumOf(args[2]), glIntOf(args[3]), glIntOf(args[4]),
                          glIntOf(args[5]), glIntOf(args[6]), glIntOf(args[7]));
     }},
    {"copyTexSubImage2D", 8,
     [](const double* args) {
         glCopyTexSubImage2D(glEnumOf(args[0]), glIntOf(args[1]), glIntOf(args[2]), glIntOf(args[3]), glIntOf(args[4]),
                             glIntOf(args[5]), glIntOf(args[6]), glIntOf(args[7]));
     }},
    {"cullFace", 1, [](const double* args) { glCullFace(glEnumOf(args[0])); }},
    {"_deleteBuffer", 1,
     [](const double* args) {
         GLuint id = objectNameOf(args[0]);
         glDeleteBuffers(1, &id);
     }},
    {"_deleteFramebuffer", 1,
     [](const double* args) {
         GLuint id = objectNameOf(args[0]);
         glDeleteFramebuffers(1, &id);
     }},
    {"_deleteProgram", 1, [](const double* args) { GL::deleteProgram(objectNameOf(args[0])); }},
    {"_deleteRenderbuffer", 1,
     [](const double* args) {
         GLuint id = objectNameOf(args[0]);
         glDeleteRenderbuffers(1, &id);
     }},
    {"_deleteShader", 1, [](const double* args) { glDeleteShader(objectNameOf(args[0])); }},
    {"_deleteTexture", 1, [](const double* args) { GL::deleteTexture(objectNameOf(args[0])); }},
    {"depthFunc", 1, [](const double* args) { glDepthFunc(glEnumOf(args[0])); }},
    {"depthMask", 1, [](const double* args) { glDepthMask(args[0] != 0); }},
    {"depthRangef", 2, [](const double* args) { glDepthRange(args[0], args[1]); }},
    {"detachShader", 2, [](const double* args) { glDetachShader(objectNameOf(args[0]), objectNameOf(args[1])); }},
    {"disable", 1, [](const double* args) { glDisable(glEnumOf(args[0])); }},
    {"disableVertexAttribArray", 1, [](const double* args) { glDisableVertexAttribArray(attribIndexOf(args[0])); }},
    {"enable", 1, [](const double* args) { glEnable(glEnumOf(args[0])); }},
    {"enableVertexAttribArray", 1, [](const double* args) { glEnableVertexAttribArray(attribIndexOf(args[0])); }},
    {"finish", 0, [](const double*) { glFinish(); }},
    {"flush", 0, [](const double*) { glFlush(); }},
    {"framebufferRenderbuffer", 4,
     [](const double* args) {
         glFramebufferRenderbuffer(glEnumOf(args[0]), glEnumOf(args[1]), glEnumOf(args[2]), objectNameOf(args[3]));
     }},
    {"framebufferTexture2D", 5,
     [](const double* args) {
         glFramebufferTexture2D(glEnumOf(args[0]), glEnumOf(args[1]), glEnumOf(args[2]), objectNameOf(args[3]),
                                glIntOf(args[4]));
     }},
    {"frontFace", 1, [](const double* args) { glFrontFace(glEnumOf(args[0])); }},
    {"generateMipmap", 1, [](const double* args) { glGenerateMipmap(glEnumOf(args[0])); }},
    {"hint", 2, [](const double* args) { glHint(glEnumOf(args[0]), glEnumOf(args[1])); }},
    {"lineWidth", 1, [](const double* args) { glLineWidth(glFloatOf(args[0])); }},
    {"_linkProgram", 1, [](const double* args) { glLinkProgram(objectNameOf(args[0])); }},
    // The row alignments only (GL ES 2's two names): a row length or skip would make GL read or
    // write past the packed arrays this module and the engine size.
    {"pixelStorei", 2,
     [](const double* args) {
         if (glEnumOf(args[0]) == GL_PACK_ALIGNMENT || glEnumOf(args[0]) == GL_UNPACK_ALIGNMENT)
             glPixelStorei(glEnumOf(args[0]), glIntOf(args[1]));
     }},
    {"polygonOffset", 2, [](const double* args) { glPolygonOffset(glFloatOf(args[0]), glFloatOf(args[1])); }},
    {"releaseShaderCompiler", 0, [](const double*) {}},
    {"renderbufferStorage", 4,
     [](const double* args) {
         glRenderbufferStorage(glEnumOf(args[0]), glEnumOf(args[1]), glIntOf(args[2]), glIntOf(args[3]));
     }},
    {"sampleCoverage", 2, [](const double* args) { glSampleCoverage(glFloatOf(args[0]), args[1] != 0); }},
    {"scissor", 4,
     [](const double* args) { glScissor(glIntOf(args[0]), glIntOf(args[1]), glIntOf(args[2]), glIntOf(args[3])); }},
    {"stencilFunc", 3,
     [](const double* args) { glStencilFunc(glEnumOf(args[0]), glIntOf(args[1]), bitfieldOf(args[2])); }},
    {"stencilFuncSeparate", 4,
     [](const double* args) {
         glStencilFuncSeparate(glEnumOf(args[0]), glEnumOf(args[1]), glIntOf(args[2]), bitfieldOf(args[3]));
     }},
    {"stencilMask", 1, [](const double* args) { glStencilMask(bitfieldOf(args[0])); }},
    {"stencilMaskSeparate", 2,
     [](const double* args) { glStencilMaskSeparate(glEnumOf(args[0]), bitfieldOf(args[1])); }},
    {"stencilOp", 3, [](const double* args) { glStencilOp(glEnumOf(args[0]), glEnumOf(args[1]), glEnumOf(args[2])); }},
    {"stencilOpSeparate", 4,
     [](const double* args) {
         glStencilOpSeparate(glEnumOf(args[0]), glEnumOf(args[1]), glEnumOf(args[2]), glEnumOf(args[3]));
     }},
    {"texParameterf", 3,
     [](const double* args) { glTexParameterf(glEnumOf(args[0]), glEnumOf(args[1]), glFloatOf(args[2])); }},
    {"texParameteri", 3,
     [](const double* args) { glTexParameteri(glEnumOf(args[0]), glEnumOf(args[1]), glIntEnumOf(args[2])); }},
    {"uniform1f", 2, [](const double* args) { glUniform1f(glIntOf(args[0]), glFloatOf(args[1])); }},
    {"uniform1i", 2, [](const double* args) { glUniform1i(glIntOf(args[0]), glIntOf(args[1])); }},
    {"uniform2f", 3, [](const double* args) { glUniform2f(glIntOf(args[0]), glFloatOf(args[1]), glFloatOf(args[2])); }},
    {"uniform2i", 3, [](const double* args) { glUniform2i(glIntOf(args[0]), glIntOf(args[1]), glIntOf(args[2])); }},
    {"uniform3f", 4,
     [](const double* args) {
         glUniform3f(glIntOf(args[0]), glFloatOf(args[1]), glFloatOf(args[2]), glFloatOf(args[3]));
     }},
    {"uniform3i", 4,
     [](const double* args) { glUniform3i(glIntOf(args[0]), glIntOf(args[1]), glIntOf(args[2]), glIntOf(args[3])); }},
    {"uniform4f", 5,
     [](const double* args) {
         glUniform4f(glIntOf(args[0]), glFloatOf(args[1]), glFloatOf(args[2]), glFloatOf(args[3]), glFloatOf(args[4]));
     }},
    {"uniform4i", 5,
     [](const double* args) {
         glUniform4i(glIntOf(args[0]), glIntOf(args[1]), glIntOf(args[2]), glIntOf(args[3]), glIntOf(args[4]));
     }},
    {"_useProgram", 1, [](const double* args) { GL::useProgram(objectNameOf(args[0])); }},
    {"_validateProgram", 1, [](const double* args) { glValidateProgram(objectNameOf(args[0])); }},
    {"vertexAttrib1f", 2, [](const double* args) { glVertexAttrib1f(attribIndexOf(args[0]), glFloatOf(args[1])); }},
    {"vertexAttrib2f", 3,
     [](const double* args) { glVertexAttrib2f(attribIndexOf(args[0]), glFloatOf(args[1]), glFloatOf(args[2])); }},
    {"vertexAttrib3f", 4,
     [](const double* args) {
         glVertexAttrib3f(attribIndexOf(args[0]), glFloatOf(args[1]), glFloatOf(args[2]), glFloatOf(args[3]));
     }},
    {"vertexAttrib4f", 5,
     [](const double* args) {
         glVertexAttrib4f(attribIndexOf(args[0]), glFloatOf(args[1]), glFloatOf(args[2]), glFloatOf(args[3]),
                          glFloatOf(args[4]));
     }},
    {"viewport", 4,
     [](const double* args) { glViewport(glIntOf(args[0]), glIntOf(args[1]), glIntOf(args[2]), glIntOf(args[3])); }},
    {"glEnableVertexAttribs", 1,
     [](const double* args) { GL::enableVertexAttribs(bits_from_double<uint32_t>(args[0])); }},
};

// The table row of the running function is its third upvalue (see lua_binding::pushBinding).
template <class Row>
const Row* rowOf(lua_State* L)
{
    return static_cast<const Row*>(lua_touserdata(L, lua_upvalueindex(3)));
}

int gl_numberCall(lua_State* L)
{
    const NumberCall* row = rowOf<NumberCall>(L);
    double args[8] = {};
    argCount(L, row->argc);
    // Booleans (colorMask, depthMask, sampleCoverage) count as 1 and 0.
    for (int k = 1; k <= row->argc; ++k) {
        if (lua_isboolean(L, k)) {
            args[k - 1] = lua_toboolean(L, k);
        } else {
            numberArgs(L, k, k, &args[k - 1]);
        }
    }
    if (glReady()) row->call(args);
    return 0;
}

// ---- calls of numbers with one result

struct QueryCall {
    const char* name;
    int argc;
    bool boolean; // the result is true/false (else a number)
    double (*call)(const double* args);
};

GLuint genOne(void (*gen)(GLsizei, GLuint*))
{
    GLuint id = 0;
    gen(1, &id);
    return id;
}

const QueryCall kQueryCalls[] = {
    {"checkFramebufferStatus", 1, false,
     [](const double* args) -> double { return glCheckFramebufferStatus(glEnumOf(args[0])); }},
    {"_createProgram", 0, false, [](const double*) -> double { return glCreateProgram(); }},
    {"_createShader", 1, false, [](const double* args) -> double { return glCreateShader(glEnumOf(args[0])); }},
    {"_createBuffer", 0, false,
     [](const double*) -> double { return genOne([](GLsizei n, GLuint* ids) { glGenBuffers(n, ids); }); }},
    {"_createFramebuffer", 0, false,
     [](const double*) -> double { return genOne([](GLsizei n, GLuint* ids) { glGenFramebuffers(n, ids); }); }},
    {"_createRenderbuffer", 0, false,
     [](const double*) -> double { return genOne([](GLsizei n, GLuint* ids) { glGenRenderbuffers(n, ids); }); }},
    {"_createTexture", 0, false,
     [](const double*) -> double { return genOne([](GLsizei n, GLuint* ids) { glGenTextures(n, ids); }); }},
    {"getError", 0, false, [](const double*) -> double { return glGetError(); }},
    {"_getProgramParameter", 2, false,
     [](const double* args) -> double {
         GLint v = 0;
         glGetProgramiv(objectNameOf(args[0]), glEnumOf(args[1]), &v);
         return v;
     }},
    {"_getShaderParameter", 2, false,
     [](const double* args) -> double {
         GLint v = 0;
         glGetShaderiv(objectNameOf(args[0]), glEnumOf(args[1]), &v);
         return v;
     }},
    {"getTexParameter", 2, false,
     [](const double* args) -> double {
         GLfloat v = 0;
         glGetTexParameterfv(glEnumOf(args[0]), glEnumOf(args[1]), &v);
         return v;
     }},
    {"isBuffer", 1, true, [](const double* args) -> double { return glIsBuffer(objectNameOf(args[0])); }},
    {"isEnabled", 1, true, [](const double* args) -> double { return glIsEnabled(glEnumOf(args[0])); }},
    {"isFramebuffer", 1, true, [](const double* args) -> double { return glIsFramebuffer(objectNameOf(args[0])); }},
    {"isProgram", 1, true, [](const double* args) -> double { return glIsProgram(objectNameOf(args[0])); }},
    {"isRenderbuffer", 1, true, [](const double* args) -> double { return glIsRenderbuffer(objectNameOf(args[0])); }},
    {"isShader", 1, true, [](const double* args) -> double { return glIsShader(objectNameOf(args[0])); }},
    {"isTexture", 1, true, [](const double* args) -> double { return glIsTexture(objectNameOf(args[0])); }},
};

int gl_queryCall(lua_State* L)
{
    const QueryCall* row = rowOf<QueryCall>(L);
    double args[4] = {};
    argCount(L, row->argc);
    numberArgs(L, 1, row->argc, args);
    const double result = glReady() ? row->call(args) : 0;
    if (row->boolean)
        lua_pushboolean(L, result != 0);
    else
        lua_pushnumber(L, result);
    return 1;
}

// ---- strings

// The info log or source of a program or shader; `lengthName` is the query for its length.
template <void (*GetIv)(GLuint, GLenum, GLint*), void (*GetText)(GLuint, GLsizei, GLsizei*, GLchar*), GLenum LengthName>
int gl_text(lua_State* L)
{
    double args[1];
    argCount(L, 1);
    numberArgs(L, 1, 1, args);
    std::string text;
    if (glReady()) {
        GLint length = 0;
        GetIv(objectNameOf(args[0]), LengthName, &length);
        if (length > 0) {
            std::vector<GLchar> buffer(size_t(length) + 1, 0);
            GetText(objectNameOf(args[0]), length, nullptr, buffer.data());
            text = buffer.data();
        }
    }
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

void getProgramiv(GLuint p, GLenum n, GLint* v) { glGetProgramiv(p, n, v); }
void getShaderiv(GLuint s, GLenum n, GLint* v) { glGetShaderiv(s, n, v); }
void getProgramInfoLog(GLuint p, GLsizei n, GLsizei* l, GLchar* t) { glGetProgramInfoLog(p, n, l, t); }
void getShaderInfoLog(GLuint s, GLsizei n, GLsizei* l, GLchar* t) { glGetShaderInfoLog(s, n, l, t); }
void getShaderSource(GLuint s, GLsizei n, GLsizei* l, GLchar* t) { glGetShaderSource(s, n, l, t); }

int gl_shaderSource(lua_State* L)
{
    double args[1];
    argCount(L, 2);
    numberArgs(L, 1, 1, args);
    const std::string source = stringArg(L, 2);
    if (glReady()) {
        const GLchar* text = source.c_str();
        glShaderSource(objectNameOf(args[0]), 1, &text, nullptr);
    }
    return 0;
}

// _getAttribLocation(program, name), _getUniformLocation(program, name); _bindAttribLocation(program,
// index, name).
template <bool Uniform>
int gl_location(lua_State* L)
{
    double args[1];
    argCount(L, 2);
    numberArgs(L, 1, 1, args);
    const std::string name = stringArg(L, 2);
    GLint location = -1;
    if (glReady())
        location = Uniform ? glGetUniformLocation(objectNameOf(args[0]), name.c_str())
                           : glGetAttribLocation(objectNameOf(args[0]), name.c_str());
    lua_pushnumber(L, location);
    return 1;
}

int gl_bindAttribLocation(lua_State* L)
{
    double args[2];
    argCount(L, 3);
    numberArgs(L, 1, 2, args);
    const std::string name = stringArg(L, 3);
    if (glReady()) glBindAttribLocation(objectNameOf(args[0]), objectNameOf(args[1]), name.c_str());
    return 0;
}

int gl_getSupportedExtensions(lua_State* L)
{
    argCount(L, 0);
    lua_newtable(L);
    const char* all = glReady() ? reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)) : nullptr;
    int n = 1;
    for (const char* p = all; p && *p;) {
        const char* end = p;
        while (*end && *end != ' ') ++end;
        if (end > p) {
            lua_pushlstring(L, p, size_t(end - p));
            lua_rawseti(L, -2, n++);
        }
        p = *end ? end + 1 : end;
    }
    return 1;
}

// _getActiveAttrib(program, index) and _getActiveUniform: size, type and name.
template <bool Uniform>
int gl_active(lua_State* L)
{
    double args[2];
    argCount(L, 2);
    numberArgs(L, 1, 2, args);
    GLint size = 0;
    GLenum type = 0;
    std::string name;
    if (glReady()) {
        GLint length = 0;
        glGetProgramiv(objectNameOf(args[0]), Uniform ? GL_ACTIVE_UNIFORM_MAX_LENGTH : GL_ACTIVE_ATTRIBUTE_MAX_LENGTH,
                       &length);
        std::vector<GLchar> buffer(size_t(std::max(length, 1)) + 1, 0);
        if (Uniform)
            glGetActiveUniform(objectNameOf(args[0]), objectNameOf(args[1]), GLsizei(buffer.size()), nullptr, &size,
                               &type, buffer.data());
        else
            glGetActiveAttrib(objectNameOf(args[0]), objectNameOf(args[1]), GLsizei(buffer.size()), nullptr, &size,
                              &type, buffer.data());
        name = buffer.data();
    }
    lua_pushnumber(L, size);
    lua_pushnumber(L, type);
    lua_pushlstring(L, name.data(), name.size());
    return 3;
}

int gl_getAttachedShaders(lua_State* L)
{
    double args[1];
    argCount(L, 1);
    numberArgs(L, 1, 1, args);
    std::vector<double> ids;
    if (glReady()) {
        GLint count = 0;
        glGetProgramiv(objectNameOf(args[0]), GL_ATTACHED_SHADERS, &count);
        std::vector<GLuint> shaders(size_t(std::max(count, 0)));
        GLsizei got = 0;
        if (!shaders.empty())
            glGetAttachedShaders(objectNameOf(args[0]), GLsizei(shaders.size()), &got, shaders.data());
        for (GLsizei k = 0; k < got; ++k) ids.push_back(shaders[size_t(k)]);
    }
    pushNumbers(L, ids.data(), ids.size());
    return 1;
}

// _getUniform(program, location): the uniform's values as a table (the uniform at `location`'s
// size follows its type).
int gl_getUniform(lua_State* L)
{
    double args[2];
    argCount(L, 2);
    numberArgs(L, 1, 2, args);
    std::vector<double> values;
    if (glReady()) {
        GLint count = 0;
        glGetProgramiv(objectNameOf(args[0]), GL_ACTIVE_UNIFORMS, &count);
        GLenum type = 0;
        for (GLint k = 0; k < count && type == 0; ++k) {
            GLchar name[256] = {};
            GLint size = 0;
            GLenum t = 0;
            glGetActiveUniform(objectNameOf(args[0]), GLuint(k), sizeof(name), nullptr, &size, &t, name);
            if (glGetUniformLocation(objectNameOf(args[0]), name) == glIntOf(args[1])) type = t;
        }
        int n = 0;
        bool isFloat = true;
        switch (type) {
        case GL_FLOAT:
            n = 1;
            break;
        case GL_FLOAT_VEC2:
            n = 2;
            break;
        case GL_FLOAT_VEC3:
            n = 3;
            break;
        case GL_FLOAT_VEC4:
        case GL_FLOAT_MAT2:
            n = 4;
            break;
        case GL_FLOAT_MAT3:
            n = 9;
            break;
        case GL_FLOAT_MAT4:
            n = 16;
            break;
        case GL_INT:
        case GL_BOOL:
        case GL_SAMPLER_2D:
            n = 1;
            isFloat = false;
            break;
        case GL_INT_VEC2:
        case GL_BOOL_VEC2:
            n = 2;
            isFloat = false;
            break;
        case GL_INT_VEC3:
        case GL_BOOL_VEC3:
            n = 3;
            isFloat = false;
            break;
        case GL_INT_VEC4:
        case GL_BOOL_VEC4:
            n = 4;
            isFloat = false;
            break;
        default:
            break;
        }
        GLfloat fv[16] = {};
        GLint iv[16] = {};
        if (n > 0 && isFloat) glGetUniformfv(objectNameOf(args[0]), glIntOf(args[1]), fv);
        if (n > 0 && !isFloat) glGetUniformiv(objectNameOf(args[0]), glIntOf(args[1]), iv);
        for (int k = 0; k < n; ++k) values.push_back(isFloat ? fv[k] : iv[k]);
    }
    pushNumbers(L, values.data(), values.size());
    return 1;
}

// ---- arrays

// bufferData(target, length, {numbers}, usage): `length` floats.
int gl_bufferData(lua_State* L)
{
    double args[2];
    std::vector<GLfloat> data;
    argCount(L, 4);
    numberArgs(L, 1, 2, args);
    arrayArg(L, 3, 2, &data);
    if (!lua_isnumber(L, 4)) argError(L, 4, "number");
    if (glReady())
        glBufferData(glEnumOf(args[0]), GLsizeiptr(data.size() * sizeof(GLfloat)), data.data(),
                     glEnumOf(lua_tonumber(L, 4)));
    return 0;
}

// bufferSubData(target, offset, length, {numbers}): offset and length count floats. GL itself
// refuses a range past the buffer's end; an offset that is no count of floats is refused here.
int gl_bufferSubData(lua_State* L)
{
    double args[3];
    std::vector<GLfloat> data;
    argCount(L, 4);
    numberArgs(L, 1, 3, args);
    if (!(args[1] >= 0 && args[1] <= kMaxArrayLength)) valueError(L, 2, "offset from 0 to 16777216 floats");
    arrayArg(L, 4, 3, &data);
    const GLintptr offsetBytes = held_from_double<GLintptr>(args[1]) * GLintptr(sizeof(GLfloat));
    if (glReady())
        glBufferSubData(glEnumOf(args[0]), offsetBytes, GLsizeiptr(data.size() * sizeof(GLfloat)), data.data());
    return 0;
}

// compressedTexImage2D(target, level, format, width, height, border, imageSize, length, {bytes}).
int gl_compressedTexImage2D(lua_State* L)
{
    double args[8];
    std::vector<GLubyte> data;
    argCount(L, 9);
    numberArgs(L, 1, 8, args);
    arrayArg(L, 9, 8, &data);
    if (glReady() && double(data.size()) >= args[6])
        glCompressedTexImage2D(glEnumOf(args[0]), glIntOf(args[1]), glEnumOf(args[2]), glIntOf(args[3]),
                               glIntOf(args[4]), glIntOf(args[5]), glIntOf(args[6]), data.data());
    return 0;
}

// compressedTexSubImage2D(target, level, x, y, width, height, format, imageSize, length, {bytes}).
int gl_compressedTexSubImage2D(lua_State* L)
{
    double args[9];
    std::vector<GLubyte> data;
    argCount(L, 10);
    numberArgs(L, 1, 9, args);
    arrayArg(L, 10, 9, &data);
    if (glReady() && double(data.size()) >= args[7])
        glCompressedTexSubImage2D(glEnumOf(args[0]), glIntOf(args[1]), glIntOf(args[2]), glIntOf(args[3]),
                                  glIntOf(args[4]), glIntOf(args[5]), glEnumOf(args[6]), glIntOf(args[7]), data.data());
    return 0;
}

// ---- draws

// The bytes of one component of a vertex attribute of `type`; 0 for a type GL ES 2 does not have.
int64_t componentBytes(GLenum type)
{
    switch (type) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE:
        return 1;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
        return 2;
    case GL_FLOAT:
    case GL_FIXED:
        return 4;
    default:
        return 0;
    }
}

// The size of buffer object `buffer` in bytes (it is bound to GL_ARRAY_BUFFER for the query only).
int64_t bufferBytes(GLuint buffer)
{
    GLint previous = 0, bytes = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previous);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(previous));
    return bytes;
}

// How many vertices a draw may take: as many as every enabled attribute array holds whole, given
// its buffer's size (or, for numbers a program state keeps, their count), its offset, stride and
// element size. An enabled array on memory nobody gave its extent for (the engine's own vertices,
// perhaps freed since) cannot be read at all: false, with the reason.
bool drawableVertices(int64_t* vertices, std::string* reason)
{
    *vertices = held_from_double<int64_t>(kMaxArrayLength);
    const GLuint attribs = vertexAttribCount();
    for (GLuint index = 0; index < attribs; ++index) {
        GLint enabled = 0, buffer = 0, components = 0, type = 0, stride = 0;
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        if (!enabled) continue;
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_SIZE, &components);
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        void* pointer = nullptr;
        glGetVertexAttribPointerv(index, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        const int64_t elementBytes = int64_t(components) * componentBytes(GLenum(type));
        if (elementBytes <= 0) {
            *reason = "attribute " + std::to_string(index) + " has an element type GL ES 2 does not have";
            return false;
        }
        int64_t start = 0, extent = 0;
        size_t reach = 0;
        if (buffer != 0) {
            start = int64_t(reinterpret_cast<uintptr_t>(pointer));
            extent = bufferBytes(GLuint(buffer));
        } else if (GL::clientVertexArrayReach(pointer, &reach)) {
            extent = int64_t(reach);
        } else {
            *reason = "attribute " + std::to_string(index) + " is enabled on memory no script array holds";
            return false;
        }
        const int64_t step = stride > 0 ? stride : elementBytes;
        const int64_t whole = start + elementBytes > extent ? 0 : (extent - start - elementBytes) / step + 1;
        *vertices = std::min(*vertices, whole);
    }
    return true;
}

// drawArrays(mode, first, count): refused when the vertices first .. first + count - 1 are not all
// in the enabled arrays (GL would read past them).
int gl_drawArrays(lua_State* L)
{
    double args[3];
    argCount(L, 3);
    numberArgs(L, 1, 3, args);
    if (!(args[1] >= 0 && fits_in<GLint>(args[1]))) valueError(L, 2, "first vertex from 0");
    if (!(args[2] >= 0 && fits_in<GLint>(args[2]))) valueError(L, 3, "vertex count from 0");
    if (!glReady()) return 0;
    const GLint first = glIntOf(args[1]), count = glIntOf(args[2]);
    int64_t vertices = 0;
    std::string reason;
    if (!drawableVertices(&vertices, &reason)) lua_binding::rejectCall(L, "gl.drawArrays: nothing drawn: " + reason);
    if (int64_t(first) + count > vertices)
        lua_binding::rejectCall(L, "gl.drawArrays: nothing drawn: vertices " + std::to_string(first) + " to " +
                                       std::to_string(int64_t(first) + count - 1) + " reach past the " +
                                       std::to_string(vertices) + " the enabled arrays hold");
    glDrawArrays(glEnumOf(args[0]), first, count);
    return 0;
}

// drawElements(mode, count, type, length, {indices}): indices of the type's width, from the table.
// Refused when an index does not fit the type or names a vertex the enabled arrays do not hold.
int gl_drawElements(lua_State* L)
{
    double args[4];
    std::vector<double> indices;
    argCount(L, 5);
    numberArgs(L, 1, 4, args);
    arrayArg(L, 5, 4, &indices);
    if (!(args[1] >= 0 && args[1] <= double(indices.size()))) valueError(L, 2, "count from 0 to the table's length");
    const GLenum type = glEnumOf(args[2]);
    const double largestOfType = type == GL_UNSIGNED_BYTE    ? 255.0
                                 : type == GL_UNSIGNED_SHORT ? 65535.0
                                 : type == GL_UNSIGNED_INT   ? 4294967295.0
                                                             : 0;
    if (largestOfType == 0) valueError(L, 3, "UNSIGNED_BYTE, UNSIGNED_SHORT or UNSIGNED_INT");
    indices.resize(held_from_double<size_t>(args[1]));
    double largest = -1;
    for (size_t k = 0; k < indices.size(); ++k) {
        if (!(indices[k] >= 0 && indices[k] <= largestOfType))
            lua_binding::rejectCall(L, "gl.drawElements: nothing drawn: index " + std::to_string(k + 1) +
                                           " is no vertex number of the index type");
        largest = std::max(largest, indices[k]);
    }
    if (!glReady()) return 0;
    int64_t vertices = 0;
    std::string reason;
    if (!drawableVertices(&vertices, &reason)) lua_binding::rejectCall(L, "gl.drawElements: nothing drawn: " + reason);
    if (largest >= double(vertices))
        lua_binding::rejectCall(L, "gl.drawElements: nothing drawn: an index reaches past the " +
                                       std::to_string(vertices) + " vertices the enabled arrays hold");
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    const GLsizei count = GLsizei(indices.size());
    if (type == GL_UNSIGNED_BYTE) {
        std::vector<GLubyte> bytes(indices.size());
        for (size_t k = 0; k < indices.size(); ++k) bytes[k] = held_from_double<GLubyte>(indices[k]);
        glDrawElements(glEnumOf(args[0]), count, type, bytes.data());
    } else if (type == GL_UNSIGNED_SHORT) {
        std::vector<GLushort> shorts(indices.size());
        for (size_t k = 0; k < indices.size(); ++k) shorts[k] = held_from_double<GLushort>(indices[k]);
        glDrawElements(glEnumOf(args[0]), count, type, shorts.data());
    } else {
        std::vector<GLuint> ints(indices.size());
        for (size_t k = 0; k < indices.size(); ++k) ints[k] = held_from_double<GLuint>(indices[k]);
        glDrawElements(glEnumOf(args[0]), count, type, ints.data());
    }
    return 0;
}

// vertexAttribPointer(index, size, type, normalized, stride, offset): the offset is into the bound
// array buffer (3.2 passes none: offset 0). Without one bound GL would take the offset for an
// address in memory, so nothing is set.
int gl_vertexAttribPointer(lua_State* L)
{
    double args[6] = {};
    argCount(L, 6);
    for (int arg = 1; arg <= 6; ++arg) {
        if (arg == 4 && lua_isboolean(L, arg))
            args[3] = lua_toboolean(L, arg);
        else
            numberArgs(L, arg, arg, &args[arg - 1]);
    }
    if (!(args[5] >= 0 && fits_in<GLint>(args[5]))) valueError(L, 6, "byte offset from 0");
    if (!glReady()) return 0;
    GLint buffer = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
    if (buffer == 0) return 0;
    const uintptr_t offset = held_from_double<uint32_t>(args[5]);
    glVertexAttribPointer(attribIndexOf(args[0]), glIntOf(args[1]), glEnumOf(args[2]), args[3] != 0, glIntOf(args[4]),
                          reinterpret_cast<const void*>(offset));
    return 0;
}

// ---- pixels

// Bytes a width x height image of format and type takes with rows packed (alignment 1), for the
// formats and types of GL ES 2; false for another combination or a side beyond 16384, which this
// module then neither reads nor uploads (a type of wider pixels would make GL overrun the array).
bool imageBytes(GLenum format, GLenum type, double width, double height, size_t* bytes)
{
    if (!(width >= 0 && height >= 0 && width <= 16384 && height <= 16384)) return false;
    size_t perPixel = 0;
    switch (type) {
    case GL_UNSIGNED_BYTE:
        perPixel = format == GL_RGBA                                ? 4
                   : format == GL_RGB                               ? 3
                   : format == GL_LUMINANCE_ALPHA                   ? 2
                   : (format == GL_ALPHA || format == GL_LUMINANCE) ? 1
                                                                    : 0;
        break;
    case GL_UNSIGNED_SHORT_5_6_5:
        perPixel = format == GL_RGB ? 2 : 0;
        break;
    case GL_UNSIGNED_SHORT_4_4_4_4:
    case GL_UNSIGNED_SHORT_5_5_5_1:
        perPixel = format == GL_RGBA ? 2 : 0;
        break;
    default:
        break;
    }
    *bytes = held_from_double<size_t>(width) * held_from_double<size_t>(height) * perPixel;
    return perPixel != 0;
}

// _texImage2D(target, level, internalFormat, width, height, border, format, type, length, {bytes}).
int gl_texImage2D(lua_State* L)
{
    double args[9];
    std::vector<GLubyte> data;
    argCount(L, 10);
    numberArgs(L, 1, 9, args);
    arrayArg(L, 10, 9, &data);
    // The pixels GL reads must all be there: a short table is made up with zeros.
    size_t bytes = 0;
    if (!imageBytes(glEnumOf(args[6]), glEnumOf(args[7]), args[3], args[4], &bytes)) return 0;
    data.resize(std::max(data.size(), bytes), 0);
    if (glReady()) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(glEnumOf(args[0]), glIntOf(args[1]), glIntEnumOf(args[2]), glIntOf(args[3]), glIntOf(args[4]),
                     glIntOf(args[5]), glEnumOf(args[6]), glEnumOf(args[7]), data.data());
    }
    return 0;
}

// _texSubImage2D(target, level, x, y, width, height, format, type, length[, {bytes}]): 3.2 takes
// no table and uploads zeros; the table, when given, is the pixels.
int gl_texSubImage2D(lua_State* L)
{
    const int argc = lua_gettop(L);
    if (argc != 9 && argc != 10) lua_binding::raiseArgCount(L, argc, "9 or 10");
    double args[9];
    numberArgs(L, 1, 9, args);
    std::vector<GLubyte> data;
    if (argc == 10) arrayArg(L, 10, 9, &data);
    size_t bytes = 0;
    if (!imageBytes(glEnumOf(args[6]), glEnumOf(args[7]), args[4], args[5], &bytes)) return 0;
    data.resize(std::max(data.size(), bytes), 0);
    if (glReady()) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(glEnumOf(args[0]), glIntOf(args[1]), glIntOf(args[2]), glIntOf(args[3]), glIntOf(args[4]),
                        glIntOf(args[5]), glEnumOf(args[6]), glEnumOf(args[7]), data.data());
    }
    return 0;
}

// readPixels(x, y, width, height, format, type, length): `length` bytes of the frame as a table.
int gl_readPixels(lua_State* L)
{
    double args[6];
    argCount(L, 7);
    numberArgs(L, 1, 6, args);
    const size_t length = lengthArg(L, 7);
    size_t bytes = 0;
    const bool known = imageBytes(glEnumOf(args[4]), glEnumOf(args[5]), args[2], args[3], &bytes);
    std::vector<GLubyte> pixels(std::max(length, bytes), 0);
    if (known && glReady()) {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(glIntOf(args[0]), glIntOf(args[1]), glIntOf(args[2]), glIntOf(args[3]), glEnumOf(args[4]),
                     glEnumOf(args[5]), pixels.data());
    }
    lua_createtable(L, int(length), 0);
    for (size_t k = 0; k < length; ++k) {
        lua_pushnumber(L, pixels[k]);
        lua_rawseti(L, -2, int(k + 1));
    }
    return 1;
}

// uniform{1,2,3,4}{f,i}v(location, count, length, {numbers}).
template <int N, bool Float>
int gl_uniformVector(lua_State* L)
{
    double args[3];
    std::vector<double> numbers;
    argCount(L, 4);
    numberArgs(L, 1, 3, args);
    arrayArg(L, 4, 3, &numbers);
    // As many vectors as asked for and the numbers hold whole (a NaN count is none).
    const GLsizei count = held_from_double<GLsizei>(std::min(args[1] >= 0 ? args[1] : 0.0, double(numbers.size() / N)));
    if (!glReady() || count <= 0) return 0;
    const GLint location = glIntOf(args[0]);
    if (Float) {
        std::vector<GLfloat> fv(numbers.size());
        for (size_t k = 0; k < numbers.size(); ++k) fv[k] = glFloatOf(numbers[k]);
        if (N == 1) glUniform1fv(location, count, fv.data());
        if (N == 2) glUniform2fv(location, count, fv.data());
        if (N == 3) glUniform3fv(location, count, fv.data());
        if (N == 4) glUniform4fv(location, count, fv.data());
    } else {
        std::vector<GLint> iv(numbers.size());
        for (size_t k = 0; k < numbers.size(); ++k) iv[k] = glIntOf(numbers[k]);
        if (N == 1) glUniform1iv(location, count, iv.data());
        if (N == 2) glUniform2iv(location, count, iv.data());
        if (N == 3) glUniform3iv(location, count, iv.data());
        if (N == 4) glUniform4iv(location, count, iv.data());
    }
    return 0;
}

// uniformMatrix{2,3,4}fv(location, transpose, length, {numbers}): as many matrices as the numbers
// hold (3.2 sets the first only).
template <int N>
int gl_uniformMatrix(lua_State* L)
{
    double args[1];
    std::vector<GLfloat> m;
    argCount(L, 4);
    numberArgs(L, 1, 1, args);
    const bool transpose = lua_isboolean(L, 2) ? lua_toboolean(L, 2) != 0 : lua_tonumber(L, 2) != 0;
    arrayArg(L, 4, 3, &m);
    const GLsizei count = GLsizei(m.size() / (N * N));
    if (!glReady() || count <= 0) return 0;
    if (N == 2) glUniformMatrix2fv(glIntOf(args[0]), count, transpose, m.data());
    if (N == 3) glUniformMatrix3fv(glIntOf(args[0]), count, transpose, m.data());
    if (N == 4) glUniformMatrix4fv(glIntOf(args[0]), count, transpose, m.data());
    return 0;
}

// vertexAttrib{1,2,3,4}fv(index, length, {numbers}).
template <int N>
int gl_vertexAttribVector(lua_State* L)
{
    double args[2];
    std::vector<GLfloat> v;
    argCount(L, 3);
    numberArgs(L, 1, 2, args);
    arrayArg(L, 3, 2, &v);
    v.resize(std::max(v.size(), size_t(4)), 0.0f);
    if (!glReady()) return 0;
    if (N == 1) glVertexAttrib1fv(attribIndexOf(args[0]), v.data());
    if (N == 2) glVertexAttrib2fv(attribIndexOf(args[0]), v.data());
    if (N == 3) glVertexAttrib3fv(attribIndexOf(args[0]), v.data());
    if (N == 4) glVertexAttrib4fv(attribIndexOf(args[0]), v.data());
    return 0;
}

// Sets gl[name] to a closure knowing its name ("gl.name", for messages) and its table row.
void setFunction(lua_State* L, const char* name, lua_CFunction fn, const void* row = nullptr)
{
    lua_binding::pushBinding(L, (std::string("gl.") + name).c_str(), fn, row);
    lua_setfield(L, -2, name);
}

} // namespace

void lua_gl_prepareDrawHandler()
{
    if (!isGLContextAvailable()) return;
    // The engine's attribute arrays point at its own vertices, which may be freed by now: a draw
    // handler starts with none enabled, so that only arrays the script enables are read.
    const GLuint attribs = vertexAttribCount();
    for (GLuint index = 0; index < attribs; ++index) glDisableVertexAttribArray(index);
    GL::enableVertexAttribs(0);
}

void lua_gl_restoreEngineState()
{
    if (!s_stateTouched || !isGLContextAvailable()) return;
    s_stateTouched = false;
    // Every attribute array off and the caches forgotten: the renderer sets up its own again.
    const GLuint attribs = vertexAttribCount();
    for (GLuint index = 0; index < attribs; ++index) glDisableVertexAttribArray(index);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glActiveTexture(GL_TEXTURE0);
    GL::invalidateStateCache();
}

void lua_push_gl_table(lua_State* L)
{
    // The engine's own name: read and set raw, whatever metatable a script gave the globals.
    lua_script::rawGetGlobal(L, "gl");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_script::rawSetGlobal(L, "gl");
    }
}

int lua_register_gl(lua_State* L)
{
    lua_push_gl_table(L);
    for (const NumberCall& row : kNumberCalls) setFunction(L, row.name, gl_numberCall, &row);
    for (const QueryCall& row : kQueryCalls) setFunction(L, row.name, gl_queryCall, &row);
    setFunction(L, "getSupportedExtensions", gl_getSupportedExtensions);
    setFunction(L, "_bindAttribLocation", gl_bindAttribLocation);
    setFunction(L, "_shaderSource", gl_shaderSource);
    setFunction(L, "_getAttribLocation", gl_location<false>);
    setFunction(L, "_getUniformLocation", gl_location<true>);
    setFunction(L, "_getProgramInfoLog", gl_text<getProgramiv, getProgramInfoLog, GL_INFO_LOG_LENGTH>);
    setFunction(L, "_getShaderInfoLog", gl_text<getShaderiv, getShaderInfoLog, GL_INFO_LOG_LENGTH>);
    setFunction(L, "_getShaderSource", gl_text<getShaderiv, getShaderSource, GL_SHADER_SOURCE_LENGTH>);
    setFunction(L, "_getActiveAttrib", gl_active<false>);
    setFunction(L, "_getActiveUniform", gl_active<true>);
    setFunction(L, "_getAttachedShaders", gl_getAttachedShaders);
    setFunction(L, "_getUniform", gl_getUniform);
    setFunction(L, "bufferData", gl_bufferData);
    setFunction(L, "bufferSubData", gl_bufferSubData);
    setFunction(L, "compressedTexImage2D", gl_compressedTexImage2D);
    setFunction(L, "compressedTexSubImage2D", gl_compressedTexSubImage2D);
    setFunction(L, "drawArrays", gl_drawArrays);
    setFunction(L, "drawElements", gl_drawElements);
    setFunction(L, "vertexAttribPointer", gl_vertexAttribPointer);
    setFunction(L, "_texImage2D", gl_texImage2D);
    setFunction(L, "_texSubImage2D", gl_texSubImage2D);
    setFunction(L, "readPixels", gl_readPixels);
    setFunction(L, "uniform1fv", gl_uniformVector<1, true>);
    setFunction(L, "uniform2fv", gl_uniformVector<2, true>);
    setFunction(L, "uniform3fv", gl_uniformVector<3, true>);
    setFunction(L, "uniform4fv", gl_uniformVector<4, true>);
    setFunction(L, "uniform1iv", gl_uniformVector<1, false>);
    setFunction(L, "uniform2iv", gl_uniformVector<2, false>);
    setFunction(L, "uniform3iv", gl_uniformVector<3, false>);
    setFunction(L, "uniform4iv", gl_uniformVector<4, false>);
    setFunction(L, "uniformMatrix2fv", gl_uniformMatrix<2>);
    setFunction(L, "uniformMatrix3fv", gl_uniformMatrix<3>);
    setFunction(L, "uniformMatrix4fv", gl_uniformMatrix<4>);
    setFunction(L, "vertexAttrib1fv", gl_vertexAttribVector<1>);
    setFunction(L, "vertexAttrib2fv", gl_vertexAttribVector<2>);
    setFunction(L, "vertexAttrib3fv", gl_vertexAttribVector<3>);
    setFunction(L, "vertexAttrib4fv", gl_vertexAttribVector<4>);
    lua_pop(L, 1);
    return 1;
}
