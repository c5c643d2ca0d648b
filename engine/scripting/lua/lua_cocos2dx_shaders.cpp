// Shaders for scripts: cc.GLProgram made from sources or files, cc.GLProgramState with the values of
// a program's uniforms (as a node draws with it), cc.ShaderCache as the program cache's other name,
// and the shader, attribute and uniform names of cc.* that shader scripts pass around.
#include "LuaBindingMethods.h"
#include "LuaTypeNames.h"
#include "lua_cocos2dx_manual.h"
#include "LuaScriptAccess.h"

using namespace cocos2d;

// Gives scripts GL programs, per-node program states and the shared shader names. GLProgram gains
// creators, array-taking uniform setters and record lookups. The setters read Lua tables through
// readNumbers and check that the argument counts are exact. GLProgramState is defined under
// cc.Ref: vectors are read from tables with x/y/z/w fields, and matrices from tables of 16
// numbers. Node gains its program-state accessors. Last, the program cache is stored a second time
// as ShaderCache, and the shader, attribute and uniform names are added to the table on top of the
// stack.
LUA_BIND_TYPE_NAME(cocos2d::GLProgramState, "cc.GLProgramState");

namespace {

// Returns an empty, autoreleased program; the script then calls initWithByteArrays or
// initWithFilenames on it.
GLProgram* programNew()
{
    auto* program = new GLProgram();
    program->autorelease();
    return program;
}

// cc.GLProgram:create(vertexFile, fragmentFile): read and compiled, not linked (the script links).
GLProgram* programCreate(const std::string& vertexFile, const std::string& fragmentFile)
{
    auto* program = new GLProgram();
    program->autorelease();
    // The program is returned whether or not initWithFilenames succeeds.
    program->initWithFilenames(vertexFile, fragmentFile);
    return program;
}

// The vertex and fragment sources come in as Lua strings and are passed as C strings for the
// length of the call.
bool programInitWithByteArrays(GLProgram* self, const std::string& vertex, const std::string& fragment)
{
    return self->initWithByteArrays(vertex.c_str(), fragment.c_str());
}

// The numbers of a table, from index 1: at least `least` of them, else false.
bool readNumbers(lua_State* L, int idx, std::vector<float>* out, size_t least)
{
    // A non-table returns false at once and leaves out as it was; otherwise out is cleared first,
    // so it never keeps numbers from an earlier call.
    if (!lua_istable(L, idx)) return false;
    // The length operator's count: the loop reads entries 1..n with rawgeti, which skips
    // metamethods.
    const size_t n = lua_objlen(L, idx);
    out->clear();
    for (size_t i = 1; i <= n; ++i) {
        lua_rawgeti(L, idx, int(i));
        // Any entry that is not a number (numeric strings pass lua_isnumber) ends the read; it is
        // popped first so the stack stays balanced.
        if (!lua_isnumber(L, -1)) {
            lua_pop(L, 1);
            return false;
        }
        out->push_back(float(lua_tonumber(L, -1)));
        lua_pop(L, 1);
    }
    // Extra numbers are kept. For least 4, {1,2,3} gives false and {1,2,3,4,5} gives true with
    // five values.
    return out->size() >= least;
}

// program:setUniformLocationWith{1,2,3,4}fv(location, {numbers}, count), their {2,3,4}iv forms and
// setUniformLocationWithMatrix{2,3,4}fv(location, {4, 9 or 16 numbers per matrix}, count): Set is
// the program's setter, given PerItem numbers (floats or ints, as it takes them) for each of `count`
// items.
template <class Setter>
struct UniformElement;
// Only a GLProgram setter of the shape (GLint, const V*, unsigned int) matches this
// specialization, and V is its element type. The primary template has no body, so binding a setter
// of any other shape fails to compile.
template <class V>
struct UniformElement<void (GLProgram::*)(GLint, const V*, unsigned int)> {
    using type = V;
};

// Set is the setter's member pointer and PerItem is the number of values each of the count items
// takes, such as 3 for With3fv or 16 for Matrix4fv.
template <auto Set, int PerItem>
int lua_GLProgram_uniformArray(lua_State* L)
{
    using V = typename UniformElement<decltype(Set)>::type;
    GLProgram* self = lua_binding::selfOf<GLProgram>(L);
    const int argc = lua_binding_argc(L);
    // The script passes exactly location, table and count after self.
    if (argc != 3) lua_binding::raiseArgCount(L, argc, "3");
    int location = 0;
    unsigned int count = 0;
    // The stack indices count self at 1, while the reported argument numbers leave self out, so
    // stack 2 is argument 1 and stack 4 is argument 3.
    if (!luaval_to_int32(L, 2, &location)) lua_binding::raiseArgError(L, 1, "number");
    if (!luaval_to_uint32(L, 4, &count)) lua_binding::raiseArgError(L, 3, "number");
    std::vector<float> values;
    // The table must hold at least count * PerItem numbers. With3fv with count 2 needs 6, so a
    // table of 5 raises. The count is widened to size_t before multiplying.
    if (!readNumbers(L, 3, &values, size_t(count) * PerItem))
        lua_binding::raiseArgError(L, 2, "table of numbers, enough for the count");
    // Float setters get the values as read; int setters get a converted copy, where each float is
    // truncated toward zero, so 2.9 becomes 2 and -1.5 becomes -1.
    if constexpr (std::is_same<V, GLfloat>::value) {
        (self->*Set)(location, values.data(), count);
    } else {
        const std::vector<V> converted(values.begin(), values.end());
        (self->*Set)(location, converted.data(), count);
    }
    return 0;
}

// A uniform or attribute of the linked program as 3.2 gives it: {location|index, size, type, name}.
void pushUniformRecord(lua_State* L, GLint location, GLint size, GLenum type, const std::string& name,
                       const char* place)
{
    // A table with four named fields, left on top of the stack; place gives the key of the first
    // one, "location" for uniforms or "index" for attributes.
    lua_createtable(L, 0, 4);
    lua_pushinteger(L, location);
    lua_setfield(L, -2, place);
    lua_pushinteger(L, size);
    lua_setfield(L, -2, "size");
    lua_pushinteger(L, lua_Integer(type));
    lua_setfield(L, -2, "type");
    lua_pushlstring(L, name.data(), name.size());
    lua_setfield(L, -2, "name");
}

// program:getUniform(name) and getVertexAttrib(name): the record, or nothing for a name the linked
// program lacks.
template <bool IsUniform>
int lua_GLProgram_record(lua_State* L)
{
    GLProgram* self = lua_binding::selfOf<GLProgram>(L);
    if (lua_binding_argc(L) != 1) lua_binding::raiseArgCount(L, lua_binding_argc(L), "1");
    std::string name;
    if (!luaval_to_std_string(L, 2, &name)) lua_binding::raiseArgError(L, 1, "string");
    // IsUniform is fixed per instantiation, so each bound function only ever takes one of the two
    // branches.
    if (IsUniform) {
        const Uniform* u = self->getUniform(name);
        // Returning no values gives the script nil for a name the program lacks.
        if (u == nullptr) return 0;
        pushUniformRecord(L, u->location, u->size, u->type, u->name, "location");
    } else {
        const VertexAttrib* a = self->getVertexAttrib(name);
        if (a == nullptr) return 0;
        // The attribute index is cast to GLint so both record kinds go through one push function.
        pushUniformRecord(L, GLint(a->index), a->size, a->type, a->name, "index");
    }
    return 1;
}

// program:setUniformLocationF32(location, f1 [, f2 [, f3 [, f4]]])
int lua_GLProgram_setUniformLocationF32(lua_State* L)
{
    GLProgram* self = lua_binding::selfOf<GLProgram>(L);
    const int argc = lua_binding_argc(L);
    // Location plus one to four floats. Argument count 3 means two floats and With2f, and count 5
    // means With4f.
    if (argc < 2 || argc > 5) lua_binding::raiseArgCount(L, argc, "2 to 5");
    int location = 0;
    if (!luaval_to_int32(L, 2, &location)) lua_binding::raiseArgError(L, 1, "number");
    // Zero-initialized, and only the first argc - 1 slots are filled; the default case is reached
    // only with argc 5, because of the range check above.
    float f[4] = {};
    for (int i = 0; i < argc - 1; ++i)
        if (!luaval_to_float(L, 3 + i, &f[i])) lua_binding::raiseArgError(L, 2 + i, "number");
    switch (argc) {
    case 2: self->setUniformLocationWith1f(location, f[0]); break;
    case 3: self->setUniformLocationWith2f(location, f[0], f[1]); break;
    case 4: self->setUniformLocationWith3f(location, f[0], f[1], f[2]); break;
    default: self->setUniformLocationWith4f(location, f[0], f[1], f[2], f[3]); break;
    }
    return 0;
}

// A field of a table as a float (0 when absent).
float fieldOf(lua_State* L, int idx, const char* name)
{
    // The field's value is pushed and then read with lua_tonumber, which gives 0 for nil or any
    // non-number; it is popped so the stack is unchanged.
    lua_script::getField(L, idx, name);
    const float value = float(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return value;
}

// A matrix: a table of 16 numbers, column by column as the engine keeps them.
bool readMat4(lua_State* L, int idx, Mat4* out)
{
    std::vector<float> values;
    if (!readNumbers(L, idx, &values, 16)) return false;
    // Only the first sixteen numbers are copied, into m[0..15] in table order; further ones are
    // ignored.
    for (int i = 0; i < 16; ++i) out->m[i] = values[size_t(i)];
    return true;
}

// Shared checks for the GLProgramState setters: the exact argument count, and the uniform name at
// stack 2, which is written to *name.
GLProgramState* stateSelf(lua_State* L, int argcWanted, std::string* name)
{
    GLProgramState* self = lua_binding::selfOf<GLProgramState>(L);
    const int argc = lua_binding_argc(L);
    if (argc != argcWanted) lua_binding::raiseArgCount(L, argc, std::to_string(argcWanted));
    if (!luaval_to_std_string(L, 2, name)) lua_binding::raiseArgError(L, 1, "uniform name");
    return self;
}

int lua_GLProgramState_setUniformVec3(lua_State* L)
{
    std::string name;
    GLProgramState* self = stateSelf(L, 2, &name);
    if (!lua_istable(L, 3)) lua_binding::raiseArgError(L, 2, "{x, y, z}");
    // The vector is read from named fields, so {x=1, y=2} gives (1, 2, 0) and an array such as {1,
    // 2, 3} gives (0, 0, 0).
    self->setUniformVec3(name, Vec3(fieldOf(L, 3, "x"), fieldOf(L, 3, "y"), fieldOf(L, 3, "z")));
    return 0;
}

int lua_GLProgramState_setUniformVec4(lua_State* L)
{
    std::string name;
    GLProgramState* self = stateSelf(L, 2, &name);
    if (!lua_istable(L, 3)) lua_binding::raiseArgError(L, 2, "{x, y, z, w}");
    self->setUniformVec4(name, Vec4(fieldOf(L, 3, "x"), fieldOf(L, 3, "y"), fieldOf(L, 3, "z"), fieldOf(L, 3, "w")));
    return 0;
}

int lua_GLProgramState_setUniformMat4(lua_State* L)
{
    std::string name;
    GLProgramState* self = stateSelf(L, 2, &name);
    Mat4 m;
    // Unlike the vectors, the matrix comes from a table of sixteen array entries rather than from
    // named fields.
    if (!readMat4(L, 3, &m)) lua_binding::raiseArgError(L, 2, "table of 16 numbers");
    self->setUniformMat4(name, m);
    return 0;
}

// state:setUniformTexture(name, texture or GL texture name)
int lua_GLProgramState_setUniformTexture(lua_State* L)
{
    std::string name;
    GLProgramState* self = stateSelf(L, 2, &name);
    // A number is taken as a GL texture name and goes to the number form of setUniformTexture.
    if (lua_isnumber(L, 3)) {
        self->setUniformTexture(name, u32_from_double(lua_tonumber(L, 3)));
        return 0;
    }
    auto* texture = luaval_to_object_unchecked<Texture2D>(L, 3);
    // Anything else must convert to a Texture2D; nil is let through and passed on as a null
    // texture.
    if (!texture && !lua_isnil(L, 3)) lua_binding::raiseArgError(L, 2, "cc.Texture2D or texture name");
    self->setUniformTexture(name, texture);
    return 0;
}

// state:apply(modelView), state:applyGLProgram(modelView): a table of 16 numbers.
template <void (GLProgramState::*Apply)(const Mat4&)>
int lua_GLProgramState_applyWithMatrix(lua_State* L)
{
    GLProgramState* self = lua_binding::selfOf<GLProgramState>(L);
    const int argc = lua_binding_argc(L);
    if (argc != 1) lua_binding::raiseArgCount(L, argc, "1");
    Mat4 m;
    if (!readMat4(L, 2, &m)) lua_binding::raiseArgError(L, 1, "table of 16 numbers");
    (self->*Apply)(m);
    return 0;
}

// Thin wrappers for the setters and counters that are bound through LUA_OVERLOADS; the counts are
// returned as int.
void setUniformInt(GLProgramState* self, const std::string& name, int value) { self->setUniformInt(name, value); }
void setUniformFloat(GLProgramState* self, const std::string& name, float value)
{
    self->setUniformFloat(name, value);
}
void setUniformVec2(GLProgramState* self, const std::string& name, const Vec2& value)
{
    self->setUniformVec2(name, value);
}
int uniformCount(GLProgramState* self) { return int(self->getUniformCount()); }
int attribCount(GLProgramState* self) { return int(self->getVertexAttribCount()); }

// Which setField overload a constant below goes through depends on its C++ type: strings become
// Lua strings, and integers become Lua integers.
void setField(lua_State* L, const char* name, const char* value)
{
    lua_pushstring(L, value);
    lua_setfield(L, -2, name);
}

void setField(lua_State* L, const char* name, int value)
{
    lua_pushinteger(L, value);
    lua_setfield(L, -2, name);
}

// The names 3.2's scripts know from cc.*: shader keys of the program cache, attribute and uniform
// names, attribute slots and flags.
void registerShaderNames(lua_State* L)
{
    // Each Lua key is on the left and its engine constant on the right; several keys differ from
    // the engine names, such as UNIFORM_PMATRIX_S for UNIFORM_NAME_P_MATRIX.
    setField(L, "SHADER_POSITION_TEXTURE_COLOR", GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
    setField(L, "SHADER_POSITION_TEXTURE_COLOR_NO_MVP", GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    setField(L, "SHADER_POSITION_TEXTURE_ALPHA_TEST", GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST);
    setField(L, "SHADER_POSITION_TEXTURE_ALPHA_TEST_NO_MV", GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV);
    setField(L, "SHADER_POSITION_COLOR", GLProgram::SHADER_NAME_POSITION_COLOR);
    setField(L, "SHADER_POSITION_COLOR_NO_MVP", GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP);
    setField(L, "SHADER_POSITION_TEXTURE", GLProgram::SHADER_NAME_POSITION_TEXTURE);
    setField(L, "SHADER_POSITION_TEXTURE_U_COLOR", GLProgram::SHADER_NAME_POSITION_TEXTURE_U_COLOR);
    setField(L, "SHADER_POSITION_TEXTURE_A8_COLOR", GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR);
    setField(L, "SHADER_POSITION_U_COLOR", GLProgram::SHADER_NAME_POSITION_U_COLOR);
    setField(L, "SHADER_POSITION_LENGTH_TEXTURE_COLOR", GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR);
    setField(L, "ATTRIBUTE_NAME_COLOR", GLProgram::ATTRIBUTE_NAME_COLOR);
    setField(L, "ATTRIBUTE_NAME_POSITION", GLProgram::ATTRIBUTE_NAME_POSITION);
    setField(L, "ATTRIBUTE_NAME_TEX_COORD", GLProgram::ATTRIBUTE_NAME_TEX_COORD);
    setField(L, "UNIFORM_PMATRIX_S", GLProgram::UNIFORM_NAME_P_MATRIX);
    setField(L, "UNIFORM_MVMATRIX_S", GLProgram::UNIFORM_NAME_MV_MATRIX);
    setField(L, "UNIFORM_MVPMATRIX_S", GLProgram::UNIFORM_NAME_MVP_MATRIX);
    setField(L, "UNIFORM_TIME_S", GLProgram::UNIFORM_NAME_TIME);
    setField(L, "UNIFORM_SINTIME_S", GLProgram::UNIFORM_NAME_SIN_TIME);
    setField(L, "UNIFORM_COSTIME_S", GLProgram::UNIFORM_NAME_COS_TIME);
    setField(L, "UNIFORM_RANDOM01_S", GLProgram::UNIFORM_NAME_RANDOM01);
    setField(L, "UNIFORM_SAMPLER_S", GLProgram::UNIFORM_NAME_SAMPLER0);
    setField(L, "VERTEX_ATTRIB_POSITION", GLProgram::VERTEX_ATTRIB_POSITION);
    setField(L, "VERTEX_ATTRIB_COLOR", GLProgram::VERTEX_ATTRIB_COLOR);
    setField(L, "VERTEX_ATTRIB_TEX_COORD", GLProgram::VERTEX_ATTRIB_TEX_COORD);
    setField(L, "VERTEX_ATTRIB_TEX_COORDS", GLProgram::VERTEX_ATTRIB_TEX_COORDS);
    setField(L, "VERTEX_ATTRIB_MAX", GLProgram::VERTEX_ATTRIB_MAX);
    // The "no attribute" flag is set as a literal 0.
    setField(L, "VERTEX_ATTRIB_FLAG_NONE", 0);
    setField(L, "VERTEX_ATTRIB_FLAG_POSITION", VERTEX_ATTRIB_FLAG_POSITION);
    setField(L, "VERTEX_ATTRIB_FLAG_COLOR", VERTEX_ATTRIB_FLAG_COLOR);
    // The Lua key has TEX_COORDS in the plural while its engine flag has TEX_COORD.
    setField(L, "VERTEX_ATTRIB_FLAG_TEX_COORDS", VERTEX_ATTRIB_FLAG_TEX_COORD);
    setField(L, "VERTEX_ATTRIB_FLAG_POS_COLOR_TEX", VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
}

} // namespace

// The classes are extended or defined first, then the cache alias and the names are added to the
// table on top of the stack.
int lua_register_cocos2dx_Shaders(lua_State* L)
{
    using namespace lua_binding;
    // The uniform-array setters come from one template that is instantiated per setter and item
    // width; setUniformLocationI32 is bound directly to With1i.
    extendClass(L, "GLProgram", "cc.GLProgram",
                {
                    {"new", LUA_FN(&programNew)},
                    {"create", LUA_FN(&programCreate)},
                    {"initWithByteArrays", LUA_OVERLOADS(LUA_W(programInitWithByteArrays))},
                    {"initWithFilenames", LUA_FN(&GLProgram::initWithFilenames)},
                    {"setUniformLocationWith3i", LUA_FN(&GLProgram::setUniformLocationWith3i)},
                    {"setUniformLocationWith4i", LUA_FN(&GLProgram::setUniformLocationWith4i)},
                    {"setUniformLocationF32", lua_GLProgram_setUniformLocationF32},
                    {"setUniformLocationWith1fv", lua_GLProgram_uniformArray<&GLProgram::setUniformLocationWith1fv, 1>},
                    {"setUniformLocationWith2fv", lua_GLProgram_uniformArray<&GLProgram::setUniformLocationWith2fv, 2>},
                    {"setUniformLocationWith3fv", lua_GLProgram_uniformArray<&GLProgram::setUniformLocationWith3fv, 3>},
                    {"setUniformLocationWith4fv", lua_GLProgram_uniformArray<&GLProgram::setUniformLocationWith4fv, 4>},
                    {"setUniformLocationWithMatrix4fv",
                     lua_GLProgram_uniformArray<&GLProgram::setUniformLocationWithMatrix4fv, 16>},
                    {"setUniformLocationI32", LUA_FN(&GLProgram::setUniformLocationWith1i)},
                    {"setUniformLocationWith2iv", lua_GLProgram_uniformArray<&GLProgram::setUniformLocationWith2iv, 2>},
                    {"setUniformLocationWith3iv", lua_GLProgram_uniformArray<&GLProgram::setUniformLocationWith3iv, 3>},
                    {"setUniformLocationWith4iv", lua_GLProgram_uniformArray<&GLProgram::setUniformLocationWith4iv, 4>},
                    {"setUniformLocationWithMatrix2fv",
                     lua_GLProgram_uniformArray<&GLProgram::setUniformLocationWithMatrix2fv, 4>},
                    {"setUniformLocationWithMatrix3fv",
                     lua_GLProgram_uniformArray<&GLProgram::setUniformLocationWithMatrix3fv, 9>},
                    {"getUniform", lua_GLProgram_record<true>},
                    {"getVertexAttrib", lua_GLProgram_record<false>},
                });
    // The program state is defined with parent cc.Ref; the vectors, matrices, textures and both
    // apply forms go through the table-reading functions above.
    defineClass<GLProgramState>(L, "GLProgramState", "cc.GLProgramState", "cc.Ref", {
        {"create", LUA_FN(&GLProgramState::create)},
        {"getOrCreateWithGLProgram", LUA_FN(&GLProgramState::getOrCreateWithGLProgram)},
        {"getOrCreateWithGLProgramName", LUA_FN(&GLProgramState::getOrCreateWithGLProgramName)},
        {"getGLProgram", LUA_FN(&GLProgramState::getGLProgram)},
        {"setGLProgram", LUA_FN(&GLProgramState::setGLProgram)},
        {"apply", lua_GLProgramState_applyWithMatrix<&GLProgramState::apply>},
        {"applyGLProgram", lua_GLProgramState_applyWithMatrix<&GLProgramState::applyGLProgram>},
        {"applyAttributes", LUA_FN(&GLProgramState::applyAttributes)},
        {"applyUniforms", LUA_FN(&GLProgramState::applyUniforms)},
        {"getUniformCount", LUA_OVERLOADS(LUA_W(uniformCount))},
        {"getVertexAttribCount", LUA_OVERLOADS(LUA_W(attribCount))},
        {"getVertexAttribsFlags", LUA_FN(&GLProgramState::getVertexAttribsFlags)},
        {"setUniformInt", LUA_OVERLOADS(LUA_W(setUniformInt))},
        {"setUniformFloat", LUA_OVERLOADS(LUA_W(setUniformFloat))},
        {"setUniformVec2", LUA_OVERLOADS(LUA_W(setUniformVec2))},
        {"setUniformVec3", lua_GLProgramState_setUniformVec3},
        {"setUniformVec4", lua_GLProgramState_setUniformVec4},
        {"setUniformMat4", lua_GLProgramState_setUniformMat4},
        {"setUniformTexture", lua_GLProgramState_setUniformTexture},
    });
    // Adds the program-state getter and setter to the existing Node class.
    extendClass(L, "Node", "cc.Node", {
        {"getGLProgramState", LUA_FN(&Node::getGLProgramState)},
        {"setGLProgramState", LUA_FN(&Node::setGLProgramState)},
    });
    // The program cache under the other name 3.2's scripts use.
    lua_script::rawGetField(L, -1, "GLProgramCache");
    // The value that was just pushed for GLProgramCache is stored as ShaderCache in the same
    // table, now at -2, so both names refer to one Lua value.
    lua_script::rawSetField(L, -2, "ShaderCache");
    // The names are stored last, on the table at the top of the stack.
    registerShaderNames(L);
    return 1;
}
