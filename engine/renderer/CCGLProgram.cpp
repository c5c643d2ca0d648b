/*
 * Implements GLProgram. Sources are stored, given a common prelude with #version 120 and the CC_
 * uniforms, stripped of GLES precision lines and compiled; link() binds the standard attribute
 * indices, links, and records the user uniforms and attributes. Work that needs a GL context is
 * put off while none exists: ensureCompiled, reached from use(), the uniform setters and
 * setUniformsForBuiltins, finishes compiling and linking once a context appears. reset() drops the
 * GL objects but keeps the sources, so the same path rebuilds a program after a context loss. One
 * projection matrix is shared by all programs.
 */
#include "renderer/CCGLProgram.h"

#include <cmath>
#include <random>
#include <vector>

#include "base/CCDirector.h"
#include "base/ccMacros.h"
#include "platform/CCFileUtils.h"
#include "renderer/ccGLStateCache.h"

namespace cocos2d {

const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP = "ShaderPositionTextureColor_noMVP";
const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST = "ShaderPositionTextureColorAlphaTest";
const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV = "ShaderPositionTextureColorAlphaTest_NoMV";
const char* GLProgram::SHADER_NAME_POSITION_COLOR = "ShaderPositionColor";
const char* GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP = "ShaderPositionColor_noMVP";
const char* GLProgram::SHADER_NAME_POSITION_TEXTURE = "ShaderPositionTexture";
const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_U_COLOR = "ShaderPositionTexture_uColor";
const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR = "ShaderPositionTextureA8Color";
const char* GLProgram::SHADER_NAME_POSITION_U_COLOR = "ShaderPosition_uColor";
const char* GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR = "ShaderPositionLengthTextureColor";
const char* GLProgram::SHADER_NAME_LABEL_NORMAL = "ShaderLabelNormal";
const char* GLProgram::SHADER_NAME_LABEL_OUTLINE = "ShaderLabelOutline";
const char* GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL = "ShaderLabelDFNormal";
const char* GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW = "ShaderLabelDFGlow";

// All of these but UNIFORM_NAME_ALPHA_TEST_VALUE are declared by kPrelude, so no shader source
// declares them itself.
const char* GLProgram::UNIFORM_NAME_P_MATRIX = "CC_PMatrix";
const char* GLProgram::UNIFORM_NAME_MV_MATRIX = "CC_MVMatrix";
const char* GLProgram::UNIFORM_NAME_MVP_MATRIX = "CC_MVPMatrix";
const char* GLProgram::UNIFORM_NAME_TIME = "CC_Time";
const char* GLProgram::UNIFORM_NAME_SIN_TIME = "CC_SinTime";
const char* GLProgram::UNIFORM_NAME_COS_TIME = "CC_CosTime";
const char* GLProgram::UNIFORM_NAME_RANDOM01 = "CC_Random01";
const char* GLProgram::UNIFORM_NAME_SAMPLER0 = "CC_Texture0";
const char* GLProgram::UNIFORM_NAME_SAMPLER1 = "CC_Texture1";
const char* GLProgram::UNIFORM_NAME_SAMPLER2 = "CC_Texture2";
const char* GLProgram::UNIFORM_NAME_SAMPLER3 = "CC_Texture3";
const char* GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE = "CC_alpha_value";

// link() binds these names to the VERTEX_ATTRIB_ indices.
const char* GLProgram::ATTRIBUTE_NAME_COLOR = "a_color";
const char* GLProgram::ATTRIBUTE_NAME_POSITION = "a_position";
const char* GLProgram::ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
const char* GLProgram::ATTRIBUTE_NAME_NORMAL = "a_normal";

namespace {

// Put before every shader source. #version 120 has to be the first line, so the prelude leads
// rather than follows. The empty lowp, mediump and highp defines make GLES precision qualifiers
// vanish under desktop GLSL.
const char* kPrelude =
    "#version 120\n"
    "#define lowp\n"
    "#define mediump\n"
    "#define highp\n"
    "uniform mat4 CC_PMatrix;\n"
    "uniform mat4 CC_MVMatrix;\n"
    "uniform mat4 CC_MVPMatrix;\n"
    "uniform vec4 CC_Time;\n"
    "uniform vec4 CC_SinTime;\n"
    "uniform vec4 CC_CosTime;\n"
    "uniform vec4 CC_Random01;\n"
    "uniform sampler2D CC_Texture0;\n"
    "uniform sampler2D CC_Texture1;\n"
    "uniform sampler2D CC_Texture2;\n"
    "uniform sampler2D CC_Texture3;\n"
    "//CC INCLUDES END\n\n";

// One projection for every program: setProjectionMatrix replaces it and setUniformsForBuiltins
// reads it.
Mat4 s_projection;

// GLES sources may carry "precision mediump float;" lines, which desktop GLSL 1.20 rejects.
std::string stripPrecisionStatements(const std::string& src)
{
    std::string out;
    out.reserve(src.size());
    size_t pos = 0;
    // Works line by line. "  precision mediump float;\nvoid main(){}" becomes "\nvoid main(){}\n",
    // and an empty source stays empty.
    while (pos < src.size()) {
        size_t end = src.find('\n', pos);
        if (end == std::string::npos) end = src.size();
        std::string line = src.substr(pos, end - pos);
        size_t first = line.find_first_not_of(" \t");
        // Only a line whose first non-blank text is "precision " is dropped; leading spaces and
        // tabs are skipped before the check.
        bool precision = first != std::string::npos && line.compare(first, 10, "precision ") == 0;
        if (!precision) out += line;
        // A dropped line still leaves its newline, so the lines after it keep their places; the
        // last line also ends with a newline in the result.
        out += '\n';
        pos = end + 1;
    }
    return out;
}

} // namespace

void GLProgram::setProjectionMatrix(const Mat4& projection) { s_projection = projection; }
const Mat4& GLProgram::getProjectionMatrix() { return s_projection; }

GLProgram::GLProgram()
: _program(0), _vertShader(0), _fragShader(0), _initialised(false), _linkRequested(false), _linked(false), _failed(false)
{
    // -1 marks a built-in uniform as absent; real locations are looked up only after a successful
    // link.
    for (auto& u : _builtInUniforms) u = -1;
}

GLProgram::~GLProgram()
{
    // Deletes the GL objects only while a context is available.
    reset();
}

GLProgram* GLProgram::createWithByteArrays(const GLchar* v, const GLchar* f)
{
    auto* p = new GLProgram();
    // Without a context, init only stores the sources, link only records the request and
    // updateUniforms returns at once, so the program comes back uncompiled and is built on first
    // use. A failed link still returns the program, unlinked and with getProgram() 0.
    if (p->initWithByteArrays(v, f)) {
        p->link();
        p->updateUniforms();
        p->autorelease();
        return p;
    }
    // Only an init failure deletes the object; it was never autoreleased.
    delete p;
    return nullptr;
}

bool GLProgram::initWithByteArrays(const GLchar* v, const GLchar* f)
{
    // Starting with reset() drops the GL objects of an earlier init, so a program can be
    // initialised again.
    reset();
    _vertSource = v ? v : "";
    _fragSource = f ? f : "";
    _initialised = true;
    // Clearing _failed lets a new pair of sources be tried after a failed one.
    _failed = false;
    if (isGLContextAvailable()) {
        GLuint vs = 0, fs = 0;
        // An empty source is not compiled, so that stage has no shader attached. On failure
        // compileShader has already deleted the shader and zeroed its handle.
        if (!_vertSource.empty() && !compileShader(&vs, GL_VERTEX_SHADER, _vertSource, &_vertLog)) {
            log("GLProgram: failed to compile vertex shader: %s", _vertLog.c_str());
            _failed = true;
            return false;
        }
        if (!_fragSource.empty() && !compileShader(&fs, GL_FRAGMENT_SHADER, _fragSource, &_fragLog)) {
            log("GLProgram: failed to compile fragment shader: %s", _fragLog.c_str());
            // The vertex shader compiled but will never be attached, so it is deleted here.
            if (vs) glDeleteShader(vs);
            _failed = true;
            return false;
        }
        // The shaders are only attached here; linking waits for link().
        _program = glCreateProgram();
        _vertShader = vs;
        _fragShader = fs;
        if (vs) glAttachShader(_program, vs);
        if (fs) glAttachShader(_program, fs);
    }
    return true;
}

GLProgram* GLProgram::createWithFilenames(const std::string& vName, const std::string& fName)
{
    auto* p = new GLProgram();
    if (p->initWithFilenames(vName, fName)) {
        p->link();
        p->updateUniforms();
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

bool GLProgram::initWithFilenames(const std::string& vName, const std::string& fName)
{
    auto* fu = FileUtils::getInstance();
    std::string v = fu->getStringFromFile(vName);
    std::string f = fu->getStringFromFile(fName);
    // An empty file counts as unreadable, as does a missing one.
    if (v.empty() || f.empty()) {
        log("GLProgram: cannot read shader \"%s\" or \"%s\"", vName.c_str(), fName.c_str());
        return false;
    }
    return initWithByteArrays(v.c_str(), f.c_str());
}

bool GLProgram::compileShader(GLuint* shader, GLenum type, const std::string& source, std::string* logOut)
{
    // Every source gets the same prelude, so the line numbers in compiler messages count the
    // prelude's lines too.
    std::string full = std::string(kPrelude) + stripPrecisionStatements(source);
    const GLchar* src = full.c_str();
    *shader = glCreateShader(type);
    glShaderSource(*shader, 1, &src, nullptr);
    glCompileShader(*shader);
    GLint status = 0;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    GLint len = 0;
    glGetShaderiv(*shader, GL_INFO_LOG_LENGTH, &len);
    // The reported length counts the terminator, so 1 or less means no message. The log is kept on
    // success too, which keeps warnings.
    if (len > 1) {
        std::vector<char> buf(size_t(len) + 1);
        glGetShaderInfoLog(*shader, len, nullptr, buf.data());
        *logOut = buf.data();
    }
    if (!status) {
        // The handle is zeroed so the caller never attaches or deletes a dead shader.
        glDeleteShader(*shader);
        *shader = 0;
        return false;
    }
    return true;
}

bool GLProgram::ensureCompiled()
{
    // Checks run in this order: an already linked program is done at once; a failed, never
    // initialised or contextless one cannot be finished.
    if (_linked) return true;
    if (_failed || !_initialised || !isGLContextAvailable()) return false;
    // No program object means the program was created without a context or dropped by reset(), so
    // it is compiled now from the kept sources.
    if (!_program) {
        if (!initWithByteArrays(_vertSource.c_str(), _fragSource.c_str())) return false;
    }
    // init alone never links; only a program that link() was called on is finished here.
    if (!_linkRequested) return false;
    if (!link()) return false;
    updateUniforms();
    return _linked;
}

void GLProgram::bindAttribLocation(const std::string& attributeName, GLuint index) const
{
    // Without a program object the binding is recorded nowhere, and link() will not see it.
    if (_program && isGLContextAvailable()) glBindAttribLocation(_program, index, attributeName.c_str());
}

GLint GLProgram::getAttribLocation(const std::string& attributeName) const
{
    if (!_program || !isGLContextAvailable()) return -1;
    return glGetAttribLocation(_program, attributeName.c_str());
}

GLint GLProgram::getUniformLocation(const std::string& name) const
{
    if (!_linked || !isGLContextAvailable()) return -1;
    return glGetUniformLocation(_program, name.c_str());
}

GLint GLProgram::getUniformLocationForName(const char* name) const
{
    return name ? getUniformLocation(name) : -1;
}

bool GLProgram::link()
{
    // Recorded first, so a call made before a context exists is carried out later by
    // ensureCompiled.
    _linkRequested = true;
    if (!_initialised) return false;
    if (!isGLContextAvailable()) return true;  // linked lazily once a context exists
    if (!_program) return false;
    // Bound before glLinkProgram, since attribute bindings take effect only at link time. Every
    // program thus shares the VERTEX_ATTRIB_ layout.
    glBindAttribLocation(_program, VERTEX_ATTRIB_POSITION, ATTRIBUTE_NAME_POSITION);
    glBindAttribLocation(_program, VERTEX_ATTRIB_COLOR, ATTRIBUTE_NAME_COLOR);
    glBindAttribLocation(_program, VERTEX_ATTRIB_TEX_COORD, ATTRIBUTE_NAME_TEX_COORD);
    glBindAttribLocation(_program, VERTEX_ATTRIB_NORMAL, ATTRIBUTE_NAME_NORMAL);
    glLinkProgram(_program);
    // The shaders are deleted right after linking and their handles zeroed, so reset() never
    // deletes them a second time.
    if (_vertShader) glDeleteShader(_vertShader);
    if (_fragShader) glDeleteShader(_fragShader);
    _vertShader = _fragShader = 0;
    GLint status = 0;
    glGetProgramiv(_program, GL_LINK_STATUS, &status);
    if (!status) {
        GLint len = 0;
        glGetProgramiv(_program, GL_INFO_LOG_LENGTH, &len);
        if (len > 1) {
            std::vector<char> buf(size_t(len) + 1);
            glGetProgramInfoLog(_program, len, nullptr, buf.data());
            _programLog = buf.data();
        }
        log("GLProgram: failed to link: %s", _programLog.c_str());
        GL::deleteProgram(_program);
        _program = 0;
        // _failed stops ensureCompiled from retrying the same sources.
        _failed = true;
        return false;
    }
    _linked = true;

    // Both maps are rebuilt on every successful link, so Uniform and VertexAttrib pointers handed
    // out earlier stop being valid.
    _userUniforms.clear();
    GLint count = 0;
    glGetProgramiv(_program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[256];
        Uniform u;
        glGetActiveUniform(_program, GLuint(i), sizeof name, nullptr, &u.size, &u.type, name);
        // The CC_ built-ins live in _builtInUniforms, so they are left out of the user map and its
        // count.
        if (strncmp(name, "CC_", 3) == 0) continue;
        // GL reports an array as "u_weights[0]"; cutting at the last bracket stores it as
        // "u_weights".
        if (char* bracket = strrchr(name, '[')) *bracket = '\0';
        u.name = name;
        u.location = glGetUniformLocation(_program, name);
        _userUniforms[u.name] = u;
    }
    _vertexAttribs.clear();
    glGetProgramiv(_program, GL_ACTIVE_ATTRIBUTES, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[256];
        VertexAttrib a;
        glGetActiveAttrib(_program, GLuint(i), sizeof name, nullptr, &a.size, &a.type, name);
        a.name = name;
        // The location is asked of GL after linking, so a bound index and one GL chose itself are
        // recorded alike.
        a.index = GLuint(glGetAttribLocation(_program, name));
        _vertexAttribs[a.name] = a;
    }
    return true;
}

void GLProgram::use()
{
    // When the program cannot be built yet, the current GL program stays as it was.
    if (!ensureCompiled()) return;
    GL::useProgram(_program);
}

void GLProgram::updateUniforms()
{
    if (!_linked || !isGLContextAvailable()) return;
    static const char* names[UNIFORM_MAX] = {UNIFORM_NAME_P_MATRIX, UNIFORM_NAME_MV_MATRIX, UNIFORM_NAME_MVP_MATRIX,
                                             UNIFORM_NAME_TIME, UNIFORM_NAME_SIN_TIME, UNIFORM_NAME_COS_TIME,
                                             UNIFORM_NAME_RANDOM01, UNIFORM_NAME_SAMPLER0, UNIFORM_NAME_SAMPLER1,
                                             UNIFORM_NAME_SAMPLER2, UNIFORM_NAME_SAMPLER3};
    // The names table must stay in UNIFORM_ order, because index i is the slot it fills.
    for (int i = 0; i < UNIFORM_MAX; ++i) _builtInUniforms[i] = glGetUniformLocation(_program, names[i]);
    GL::useProgram(_program);
    // Binds CC_TextureN to texture unit N. Sampler values stay in the program, so this runs once
    // per link rather than per draw.
    for (int i = 0; i < 4; ++i)
        if (_builtInUniforms[UNIFORM_SAMPLER0 + i] >= 0) glUniform1i(_builtInUniforms[UNIFORM_SAMPLER0 + i], i);
}

Uniform* GLProgram::getUniform(const std::string& name)
{
    auto it = _userUniforms.find(name);
    // The pointer points into the map and lasts until the next link or reset.
    return it == _userUniforms.end() ? nullptr : &it->second;
}

VertexAttrib* GLProgram::getVertexAttrib(const std::string& name)
{
    auto it = _vertexAttribs.find(name);
    return it == _vertexAttribs.end() ? nullptr : &it->second;
}

// Uniform setters make the program current first, so callers need not call use() before.
#define TULSK_UNIFORM_GUARD(location)                                             \
    if ((location) < 0 || !isGLContextAvailable() || !ensureCompiled()) return; \
    GL::useProgram(_program)

void GLProgram::setUniformLocationWith1i(GLint location, GLint i1)
{
    // A -1 location, as getUniformLocation gives for an unknown name or an unlinked program,
    // returns quietly without a GL call.
    TULSK_UNIFORM_GUARD(location);
    glUniform1i(location, i1);
}

void GLProgram::setUniformLocationWith2i(GLint location, GLint i1, GLint i2)
{
    TULSK_UNIFORM_GUARD(location);
    glUniform2i(location, i1, i2);
}

void GLProgram::setUniformLocationWith3i(GLint location, GLint i1, GLint i2, GLint i3)
{
    TULSK_UNIFORM_GUARD(location);
    glUniform3i(location, i1, i2, i3);
}

void GLProgram::setUniformLocationWith4i(GLint location, GLint i1, GLint i2, GLint i3, GLint i4)
{
    TULSK_UNIFORM_GUARD(location);
    glUniform4i(location, i1, i2, i3, i4);
}

void GLProgram::setUniformLocationWith1f(GLint location, GLfloat f1)
{
    TULSK_UNIFORM_GUARD(location);
    glUniform1f(location, f1);
}

void GLProgram::setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2)
{
    TULSK_UNIFORM_GUARD(location);
    glUniform2f(location, f1, f2);
}

void GLProgram::setUniformLocationWith3f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3)
{
    TULSK_UNIFORM_GUARD(location);
    glUniform3f(location, f1, f2, f3);
}

void GLProgram::setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4)
{
    TULSK_UNIFORM_GUARD(location);
    glUniform4f(location, f1, f2, f3, f4);
}

