// cc.Sprite, cc.Label and cc.LayerColor for scripts.
#include "LuaBindingMethods.h"
#include "LuaBlendFuncArgs.h"
#include "LuaTypeNames.h"
#include "lua_cocos2dx_manual.h"
#include "2d/CCLabel.h"
#include "2d/CCLayerColor.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "LuaScriptAccess.h"

using namespace cocos2d;


namespace {

// Sprite:create([file[, rect]])
int lua_Sprite_create(lua_State* L)
{
    // Arguments are counted without the class in slot 1 and read from slot 2 on, so argc 0 is a
    // bare create() and argc 1 reads the file at slot 2.
    int argc = lua_binding_argc(L);
    std::string file;
    if (argc == 0) {
        object_to_luaval<Sprite>(L, "cc.Sprite", Sprite::create());
        return 1;
    }
    // Every non-empty form starts with the file name, so a first argument that can't be read as a
    // string fails them all.
    if (!luaval_to_std_string(L, 2, &file)) {
        return lua_binding_args_error(L, "cc.Sprite:create");
    }
    if (argc == 1) {
        object_to_luaval<Sprite>(L, "cc.Sprite", Sprite::create(file));
        return 1;
    }
    Rect rect;
    // Only exactly two arguments with a readable rect at slot 3 take the file-and-rect form.
    if (argc == 2 && luaval_to_rect(L, 3, &rect)) {
        object_to_luaval<Sprite>(L, "cc.Sprite", Sprite::create(file, rect));
        return 1;
    }
    // Reached with three or more arguments, or with two whose rect can't be read.
    return lua_binding_args_error(L, "cc.Sprite:create");
}

int lua_Sprite_createWithSpriteFrameName(lua_State* L)
{
    std::string name;
    // Exactly one argument, the frame name at slot 2.
    if (lua_binding_argc(L) != 1 || !luaval_to_std_string(L, 2, &name)) {
        return lua_binding_args_error(L, "cc.Sprite:createWithSpriteFrameName");
    }
    object_to_luaval<Sprite>(L, "cc.Sprite", Sprite::createWithSpriteFrameName(name));
    return 1;
}

// Optional (dimensions, hAlignment, vAlignment) after the font size, from slot `lo` on.
bool labelLayoutArgs(lua_State* L, int lo, int argc, Size* dimensions, TextHAlignment* h, TextVAlignment* v)
{
    // Traced from the label creators with lo 5: argc 4 reads the dimensions at slot 5, argc 5 adds
    // the horizontal alignment at slot 6, and argc 6 the vertical one at slot 7. With argc 3
    // nothing is read, and the defaults the caller set stay.
    if (argc >= lo - 1 && !luaval_to_size(L, lo, dimensions)) {
        return false;
    }
    int value = 0;
    // Alignments arrive as integers and are cast to the enum by value.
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
    // No argument count is checked; any arguments given are ignored.
    object_to_luaval<Label>(L, "cc.Label", Label::create());
    return 1;
}

// Label:createWithSystemFont(text, font, size[, dimensions[, hAlignment[, vAlignment]]])
int lua_Label_createWithSystemFont(lua_State* L)
{
    int argc = lua_binding_argc(L);
    std::string text, font;
    float size = 0;
    // Defaults for the optional layout: zero dimensions, left and top alignment.
    Size dimensions = Size::ZERO;
    TextHAlignment h = TextHAlignment::LEFT;
    TextVAlignment v = TextVAlignment::TOP;
    // Three to six arguments. The checks run left to right and stop at the first that fails, so a
    // bad text is reported before the font or size is read.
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
    // A table in slot 2 selects the config form; a lone table (argc 1) falls to the positional
    // form below and fails its count check.
    if (argc >= 2 && lua_istable(L, 2)) {
        std::string text;
        if (!luaval_to_std_string(L, 3, &text)) {
            return lua_binding_args_error(L, "cc.Label:createWithTTF");
        }
        // Fields are read with the protected getField, so a field the table inherits through
        // __index is found, and a raising metamethod leaves nil, which falls back to the defaults
        // below.
        lua_script::getField(L, 2, "fontFilePath");
        // The path is copied into a std::string before the pop below, after which the string
        // lua_tostring pointed to may be collected; a missing or non-string path gives an empty
        // one.
        std::string path = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        lua_script::getField(L, 2, "fontSize");
        // A missing or non-numeric fontSize gives 12, and outlineSize 0; lua_isnumber also accepts
        // numeric strings, so "18" counts as 18.
        int fontSize = lua_isnumber(L, -1) ? i32_from_double(lua_tonumber(L, -1)) : 12;
        lua_script::getField(L, 2, "outlineSize");
        int outline = lua_isnumber(L, -1) ? i32_from_double(lua_tonumber(L, -1)) : 0;
        lua_script::getField(L, 2, "distanceFieldEnabled");
        // Any value but nil and false turns distance fields on, so 0 does too.
        bool distanceField = lua_toboolean(L, -1) != 0;
        // Each of the four getField calls pushed exactly one value, nil on a miss, so popping four
        // restores the stack.
        lua_pop(L, 4);
        // Glyphs are collected dynamically, with no custom glyph list.
        TTFConfig config(path.c_str(), fontSize, GlyphCollection::DYNAMIC, nullptr, distanceField, outline);
        int align = 0, maxWidth = 0;
        // Optional hAlignment at slot 4 and maxLineWidth at slot 5, each 0 when not given.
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
    // The positional form is read as in createWithSystemFont, with the font file in place of the
    // font name.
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
    // -1 is passed on when no size is given.
    int size = -1;
    // One or two arguments: the colour at slot 2, then the size at slot 3, read only when argc is
    // 2.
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
    // One or two integers. With one, the overload that takes only the horizontal alignment is
    // called.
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
    // Exactly two arguments, each read as an unsigned 32-bit integer.
    if (lua_binding_argc(L) != 2 || !luaval_to_uint32(L, 2, &w) || !luaval_to_uint32(L, 3, &h)) {
        return lua_binding_args_error(L, "cc.Label:setDimensions");
    }
    self->setDimensions(w, h);
    return 0;
}

int lua_Label_getStringLength(lua_State* L)
{
    Label* self = lua_binding_self<Label>(L, "cc.Label", "getStringLength");
    // The length is pushed as a Lua integer.
    lua_pushinteger(L, self->getStringLength());
    return 1;
}

// LayerColor:create([color[, width, height]])
int lua_LayerColor_create(lua_State* L)
{
    int argc = lua_binding_argc(L);
    Color4B color;
    float width = 0, height = 0;
    // argc 0 is a bare create(), 1 a colour, 3 a colour with width and height; 2, or more than 3,
    // end in the argument error.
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
    // Width and height at slots 3 and 4 are read only when exactly three arguments are given.
    if (argc == 3 && luaval_to_float(L, 3, &width) && luaval_to_float(L, 4, &height)) {
        object_to_luaval<LayerColor>(L, "cc.LayerColor", LayerColor::create(color, width, height));
        return 1;
    }
    return lua_binding_args_error(L, "cc.LayerColor:create");
}


// Each of these free functions names one form of an overloaded engine method through its own
// parameter list; taking the member's address directly would be ambiguous without a cast. Each
// LUA_OVERLOADS entry below thus gets one plain function per form.
Sprite* spriteWithTexture(Texture2D* texture) { return Sprite::createWithTexture(texture); }
Sprite* spriteWithTextureRect(Texture2D* texture, const Rect& rect) { return Sprite::createWithTexture(texture, rect); }
Sprite* spriteWithTextureRectRotated(Texture2D* texture, const Rect& rect, bool rotated)
{
    return Sprite::createWithTexture(texture, rect, rotated);
}
// This wrapper and the next let the single script name setTexture take either a file name or a
// texture.
void spriteSetTextureFile(Sprite* self, const std::string& file) { self->setTexture(file); }
// nil gives the sprite the white texture, as in the engine 3.2.
void spriteSetTexture(Sprite* self, Texture2D* texture) { self->setTexture(texture); }
void spriteSetFrameName(Sprite* self, const std::string& name) { self->setSpriteFrame(name); }
void spriteSetFrame(Sprite* self, SpriteFrame* frame) { self->setSpriteFrame(frame); }
void spriteSetTextureRect(Sprite* self, const Rect& rect) { self->setTextureRect(rect); }
bool spriteIsFlippedX(Sprite* self) { return self->isFlippedX(); }
bool spriteIsFlippedY(Sprite* self) { return self->isFlippedY(); }
SpriteBatchNode* batchCreate(const std::string& file) { return SpriteBatchNode::create(file); }
// The capacity arrives as a double and goes through i32_from_double before widening to ssize_t,
// whereas the texture form below takes an int.
SpriteBatchNode* batchCreateCapacity(const std::string& file, double capacity)
{
    return SpriteBatchNode::create(file, static_cast<ssize_t>(i32_from_double(capacity)));
}
SpriteBatchNode* batchWithTexture(Texture2D* texture) { return SpriteBatchNode::createWithTexture(texture); }
SpriteBatchNode* batchWithTextureCapacity(Texture2D* texture, int capacity)
{
    return SpriteBatchNode::createWithTexture(texture, capacity);
}
// One wrapper per argument count of Label::enableShadow, from none to colour, offset and blur.
void labelEnableShadow0(Label* self) { self->enableShadow(); }
void labelEnableShadow1(Label* self, const Color4B& colour) { self->enableShadow(colour); }
void labelEnableShadow2(Label* self, const Color4B& colour, const Size& offset) { self->enableShadow(colour, offset); }
void labelEnableShadow3(Label* self, const Color4B& colour, const Size& offset, int blur)
{
    self->enableShadow(colour, offset, blur);
}
// Three LabelAtlas creators with different parameter counts: none, text with a char-map file, and
// text with an image file and three integers passed on in order.
LabelAtlas* labelAtlasCreateEmpty() { return LabelAtlas::create(); }
LabelAtlas* labelAtlasFromImage(const std::string& text, const std::string& file, int w, int h, int start)
{
    return LabelAtlas::create(text, file, w, h, start);
}
LabelAtlas* labelAtlasFromPlist(const std::string& text, const std::string& file) { return LabelAtlas::create(text, file); }

} // namespace

// Registers cc.LayerColor under cc.Layer with its method table; setBlendFunc goes through
// LUA_BLEND_FUNC, while getBlendFunc binds the member directly. Like the other registration
// functions, it answers 1.
int lua_register_cocos2dx_LayerColor(lua_State* L)
{
    using namespace lua_binding;
    defineClass<LayerColor>(L, "LayerColor", "cc.LayerColor", "cc.Layer",
                            {
                                {"create", lua_LayerColor_create},
                                {"changeWidth", LUA_FN(&LayerColor::changeWidth)},
                                {"changeHeight", LUA_FN(&LayerColor::changeHeight)},
                                {"changeWidthAndHeight", LUA_FN(&LayerColor::changeWidthAndHeight)},
                                {"getBlendFunc", LUA_FN(&LayerColor::getBlendFunc)},
                                {"setBlendFunc", LUA_BLEND_FUNC(LayerColor)},
                            });
    return 1;
}

int lua_register_cocos2dx_Sprite(lua_State* L)
{
    using namespace lua_binding;
    // Sprite and SpriteBatchNode are both registered here, each under cc.Node. The hand-written
    // creators check their own argument counts, and the LUA_OVERLOADS entries use the wrappers
    // above.
    defineClass<Sprite>(
        L, "Sprite", "cc.Sprite", "cc.Node",
        {
            {"create", lua_Sprite_create},
            {"createWithSpriteFrameName", lua_Sprite_createWithSpriteFrameName},
            {"createWithSpriteFrame", LUA_FN(&Sprite::createWithSpriteFrame)},
            {"createWithTexture", LUA_OVERLOADS(LUA_F(&spriteWithTexture), LUA_F(&spriteWithTextureRect),
                                                LUA_F(&spriteWithTextureRectRotated))},
            {"setTexture", LUA_OVERLOADS(LUA_W(spriteSetTextureFile), LUA_W(spriteSetTexture))},
            {"getTexture", LUA_FN(&Sprite::getTexture)},
            {"setSpriteFrame", LUA_OVERLOADS(LUA_W(spriteSetFrameName), LUA_W(spriteSetFrame))},
            {"setDisplayFrame", LUA_FN(&Sprite::setDisplayFrame)},
            {"getSpriteFrame", LUA_FN(&Sprite::getSpriteFrame)},
            {"getDisplayFrame", LUA_FN(&Sprite::getDisplayFrame)},
            {"isFrameDisplayed", LUA_FN(&Sprite::isFrameDisplayed)},
            {"setDisplayFrameWithAnimationName", LUA_FN(&Sprite::setDisplayFrameWithAnimationName)},
            {"setTextureRect", LUA_OVERLOADS(LUA_W(spriteSetTextureRect),
                                             LUA_M(Sprite, setTextureRect, void(const Rect&, bool, const Size&)))},
            {"getTextureRect", LUA_FN(&Sprite::getTextureRect)},
            {"getOffsetPosition", LUA_FN(&Sprite::getOffsetPosition)},
            {"getBatchNode", LUA_FN(&Sprite::getBatchNode)},
            {"setFlippedX", LUA_FN(&Sprite::setFlippedX)},
            {"setFlippedY", LUA_FN(&Sprite::setFlippedY)},
            {"isFlippedX", LUA_OVERLOADS(LUA_W(spriteIsFlippedX))},
            {"isFlippedY", LUA_OVERLOADS(LUA_W(spriteIsFlippedY))},
            {"getBlendFunc", LUA_FN(&Sprite::getBlendFunc)},
            {"setBlendFunc", LUA_BLEND_FUNC(Sprite)},
        });
    // Both creators offer a form with and without a capacity, through the wrappers above.
    defineClass<SpriteBatchNode>(
        L, "SpriteBatchNode", "cc.SpriteBatchNode", "cc.Node",
        {
            {"create", LUA_OVERLOADS(LUA_F(&batchCreate), LUA_F(&batchCreateCapacity))},
            {"createWithTexture", LUA_OVERLOADS(LUA_F(&batchWithTexture), LUA_F(&batchWithTextureCapacity))},
            {"getTexture", LUA_FN(&SpriteBatchNode::getTexture)},
            {"setTexture", LUA_FN(&SpriteBatchNode::setTexture)},
            {"removeChildAtIndex", LUA_FN(&SpriteBatchNode::removeChildAtIndex)},
            {"getBlendFunc", LUA_FN(&SpriteBatchNode::getBlendFunc)},
            {"setBlendFunc", LUA_BLEND_FUNC(SpriteBatchNode)},
        });
    return 1;
}

int lua_register_cocos2dx_Label(lua_State* L)
{
    using namespace lua_binding;
    // Label's setBlendFunc binds the member directly, unlike the LUA_BLEND_FUNC entries of Sprite,
    // SpriteBatchNode and LayerColor; create, createWithSystemFont, createWithTTF, enableOutline,
    // setAlignment, setDimensions and getStringLength use the hand-written functions above.
    defineClass<Label>(L, "Label", "cc.Label", "cc.Node", {
        {"create", lua_Label_create},
        {"createWithSystemFont", lua_Label_createWithSystemFont},
        {"createWithTTF", lua_Label_createWithTTF},
        {"setString", LUA_FN(&Label::setString)},
        {"getString", LUA_FN(&Label::getString)},
        {"getStringNumLines", LUA_FN(&Label::getStringNumLines)},
        {"getStringLength", lua_Label_getStringLength},
        {"setTextColor", LUA_FN(&Label::setTextColor)},
        {"getTextColor", LUA_FN(&Label::getTextColor)},
        {"setSystemFontSize", LUA_FN(&Label::setSystemFontSize)},
        {"getSystemFontSize", LUA_FN(&Label::getSystemFontSize)},
        {"setSystemFontName", LUA_FN(&Label::setSystemFontName)},
        {"getSystemFontName", LUA_FN(&Label::getSystemFontName)},
        {"enableOutline", lua_Label_enableOutline},
        {"enableShadow", LUA_OVERLOADS(LUA_W(labelEnableShadow0), LUA_W(labelEnableShadow1), LUA_W(labelEnableShadow2),
                                       LUA_W(labelEnableShadow3))},
        {"enableGlow", LUA_FN(&Label::enableGlow)},
        {"disableEffect", LUA_FN(&Label::disableEffect)},
        {"setAlignment", lua_Label_setAlignment},
        {"setHorizontalAlignment", LUA_FN(&Label::setHorizontalAlignment)},
        {"getHorizontalAlignment", LUA_FN(&Label::getHorizontalAlignment)},
        {"setVerticalAlignment", LUA_FN(&Label::setVerticalAlignment)},
        {"getVerticalAlignment", LUA_FN(&Label::getVerticalAlignment)},
        {"setLineBreakWithoutSpace", LUA_FN(&Label::setLineBreakWithoutSpace)},
        {"setMaxLineWidth", LUA_FN(&Label::setMaxLineWidth)},
        {"getMaxLineWidth", LUA_FN(&Label::getMaxLineWidth)},
        {"setWidth", LUA_FN(&Label::setWidth)},
        {"getWidth", LUA_FN(&Label::getWidth)},
        {"setHeight", LUA_FN(&Label::setHeight)},
        {"getHeight", LUA_FN(&Label::getHeight)},
        {"setDimensions", lua_Label_setDimensions},
        {"getDimensions", LUA_FN(&Label::getDimensions)},
        {"setLineHeight", LUA_FN(&Label::setLineHeight)},
        {"getLineHeight", LUA_FN(&Label::getLineHeight)},
        {"setAdditionalKerning", LUA_FN(&Label::setAdditionalKerning)},
        {"getAdditionalKerning", LUA_FN(&Label::getAdditionalKerning)},
        {"getBlendFunc", LUA_FN(&Label::getBlendFunc)},
        {"setBlendFunc", LUA_FN(&Label::setBlendFunc)},
    });
    // cc.LabelAtlas is registered under cc.AtlasNode in the same call as cc.Label.
    defineClass<LabelAtlas>(L, "LabelAtlas", "cc.LabelAtlas", "cc.AtlasNode",
                            {
                                {"create", LUA_OVERLOADS(LUA_F(&labelAtlasCreateEmpty), LUA_F(&labelAtlasFromPlist),
                                                         LUA_F(&labelAtlasFromImage))},
                                // 3.2's full creator under this name: bare, from a char-map plist, or from an image.
                                {"_create", LUA_OVERLOADS(LUA_F(&labelAtlasCreateEmpty), LUA_F(&labelAtlasFromPlist),
                                                          LUA_F(&labelAtlasFromImage))},
                                {"setString", LUA_FN(&LabelAtlas::setString)},
                                {"getString", LUA_FN(&LabelAtlas::getString)},
                                {"getTexture", LUA_FN(&LabelAtlas::getTexture)},
                                {"setTexture", LUA_FN(&LabelAtlas::setTexture)},
                            });
    return 1;
}
