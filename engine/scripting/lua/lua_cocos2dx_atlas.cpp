// Texture atlases for scripts: cc.TextureAtlas, cc.AtlasNode, and the atlas bookkeeping of
// cc.Sprite and cc.SpriteBatchNode. A quad travels as a table
// {tl = v, bl = v, tr = v, br = v} with v = {vertices = {x, y, z}, colors = {r, g, b, a},
// texCoords = {u, v}}; missing fields read as 0.
#include <vector>

#include "LuaBindingMethods.h"
#include "LuaBlendFuncArgs.h"
#include "LuaTypeNames.h"
#include "lua_cocos2dx_manual.h"
#include "2d/CCAtlasNode.h"
#include "2d/CCSprite.h"
#include "2d/CCSpriteBatchNode.h"
#include "renderer/CCTextureAtlas.h"
#include "LuaScriptAccess.h"

using namespace cocos2d;

LUA_BIND_TYPE_NAME(cocos2d::TextureAtlas, "cc.TextureAtlas");
LUA_BIND_TYPE_NAME(cocos2d::AtlasNode, "cc.AtlasNode");

namespace {

float numberField(lua_State* L, int table, const char* key)
{
    lua_script::getField(L, table, key);
    // Anything that is not a number reads as 0; a numeric string counts as a number under
    // lua_isnumber, so u = "0.5" reads as 0.5.
    const float value = lua_isnumber(L, -1) ? float(lua_tonumber(L, -1)) : 0.0f;
    lua_pop(L, 1);
    return value;
}

// Reads the table field `key` of the table at `table` with `read`; a missing field leaves *out.
template <class T, class Read>
bool readField(lua_State* L, int table, const char* key, T* out, Read read)
{
    // The field is read with its absolute index, which is the stack top, and a nil field counts as
    // success and leaves *out untouched.
    lua_script::getField(L, table, key);
    const bool ok = lua_isnil(L, -1) || read(L, lua_gettop(L), out);
    lua_pop(L, 1);
    return ok;
}

bool readVertex(lua_State* L, int idx, V3F_C4B_T2F* out)
{
    if (!lua_istable(L, idx)) return false;
    // The index is made absolute because the fields pushed below would shift a relative index.
    idx = luaval_abs_index(L, idx);
    *out = V3F_C4B_T2F();
    // Reading stops at the first failure; the fields left unread keep the zero values set just
    // above.
    const bool ok = readField(L, idx, "vertices", &out->vertices,
                              [](lua_State* S, int i, Vec3* v) { return luaval_to_vec3(S, i, v, true); }) &&
                    readField(L, idx, "colors", &out->colors,
                              [](lua_State* S, int i, Color4B* c) { return luaval_to_color4b(S, i, c); });
    lua_script::getField(L, idx, "texCoords");
    // A texCoords table fills u and v through numberField, and a nil texCoords leaves them at
    // zero.
    if (lua_istable(L, -1)) out->texCoords = Tex2F(numberField(L, lua_gettop(L), "u"), numberField(L, lua_gettop(L), "v"));
    // Any other type of texCoords makes the vertex fail, even when vertices and colors were read.
    const bool texOk = lua_istable(L, -1) || lua_isnil(L, -1);
    lua_pop(L, 1);
    return ok && texOk;
}

bool readQuad(lua_State* L, int idx, V3F_C4B_T2F_Quad* out)
{
    if (!lua_istable(L, idx)) return false;
    idx = luaval_abs_index(L, idx);
    *out = V3F_C4B_T2F_Quad();
    // Corners are read in the order tl, bl, tr, br; a missing corner stays zeroed, and a corner
    // that fails ends the read.
    return readField(L, idx, "tl", &out->tl, readVertex) && readField(L, idx, "bl", &out->bl, readVertex) &&
           readField(L, idx, "tr", &out->tr, readVertex) && readField(L, idx, "br", &out->br, readVertex);
}

void pushVertex(lua_State* L, const V3F_C4B_T2F& v)
{
    // Leaves one vertex table on the stack, and its texCoords use the same u and v keys that
    // readVertex reads.
    lua_createtable(L, 0, 3);
    vec3_to_luaval(L, v.vertices);
    lua_setfield(L, -2, "vertices");
    color4b_to_luaval(L, v.colors);
    lua_setfield(L, -2, "colors");
    lua_createtable(L, 0, 2);
    lua_pushnumber(L, v.texCoords.u);
    lua_setfield(L, -2, "u");
    lua_pushnumber(L, v.texCoords.v);
    lua_setfield(L, -2, "v");
    lua_setfield(L, -2, "texCoords");
}

void pushQuad(lua_State* L, const V3F_C4B_T2F_Quad& q)
{
    lua_createtable(L, 0, 4);
    // Each corner is pushed and stored under its key in the quad table, which stays just below the
    // top.
    const struct {
        const char* key;
        const V3F_C4B_T2F* vertex;
    } corners[] = {{"tl", &q.tl}, {"bl", &q.bl}, {"tr", &q.tr}, {"br", &q.br}};
    for (const auto& corner : corners) {
        pushVertex(L, *corner.vertex);
        lua_setfield(L, -2, corner.key);
    }
}

} // namespace