void GLProgram::setUniformLocationWith1fv(GLint location, const GLfloat* floats, unsigned int n)
{
    TULSK_UNIFORM_GUARD(location);
    // n is passed to GL as the count of elements, so for the vector forms it counts vectors, not
    // floats.
    glUniform1fv(location, GLsizei(n), floats);
}

void GLProgram::setUniformLocationWith2fv(GLint location, const GLfloat* floats, unsigned int n)
{
    TULSK_UNIFORM_GUARD(location);
    glUniform2fv(location, GLsizei(n), floats);
}

void GLProgram::setUniformLocationWith3fv(GLint location, const GLfloat* floats, unsigned int n)
{
    TULSK_UNIFORM_GUARD(location);
    glUniform3fv(location, GLsizei(n), floats);
}

void GLProgram::setUniformLocationWith4fv(GLint location, const GLfloat* floats, unsigned int n)
{
    TULSK_UNIFORM_GUARD(location);
    glUniform4fv(location, GLsizei(n), floats);
}

void GLProgram::setUniformLocationWithMatrix4fv(GLint location, const GLfloat* m, unsigned int n)
{
    TULSK_UNIFORM_GUARD(location);
    // GL_FALSE: the matrices are passed without transposing.
    glUniformMatrix4fv(location, GLsizei(n), GL_FALSE, m);
}

