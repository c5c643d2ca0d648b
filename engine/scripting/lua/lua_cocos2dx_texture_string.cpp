// cc.Texture2D:new() and initWithString for scripts: a bare texture that the script fills with
// text, in 3.2's argument forms (text, font name, size[, dimensions[, horizontal[, vertical
// alignment]]]) and (text, font definition table); and cc.LabelTTF's text definitions, the same
// tables.
#include "LuaBindingMethods.h"
#include "LuaTypeNames.h"
#include "lua_cocos2dx_manual.h"
#include "2d/CCLabelTTF.h"
#include "LuaScriptAccess.h"

using namespace cocos2d;

namespace {

// The number at `key` of the table at idx, or `fallback` when the key is absent.
double numberField(lua_State* L, int idx, const char* key, double fallback)
{
    // getField pushes the field and the pop below removes it, whatever its type, so the stack
    // depth is unchanged. lua_isnumber also accepts a numeric string, so fontSize = "24" reads as
    // 24. A value such as "big" or true falls back just as an absent key does; for fontSize that
    // gives 32.
    lua_script::getField(L, idx, key);
    const double value = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : fallback;
    lua_pop(L, 1);
    return value;
}

// Converts the value at `key` with `convert` when the key is present.
template <class V>
void readField(lua_State* L, int idx, const char* key, V* out, bool (*convert)(lua_State*, int, V*, const char*))
{
    lua_script::getField(L, idx, key);
    // The pushed field goes to the converter by its absolute index from lua_gettop, which stays
    // right even if the converter pushes values of its own. The converter's boolean result is
    // discarded, so a present value it cannot convert does not make the table fail.
    if (!lua_isnil(L, -1)) convert(L, lua_gettop(L), out, "");
    lua_pop(L, 1);
}

// 3.2's font definition table: fontName ("Arial"), fontSize (32), fontAlignmentH (left),
// fontAlignmentV (top), fontFillColor (white), fontDimensions (none), strokeEnabled with
// strokeColor (blue) and strokeSize (1), and shadowEnabled with shadowOffset, shadowBlur and
// shadowOpacity (text textures draw no shadow; labels do).
bool readFontDefinition(lua_State* L, int idx, FontDefinition* out)
{
    // Only a non-table is refused, and every key is optional. Each default is assigned before its
    // readField, so an absent key keeps it. fontDimensions has no default and keeps whatever *out
    // already held.
    if (!lua_istable(L, idx)) return false;
    out->_fontName = "Arial";
    readField(L, idx, "fontName", &out->_fontName, &luaval_to_std_string);
    out->_fontSize = i32_from_double(numberField(L, idx, "fontSize", 32));
    // The number is cast straight to the enum, so scripts pass the enum's integer values. An
    // absent key gives LEFT here and TOP below.
    out->_alignment =
        TextHAlignment(i32_from_double(numberField(L, idx, "fontAlignmentH", double(TextHAlignment::LEFT))));
    out->_vertAlignment =
        TextVAlignment(i32_from_double(numberField(L, idx, "fontAlignmentV", double(TextVAlignment::TOP))));
    out->_fontFillColor = Color3B::WHITE;
    readField(L, idx, "fontFillColor", &out->_fontFillColor, &luaval_to_color3b);
    readField(L, idx, "fontDimensions", &out->_dimensions, &luaval_to_size);
    out->_stroke._strokeEnabled = false;
    readField(L, idx, "strokeEnabled", &out->_stroke._strokeEnabled, &luaval_to_boolean);
    // Stroke colour and size are read only when strokeEnabled came out true. With stroke off they
    // keep their earlier values.
    if (out->_stroke._strokeEnabled) {
        out->_stroke._strokeColor = Color3B::BLUE;
        readField(L, idx, "strokeColor", &out->_stroke._strokeColor, &luaval_to_color3b);
        out->_stroke._strokeSize = float(numberField(L, idx, "strokeSize", 1));
    }
    out->_shadow._shadowEnabled = false;
    readField(L, idx, "shadowEnabled", &out->_shadow._shadowEnabled, &luaval_to_boolean);
    // Shadow offset, blur (default 0) and opacity (default 1) are read only when shadowEnabled
    // came out true.
    if (out->_shadow._shadowEnabled) {
        readField(L, idx, "shadowOffset", &out->_shadow._shadowOffset, &luaval_to_size);
        out->_shadow._shadowBlur = float(numberField(L, idx, "shadowBlur", 0));
        out->_shadow._shadowOpacity = float(numberField(L, idx, "shadowOpacity", 1));
    }
    return true;
}

// The definition as a table of the same keys.
void pushFontDefinition(lua_State* L, const FontDefinition& d)
{
    // lua_setfield pops each pushed value, so the new table stays at -2 for every field and is
    // left on top on return. Every key is written, including stroke and shadow fields whose flags
    // are off, so the result has the shape readFontDefinition reads.
    lua_newtable(L);
    // Passing the explicit size keeps a name that contains zero bytes intact.
    lua_pushlstring(L, d._fontName.data(), d._fontName.size());
    lua_setfield(L, -2, "fontName");
    lua_pushnumber(L, d._fontSize);
    lua_setfield(L, -2, "fontSize");
    lua_pushinteger(L, int(d._alignment));
    lua_setfield(L, -2, "fontAlignmentH");
    lua_pushinteger(L, int(d._vertAlignment));
    lua_setfield(L, -2, "fontAlignmentV");
    color3b_to_luaval(L, d._fontFillColor);
    lua_setfield(L, -2, "fontFillColor");
    size_to_luaval(L, d._dimensions);
    lua_setfield(L, -2, "fontDimensions");
    lua_pushboolean(L, d._shadow._shadowEnabled);
    lua_setfield(L, -2, "shadowEnabled");
    size_to_luaval(L, d._shadow._shadowOffset);
    lua_setfield(L, -2, "shadowOffset");
    lua_pushnumber(L, d._shadow._shadowBlur);
    lua_setfield(L, -2, "shadowBlur");
    lua_pushnumber(L, d._shadow._shadowOpacity);
    lua_setfield(L, -2, "shadowOpacity");
    lua_pushboolean(L, d._stroke._strokeEnabled);
    lua_setfield(L, -2, "strokeEnabled");
    color3b_to_luaval(L, d._stroke._strokeColor);
    lua_setfield(L, -2, "strokeColor");
    lua_pushnumber(L, d._stroke._strokeSize);
    lua_setfield(L, -2, "strokeSize");
}

} // namespace