namespace lua_binding {

// Lets bound methods take a quad by const reference: the table is read into Store, and pass hands
// on a reference to it.
template <>
struct ArgOf<const V3F_C4B_T2F_Quad&> {
    using Store = V3F_C4B_T2F_Quad;
    static bool read(lua_State* L, int idx, Store* out) { return readQuad(L, idx, out); }
    static const Store& pass(Store& s) { return s; }
    static const char* expected() { return "quad {tl, bl, tr, br}"; }
};

template <>
struct ArgOf<const std::vector<V3F_C4B_T2F_Quad>&> {
    using Store = std::vector<V3F_C4B_T2F_Quad>;
    static bool read(lua_State* L, int idx, Store* out)
    {
        if (!lua_istable(L, idx)) return false;
        idx = luaval_abs_index(L, idx);
        // An empty table reads as an empty vector and succeeds, and one bad entry fails the whole
        // read.
        const size_t n = lua_objlen(L, idx);
        out->assign(n, V3F_C4B_T2F_Quad());
        for (size_t i = 0; i < n; ++i) {
            lua_rawgeti(L, idx, int(i + 1));
            const bool ok = readQuad(L, -1, &(*out)[i]);
            lua_pop(L, 1);
            if (!ok) return false;
        }
        return true;
    }
    static const Store& pass(Store& s) { return s; }
    static const char* expected() { return "table of quads"; }
};

} // namespace lua_binding