void GLProgram::setUniformLocationWith2iv(GLint location, const GLint* ints, unsigned int n)
{
    TULSK_UNIFORM_GUARD(location);
    glUniform2iv(location, GLsizei(n), ints);
}

void GLProgram::setUniformLocationWith3iv(GLint location, const GLint* ints, unsigned int n)
{
    TULSK_UNIFORM_GUARD(location);
    glUniform3iv(location, GLsizei(n), ints);
}

void GLProgram::setUniformLocationWith4iv(GLint location, const GLint* ints, unsigned int n)
{
    TULSK_UNIFORM_GUARD(location);
    glUniform4iv(location, GLsizei(n), ints);
}

void GLProgram::setUniformLocationWithMatrix2fv(GLint location, const GLfloat* m, unsigned int n)
{
    TULSK_UNIFORM_GUARD(location);
    glUniformMatrix2fv(location, GLsizei(n), GL_FALSE, m);
}

void GLProgram::setUniformLocationWithMatrix3fv(GLint location, const GLfloat* m, unsigned int n)
{
    TULSK_UNIFORM_GUARD(location);
    glUniformMatrix3fv(location, GLsizei(n), GL_FALSE, m);
}

#undef TULSK_UNIFORM_GUARD

void GLProgram::setUniformsForBuiltins()
{
    // With an identity model-view, CC_MVPMatrix comes out equal to the projection.
    setUniformsForBuiltins(Mat4::IDENTITY);
}

