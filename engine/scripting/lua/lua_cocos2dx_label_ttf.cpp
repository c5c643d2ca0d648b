// cc.LabelTTF for scripts: the system-font label node of 3.2 with its font, size, dimensions,
// alignments, shadow, stroke and fill colour.
#include "LuaBindingMethods.h"
#include "LuaBlendFuncArgs.h"
#include "LuaTypeNames.h"
#include "lua_cocos2dx_manual.h"
#include "2d/CCLabelTTF.h"

using namespace cocos2d;

// Gives LabelTTF the script type name "cc.LabelTTF", the same name passed to defineClass below.
LUA_BIND_TYPE_NAME(cocos2d::LabelTTF, "cc.LabelTTF");

namespace {

// The create forms take 0, 3, 4, 5 or 6 arguments. Each longer form adds one trailing parameter to
// the form before it: dimensions, then horizontal alignment, then vertical alignment. No form
// takes 1 or 2 arguments, so a script must give the text, font name and size together.
LabelTTF* ttfCreate0() { return LabelTTF::create(); }
LabelTTF* ttfCreate3(const std::string& s, const std::string& font, float size) { return LabelTTF::create(s, font, size); }
LabelTTF* ttfCreate4(const std::string& s, const std::string& font, float size, const Size& dim)
{
    return LabelTTF::create(s, font, size, dim);
}
LabelTTF* ttfCreate5(const std::string& s, const std::string& font, float size, const Size& dim, TextHAlignment h)
{
    return LabelTTF::create(s, font, size, dim, h);
}
LabelTTF* ttfCreate6(const std::string& s, const std::string& font, float size, const Size& dim, TextHAlignment h,
                     TextVAlignment v)
{
    return LabelTTF::create(s, font, size, dim, h, v);
}
// The init forms mirror the 3- to 6-argument create forms. They take an existing label as their
// first parameter and return the bool from initWithString, so a script can tell whether the label
// was set up.
bool ttfInit3(LabelTTF* self, const std::string& s, const std::string& font, float size)
{
    return self->initWithString(s, font, size);
}
bool ttfInit4(LabelTTF* self, const std::string& s, const std::string& font, float size, const Size& dim)
{
    return self->initWithString(s, font, size, dim);
}
bool ttfInit5(LabelTTF* self, const std::string& s, const std::string& font, float size, const Size& dim,
              TextHAlignment h)
{
    return self->initWithString(s, font, size, dim, h);
}
bool ttfInit6(LabelTTF* self, const std::string& s, const std::string& font, float size, const Size& dim,
              TextHAlignment h, TextVAlignment v)
{
    return self->initWithString(s, font, size, dim, h, v);
}
// Each effect setter comes in two forms. The longer one adds a trailing update flag, which goes
// unchanged to LabelTTF. The shorter one leaves that argument to LabelTTF's own default.
void shadow3(LabelTTF* self, const Size& offset, float opacity, float blur) { self->enableShadow(offset, opacity, blur); }
void shadow4(LabelTTF* self, const Size& offset, float opacity, float blur, bool update)
{
    self->enableShadow(offset, opacity, blur, update);
}
void noShadow0(LabelTTF* self) { self->disableShadow(); }
void noShadow1(LabelTTF* self, bool update) { self->disableShadow(update); }
void stroke2(LabelTTF* self, const Color3B& color, float size) { self->enableStroke(color, size); }
void stroke3(LabelTTF* self, const Color3B& color, float size, bool update) { self->enableStroke(color, size, update); }
void noStroke0(LabelTTF* self) { self->disableStroke(); }
void noStroke1(LabelTTF* self, bool update) { self->disableStroke(update); }
// setFontFillColor follows the same pattern: one form with only the colour, and one that also
// passes the update flag.
void fill1(LabelTTF* self, const Color3B& color) { self->setFontFillColor(color); }
void fill2(LabelTTF* self, const Color3B& color, bool update) { self->setFontFillColor(color, update); }

} // namespace

// Registers cc.LabelTTF with cc.Node as its parent. Every method that has more than one form is
// listed as an overload set, and every other method maps directly onto a LabelTTF member function.
int lua_register_cocos2dx_LabelTTF(lua_State* L)
{
    using namespace lua_binding;
    defineClass<LabelTTF>(
        L, "LabelTTF", "cc.LabelTTF", "cc.Node",
        {
            {"create", LUA_OVERLOADS(LUA_F(&ttfCreate0), LUA_F(&ttfCreate3), LUA_F(&ttfCreate4), LUA_F(&ttfCreate5),
                                     LUA_F(&ttfCreate6))},
            {"initWithString", LUA_OVERLOADS(LUA_W(ttfInit3), LUA_W(ttfInit4), LUA_W(ttfInit5), LUA_W(ttfInit6))},
            {"setString", LUA_FN(&LabelTTF::setString)},
            {"getString", LUA_FN(&LabelTTF::getString)},
            {"getHorizontalAlignment", LUA_FN(&LabelTTF::getHorizontalAlignment)},
            {"setHorizontalAlignment", LUA_FN(&LabelTTF::setHorizontalAlignment)},
            {"getVerticalAlignment", LUA_FN(&LabelTTF::getVerticalAlignment)},
            {"setVerticalAlignment", LUA_FN(&LabelTTF::setVerticalAlignment)},
            {"getDimensions", LUA_FN(&LabelTTF::getDimensions)},
            {"setDimensions", LUA_FN(&LabelTTF::setDimensions)},
            {"getFontSize", LUA_FN(&LabelTTF::getFontSize)},
            {"setFontSize", LUA_FN(&LabelTTF::setFontSize)},
            {"getFontName", LUA_FN(&LabelTTF::getFontName)},
            {"setFontName", LUA_FN(&LabelTTF::setFontName)},
            {"enableShadow", LUA_OVERLOADS(LUA_W(shadow3), LUA_W(shadow4))},
            {"disableShadow", LUA_OVERLOADS(LUA_W(noShadow0), LUA_W(noShadow1))},
            {"enableStroke", LUA_OVERLOADS(LUA_W(stroke2), LUA_W(stroke3))},
            {"disableStroke", LUA_OVERLOADS(LUA_W(noStroke0), LUA_W(noStroke1))},
            {"setFontFillColor", LUA_OVERLOADS(LUA_W(fill1), LUA_W(fill2))},
            {"getBlendFunc", LUA_FN(&LabelTTF::getBlendFunc)},
            {"setBlendFunc", LUA_BLEND_FUNC(LabelTTF)},
            {"setFlippedX", LUA_FN(&LabelTTF::setFlippedX)},
            {"setFlippedY", LUA_FN(&LabelTTF::setFlippedY)},
            {"getDescription", LUA_FN(&LabelTTF::getDescription)},
        });
    return 1;
}