namespace {

TextureAtlas* atlasCreate(const std::string& file, ssize_t capacity) { return TextureAtlas::create(file, capacity); }
TextureAtlas* atlasWithTexture(Texture2D* texture, ssize_t capacity)
{
    return TextureAtlas::createWithTexture(texture, capacity);
}
// The engine methods take a pointer to a quad, so these adapters pass the address of the quad that
// was read.
void atlasUpdateQuad(TextureAtlas* self, const V3F_C4B_T2F_Quad& quad, ssize_t index) { self->updateQuad(&quad, index); }
void atlasInsertQuad(TextureAtlas* self, const V3F_C4B_T2F_Quad& quad, ssize_t index) { self->insertQuad(&quad, index); }
// The first `amount` quads of the table; asking for more than it holds changes nothing.
void atlasInsertQuads(TextureAtlas* self, const std::vector<V3F_C4B_T2F_Quad>& quads, ssize_t index, ssize_t amount)
{
    // A negative amount is refused as well. For example, three quads with amount 5 log "5 quads
    // asked for, 3 given" and insert nothing.
    if (amount < 0 || size_t(amount) > quads.size()) {
        log("TextureAtlas::insertQuads: %zd quads asked for, %zu given", amount, quads.size());
        return;
    }
    self->insertQuads(quads.data(), index, amount);
}
void atlasMoveBlock(TextureAtlas* self, ssize_t oldIndex, ssize_t amount, ssize_t newIndex)
{
    self->moveQuadsFromIndex(oldIndex, amount, newIndex);
}
// The two moveQuadsFromIndex forms are registered together: this one takes two numbers, and
// atlasMoveBlock takes three.
void atlasMoveTail(TextureAtlas* self, ssize_t index, ssize_t newIndex) { self->moveQuadsFromIndex(index, newIndex); }
void atlasDrawCount(TextureAtlas* self, ssize_t count) { self->drawNumberOfQuads(count); }
// drawNumberOfQuads gets the same treatment: a count alone, or a count and a start.
void atlasDrawRange(TextureAtlas* self, ssize_t count, ssize_t start) { self->drawNumberOfQuads(count, start); }

// atlas:getQuads(): the quads in use, as a list from 1.
int lua_TextureAtlas_getQuads(lua_State* L)
{
    TextureAtlas* self = lua_binding::selfOf<TextureAtlas>(L);
    // Only self is allowed; any extra argument raises a count error.
    if (lua_binding_argc(L) != 0) lua_binding::raiseArgCount(L, lua_binding_argc(L), "0");
    const V3F_C4B_T2F_Quad* quads = self->getQuads();
    // The count is the number of quads in use, so the part of the capacity that is not filled is
    // left out.
    const ssize_t count = self->getTotalQuads();
    lua_createtable(L, int(count), 0);
    for (ssize_t i = 0; i < count; ++i) {
        pushQuad(L, quads[i]);
        // Quad i of the atlas is stored at Lua index i + 1.
        lua_rawseti(L, -2, int(i + 1));
    }
    return 1;
}

AtlasNode* atlasNodeCreate(const std::string& file, int tileWidth, int tileHeight, int itemsToRender)
{
    return AtlasNode::create(file, tileWidth, tileHeight, itemsToRender);
}

} // namespace

