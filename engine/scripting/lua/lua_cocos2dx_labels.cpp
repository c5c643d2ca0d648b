// Bitmap-font labels for scripts: cc.Label:createWithBMFont and createWithCharMap with their 3.2
// argument forms, a label's letters (getLetter), and cc.LabelBMFont. Also a TTF label's clip
// margins and its font atlas (cc.FontAtlas: a handle with nothing but the cc.Ref methods, as 3.2
// gives scripts).
#include "LuaBindingMethods.h"
#include "LuaTypeNames.h"
#include "lua_cocos2dx_manual.h"
#include "2d/CCFontAtlas.h"
#include "2d/CCLabelBMFont.h"
#include "LuaScriptAccess.h"

using namespace cocos2d;

// Script names for the two classes defined below. cc.FontAtlas is also the type that Label's
// getFontAtlas answers with.
LUA_BIND_TYPE_NAME(cocos2d::LabelBMFont, "cc.LabelBMFont");
LUA_BIND_TYPE_NAME(cocos2d::FontAtlas, "cc.FontAtlas");

namespace {

// createWithBMFont takes the font file first and the text second. Optional alignment, maximum line
// width (an int) and image offset follow, so the forms take 2 to 5 arguments, each adding one
// parameter.
Label* bmLabel2(const std::string& file, const std::string& text) { return Label::createWithBMFont(file, text); }
Label* bmLabel3(const std::string& file, const std::string& text, TextHAlignment alignment)
{
    return Label::createWithBMFont(file, text, alignment);
}
Label* bmLabel4(const std::string& file, const std::string& text, TextHAlignment alignment, int maxLineWidth)
{
    return Label::createWithBMFont(file, text, alignment, maxLineWidth);
}
Label* bmLabel5(const std::string& file, const std::string& text, TextHAlignment alignment, int maxLineWidth, Vec2 offset)
{
    return Label::createWithBMFont(file, text, alignment, maxLineWidth, offset);
}
// The two four-argument charmap forms differ only in their first argument, a file name or a
// Texture2D. The one-argument form takes a single file name.
Label* charMapFromFile(const std::string& file, int w, int h, int start) { return Label::createWithCharMap(file, w, h, start); }
Label* charMapFromTexture(Texture2D* texture, int w, int h, int start)
{
    return Label::createWithCharMap(texture, w, h, start);
}
Label* charMapFromPlist(const std::string& plist) { return Label::createWithCharMap(plist); }

// These setters return the bool from Label, so a script can tell whether the font file or charmap
// was accepted.
bool setBMFont1(Label* self, const std::string& file) { return self->setBMFontFilePath(file); }
bool setBMFont2(Label* self, const std::string& file, Vec2 offset) { return self->setBMFontFilePath(file, offset); }
bool setCharMapFile(Label* self, const std::string& file, int w, int h, int start) { return self->setCharMap(file, w, h, start); }
bool setCharMapTexture(Label* self, Texture2D* texture, int w, int h, int start)
{
    return self->setCharMap(texture, w, h, start);
}
bool setCharMapPlist(Label* self, const std::string& plist) { return self->setCharMap(plist); }

// LabelBMFont::create takes the text first and the file second, the reverse of
// Label.createWithBMFont. Its width is a float, whereas createWithBMFont takes an int maximum line
// width.
LabelBMFont* bmFont0() { return LabelBMFont::create(); }
LabelBMFont* bmFont2(const std::string& text, const std::string& file) { return LabelBMFont::create(text, file); }
LabelBMFont* bmFont3(const std::string& text, const std::string& file, float width)
{
    return LabelBMFont::create(text, file, width);
}
LabelBMFont* bmFont4(const std::string& text, const std::string& file, float width, TextHAlignment alignment)
{
    return LabelBMFont::create(text, file, width, alignment);
}
LabelBMFont* bmFont5(const std::string& text, const std::string& file, float width, TextHAlignment alignment, Vec2 offset)
{
    return LabelBMFont::create(text, file, width, alignment, offset);
}
void setFnt1(LabelBMFont* self, const std::string& file) { self->setFntFile(file); }
void setFnt2(LabelBMFont* self, const std::string& file, Vec2 offset) { self->setFntFile(file, offset); }

// Answers the label's horizontal alignment. It is registered below under the script name
// getTextAlignment.
TextHAlignment labelTextAlignment(Label* self) { return self->getHorizontalAlignment(); }

// setTTFConfig({fontFilePath = ..., fontSize = ..., outlineSize = ..., distanceFieldEnabled = ...})
// -> whether the font could be loaded.
int lua_Label_setTTFConfig(lua_State* L)
{
    // Stack index 1 holds the label and index 2 the configuration table. Exactly one script
    // argument is accepted, and it must be a table.
    Label* self = lua_binding::selfOf<Label>(L);
    if (lua_binding_argc(L) != 1) lua_binding::raiseArgCount(L, lua_binding_argc(L), "1");
    if (!lua_istable(L, 2)) lua_binding::raiseArgError(L, 1, "table (TTF configuration)");
    // Each field read leaves its value on top of the stack, which is why four values are popped
    // after the last read. Missing or wrongly typed fields fall back to an empty path, size 12,
    // outline 0 and distance field off. For example, {fontFilePath = "a.ttf"} gives size 12 with
    // no outline.
    lua_script::getField(L, 2, "fontFilePath");
    const std::string path = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_script::getField(L, 2, "fontSize");
    const int fontSize = lua_isnumber(L, -1) ? i32_from_double(lua_tonumber(L, -1)) : 12;
    lua_script::getField(L, 2, "outlineSize");
    const int outline = lua_isnumber(L, -1) ? i32_from_double(lua_tonumber(L, -1)) : 0;
    lua_script::getField(L, 2, "distanceFieldEnabled");
    // lua_toboolean treats only nil and false as off. Every other value turns the distance field
    // on, including the number 0.
    const bool distanceField = lua_toboolean(L, -1) != 0;
    lua_pop(L, 4);
    // Glyphs are always DYNAMIC and no custom glyph string is passed, so neither can be chosen
    // from a script. The pushed bool is whatever Label::setTTFConfig answers.
    lua_pushboolean(L, self->setTTFConfig(TTFConfig(path.c_str(), fontSize, GlyphCollection::DYNAMIC, nullptr,
                                                    distanceField, outline)));
    return 1;
}

// Builds a new table with five fields. glyphs comes back as the enum's integer value, which
// setTTFConfig does not read back in. No custom glyphs are returned.
int lua_Label_getTTFConfig(lua_State* L)
{
    Label* self = lua_binding::selfOf<Label>(L);
    const TTFConfig& config = self->getTTFConfig();
    lua_createtable(L, 0, 5);
    lua_pushstring(L, config.fontFilePath.c_str());
    lua_setfield(L, -2, "fontFilePath");
    lua_pushinteger(L, config.fontSize);
    lua_setfield(L, -2, "fontSize");
    lua_pushinteger(L, static_cast<lua_Integer>(config.glyphs));
    lua_setfield(L, -2, "glyphs");
    lua_pushboolean(L, config.distanceFieldEnabled);
    lua_setfield(L, -2, "distanceFieldEnabled");
    lua_pushinteger(L, config.outlineSize);
    lua_setfield(L, -2, "outlineSize");
    return 1;
}

} // namespace

