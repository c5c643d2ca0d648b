// The module `gl` as 3.2's scripts use it (its stock "Opengl.lua" wraps the names that begin with
// "_"): GL calls on the engine's context, with numbers for ids and enums and tables for arrays.
// A function given a length reads that many numbers of its table (missing entries are 0). Without
// a GL context (display mode "none") every call does nothing and answers what an empty context
// would: 0, false, an empty string or table.
//
// Where 3.2's bindings truncate float arguments to integers (uniform*f, vertexAttrib*f,
// clearColor, blendColor, depthRangef, polygonOffset, sampleCoverage) the numbers are passed as
// given, and uniform2fv/3fv set 2- and 3-component uniforms (3.2 sets 1-component ones).
#include <algorithm>
#include <vector>

#include "LuaBindingMethods.h"
#include "lua_cocos2dx_manual.h"
#include "platform/CCGLContext.h"
#include "renderer/ccGLStateCache.h"

using namespace cocos2d;

namespace {

// Arrays from scripts are refused beyond this many elements (64 MB of floats).
constexpr double kMaxArrayLength = 16.0 * 1024 * 1024;
constexpr int kMaxAttribs = 16;

// Whether a script's GL calls changed state the engine's renderer caches (program, textures,
// blending, attribute arrays); see lua_gl_restoreEngineState.
bool s_stateTouched = false;

bool glReady()
{
    if (!isGLContextAvailable()) return false;
    s_stateTouched = true;
    return true;
}

// Arguments of gl functions count from slot 1 (there is no self): the message's argument number
// and kind are those of slot `arg`.
[[noreturn]] void argError(lua_State* L, int arg, const char* expected)
{
    lua_binding::rejectArgument(L, lua_binding::boundName(L), arg, lua_binding::luaKindOf(L, arg), expected);
}

// Each check below rejects the call (see lua_binding::rejectCall) when its arguments do not fit.
void argCount(lua_State* L, int expected)
{
    if (lua_gettop(L) != expected) lua_binding::raiseArgCount(L, lua_gettop(L), std::to_string(expected));
}

// Arguments first..last (1-based) must be numbers; they are read into out[0..].
void numberArgs(lua_State* L, int first, int last, double* out)
{
    for (int i = first; i <= last; ++i) {
        if (!lua_isnumber(L, i)) argError(L, i, "number");
        out[i - first] = lua_tonumber(L, i);
    }
}

// `length` numbers of the table at idx (the length is argument lengthArg).
template <class T>
void arrayArg(lua_State* L, int idx, int lengthArg, std::vector<T>* out)
{
    if (!lua_isnumber(L, lengthArg) || lua_tonumber(L, lengthArg) < 0 || lua_tonumber(L, lengthArg) > kMaxArrayLength)
        argError(L, lengthArg, "length (a number from 0)");
    if (!lua_istable(L, idx)) argError(L, idx, "table of numbers");
    out->assign(size_t(lua_tonumber(L, lengthArg)), T(0));
    for (size_t i = 0; i < out->size(); ++i) {
        lua_rawgeti(L, idx, int(i + 1));
        (*out)[i] = T(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
}

std::string stringArg(lua_State* L, int idx)
{
    if (!lua_isstring(L, idx)) argError(L, idx, "string");
    return lua_tostring(L, idx);
}

void pushNumbers(lua_State* L, const double* values, size_t n)
{
    lua_createtable(L, int(n), 0);
    for (size_t i = 0; i < n; ++i) {
        lua_pushnumber(L, values[i]);
        lua_rawseti(L, -2, int(i + 1));
    }
}

GLuint u(double v) { return GLuint(v); }
GLint i(double v) { return GLint(v); }
GLfloat f(double v) { return GLfloat(v); }
GLenum e(double v) { return GLenum(v); }

// ---- calls of numbers only, with no result: one table row each

struct NumberCall {
    const char* name;
    int argc;
    void (*call)(const double* a);
};

GLuint s_activeUnit = 0;

const NumberCall kNumberCalls[] = {
    {"activeTexture", 1, [](const double* a) { s_activeUnit = e(a[0]) - GL_TEXTURE0; glActiveTexture(e(a[0])); }},
    {"_attachShader", 2, [](const double* a) { glAttachShader(u(a[0]), u(a[1])); }},
    {"_bindBuffer", 2, [](const double* a) { glBindBuffer(e(a[0]), u(a[1])); }},
    {"_bindFramebuffer", 2, [](const double* a) { glBindFramebuffer(e(a[0]), u(a[1])); }},
    {"_bindRenderbuffer", 2, [](const double* a) { glBindRenderbuffer(e(a[0]), u(a[1])); }},
    {"_bindTexture", 2,
     [](const double* a) {
         // Through the engine's cache for 2D textures, so that its next draw binds its own again.
         if (e(a[0]) == GL_TEXTURE_2D) GL::bindTexture2DN(s_activeUnit, u(a[1]));
         else glBindTexture(e(a[0]), u(a[1]));
     }},
    {"blendColor", 4, [](const double* a) { glBlendColor(f(a[0]), f(a[1]), f(a[2]), f(a[3])); }},
    {"blendEquation", 1, [](const double* a) { glBlendEquation(e(a[0])); }},
    {"blendEquationSeparate", 2, [](const double* a) { glBlendEquationSeparate(e(a[0]), e(a[1])); }},
    {"blendFunc", 2, [](const double* a) { GL::blendFunc(e(a[0]), e(a[1])); }},
    {"blendFuncSeparate", 4, [](const double* a) { glBlendFuncSeparate(e(a[0]), e(a[1]), e(a[2]), e(a[3])); }},
    {"clear", 1, [](const double* a) { glClear(GLbitfield(a[0])); }},
    {"clearColor", 4, [](const double* a) { glClearColor(f(a[0]), f(a[1]), f(a[2]), f(a[3])); }},
    {"clearDepthf", 1, [](const double* a) { glClearDepth(a[0]); }},
    {"clearStencil", 1, [](const double* a) { glClearStencil(i(a[0])); }},
    {"colorMask", 4, [](const double* a) { glColorMask(a[0] != 0, a[1] != 0, a[2] != 0, a[3] != 0); }},
    {"_compileShader", 1, [](const double* a) { glCompileShader(u(a[0])); }},
    {"copyTexImage2D", 8,
     [](const double* a) { glCopyTexImage2D(e(a[0]), i(a[1]), e(a[2]), i(a[3]), i(a[4]), i(a[5]), i(a[6]), i(a[7])); }},
    {"copyTexSubImage2D", 8,
     [](const double* a) { glCopyTexSubImage2D(e(a[0]), i(a[1]), i(a[2]), i(a[3]), i(a[4]), i(a[5]), i(a[6]), i(a[7])); }},
    {"cullFace", 1, [](const double* a) { glCullFace(e(a[0])); }},
    {"_deleteBuffer", 1, [](const double* a) { GLuint id = u(a[0]); glDeleteBuffers(1, &id); }},
    {"_deleteFramebuffer", 1, [](const double* a) { GLuint id = u(a[0]); glDeleteFramebuffers(1, &id); }},
    {"_deleteProgram", 1, [](const double* a) { GL::deleteProgram(u(a[0])); }},
    {"_deleteRenderbuffer", 1, [](const double* a) { GLuint id = u(a[0]); glDeleteRenderbuffers(1, &id); }},
    {"_deleteShader", 1, [](const double* a) { glDeleteShader(u(a[0])); }},
    {"_deleteTexture", 1, [](const double* a) { GL::deleteTexture(u(a[0])); }},
    {"depthFunc", 1, [](const double* a) { glDepthFunc(e(a[0])); }},
    {"depthMask", 1, [](const double* a) { glDepthMask(a[0] != 0); }},
    {"depthRangef", 2, [](const double* a) { glDepthRange(a[0], a[1]); }},
    {"detachShader", 2, [](const double* a) { glDetachShader(u(a[0]), u(a[1])); }},
    {"disable", 1, [](const double* a) { glDisable(e(a[0])); }},
    {"disableVertexAttribArray", 1, [](const double* a) { glDisableVertexAttribArray(u(a[0])); }},
    {"drawArrays", 3, [](const double* a) { glDrawArrays(e(a[0]), i(a[1]), i(a[2])); }},
    {"enable", 1, [](const double* a) { glEnable(e(a[0])); }},
    {"enableVertexAttribArray", 1,
     [](const double* a) {
         if (a[0] >= 0 && a[0] < kMaxAttribs) glEnableVertexAttribArray(u(a[0]));
     }},
    {"finish", 0, [](const double*) { glFinish(); }},
    {"flush", 0, [](const double*) { glFlush(); }},
    {"framebufferRenderbuffer", 4, [](const double* a) { glFramebufferRenderbuffer(e(a[0]), e(a[1]), e(a[2]), u(a[3])); }},
    {"framebufferTexture2D", 5, [](const double* a) { glFramebufferTexture2D(e(a[0]), e(a[1]), e(a[2]), u(a[3]), i(a[4])); }},
    {"frontFace", 1, [](const double* a) { glFrontFace(e(a[0])); }},
    {"generateMipmap", 1, [](const double* a) { glGenerateMipmap(e(a[0])); }},
    {"hint", 2, [](const double* a) { glHint(e(a[0]), e(a[1])); }},
    {"lineWidth", 1, [](const double* a) { glLineWidth(f(a[0])); }},
    {"_linkProgram", 1, [](const double* a) { glLinkProgram(u(a[0])); }},
    // The row alignments only (GL ES 2's two names): a row length or skip would make GL read or
    // write past the packed arrays this module and the engine size.
    {"pixelStorei", 2,
     [](const double* a) {
         if (e(a[0]) == GL_PACK_ALIGNMENT || e(a[0]) == GL_UNPACK_ALIGNMENT) glPixelStorei(e(a[0]), i(a[1]));
     }},
    {"polygonOffset", 2, [](const double* a) { glPolygonOffset(f(a[0]), f(a[1])); }},
    {"releaseShaderCompiler", 0, [](const double*) {}},
    {"renderbufferStorage", 4, [](const double* a) { glRenderbufferStorage(e(a[0]), e(a[1]), i(a[2]), i(a[3])); }},
    {"sampleCoverage", 2, [](const double* a) { glSampleCoverage(f(a[0]), a[1] != 0); }},
    {"scissor", 4, [](const double* a) { glScissor(i(a[0]), i(a[1]), i(a[2]), i(a[3])); }},
    {"stencilFunc", 3, [](const double* a) { glStencilFunc(e(a[0]), i(a[1]), u(a[2])); }},
    {"stencilFuncSeparate", 4, [](const double* a) { glStencilFuncSeparate(e(a[0]), e(a[1]), i(a[2]), u(a[3])); }},
    {"stencilMask", 1, [](const double* a) { glStencilMask(u(a[0])); }},
    {"stencilMaskSeparate", 2, [](const double* a) { glStencilMaskSeparate(e(a[0]), u(a[1])); }},
    {"stencilOp", 3, [](const double* a) { glStencilOp(e(a[0]), e(a[1]), e(a[2])); }},
    {"stencilOpSeparate", 4, [](const double* a) { glStencilOpSeparate(e(a[0]), e(a[1]), e(a[2]), e(a[3])); }},
    {"texParameterf", 3, [](const double* a) { glTexParameterf(e(a[0]), e(a[1]), f(a[2])); }},
    {"texParameteri", 3, [](const double* a) { glTexParameteri(e(a[0]), e(a[1]), i(a[2])); }},
    {"uniform1f", 2, [](const double* a) { glUniform1f(i(a[0]), f(a[1])); }},
    {"uniform1i", 2, [](const double* a) { glUniform1i(i(a[0]), i(a[1])); }},
    {"uniform2f", 3, [](const double* a) { glUniform2f(i(a[0]), f(a[1]), f(a[2])); }},
    {"uniform2i", 3, [](const double* a) { glUniform2i(i(a[0]), i(a[1]), i(a[2])); }},
    {"uniform3f", 4, [](const double* a) { glUniform3f(i(a[0]), f(a[1]), f(a[2]), f(a[3])); }},
    {"uniform3i", 4, [](const double* a) { glUniform3i(i(a[0]), i(a[1]), i(a[2]), i(a[3])); }},
    {"uniform4f", 5, [](const double* a) { glUniform4f(i(a[0]), f(a[1]), f(a[2]), f(a[3]), f(a[4])); }},
    {"uniform4i", 5, [](const double* a) { glUniform4i(i(a[0]), i(a[1]), i(a[2]), i(a[3]), i(a[4])); }},
    {"_useProgram", 1, [](const double* a) { GL::useProgram(u(a[0])); }},
    {"_validateProgram", 1, [](const double* a) { glValidateProgram(u(a[0])); }},
    {"vertexAttrib1f", 2, [](const double* a) { glVertexAttrib1f(u(a[0]), f(a[1])); }},
    {"vertexAttrib2f", 3, [](const double* a) { glVertexAttrib2f(u(a[0]), f(a[1]), f(a[2])); }},
    {"vertexAttrib3f", 4, [](const double* a) { glVertexAttrib3f(u(a[0]), f(a[1]), f(a[2]), f(a[3])); }},
    {"vertexAttrib4f", 5, [](const double* a) { glVertexAttrib4f(u(a[0]), f(a[1]), f(a[2]), f(a[3]), f(a[4])); }},
    // The offset is into the bound array buffer (3.2 passes none: offset 0). Without one bound GL
    // would take the offset for an address in memory, so nothing is set.
    {"vertexAttribPointer", 6,
     [](const double* a) {
         GLint buffer = 0;
         glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
         if (a[0] >= 0 && a[0] < kMaxAttribs && buffer != 0 && a[5] >= 0)
             glVertexAttribPointer(u(a[0]), i(a[1]), e(a[2]), a[3] != 0, i(a[4]), reinterpret_cast<const void*>(size_t(a[5])));
     }},
    {"viewport", 4, [](const double* a) { glViewport(i(a[0]), i(a[1]), i(a[2]), i(a[3])); }},
    {"glEnableVertexAttribs", 1, [](const double* a) { GL::enableVertexAttribs(uint32_t(a[0])); }},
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
    double a[8] = {};
    argCount(L, row->argc);
    // vertexAttribPointer's fourth argument (normalized) is a boolean.
    for (int k = 1; k <= row->argc; ++k) {
        if (lua_isboolean(L, k)) {
            a[k - 1] = lua_toboolean(L, k);
        } else {
            numberArgs(L, k, k, &a[k - 1]);
        }
    }
    if (glReady()) row->call(a);
    return 0;
}

// ---- calls of numbers with one result

struct QueryCall {
    const char* name;
    int argc;
    bool boolean; // the result is true/false (else a number)
    double (*call)(const double* a);
};

GLuint genOne(void (*gen)(GLsizei, GLuint*))
{
    GLuint id = 0;
    gen(1, &id);
    return id;
}

const QueryCall kQueryCalls[] = {
    {"checkFramebufferStatus", 1, false, [](const double* a) -> double { return glCheckFramebufferStatus(e(a[0])); }},
    {"_createProgram", 0, false, [](const double*) -> double { return glCreateProgram(); }},
    {"_createShader", 1, false, [](const double* a) -> double { return glCreateShader(e(a[0])); }},
    {"_createBuffer", 0, false, [](const double*) -> double { return genOne([](GLsizei n, GLuint* ids) { glGenBuffers(n, ids); }); }},
    {"_createFramebuffer", 0, false,
     [](const double*) -> double { return genOne([](GLsizei n, GLuint* ids) { glGenFramebuffers(n, ids); }); }},
    {"_createRenderbuffer", 0, false,
     [](const double*) -> double { return genOne([](GLsizei n, GLuint* ids) { glGenRenderbuffers(n, ids); }); }},
    {"_createTexture", 0, false, [](const double*) -> double { return genOne([](GLsizei n, GLuint* ids) { glGenTextures(n, ids); }); }},
    {"getError", 0, false, [](const double*) -> double { return glGetError(); }},
    {"_getProgramParameter", 2, false,
     [](const double* a) -> double {
         GLint v = 0;
         glGetProgramiv(u(a[0]), e(a[1]), &v);
         return v;
     }},
    {"_getShaderParameter", 2, false,
     [](const double* a) -> double {
         GLint v = 0;
         glGetShaderiv(u(a[0]), e(a[1]), &v);
         return v;
     }},
    {"getTexParameter", 2, false,
     [](const double* a) -> double {
         GLfloat v = 0;
         glGetTexParameterfv(e(a[0]), e(a[1]), &v);
         return v;
     }},
    {"isBuffer", 1, true, [](const double* a) -> double { return glIsBuffer(u(a[0])); }},
    {"isEnabled", 1, true, [](const double* a) -> double { return glIsEnabled(e(a[0])); }},
    {"isFramebuffer", 1, true, [](const double* a) -> double { return glIsFramebuffer(u(a[0])); }},
    {"isProgram", 1, true, [](const double* a) -> double { return glIsProgram(u(a[0])); }},
    {"isRenderbuffer", 1, true, [](const double* a) -> double { return glIsRenderbuffer(u(a[0])); }},
    {"isShader", 1, true, [](const double* a) -> double { return glIsShader(u(a[0])); }},
    {"isTexture", 1, true, [](const double* a) -> double { return glIsTexture(u(a[0])); }},
};

int gl_queryCall(lua_State* L)
{
    const QueryCall* row = rowOf<QueryCall>(L);
    double a[4] = {};
    argCount(L, row->argc);
    numberArgs(L, 1, row->argc, a);
    const double result = glReady() ? row->call(a) : 0;
    if (row->boolean) lua_pushboolean(L, result != 0);
    else lua_pushnumber(L, result);
    return 1;
}

// ---- strings

// The info log or source of a program or shader; `lengthName` is the query for its length.
template <void (*GetIv)(GLuint, GLenum, GLint*), void (*GetText)(GLuint, GLsizei, GLsizei*, GLchar*), GLenum LengthName>
int gl_text(lua_State* L)
{
    double a[1];
    argCount(L, 1);
    numberArgs(L, 1, 1, a);
    std::string text;
    if (glReady()) {
        GLint length = 0;
        GetIv(u(a[0]), LengthName, &length);
        if (length > 0) {
            std::vector<GLchar> buffer(size_t(length) + 1, 0);
            GetText(u(a[0]), length, nullptr, buffer.data());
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
    double a[1];
    argCount(L, 2);
    numberArgs(L, 1, 1, a);
    const std::string source = stringArg(L, 2);
    if (glReady()) {
        const GLchar* text = source.c_str();
        glShaderSource(u(a[0]), 1, &text, nullptr);
    }
    return 0;
}

// _getAttribLocation(program, name), _getUniformLocation(program, name); _bindAttribLocation(program,
// index, name).
template <bool Uniform>
int gl_location(lua_State* L)
{
    double a[1];
    argCount(L, 2);
    numberArgs(L, 1, 1, a);
    const std::string name = stringArg(L, 2);
    GLint location = -1;
    if (glReady()) location = Uniform ? glGetUniformLocation(u(a[0]), name.c_str()) : glGetAttribLocation(u(a[0]), name.c_str());
    lua_pushnumber(L, location);
    return 1;
}

int gl_bindAttribLocation(lua_State* L)
{
    double a[2];
    argCount(L, 3);
    numberArgs(L, 1, 2, a);
    const std::string name = stringArg(L, 3);
    if (glReady()) glBindAttribLocation(u(a[0]), u(a[1]), name.c_str());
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
    double a[2];
    argCount(L, 2);
    numberArgs(L, 1, 2, a);
    GLint size = 0;
    GLenum type = 0;
    std::string name;
    if (glReady()) {
        GLint length = 0;
        glGetProgramiv(u(a[0]), Uniform ? GL_ACTIVE_UNIFORM_MAX_LENGTH : GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &length);
        std::vector<GLchar> buffer(size_t(std::max(length, 1)) + 1, 0);
        if (Uniform) glGetActiveUniform(u(a[0]), u(a[1]), GLsizei(buffer.size()), nullptr, &size, &type, buffer.data());
        else glGetActiveAttrib(u(a[0]), u(a[1]), GLsizei(buffer.size()), nullptr, &size, &type, buffer.data());
        name = buffer.data();
    }
    lua_pushnumber(L, size);
    lua_pushnumber(L, type);
    lua_pushlstring(L, name.data(), name.size());
    return 3;
}

int gl_getAttachedShaders(lua_State* L)
{
    double a[1];
    argCount(L, 1);
    numberArgs(L, 1, 1, a);
    std::vector<double> ids;
    if (glReady()) {
        GLint count = 0;
        glGetProgramiv(u(a[0]), GL_ATTACHED_SHADERS, &count);
        std::vector<GLuint> shaders(size_t(std::max(count, 0)));
        GLsizei got = 0;
        if (!shaders.empty()) glGetAttachedShaders(u(a[0]), GLsizei(shaders.size()), &got, shaders.data());
        for (GLsizei k = 0; k < got; ++k) ids.push_back(shaders[size_t(k)]);
    }
    pushNumbers(L, ids.data(), ids.size());
    return 1;
}

// _getUniform(program, location): the uniform's values as a table (the uniform at `location`'s
// size follows its type).
int gl_getUniform(lua_State* L)
{
    double a[2];
    argCount(L, 2);
    numberArgs(L, 1, 2, a);
    std::vector<double> values;
    if (glReady()) {
        GLint count = 0;
        glGetProgramiv(u(a[0]), GL_ACTIVE_UNIFORMS, &count);
        GLenum type = 0;
        for (GLint k = 0; k < count && type == 0; ++k) {
            GLchar name[256] = {};
            GLint size = 0;
            GLenum t = 0;
            glGetActiveUniform(u(a[0]), GLuint(k), sizeof(name), nullptr, &size, &t, name);
            if (glGetUniformLocation(u(a[0]), name) == i(a[1])) type = t;
        }
        int n = 0;
        bool isFloat = true;
        switch (type) {
        case GL_FLOAT: n = 1; break;
        case GL_FLOAT_VEC2: n = 2; break;
        case GL_FLOAT_VEC3: n = 3; break;
        case GL_FLOAT_VEC4: case GL_FLOAT_MAT2: n = 4; break;
        case GL_FLOAT_MAT3: n = 9; break;
        case GL_FLOAT_MAT4: n = 16; break;
        case GL_INT: case GL_BOOL: case GL_SAMPLER_2D: n = 1; isFloat = false; break;
        case GL_INT_VEC2: case GL_BOOL_VEC2: n = 2; isFloat = false; break;
        case GL_INT_VEC3: case GL_BOOL_VEC3: n = 3; isFloat = false; break;
        case GL_INT_VEC4: case GL_BOOL_VEC4: n = 4; isFloat = false; break;
        default: break;
        }
        GLfloat fv[16] = {};
        GLint iv[16] = {};
        if (n > 0 && isFloat) glGetUniformfv(u(a[0]), i(a[1]), fv);
        if (n > 0 && !isFloat) glGetUniformiv(u(a[0]), i(a[1]), iv);
        for (int k = 0; k < n; ++k) values.push_back(isFloat ? fv[k] : iv[k]);
    }
    pushNumbers(L, values.data(), values.size());
    return 1;
}

// ---- arrays

// bufferData(target, length, {numbers}, usage): `length` floats.
int gl_bufferData(lua_State* L)
{
    double a[2];
    std::vector<GLfloat> data;
    argCount(L, 4);
    numberArgs(L, 1, 2, a);
    arrayArg(L, 3, 2, &data);
    if (!lua_isnumber(L, 4)) argError(L, 4, "number");
    if (glReady()) glBufferData(e(a[0]), GLsizeiptr(data.size() * sizeof(GLfloat)), data.data(), e(lua_tonumber(L, 4)));
    return 0;
}

// bufferSubData(target, offset, length, {numbers}): offset and length count floats.
int gl_bufferSubData(lua_State* L)
{
    double a[3];
    std::vector<GLfloat> data;
    argCount(L, 4);
    numberArgs(L, 1, 3, a);
    arrayArg(L, 4, 3, &data);
    if (glReady()) glBufferSubData(e(a[0]), GLintptr(a[1]) * GLintptr(sizeof(GLfloat)), GLsizeiptr(data.size() * sizeof(GLfloat)), data.data());
    return 0;
}

// compressedTexImage2D(target, level, format, width, height, border, imageSize, length, {bytes}).
int gl_compressedTexImage2D(lua_State* L)
{
    double a[8];
    std::vector<GLubyte> data;
    argCount(L, 9);
    numberArgs(L, 1, 8, a);
    arrayArg(L, 9, 8, &data);
    if (glReady() && double(data.size()) >= a[6])
        glCompressedTexImage2D(e(a[0]), i(a[1]), e(a[2]), i(a[3]), i(a[4]), i(a[5]), i(a[6]), data.data());
    return 0;
}

// compressedTexSubImage2D(target, level, x, y, width, height, format, imageSize, length, {bytes}).
int gl_compressedTexSubImage2D(lua_State* L)
{
    double a[9];
    std::vector<GLubyte> data;
    argCount(L, 10);
    numberArgs(L, 1, 9, a);
    arrayArg(L, 10, 9, &data);
    if (glReady() && double(data.size()) >= a[7])
        glCompressedTexSubImage2D(e(a[0]), i(a[1]), i(a[2]), i(a[3]), i(a[4]), i(a[5]), e(a[6]), i(a[7]), data.data());
    return 0;
}

// drawElements(mode, count, type, length, {indices}): indices of the type's width, from the table.
int gl_drawElements(lua_State* L)
{
    double a[4];
    std::vector<GLuint> indices;
    argCount(L, 5);
    numberArgs(L, 1, 4, a);
    arrayArg(L, 5, 4, &indices);
    if (!glReady() || a[1] < 0 || a[1] > double(indices.size())) return 0;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    const GLenum type = e(a[2]);
    if (type == GL_UNSIGNED_BYTE) {
        std::vector<GLubyte> bytes(indices.begin(), indices.end());
        glDrawElements(e(a[0]), i(a[1]), type, bytes.data());
    } else if (type == GL_UNSIGNED_SHORT) {
        std::vector<GLushort> shorts(indices.begin(), indices.end());
        glDrawElements(e(a[0]), i(a[1]), type, shorts.data());
    } else if (type == GL_UNSIGNED_INT) {
        glDrawElements(e(a[0]), i(a[1]), type, indices.data());
    }
    return 0;
}

// Bytes a width x height image of format and type takes with rows packed (alignment 1), for the
// formats and types of GL ES 2; false for another combination or a side beyond 16384, which this
// module then neither reads nor uploads (a type of wider pixels would make GL overrun the array).
bool imageBytes(GLenum format, GLenum type, double width, double height, size_t* bytes)
{
    if (!(width >= 0 && height >= 0 && width <= 16384 && height <= 16384)) return false;
    size_t perPixel = 0;
    switch (type) {
    case GL_UNSIGNED_BYTE:
        perPixel = format == GL_RGBA ? 4 : format == GL_RGB ? 3 : format == GL_LUMINANCE_ALPHA ? 2
                 : (format == GL_ALPHA || format == GL_LUMINANCE) ? 1 : 0;
        break;
    case GL_UNSIGNED_SHORT_5_6_5: perPixel = format == GL_RGB ? 2 : 0; break;
    case GL_UNSIGNED_SHORT_4_4_4_4:
    case GL_UNSIGNED_SHORT_5_5_5_1: perPixel = format == GL_RGBA ? 2 : 0; break;
    default: break;
    }
    *bytes = size_t(width) * size_t(height) * perPixel;
    return perPixel != 0;
}

// _texImage2D(target, level, internalFormat, width, height, border, format, type, length, {bytes}).
int gl_texImage2D(lua_State* L)
{
    double a[9];
    std::vector<GLubyte> data;
    argCount(L, 10);
    numberArgs(L, 1, 9, a);
    arrayArg(L, 10, 9, &data);
    // The pixels GL reads must all be there: a short table is made up with zeros.
    size_t bytes = 0;
    if (!imageBytes(e(a[6]), e(a[7]), a[3], a[4], &bytes)) return 0;
    data.resize(std::max(data.size(), bytes), 0);
    if (glReady()) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(e(a[0]), i(a[1]), i(a[2]), i(a[3]), i(a[4]), i(a[5]), e(a[6]), e(a[7]), data.data());
    }
    return 0;
}

// _texSubImage2D(target, level, x, y, width, height, format, type, length[, {bytes}]): 3.2 takes
// no table and uploads zeros; the table, when given, is the pixels.
int gl_texSubImage2D(lua_State* L)
{
    const int argc = lua_gettop(L);
    if (argc != 9 && argc != 10) lua_binding::raiseArgCount(L, argc, "9 or 10");
    double a[9];
    numberArgs(L, 1, 9, a);
    std::vector<GLubyte> data;
    if (argc == 10) arrayArg(L, 10, 9, &data);
    size_t bytes = 0;
    if (!imageBytes(e(a[6]), e(a[7]), a[4], a[5], &bytes)) return 0;
    data.resize(std::max(data.size(), bytes), 0);
    if (glReady()) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(e(a[0]), i(a[1]), i(a[2]), i(a[3]), i(a[4]), i(a[5]), e(a[6]), e(a[7]), data.data());
    }
    return 0;
}

// readPixels(x, y, width, height, format, type, length): `length` bytes of the frame as a table.
int gl_readPixels(lua_State* L)
{
    double a[7];
    argCount(L, 7);
    numberArgs(L, 1, 7, a);
    if (a[6] < 0 || a[6] > kMaxArrayLength) argError(L, 7, "length (a number from 0)");
    size_t bytes = 0;
    const bool known = imageBytes(e(a[4]), e(a[5]), a[2], a[3], &bytes);
    std::vector<GLubyte> pixels(std::max(size_t(a[6]), bytes), 0);
    if (known && glReady()) {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(i(a[0]), i(a[1]), i(a[2]), i(a[3]), e(a[4]), e(a[5]), pixels.data());
    }
    lua_createtable(L, int(a[6]), 0);
    for (size_t k = 0; k < size_t(a[6]); ++k) {
        lua_pushnumber(L, pixels[k]);
        lua_rawseti(L, -2, int(k + 1));
    }
    return 1;
}

// uniform{1,2,3,4}{f,i}v(location, count, length, {numbers}).
template <int N, bool Float>
int gl_uniformVector(lua_State* L)
{
    double a[3];
    std::vector<GLfloat> fv;
    argCount(L, 4);
    numberArgs(L, 1, 3, a);
    arrayArg(L, 4, 3, &fv);
    const GLsizei count = GLsizei(std::min(a[1], double(fv.size() / N)));
    if (!glReady() || count <= 0) return 0;
    if (Float) {
        if (N == 1) glUniform1fv(i(a[0]), count, fv.data());
        if (N == 2) glUniform2fv(i(a[0]), count, fv.data());
        if (N == 3) glUniform3fv(i(a[0]), count, fv.data());
        if (N == 4) glUniform4fv(i(a[0]), count, fv.data());
    } else {
        std::vector<GLint> iv(fv.begin(), fv.end());
        if (N == 1) glUniform1iv(i(a[0]), count, iv.data());
        if (N == 2) glUniform2iv(i(a[0]), count, iv.data());
        if (N == 3) glUniform3iv(i(a[0]), count, iv.data());
        if (N == 4) glUniform4iv(i(a[0]), count, iv.data());
    }
    return 0;
}

// uniformMatrix{2,3,4}fv(location, transpose, length, {numbers}): as many matrices as the numbers
// hold (3.2 sets the first only).
template <int N>
int gl_uniformMatrix(lua_State* L)
{
    double a[1];
    std::vector<GLfloat> m;
    argCount(L, 4);
    numberArgs(L, 1, 1, a);
    const bool transpose = lua_isboolean(L, 2) ? lua_toboolean(L, 2) != 0 : lua_tonumber(L, 2) != 0;
    arrayArg(L, 4, 3, &m);
    const GLsizei count = GLsizei(m.size() / (N * N));
    if (!glReady() || count <= 0) return 0;
    if (N == 2) glUniformMatrix2fv(i(a[0]), count, transpose, m.data());
    if (N == 3) glUniformMatrix3fv(i(a[0]), count, transpose, m.data());
    if (N == 4) glUniformMatrix4fv(i(a[0]), count, transpose, m.data());
    return 0;
}

// vertexAttrib{1,2,3,4}fv(index, length, {numbers}).
template <int N>
int gl_vertexAttribVector(lua_State* L)
{
    double a[2];
    std::vector<GLfloat> v;
    argCount(L, 3);
    numberArgs(L, 1, 2, a);
    arrayArg(L, 3, 2, &v);
    v.resize(std::max(v.size(), size_t(4)), 0.0f);
    if (!glReady()) return 0;
    if (N == 1) glVertexAttrib1fv(u(a[0]), v.data());
    if (N == 2) glVertexAttrib2fv(u(a[0]), v.data());
    if (N == 3) glVertexAttrib3fv(u(a[0]), v.data());
    if (N == 4) glVertexAttrib4fv(u(a[0]), v.data());
    return 0;
}

// Sets gl[name] to a closure knowing its name ("gl.name", for messages) and its table row.
void setFunction(lua_State* L, const char* name, lua_CFunction fn, const void* row = nullptr)
{
    lua_binding::pushBinding(L, (std::string("gl.") + name).c_str(), fn, row);
    lua_setfield(L, -2, name);
}

} // namespace

void lua_gl_restoreEngineState()
{
    if (!s_stateTouched || !isGLContextAvailable()) return;
    s_stateTouched = false;
    // Every attribute array off and the caches forgotten: the renderer sets up its own again.
    for (GLuint k = 0; k < kMaxAttribs; ++k) glDisableVertexAttribArray(k);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glActiveTexture(GL_TEXTURE0);
    s_activeUnit = 0;
    GL::invalidateStateCache();
}

void lua_push_gl_table(lua_State* L)
{
    lua_getglobal(L, "gl");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setglobal(L, "gl");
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
    setFunction(L, "drawElements", gl_drawElements);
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
