// cc.RenderTexture for scripts: drawing nodes into a texture (begin/beginWithClear, visit,
// endToLua), clearing it, its sprite, saving it as PNG or JPEG (cc.IMAGE_FORMAT_PNG/JPEG) into the
// writable folder, and newImage; a bare one (new) that the script inits, and its virtual viewport.
#include "LuaBindingMethods.h"
#include "LuaTypeNames.h"
#include "lua_cocos2dx_manual.h"
#include "2d/CCRenderTexture.h"

using namespace cocos2d;

// Binds RenderTexture for scripts. Small free wrappers turn each argument count of create,
// initWithWidthAndHeight, beginWithClear and saveToFile into its own entry, and LUA_OVERLOADS
// groups those entries under one script name. A script draws by calling begin or beginWithClear,
// then visiting nodes, then end or endToLua, which are the same engine call. A texture made with
// new has to be given its size through initWithWidthAndHeight before use. The two image-format
// integers are stored on the table left on top of the stack after the class is defined.
LUA_BIND_TYPE_NAME(cocos2d::RenderTexture, "cc.RenderTexture");

namespace {

// Width and height alone; the three- and four-argument forms add the pixel format and then the
// depth-stencil format.
RenderTexture* rtCreate2(int w, int h) { return RenderTexture::create(w, h); }
RenderTexture* rtCreate3(int w, int h, Texture2D::PixelFormat format) { return RenderTexture::create(w, h, format); }
// The depth-stencil format and the clear flags are GL enumerations and masks: bit patterns.
RenderTexture* rtCreate4(int w, int h, Texture2D::PixelFormat format, lua_binding::Bits<GLuint> depthStencil)
{
    // Bits carries the raw bit pattern, and .value unwraps it into the GLuint the engine takes.
    return RenderTexture::create(w, h, format, depthStencil.value);
}
// RGBA alone, then with depth, then with depth and stencil: four, five or six arguments after
// self.
void rtBegin4(RenderTexture* self, float r, float g, float b, float a) { self->beginWithClear(r, g, b, a); }
void rtBegin5(RenderTexture* self, float r, float g, float b, float a, float depth)
{
    self->beginWithClear(r, g, b, a, depth);
}
void rtBegin6(RenderTexture* self, float r, float g, float b, float a, float depth, int stencil)
{
    self->beginWithClear(r, g, b, a, depth, stencil);
}
// For an object made with new; the boolean result tells the script whether the texture could be
// set up.
bool rtInit3(RenderTexture* self, int w, int h, Texture2D::PixelFormat format)
{
    return self->initWithWidthAndHeight(w, h, format);
}
bool rtInit4(RenderTexture* self, int w, int h, Texture2D::PixelFormat format, lua_binding::Bits<GLuint> depthStencil)
{
    return self->initWithWidthAndHeight(w, h, format, depthStencil.value);
}
// The clear flags are a mask, so they are read as bits and unwrapped before being set.
void rtSetClearFlags(RenderTexture* self, lua_binding::Bits<unsigned int> flags) { self->setClearFlags(flags.value); }
// saveToFile(name, x) has two two-argument forms: a format integer such as cc.IMAGE_FORMAT_PNG
// selects rtSave2, and a boolean selects rtSaveRGBA.
bool rtSave1(RenderTexture* self, const std::string& name) { return self->saveToFile(name); }
bool rtSave2(RenderTexture* self, const std::string& name, Image::Format format) { return self->saveToFile(name, format); }
bool rtSave3(RenderTexture* self, const std::string& name, Image::Format format, bool isRGBA)
{
    return self->saveToFile(name, format, isRGBA);
}
bool rtSaveRGBA(RenderTexture* self, const std::string& name, bool isRGBA) { return self->saveToFile(name, isRGBA); }
// Takes the colour by value and passes it on unchanged to setClearColor.
void rtClearColor(RenderTexture* self, Color4F color) { self->setClearColor(color); }

// newImage([flip]): the script owns nothing; the image lives as long as its value is used.
int lua_RenderTexture_newImage(lua_State* L)
{
    // Self sits at stack index 1, so the optional flip flag is at index 2.
    RenderTexture* self = lua_binding::selfOf<RenderTexture>(L);
    // Flip defaults to true when the argument is left out: newImage() flips and newImage(false)
    // does not. An explicit nil counts as given and is false, so it does not flip.
    const bool flip = lua_binding_argc(L) < 1 || lua_toboolean(L, 2);
    Image* image = self->newImage(flip);
    // Autorelease is done only when an image was returned.
    if (image) image->autorelease();
    object_to_luaval<Image>(L, lua_binding::luaNameOf<Image>(), image);
    return 1;
}

} // namespace