namespace lua_binding {

// Lets bound functions take a const FontDefinition& from a script table. read fills the Store
// through readFontDefinition, and pass gives the callee a reference to that Store. expected names
// the argument when the table cannot be read.
template <>
struct ArgOf<const FontDefinition&> {
    using Store = FontDefinition;
    static bool read(lua_State* L, int idx, Store* out) { return readFontDefinition(L, idx, out); }
    static const FontDefinition& pass(Store& s) { return s; }
    static const char* expected() { return "font definition table"; }
};

} // namespace lua_binding

namespace {

// The result goes back as a table built by pushFontDefinition. raiseArgCount raises a Lua error,
// so the push runs only for a call with no arguments.
int lua_LabelTTF_getTextDefinition(lua_State* L)
{
    LabelTTF* self = lua_binding::selfOf<LabelTTF>(L);
    if (lua_binding_argc(L) != 0) lua_binding::raiseArgCount(L, lua_binding_argc(L), "0");
    pushFontDefinition(L, self->getTextDefinition());
    return 1;
}

// Each wrapper fixes one initWithString overload under a plain function type, because an
// overloaded member's address cannot be taken without naming its type.
bool initWithDefinition(Texture2D* self, const char* text, const FontDefinition& definition)
{
    return self->initWithString(text, definition);
}
bool initWithFont(Texture2D* self, const char* text, const std::string& font, float size)
{
    return self->initWithString(text, font, size);
}
bool initWithDimensions(Texture2D* self, const char* text, const std::string& font, float size, const Size& dimensions)
{
    return self->initWithString(text, font, size, dimensions);
}
bool initAligned(Texture2D* self, const char* text, const std::string& font, float size, const Size& dimensions,
                 TextHAlignment hAlignment)
{
    return self->initWithString(text, font, size, dimensions, hAlignment);
}
bool initAlignedBoth(Texture2D* self, const char* text, const std::string& font, float size, const Size& dimensions,
                     TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    return self->initWithString(text, font, size, dimensions, hAlignment, vAlignment);
}

} // namespace

int lua_register_cocos2dx_TextureString(lua_State* L)
{
    using namespace lua_binding;
    // new goes through newAutoreleased<Texture2D>, giving the script an empty texture for
    // initWithString to fill. The five wrappers are listed together as overloads of that one
    // script name.
    extendClass(L, "Texture2D", "cc.Texture2D", {
        {"new", LUA_FN(&newAutoreleased<Texture2D>)},
        {"initWithString", LUA_OVERLOADS(LUA_W(initWithDefinition), LUA_W(initWithFont), LUA_W(initWithDimensions),
                                         LUA_W(initAligned), LUA_W(initAlignedBoth))},
    });
    // getTextDefinition is the only hand-written entry here. The other three are bound directly
    // with LUA_FN.
    extendClass(L, "LabelTTF", "cc.LabelTTF",
                {
                    {"createWithFontDefinition", LUA_FN(&LabelTTF::createWithFontDefinition)},
                    {"initWithStringAndTextDefinition", LUA_FN(&LabelTTF::initWithStringAndTextDefinition)},
                    {"setTextDefinition", LUA_FN(&LabelTTF::setTextDefinition)},
                    {"getTextDefinition", lua_LabelTTF_getTextDefinition},
                });
    return 1;
}