int lua_register_cocos2dx_Atlas(lua_State* L)
{
    using namespace lua_binding;
    // The quad methods use the ArgOf readers, so a script passes plain tables for quads.
    defineClass<TextureAtlas>(L, "TextureAtlas", "cc.TextureAtlas", "cc.Ref", {
        {"create", LUA_FN(&atlasCreate)},
        {"createWithTexture", LUA_FN(&atlasWithTexture)},
        {"initWithFile", LUA_FN(&TextureAtlas::initWithFile)},
        {"initWithTexture", LUA_FN(&TextureAtlas::initWithTexture)},
        {"updateQuad", LUA_OVERLOADS(LUA_W(atlasUpdateQuad))},
        {"insertQuad", LUA_OVERLOADS(LUA_W(atlasInsertQuad))},
        {"insertQuads", LUA_OVERLOADS(LUA_W(atlasInsertQuads))},
        {"insertQuadFromIndex", LUA_FN(&TextureAtlas::insertQuadFromIndex)},
        {"removeQuadAtIndex", LUA_FN(&TextureAtlas::removeQuadAtIndex)},
        {"removeQuadsAtIndex", LUA_FN(&TextureAtlas::removeQuadsAtIndex)},
        {"removeAllQuads", LUA_FN(&TextureAtlas::removeAllQuads)},
        {"resizeCapacity", LUA_FN(&TextureAtlas::resizeCapacity)},
        {"increaseTotalQuadsWith", LUA_FN(&TextureAtlas::increaseTotalQuadsWith)},
        {"moveQuadsFromIndex", LUA_OVERLOADS(LUA_W(atlasMoveTail), LUA_W(atlasMoveBlock))},
        {"fillWithEmptyQuadsFromIndex", LUA_FN(&TextureAtlas::fillWithEmptyQuadsFromIndex)},
        {"drawQuads", LUA_FN(&TextureAtlas::drawQuads)},
        {"drawNumberOfQuads", LUA_OVERLOADS(LUA_W(atlasDrawCount), LUA_W(atlasDrawRange))},
        {"getTotalQuads", LUA_FN(&TextureAtlas::getTotalQuads)},
        {"getCapacity", LUA_FN(&TextureAtlas::getCapacity)},
        {"getTexture", LUA_FN(&TextureAtlas::getTexture)},
        {"setTexture", LUA_FN(&TextureAtlas::setTexture)},
        {"getQuads", lua_TextureAtlas_getQuads},
        {"isDirty", LUA_FN(&TextureAtlas::isDirty)},
        {"setDirty", LUA_FN(&TextureAtlas::setDirty)},
        {"getDescription", LUA_FN(&TextureAtlas::getDescription)},
    });
    defineClass<AtlasNode>(L, "AtlasNode", "cc.AtlasNode", "cc.Node",
                           {
                               {"create", LUA_FN(&atlasNodeCreate)},
                               {"initWithTileFile", LUA_FN(&AtlasNode::initWithTileFile)},
                               {"initWithTexture", LUA_FN(&AtlasNode::initWithTexture)},
                               {"updateAtlasValues", LUA_FN(&AtlasNode::updateAtlasValues)},
                               {"getTextureAtlas", LUA_FN(&AtlasNode::getTextureAtlas)},
                               {"setTextureAtlas", LUA_FN(&AtlasNode::setTextureAtlas)},
                               {"getQuadsToDraw", LUA_FN(&AtlasNode::getQuadsToDraw)},
                               {"setQuadsToDraw", LUA_FN(&AtlasNode::setQuadsToDraw)},
                               {"getTexture", LUA_FN(&AtlasNode::getTexture)},
                               {"setTexture", LUA_FN(&AtlasNode::setTexture)},
                               {"getBlendFunc", LUA_FN(&AtlasNode::getBlendFunc)},
                               {"setBlendFunc", LUA_BLEND_FUNC(AtlasNode)},
                               {"isOpacityModifyRGB", LUA_FN(&AtlasNode::isOpacityModifyRGB)},
                               {"setOpacityModifyRGB", LUA_FN(&AtlasNode::setOpacityModifyRGB)},
                           });
    // extendClass adds these methods to the cc.Sprite type instead of defining a new class.
    extendClass(L, "Sprite", "cc.Sprite", {
        {"getAtlasIndex", LUA_FN(&Sprite::getAtlasIndex)},
        {"setAtlasIndex", LUA_FN(&Sprite::setAtlasIndex)},
        {"getTextureAtlas", LUA_FN(&Sprite::getTextureAtlas)},
        {"setTextureAtlas", LUA_FN(&Sprite::setTextureAtlas)},
        {"setBatchNode", LUA_FN(&Sprite::setBatchNode)},
        {"updateTransform", LUA_FN(&Sprite::updateTransform)},
    });
    // The atlas bookkeeping methods of SpriteBatchNode are added to cc.SpriteBatchNode the same
    // way.
    extendClass(L, "SpriteBatchNode", "cc.SpriteBatchNode", {
        {"getTextureAtlas", LUA_FN(&SpriteBatchNode::getTextureAtlas)},
        {"setTextureAtlas", LUA_FN(&SpriteBatchNode::setTextureAtlas)},
        {"increaseAtlasCapacity", LUA_FN(&SpriteBatchNode::increaseAtlasCapacity)},
        {"atlasIndexForChild", LUA_FN(&SpriteBatchNode::atlasIndexForChild)},
        {"highestAtlasIndexInChild", LUA_FN(&SpriteBatchNode::highestAtlasIndexInChild)},
        {"lowestAtlasIndexInChild", LUA_FN(&SpriteBatchNode::lowestAtlasIndexInChild)},
        {"rebuildIndexInOrder", LUA_FN(&SpriteBatchNode::rebuildIndexInOrder)},
        {"reorderBatch", LUA_FN(&SpriteBatchNode::reorderBatch)},
        {"appendChild", LUA_FN(&SpriteBatchNode::appendChild)},
        {"insertQuadFromSprite", LUA_FN(&SpriteBatchNode::insertQuadFromSprite)},
        {"addSpriteWithoutQuad", LUA_FN(&SpriteBatchNode::addSpriteWithoutQuad)},
        {"removeSpriteFromAtlas", LUA_FN(&SpriteBatchNode::removeSpriteFromAtlas)},
    });
    return 1;
}
