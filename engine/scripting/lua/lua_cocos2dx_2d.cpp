// cc.Sprite, cc.Label and cc.LayerColor for scripts.
#include "LuaBindingMethods.h"
#include "LuaTypeNames.h"
#include "lua_cocos2dx_manual.h"
#include "2d/CCLabel.h"
#include "2d/CCLayerColor.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"

using namespace cocos2d;


namespace {

// Sprite:create([file[, rect]])
int lua_Sprite_create(lua_State* L)
{
    int argc = lua_binding_argc(L);
    std::string file;
    if (argc == 0) {
        object_to_luaval<Sprite>(L, "cc.Sprite", Sprite::create());
        return 1;
    }
    if (!luaval_to_std_string(L, 2, &file)) {
        return lua_binding_args_error(L, "cc.Sprite:create");
    }
    if (argc == 1) {
        object_to_luaval<Sprite>(L, "cc.Sprite", Sprite::create(file));
        return 1;
    }
    Rect rect;
    if (argc == 2 && luaval_to_rect(L, 3, &rect)) {
        object_to_luaval<Sprite>(L, "cc.Sprite", Sprite::create(file, rect));
        return 1;
    }
    return lua_binding_args_error(L, "cc.Sprite:create");
}

int lua_Sprite_createWithSpriteFrameName(lua_State* L)
{
    std::string name;
    if (lua_binding_argc(L) != 1 || !luaval_to_std_string(L, 2, &name)) {
        return lua_binding_args_error(L, "cc.Sprite:createWithSpriteFrameName");
    }
    object_to_luaval<Sprite>(L, "cc.Sprite", Sprite::createWithSpriteFrameName(name));
    return 1;
}

int lua_Sprite_setTexture(lua_State* L)
{
    Sprite* self = lua_binding_self<Sprite>(L, "cc.Sprite", "setTexture");
    std::string file;
    if (lua_binding_argc(L) != 1 || !luaval_to_std_string(L, 2, &file)) {
        return lua_binding_args_error(L, "cc.Sprite:setTexture");
    }
    self->setTexture(file);
    return 0;
}

int lua_Sprite_setSpriteFrame(lua_State* L)
{
    Sprite* self = lua_binding_self<Sprite>(L, "cc.Sprite", "setSpriteFrame");
    std::string name;
    if (lua_binding_argc(L) != 1 || !luaval_to_std_string(L, 2, &name)) {
        return lua_binding_args_error(L, "cc.Sprite:setSpriteFrame");
    }
    self->setSpriteFrame(name);
    return 0;
}

// Optional (dimensions, hAlignment, vAlignment) after the font size, from slot `lo` on.
bool labelLayoutArgs(lua_State* L, int lo, int argc, Size* dimensions, TextHAlignment* h, TextVAlignment* v)
{
    if (argc >= lo - 1 && !luaval_to_size(L, lo, dimensions)) {
        return false;
    }
    int value = 0;
    if (argc >= lo) {
        if (!luaval_to_int32(L, lo + 1, &value)) {
            return false;
        }
        *h = static_cast<TextHAlignment>(value);
    }
    if (argc >= lo + 1) {
        if (!luaval_to_int32(L, lo + 2, &value)) {
            return false;
        }
        *v = static_cast<TextVAlignment>(value);
    }
    return true;
}

int lua_Label_create(lua_State* L)
{
    object_to_luaval<Label>(L, "cc.Label", Label::create());
    return 1;
}

// Label:createWithSystemFont(text, font, size[, dimensions[, hAlignment[, vAlignment]]])
int lua_Label_createWithSystemFont(lua_State* L)
{
    int argc = lua_binding_argc(L);
    std::string text, font;
    float size = 0;
    Size dimensions = Size::ZERO;
    TextHAlignment h = TextHAlignment::LEFT;
    TextVAlignment v = TextVAlignment::TOP;
    if (argc < 3 || argc > 6 || !luaval_to_std_string(L, 2, &text) || !luaval_to_std_string(L, 3, &font) ||
        !luaval_to_float(L, 4, &size) || !labelLayoutArgs(L, 5, argc, &dimensions, &h, &v)) {
        return lua_binding_args_error(L, "cc.Label:createWithSystemFont");
    }
    object_to_luaval<Label>(L, "cc.Label", Label::createWithSystemFont(text, font, size, dimensions, h, v));
    return 1;
}

// Label:createWithTTF(text, fontFile, size[, dimensions[, hAlignment[, vAlignment]]]) or
// Label:createWithTTF({fontFilePath = ..., fontSize = ..., outlineSize = ...}, text[, hAlignment[, maxLineWidth]])
int lua_Label_createWithTTF(lua_State* L)
{
    int argc = lua_binding_argc(L);
    if (argc >= 2 && lua_istable(L, 2)) {
        std::string text;
        if (!luaval_to_std_string(L, 3, &text)) {
            return lua_binding_args_error(L, "cc.Label:createWithTTF");
        }
        lua_getfield(L, 2, "fontFilePath");
        std::string path = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        lua_getfield(L, 2, "fontSize");
        int fontSize = lua_isnumber(L, -1) ? lua_number_to_int32(lua_tonumber(L, -1)) : 12;
        lua_getfield(L, 2, "outlineSize");
        int outline = lua_isnumber(L, -1) ? lua_number_to_int32(lua_tonumber(L, -1)) : 0;
        lua_getfield(L, 2, "distanceFieldEnabled");
        bool distanceField = lua_toboolean(L, -1) != 0;
        lua_pop(L, 4);
        TTFConfig config(path.c_str(), fontSize, GlyphCollection::DYNAMIC, nullptr, distanceField, outline);
        int align = 0, maxWidth = 0;
        if ((argc >= 3 && !luaval_to_int32(L, 4, &align)) || (argc >= 4 && !luaval_to_int32(L, 5, &maxWidth))) {
            return lua_binding_args_error(L, "cc.Label:createWithTTF");
        }
        object_to_luaval<Label>(L, "cc.Label",
                                Label::createWithTTF(config, text, static_cast<TextHAlignment>(align), maxWidth));
        return 1;
    }
    std::string text, file;
    float size = 0;
    Size dimensions = Size::ZERO;
    TextHAlignment h = TextHAlignment::LEFT;
    TextVAlignment v = TextVAlignment::TOP;
    if (argc < 3 || argc > 6 || !luaval_to_std_string(L, 2, &text) || !luaval_to_std_string(L, 3, &file) ||
        !luaval_to_float(L, 4, &size) || !labelLayoutArgs(L, 5, argc, &dimensions, &h, &v)) {
        return lua_binding_args_error(L, "cc.Label:createWithTTF");
    }
    object_to_luaval<Label>(L, "cc.Label", Label::createWithTTF(text, file, size, dimensions, h, v));
    return 1;
}

int lua_Label_enableOutline(lua_State* L)
{
    Label* self = lua_binding_self<Label>(L, "cc.Label", "enableOutline");
    int argc = lua_binding_argc(L);
    Color4B color;
    int size = -1;
    if (argc < 1 || argc > 2 || !luaval_to_color4b(L, 2, &color) || (argc == 2 && !luaval_to_int32(L, 3, &size))) {
        return lua_binding_args_error(L, "cc.Label:enableOutline");
    }
    self->enableOutline(color, size);
    return 0;
}

int lua_Label_setAlignment(lua_State* L)
{
    Label* self = lua_binding_self<Label>(L, "cc.Label", "setAlignment");
    int argc = lua_binding_argc(L);
    int h = 0, v = 0;
    if (argc < 1 || argc > 2 || !luaval_to_int32(L, 2, &h) || (argc == 2 && !luaval_to_int32(L, 3, &v))) {
        return lua_binding_args_error(L, "cc.Label:setAlignment");
    }
    if (argc == 1) {
        self->setAlignment(static_cast<TextHAlignment>(h));
    } else {
        self->setAlignment(static_cast<TextHAlignment>(h), static_cast<TextVAlignment>(v));
    }
    return 0;
}

int lua_Label_setDimensions(lua_State* L)
{
    Label* self = lua_binding_self<Label>(L, "cc.Label", "setDimensions");
    unsigned int w = 0, h = 0;
    if (lua_binding_argc(L) != 2 || !luaval_to_uint32(L, 2, &w) || !luaval_to_uint32(L, 3, &h)) {
        return lua_binding_args_error(L, "cc.Label:setDimensions");
    }
    self->setDimensions(w, h);
    return 0;
}

int lua_Label_getStringLength(lua_State* L)
{
    Label* self = lua_binding_self<Label>(L, "cc.Label", "getStringLength");
    lua_pushinteger(L, self->getStringLength());
    return 1;
}

// LayerColor:create([color[, width, height]])
int lua_LayerColor_create(lua_State* L)
{
    int argc = lua_binding_argc(L);
    Color4B color;
    float width = 0, height = 0;
    if (argc == 0) {
        object_to_luaval<LayerColor>(L, "cc.LayerColor", LayerColor::create());
        return 1;
    }
    if (!luaval_to_color4b(L, 2, &color)) {
        return lua_binding_args_error(L, "cc.LayerColor:create");
    }
    if (argc == 1) {
        object_to_luaval<LayerColor>(L, "cc.LayerColor", LayerColor::create(color));
        return 1;
    }
    if (argc == 3 && luaval_to_float(L, 3, &width) && luaval_to_float(L, 4, &height)) {
        object_to_luaval<LayerColor>(L, "cc.LayerColor", LayerColor::create(color, width, height));
        return 1;
    }
    return lua_binding_args_error(L, "cc.LayerColor:create");
}

} // namespace