// The class is defined with parent cc.Node, and then the image-format integers are added to the
// table on top of the stack.
int lua_register_cocos2dx_RenderTexture(lua_State* L)
{
    using namespace lua_binding;
    defineClass<RenderTexture>(
        L, "RenderTexture", "cc.RenderTexture", "cc.Node",
        {
            {"create", LUA_OVERLOADS(LUA_F(&rtCreate2), LUA_F(&rtCreate3), LUA_F(&rtCreate4))},
            {"new", LUA_FN(&newAutoreleased<RenderTexture>)},
            {"initWithWidthAndHeight", LUA_OVERLOADS(LUA_W(rtInit3), LUA_W(rtInit4))},
            {"setVirtualViewport", LUA_FN(&RenderTexture::setVirtualViewport)},
            {"begin", LUA_FN(&RenderTexture::begin)},
            {"beginWithClear", LUA_OVERLOADS(LUA_W(rtBegin4), LUA_W(rtBegin5), LUA_W(rtBegin6))},
            {"end", LUA_FN(&RenderTexture::end)},
            {"endToLua", LUA_FN(&RenderTexture::end)},
            {"clear", LUA_FN(&RenderTexture::clear)},
            {"clearDepth", LUA_FN(&RenderTexture::clearDepth)},
            {"clearStencil", LUA_FN(&RenderTexture::clearStencil)},
            {"getSprite", LUA_FN(&RenderTexture::getSprite)},
            {"setSprite", LUA_FN(&RenderTexture::setSprite)},
            {"saveToFile", LUA_OVERLOADS(LUA_W(rtSave1), LUA_W(rtSave2), LUA_W(rtSaveRGBA), LUA_W(rtSave3))},
            {"newImage", lua_RenderTexture_newImage},
            {"getClearFlags", LUA_FN(&RenderTexture::getClearFlags)},
            {"setClearFlags", LUA_OVERLOADS(LUA_W(rtSetClearFlags))},
            {"getClearColor", LUA_FN(&RenderTexture::getClearColor)},
            {"setClearColor", LUA_OVERLOADS(LUA_W(rtClearColor))},
            {"getClearDepth", LUA_FN(&RenderTexture::getClearDepth)},
            {"setClearDepth", LUA_FN(&RenderTexture::setClearDepth)},
            {"getClearStencil", LUA_FN(&RenderTexture::getClearStencil)},
            {"setClearStencil", LUA_FN(&RenderTexture::setClearStencil)},
            {"isAutoDraw", LUA_FN(&RenderTexture::isAutoDraw)},
            {"setAutoDraw", LUA_FN(&RenderTexture::setAutoDraw)},
            {"setKeepMatrix", LUA_FN(&RenderTexture::setKeepMatrix)},
        });
    // The image formats of saveToFile.
    lua_pushinteger(L, static_cast<lua_Integer>(Image::Format::JPG));
    // Each pushed integer is stored under its name in the table just beneath it, and that pops the
    // integer again.
    lua_setfield(L, -2, "IMAGE_FORMAT_JPEG");
    lua_pushinteger(L, static_cast<lua_Integer>(Image::Format::PNG));
    lua_setfield(L, -2, "IMAGE_FORMAT_PNG");
    return 1;
}