int lua_register_cocos2dx_Labels(lua_State* L)
{
    using namespace lua_binding;
    extendClass(L, "Label", "cc.Label", {
        {"createWithBMFont", LUA_OVERLOADS(LUA_F(&bmLabel2), LUA_F(&bmLabel3), LUA_F(&bmLabel4), LUA_F(&bmLabel5))},
        {"createWithCharMap", LUA_OVERLOADS(LUA_F(&charMapFromPlist), LUA_F(&charMapFromTexture), LUA_F(&charMapFromFile))},
        {"setBMFontFilePath", LUA_OVERLOADS(LUA_W(setBMFont1), LUA_W(setBMFont2))},
        {"getBMFontFilePath", LUA_FN(&Label::getBMFontFilePath)},
        {"setCharMap", LUA_OVERLOADS(LUA_W(setCharMapPlist), LUA_W(setCharMapTexture), LUA_W(setCharMapFile))},
        {"getLetter", LUA_FN(&Label::getLetter)},
        {"getTextAlignment", LUA_OVERLOADS(LUA_W(labelTextAlignment))},
        {"updateContent", LUA_FN(&Label::updateContent)},
        {"setTTFConfig", lua_Label_setTTFConfig},
        {"getTTFConfig", lua_Label_getTTFConfig},
        {"setClipMarginEnabled", LUA_FN(&Label::setClipMarginEnabled)},
        {"isClipMarginEnabled", LUA_FN(&Label::isClipMarginEnabled)},
        {"getFontAtlas", LUA_FN(&Label::getFontAtlas)},
    });
    // With an empty method list, a font atlas offers scripts only what its cc.Ref parent
    // registers.
    defineClass<FontAtlas>(L, "FontAtlas", "cc.FontAtlas", "cc.Ref", {});
    // These forms take 0, 2, 3, 4 or 5 arguments.
    defineClass<LabelBMFont>(L, "LabelBMFont", "cc.LabelBMFont", "cc.Node", {
        {"create", LUA_OVERLOADS(LUA_F(&bmFont0), LUA_F(&bmFont2), LUA_F(&bmFont3), LUA_F(&bmFont4), LUA_F(&bmFont5))},
        {"setString", LUA_FN(&LabelBMFont::setString)},
        {"getString", LUA_FN(&LabelBMFont::getString)},
        {"setFntFile", LUA_OVERLOADS(LUA_W(setFnt1), LUA_W(setFnt2))},
        {"getFntFile", LUA_FN(&LabelBMFont::getFntFile)},
        {"setAlignment", LUA_FN(&LabelBMFont::setAlignment)},
        {"setWidth", LUA_FN(&LabelBMFont::setWidth)},
        {"setLineBreakWithoutSpace", LUA_FN(&LabelBMFont::setLineBreakWithoutSpace)},
        {"getLetter", LUA_FN(&LabelBMFont::getLetter)},
    });
    return 1;
}
