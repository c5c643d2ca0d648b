/*
 * Declares the engine's shader program: the attribute and uniform records filled at link time, the
 * fixed attribute indices and built-in uniform slots, the shared name strings, and the calls that
 * build, link, use and feed a program.
 */
#pragma once
#include <string>
#include <unordered_map>

#include "base/CCRef.h"
#include "math/Mat4.h"
#include "platform/CCGLContext.h"

namespace cocos2d {

// One active attribute of a linked program; index is the location GL reports after linking.
struct VertexAttrib {
    GLuint index;
    GLint size;
    GLenum type;
    std::string name;
};

// One active uniform other than the CC_ built-ins; an array is stored under its name without the
// [0] suffix.
struct Uniform {
    GLint location;
    GLint size;
    GLenum type;
    std::string name;
};

// A GL shader program. Every source gets the engine's uniform prelude (CC_PMatrix, CC_MVMatrix,
// CC_MVPMatrix, CC_Time..., CC_Texture0-3) and, on desktop GL, empty lowp/mediump/highp defines.
// Without a GL context the sources are kept and compiled on first use once a context exists, so
// programs can be created and assigned in display mode "none".
class GLProgram : public Ref {
public:
    // link() binds the standard attribute names to these indices, so every program takes position
    // at 0, color at 1, texture coordinates at 2 and normal at 3; VERTEX_ATTRIB_TEX_COORDS is the
    // same slot.
    enum {
        VERTEX_ATTRIB_POSITION,
        VERTEX_ATTRIB_COLOR,
        VERTEX_ATTRIB_TEX_COORD,
        VERTEX_ATTRIB_NORMAL,
        VERTEX_ATTRIB_MAX,
        VERTEX_ATTRIB_TEX_COORDS = VERTEX_ATTRIB_TEX_COORD,
    };

    // Slots of _builtInUniforms; updateUniforms looks their names up in this order, so a new slot
    // needs its name at the same position there.
    enum {
        UNIFORM_P_MATRIX,
        UNIFORM_MV_MATRIX,
        UNIFORM_MVP_MATRIX,
        UNIFORM_TIME,
        UNIFORM_SIN_TIME,
        UNIFORM_COS_TIME,
        UNIFORM_RANDOM01,
        UNIFORM_SAMPLER0,
        UNIFORM_SAMPLER1,
        UNIFORM_SAMPLER2,
        UNIFORM_SAMPLER3,
        UNIFORM_MAX,
    };

    static const char* SHADER_NAME_POSITION_TEXTURE_COLOR;
    static const char* SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
    static const char* SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST;
    static const char* SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV;
    static const char* SHADER_NAME_POSITION_COLOR;
    static const char* SHADER_NAME_POSITION_COLOR_NO_MVP;
    static const char* SHADER_NAME_POSITION_TEXTURE;
    static const char* SHADER_NAME_POSITION_TEXTURE_U_COLOR;
    static const char* SHADER_NAME_POSITION_TEXTURE_A8_COLOR;
    static const char* SHADER_NAME_POSITION_U_COLOR;
    static const char* SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR;
    static const char* SHADER_NAME_LABEL_NORMAL;
    static const char* SHADER_NAME_LABEL_OUTLINE;
    static const char* SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL;
    static const char* SHADER_NAME_LABEL_DISTANCEFIELD_GLOW;

    static const char* UNIFORM_NAME_P_MATRIX;
    static const char* UNIFORM_NAME_MV_MATRIX;
    static const char* UNIFORM_NAME_MVP_MATRIX;
    static const char* UNIFORM_NAME_TIME;
    static const char* UNIFORM_NAME_SIN_TIME;
    static const char* UNIFORM_NAME_COS_TIME;
    static const char* UNIFORM_NAME_RANDOM01;
    static const char* UNIFORM_NAME_SAMPLER0;
    static const char* UNIFORM_NAME_SAMPLER1;
    static const char* UNIFORM_NAME_SAMPLER2;
    static const char* UNIFORM_NAME_SAMPLER3;
    static const char* UNIFORM_NAME_ALPHA_TEST_VALUE;

    static const char* ATTRIBUTE_NAME_COLOR;
    static const char* ATTRIBUTE_NAME_POSITION;
    static const char* ATTRIBUTE_NAME_TEX_COORD;
    static const char* ATTRIBUTE_NAME_NORMAL;

    GLProgram();
    virtual ~GLProgram();

    // Compiled, linked and with uniforms updated; autoreleased.
    static GLProgram* createWithByteArrays(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray);
    // Replaces any earlier GL objects, and a null or empty source leaves that stage out. With a
    // context both stages compile at once; without one the sources are only stored and the call
    // returns true.
    bool initWithByteArrays(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray);
    static GLProgram* createWithFilenames(const std::string& vShaderFilename, const std::string& fShaderFilename);
    // Fails when either file reads back empty.
    bool initWithFilenames(const std::string& vShaderFilename, const std::string& fShaderFilename);

