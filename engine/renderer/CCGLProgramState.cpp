/*
 * Holds a program together with uniform values and custom attribute pointers, and writes them to
 * GL each time apply runs. apply makes the program current with the built-in matrices, then points
 * the custom attributes, then writes the uniforms. Every setter goes through slot, which keeps
 * values by uniform name in an ordered map and hands out texture units. The shared states live in
 * a map that lasts for the whole process, one per program and each retained once. removeAllStates
 * releases them and clears the flag that records whether any shared state was given a value.
 */
#include "renderer/CCGLProgramState.h"

#include <cstring>
#include <unordered_map>

#include "base/ccMacros.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCGLProgramCache.h"
#include "renderer/CCTexture2D.h"
#include "renderer/ccGLStateCache.h"

namespace cocos2d {

namespace {
// The shared states, one per program; each holds a reference to its state.
std::unordered_map<GLProgram*, GLProgramState*>& sharedStates()
{
    // Lives as long as the process, like the program cache that holds the programs: a map torn
    // down at exit would leave the states it retained unreachable (and reported as leaked).
    static auto* states = new std::unordered_map<GLProgram*, GLProgramState*>();
    return *states;
}
// Set by slot as soon as a shared state receives any value; only removeAllStates clears it again.
bool s_sharedWithValues = false;
} // namespace

GLProgramState::GLProgramState() : _glprogram(nullptr), _nextTextureUnit(1) {}

GLProgramState::~GLProgramState()
{
    // applyAttributes registers each kept array's address with GL::noteClientVertexArray, so each
    // address is forgotten here before its vector is freed.
    for (const AttribPointer& p : _attribPointers) GL::forgetClientVertexArray(p.values.data());
    CC_SAFE_RELEASE(_glprogram);
}

GLProgramState* GLProgramState::create(GLProgram* program)
{
    // A null program yields null, and no state is made.
    if (!program) return nullptr;
    auto* state = new GLProgramState();
    state->setGLProgram(program);
    state->autorelease();
    return state;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program)
{
    if (!program) return nullptr;
    auto& states = sharedStates();
    auto it = states.find(program);
    // An existing shared state is returned without another retain; the map's single reference is
    // its only hold.
    if (it != states.end()) return it->second;
    GLProgramState* state = create(program);
    // create autoreleases the new state, and this retain keeps it alive after the pool drains;
    // that reference belongs to the map.
    state->retain();
    // Marks the state so that slot raises the shared-values flag when a value is set on it.
    state->_shared = true;
    states[program] = state;
    return state;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& name)
{
    // A name the cache lacks gives a null program and therefore a null state.
    return getOrCreateWithGLProgram(GLProgramCache::getInstance()->getGLProgram(name));
}

void GLProgramState::removeAllStates()
{
    auto& states = sharedStates();
    // Releases only the map's reference: a node that still retains a state keeps it alive, but
    // getOrCreate will no longer find it.
    for (auto& entry : states) entry.second->release();
    states.clear();
    s_sharedWithValues = false;
}

bool GLProgramState::sharedStatesHaveValues() { return s_sharedWithValues; }

void GLProgramState::setGLProgram(GLProgram* program)
{
    if (program == _glprogram) return;
    CC_SAFE_RETAIN(program);
    CC_SAFE_RELEASE(_glprogram);
    _glprogram = program;
}

void GLProgramState::apply(const Mat4& modelView)
{
    applyGLProgram(modelView);
    applyAttributes();
    applyUniforms();
}

void GLProgramState::applyAttributes(bool applyAttribFlags)
{
    // Does nothing when there are no custom attributes, no program or no context, which leaves the
    // renderer's own layout in place.
    if (_attribPointers.empty() || !_glprogram || !isGLContextAvailable()) return;
    for (const AttribPointer& p : _attribPointers) {
        const GLint location = _glprogram->getAttribLocation(p.name);
        // A name missing from the linked program reports location -1 and is skipped.
        if (location < 0) continue;
        // A byte offset is a place in the bound array buffer; with none bound GL would take it for
        // an address in memory and the next draw would read from there. Such an attribute is not set.
        if (p.values.empty()) {
            GLint buffer = 0;
            glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
            // The check runs before the enable call, so an offset attribute with no bound buffer
            // also stays disabled.
            if (buffer == 0) continue;
        }
        if (applyAttribFlags) glEnableVertexAttribArray(GLuint(location));
        // In offset mode the byte offset is passed where GL expects a pointer, and GL reads it as
        // an offset into the bound buffer.
        const void* data = p.values.empty() ? reinterpret_cast<const void*>(p.offset) : p.values.data();
        if (!p.values.empty()) {
            // Unbinding the array buffer makes GL take the pointer below as an address in client
            // memory.
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            // A script's draw may read these numbers, and no further.
            GL::noteClientVertexArray(p.values.data(), p.values.size() * sizeof(float));
        }
        glVertexAttribPointer(GLuint(location), p.size, p.type, p.normalized, p.stride, data);
    }
}

void GLProgramState::keepAttribPointer(AttribPointer pointer)
{
    // An existing name is replaced in its place in the list, and its old array is forgotten before
    // its vector is overwritten.
    for (AttribPointer& p : _attribPointers) {
        if (p.name == pointer.name) {
            GL::forgetClientVertexArray(p.values.data());
            p = std::move(pointer);
            return;
        }
    }
    _attribPointers.push_back(std::move(pointer));
}

void GLProgramState::setVertexAttribPointer(const std::string& name, GLint size, GLenum type, GLboolean normalized,
                                            GLsizei stride, size_t offset)
{
    // An empty values vector selects offset mode.
    keepAttribPointer({name, size, type, normalized, stride, offset, {}});
}

void GLProgramState::setVertexAttribPointer(const std::string& name, GLint size, GLenum type, GLboolean normalized,
                                            GLsizei stride, std::vector<float> values)
{
    // In values mode the offset is stored as 0 and is not read.
    keepAttribPointer({name, size, type, normalized, stride, 0, std::move(values)});
}

void GLProgramState::applyGLProgram(const Mat4& modelView)
{
    // Without a program, nothing is made current and the built-in uniforms are not set.
    if (!_glprogram) return;
    _glprogram->use();
    _glprogram->setUniformsForBuiltins(modelView);
}

void GLProgramState::applyUniforms()
{
    // Values set before the program links are kept but not written until it is linked.
    if (!_glprogram || !_glprogram->isLinked() || !isGLContextAvailable()) return;
    bool boundOtherUnit = false;
    for (auto& entry : _values) {
        const GLint location = _glprogram->getUniformLocation(entry.first);
        // A value whose name the linked program lacks is skipped, for example one kept before
        // linking.
        if (location < 0) continue;
        const Value& v = entry.second;
        switch (v.kind) {
        case Kind::INT: _glprogram->setUniformLocationWith1i(location, v.i); break;
        case Kind::FLOAT: _glprogram->setUniformLocationWith1f(location, v.f[0]); break;
        case Kind::VEC2: _glprogram->setUniformLocationWith2f(location, v.f[0], v.f[1]); break;
        case Kind::VEC3: _glprogram->setUniformLocationWith3f(location, v.f[0], v.f[1], v.f[2]); break;
        case Kind::VEC4: _glprogram->setUniformLocationWith4f(location, v.f[0], v.f[1], v.f[2], v.f[3]); break;
        // All 16 floats of f are sent as one matrix.
        case Kind::MAT4: _glprogram->setUniformLocationWithMatrix4fv(location, v.f, 1); break;
        case Kind::TEXTURE:
            // Binds the texture on the value's own unit, which leaves that unit active; the step
            // after the loop switches back to unit 0.
            GL::bindTexture2DN(GLuint(v.unit), v.texture);
            _glprogram->setUniformLocationWith1i(location, v.unit);
            boundOtherUnit = true;
            break;
        }
    }
    // The renderer binds the node's own texture on unit 0 and expects that unit active.
    if (boundOtherUnit) glActiveTexture(GL_TEXTURE0);
}

ssize_t GLProgramState::getUniformCount() const
{
    // Returns 0 when there is no program.
    return _glprogram ? ssize_t(_glprogram->getUserUniformCount()) : 0;
}

ssize_t GLProgramState::getVertexAttribCount() const
{
    return _glprogram ? ssize_t(_glprogram->getVertexAttribCount()) : 0;
}

uint32_t GLProgramState::getVertexAttribsFlags() const
{
    uint32_t flags = 0;
    if (!_glprogram) return flags;
    // Each flag is set only when the program has an attribute of that standard name; a program
    // with position and colour but no texture coordinates gives POSITION | COLOR.
    if (_glprogram->getAttribLocation(GLProgram::ATTRIBUTE_NAME_POSITION) >= 0) flags |= VERTEX_ATTRIB_FLAG_POSITION;
    if (_glprogram->getAttribLocation(GLProgram::ATTRIBUTE_NAME_COLOR) >= 0) flags |= VERTEX_ATTRIB_FLAG_COLOR;
    if (_glprogram->getAttribLocation(GLProgram::ATTRIBUTE_NAME_TEX_COORD) >= 0) flags |= VERTEX_ATTRIB_FLAG_TEX_COORD;
    return flags;
}

GLProgramState::Value* GLProgramState::slot(const std::string& name, Kind kind)
{
    // Before the program is linked (no GL context yet) every name is kept; once linked, a name the
    // program does not have is refused as the engine does, with a warning.
    if (_glprogram && _glprogram->isLinked() && !_glprogram->getUniform(name)) {
        log("cocos2d: warning: Uniform not found: %s", name.c_str());
        return nullptr;
    }
    // The flag goes up before the value is written, and it stays up even if the value is never
    // used.
    if (_shared) s_sharedWithValues = true;
    // A new name gets a default Value: kind FLOAT with every number zero and unit 0.
    Value& v = _values[name];
    // The first texture name gets unit 1 and the next one unit 2; setting the same texture name
    // again keeps its unit, and a name that held another kind gets a fresh unit.
    if (kind == Kind::TEXTURE && (v.kind != Kind::TEXTURE || v.unit == 0)) v.unit = _nextTextureUnit++;
    v.kind = kind;
    return &v;
}

void GLProgramState::setUniformInt(const std::string& name, int value)
{
    if (Value* v = slot(name, Kind::INT)) v->i = value;
}

void GLProgramState::setUniformFloat(const std::string& name, float value)
{
    if (Value* v = slot(name, Kind::FLOAT)) v->f[0] = value;
}

void GLProgramState::setUniformVec2(const std::string& name, const Vec2& value)
{
    if (Value* v = slot(name, Kind::VEC2)) {
        v->f[0] = value.x;
        v->f[1] = value.y;
    }
}

void GLProgramState::setUniformVec3(const std::string& name, const Vec3& value)
{
    if (Value* v = slot(name, Kind::VEC3)) {
        v->f[0] = value.x;
        v->f[1] = value.y;
        v->f[2] = value.z;
    }
}

void GLProgramState::setUniformVec4(const std::string& name, const Vec4& value)
{
    if (Value* v = slot(name, Kind::VEC4)) {
        v->f[0] = value.x;
        v->f[1] = value.y;
        v->f[2] = value.z;
        v->f[3] = value.w;
    }
}

void GLProgramState::setUniformMat4(const std::string& name, const Mat4& value)
{
    // Copies all 16 floats of value.m.
    if (Value* v = slot(name, Kind::MAT4)) std::memcpy(v->f, value.m, sizeof v->f);
}

void GLProgramState::setUniformTexture(const std::string& name, Texture2D* texture)
{
    // A null texture is stored as texture id 0.
    setUniformTexture(name, texture ? texture->getName() : 0);
}

void GLProgramState::setUniformTexture(const std::string& name, GLuint textureId)
{
    if (Value* v = slot(name, Kind::TEXTURE)) v->texture = textureId;
}

} // namespace cocos2d