void GLProgram::setUniformsForBuiltins(const Mat4& mv)
{
    // Does nothing until the program can be built. It is then made current, because glUniform
    // writes to the current program.
    if (!ensureCompiled()) return;
    GL::useProgram(_program);
    if (_builtInUniforms[UNIFORM_P_MATRIX] >= 0)
        glUniformMatrix4fv(_builtInUniforms[UNIFORM_P_MATRIX], 1, GL_FALSE, s_projection.m);
    if (_builtInUniforms[UNIFORM_MV_MATRIX] >= 0)
        glUniformMatrix4fv(_builtInUniforms[UNIFORM_MV_MATRIX], 1, GL_FALSE, mv.m);
    if (_builtInUniforms[UNIFORM_MVP_MATRIX] >= 0) {
        // Multiplied on the CPU only when the shader has CC_MVPMatrix.
        Mat4 mvp = s_projection * mv;
        glUniformMatrix4fv(_builtInUniforms[UNIFORM_MVP_MATRIX], 1, GL_FALSE, mvp.m);
    }
    const bool usesTime = _builtInUniforms[UNIFORM_TIME] >= 0 || _builtInUniforms[UNIFORM_SIN_TIME] >= 0 ||
                          _builtInUniforms[UNIFORM_COS_TIME] >= 0;
    if (usesTime) {
        // Time as the engine counts it: frames run so far times the frame interval.
        auto* director = Director::getInstance();
        // 120 frames at an interval of 1/60 s give time 2, so CC_Time is (0.2, 2, 4, 8) and
        // CC_SinTime is (sin 0.25, sin 0.5, sin 1, sin 2).
        const float time = float(director->getTotalFrames() * director->getAnimationInterval());
        if (_builtInUniforms[UNIFORM_TIME] >= 0)
            glUniform4f(_builtInUniforms[UNIFORM_TIME], time / 10.0f, time, time * 2, time * 4);
        if (_builtInUniforms[UNIFORM_SIN_TIME] >= 0)
            glUniform4f(_builtInUniforms[UNIFORM_SIN_TIME], std::sin(time / 8.0f), std::sin(time / 4.0f),
                        std::sin(time / 2.0f), std::sin(time));
        if (_builtInUniforms[UNIFORM_COS_TIME] >= 0)
            glUniform4f(_builtInUniforms[UNIFORM_COS_TIME], std::cos(time / 8.0f), std::cos(time / 4.0f),
                        std::cos(time / 2.0f), std::cos(time));
    }
    if (_builtInUniforms[UNIFORM_RANDOM01] >= 0) {
        // One generator serves every program with a fixed seed, so the values come in the same
        // order on every run. Each call draws four new ones in [0, 1).
        static std::minstd_rand random(5489u);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        glUniform4f(_builtInUniforms[UNIFORM_RANDOM01], unit(random), unit(random), unit(random), unit(random));
    }
}

void GLProgram::reset()
{
    // GL objects are deleted only while a context exists; after a context loss the handles no
    // longer name anything and are just forgotten.
    if (isGLContextAvailable()) {
        if (_vertShader) glDeleteShader(_vertShader);
        if (_fragShader) glDeleteShader(_fragShader);
        if (_program) GL::deleteProgram(_program);
    }
    // Sources, _initialised, _linkRequested and _failed are kept, so ensureCompiled rebuilds the
    // program on its next use unless it had failed.
    _vertShader = _fragShader = _program = 0;
    _linked = false;
    for (auto& u : _builtInUniforms) u = -1;
    _userUniforms.clear();
    _vertexAttribs.clear();
}

} // namespace cocos2d