    // Null when the linked program has no such user uniform.
    Uniform* getUniform(const std::string& name);
    // How many uniforms of its own (not CC_...) and attributes the linked program has.
    size_t getUserUniformCount() const { return _userUniforms.size(); }
    size_t getVertexAttribCount() const { return _vertexAttribs.size(); }
    VertexAttrib* getVertexAttrib(const std::string& name);

    void bindAttribLocation(const std::string& attributeName, GLuint index) const;
    GLint getAttribLocation(const std::string& attributeName) const;
    // -1 until the program is linked, or while no context exists.
    GLint getUniformLocation(const std::string& attributeName) const;

    // Without a context the request is remembered and true returned; the link happens on first
    // use.
    bool link();
    void use();
    // Re-reads the built-in uniform locations and points CC_Texture0-3 at texture units 0-3.
    void updateUniforms();

    GLint getUniformLocationForName(const char* name) const;
    void setUniformLocationWith1i(GLint location, GLint i1);
    void setUniformLocationWith2i(GLint location, GLint i1, GLint i2);
    void setUniformLocationWith3i(GLint location, GLint i1, GLint i2, GLint i3);
    void setUniformLocationWith4i(GLint location, GLint i1, GLint i2, GLint i3, GLint i4);
    void setUniformLocationWith1f(GLint location, GLfloat f1);
    void setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2);
    void setUniformLocationWith3f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3);
    void setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4);
    void setUniformLocationWith1fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays);
    void setUniformLocationWith2fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays);
    void setUniformLocationWith3fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays);
    void setUniformLocationWith4fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays);
    void setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrixArray, unsigned int numberOfMatrices);
    void setUniformLocationWith2iv(GLint location, const GLint* ints, unsigned int numberOfArrays);
    void setUniformLocationWith3iv(GLint location, const GLint* ints, unsigned int numberOfArrays);
    void setUniformLocationWith4iv(GLint location, const GLint* ints, unsigned int numberOfArrays);
    void setUniformLocationWithMatrix2fv(GLint location, const GLfloat* matrixArray, unsigned int numberOfMatrices);
    void setUniformLocationWithMatrix3fv(GLint location, const GLfloat* matrixArray, unsigned int numberOfMatrices);

    // Sets CC_PMatrix (the current projection), CC_MVMatrix and CC_MVPMatrix, and the CC_Time,
    // CC_SinTime, CC_CosTime and CC_Random01 uniforms where the program uses them.
    void setUniformsForBuiltins();
    // CC_MVPMatrix is the current projection times modelView.
    void setUniformsForBuiltins(const Mat4& modelView);

    // The shader logs keep compiler messages, warnings included; the program log is filled only
    // when linking fails.
    std::string getVertexShaderLog() const { return _vertLog; }
    std::string getFragmentShaderLog() const { return _fragLog; }
    std::string getProgramLog() const { return _programLog; }

    // Drops the GL objects (after a context loss); the next use compiles again.
    void reset();

    // 0 while no program object exists: before a context, after reset, or after a failed link.
    GLuint getProgram() const { return _program; }
    // True once compiled and linked in a GL context.
    bool isLinked() const { return _linked; }

    // The projection that setUniformsForBuiltins uses; the renderer sets it each frame.
    static void setProjectionMatrix(const Mat4& projection);
    static const Mat4& getProjectionMatrix();

protected:
    // True only for a linked program; it compiles and links from the kept sources when a context
    // has appeared since.
    bool ensureCompiled();
    bool compileShader(GLuint* shader, GLenum type, const std::string& source, std::string* logOut);

    // Kept after compiling so the program can be rebuilt after reset().
    std::string _vertSource;
    std::string _fragSource;
    GLuint _program;
    GLuint _vertShader;
    GLuint _fragShader;
    // -1 where the program lacks that uniform; setUniformsForBuiltins skips those slots.
    GLint _builtInUniforms[UNIFORM_MAX];
    bool _initialised;
    // Set by the first link() call, even one made without a context.
    bool _linkRequested;
    bool _linked;
    // Set when compiling or linking fails; ensureCompiled then gives up until initWithByteArrays
    // runs again.
    bool _failed;
    std::string _vertLog;
    std::string _fragLog;
    std::string _programLog;
    std::unordered_map<std::string, Uniform> _userUniforms;
    std::unordered_map<std::string, VertexAttrib> _vertexAttribs;
};

} // namespace cocos2d
