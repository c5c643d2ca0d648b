#pragma once
#include <map>
#include <string>
#include <vector>

#include "base/CCRef.h"
#include "math/Mat4.h"
#include "platform/CCGLContext.h"

namespace cocos2d {

class GLProgram;
class Texture2D;

// A program together with the values of its own uniforms: what a node draws with when a script
// gives it a shader with parameters. Values are kept by uniform name and written to GL each time
// the state is applied, so one program can serve several nodes with different values.
class GLProgramState : public Ref {
public:
    // A new state of `program` with no values (autoreleased); null for a null program.
    static GLProgramState* create(GLProgram* program);
    // The state shared by every node that uses `program` without values of its own (kept for the
    // life of the process unless removeAllStates is called).
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* program);
    // The same for a program of the program cache; null when the cache has no such name.
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& name);
    // Drops the shared states (with the program cache, after a context loss).
    static void removeAllStates();
    // Whether any shared state was given a value: until then drawing need not look them up.
    static bool sharedStatesHaveValues();

    GLProgram* getGLProgram() const { return _glprogram; }
    void setGLProgram(GLProgram* program);

    // Makes the program current with the built-in matrices for `modelView`, then writes the values.
    void apply(const Mat4& modelView);
    void applyGLProgram(const Mat4& modelView);
    // The attribute layout is the renderer's (position, colour and texture coordinates) unless a
    // script gave attributes of its own with setVertexAttribPointer: those are enabled and pointed
    // here, by name in the linked program (a name it lacks is skipped).
    void applyAttributes(bool applyAttribFlags = true);
    // An attribute read from the bound array buffer at byte `offset`...
    void setVertexAttribPointer(const std::string& name, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                                size_t offset);
    // ... or from numbers the state keeps.
    void setVertexAttribPointer(const std::string& name, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                                std::vector<float> values);
    // Writes every value into the (current) program; a name the linked program lacks is skipped.
    void applyUniforms();

    // How many uniforms of its own the linked program has (0 before it is linked).
    ssize_t getUniformCount() const;
    ssize_t getVertexAttribCount() const;
    uint32_t getVertexAttribsFlags() const;
    // How many values were set on this state.
    size_t getValueCount() const { return _values.size(); }

    void setUniformInt(const std::string& name, int value);
    void setUniformFloat(const std::string& name, float value);
    void setUniformVec2(const std::string& name, const Vec2& value);
    void setUniformVec3(const std::string& name, const Vec3& value);
    void setUniformVec4(const std::string& name, const Vec4& value);
    void setUniformMat4(const std::string& name, const Mat4& value);
    // The texture goes to a texture unit of its own (1, 2, ... in the order names are first set;
    // unit 0 is the node's own texture, CC_Texture0).
    void setUniformTexture(const std::string& name, Texture2D* texture);
    void setUniformTexture(const std::string& name, GLuint textureId);

    GLProgramState();
    virtual ~GLProgramState();

private:
    enum class Kind { INT, FLOAT, VEC2, VEC3, VEC4, MAT4, TEXTURE };
    struct Value {
        Kind kind = Kind::FLOAT;
        float f[16] = {};
        int i = 0;
        GLuint texture = 0;
        int unit = 0;
    };
    // The slot for `name`, or null when the linked program has no such uniform (logged).
    Value* slot(const std::string& name, Kind kind);

    struct AttribPointer {
        std::string name;
        GLint size;
        GLenum type;
        GLboolean normalized;
        GLsizei stride;
        size_t offset;
        std::vector<float> values; // empty: read from the bound buffer at offset
    };
    void keepAttribPointer(AttribPointer pointer);

    GLProgram* _glprogram;
    bool _shared = false;
    std::vector<AttribPointer> _attribPointers;
    std::map<std::string, Value> _values;
    int _nextTextureUnit;
};

} // namespace cocos2d