int lua_register_cocos2dx_LayerColor(lua_State* L)
{
    lua_binding_begin_class<LayerColor>(L, "LayerColor", "cc.LayerColor", "cc.Layer");
    tolua_function(L, "create", lua_LayerColor_create);
    tolua_endmodule(L);
    return 1;
}

int lua_register_cocos2dx_Menu(lua_State* L)
{
    // Class tables only: menus reach scripts through the client's own code.
    lua_binding_begin_class<Menu>(L, "Menu", "cc.Menu", "cc.Layer");
    tolua_endmodule(L);
    lua_binding_begin_class<MenuItem>(L, "MenuItem", "cc.MenuItem", "cc.Node");
    tolua_endmodule(L);
    lua_binding_map_type<MenuItemSprite>("cc.MenuItem");
    lua_binding_map_type<MenuItemImage>("cc.MenuItem");
    lua_binding_map_type<MenuItemLabel>("cc.MenuItem");
    return 1;
}

int lua_register_cocos2dx_Sprite(lua_State* L)
{
    lua_binding_begin_class<Sprite>(L, "Sprite", "cc.Sprite", "cc.Node");
    tolua_function(L, "create", lua_Sprite_create);
    tolua_function(L, "createWithSpriteFrameName", lua_Sprite_createWithSpriteFrameName);
    tolua_function(L, "setTexture", lua_Sprite_setTexture);
    tolua_function(L, "setSpriteFrame", lua_Sprite_setSpriteFrame);
    tolua_function(L, "setFlippedX", LUA_SETTER(Sprite, bool, setFlippedX));
    tolua_function(L, "setFlippedY", LUA_SETTER(Sprite, bool, setFlippedY));
    tolua_endmodule(L);
    return 1;
}

int lua_register_cocos2dx_Label(lua_State* L)
{
    lua_binding_begin_class<Label>(L, "Label", "cc.Label", "cc.Node");
    tolua_function(L, "create", lua_Label_create);
    tolua_function(L, "createWithSystemFont", lua_Label_createWithSystemFont);
    tolua_function(L, "createWithTTF", lua_Label_createWithTTF);
    tolua_function(L, "setString", LUA_SETTER(Label, const std::string&, setString));
    tolua_function(L, "getString", LUA_GETTER(Label, const std::string&, getString));
    tolua_function(L, "setTextColor", LUA_SETTER(Label, const Color4B&, setTextColor));
    tolua_function(L, "setSystemFontSize", LUA_SETTER(Label, float, setSystemFontSize));
    tolua_function(L, "setSystemFontName", LUA_SETTER(Label, const std::string&, setSystemFontName));
    tolua_function(L, "enableOutline", lua_Label_enableOutline);
    tolua_function(L, "setAlignment", lua_Label_setAlignment);
    tolua_function(L, "setDimensions", lua_Label_setDimensions);
    tolua_function(L, "getStringLength", lua_Label_getStringLength);
    tolua_endmodule(L);
    return 1;
}
