// Textures and frames for scripts: textures and the texture cache (with asynchronous loading that
// answers a script function), sprite frames and their cache, animations and their cache, shader
// programs and their cache.
#include "LuaBindingMethods.h"
#include "LuaMatrixArg.h"
#include "LuaScriptCallbacks.h"
#include "LuaTypeNames.h"
#include "lua_cocos2dx_manual.h"

using namespace cocos2d;

namespace {

// textureCache:addImageAsync(path, function(texture) ... end): the function runs once, on the main
// thread, when the image is loaded (with nil when it cannot be), and is released after.
int lua_TextureCache_addImageAsync(lua_State* L)
{
    // self is at stack index 1, so the arguments start at index 2, while the numbers in the error
    // messages count arguments from 1. raiseArgCount and raiseArgError raise Lua errors, so the
    // code after them sees a string path and a function.
    TextureCache* self = lua_binding::selfOf<TextureCache>(L);
    if (lua_binding_argc(L) != 2) {
        lua_binding::raiseArgCount(L, lua_binding_argc(L), "2");
    }
    std::string path;
    if (!luaval_to_std_string(L, 2, &path)) {
        lua_binding::raiseArgError(L, 1, "string");
    }
    if (!lua_isfunction(L, 3)) {
        lua_binding::raiseArgError(L, 2, "function");
    }
    // toluafix_ref_function keeps the function alive past this call and answers an integer handle.
    // The lambda captures only that handle, because stack slot 3 no longer exists once this C
    // function returns.
    int handler = toluafix_ref_function(L, 3, 0);
    // The script gets no return values now; its function is called later from the cache's
    // completion callback.
    self->addImageAsync(path, [handler](Texture2D* texture) {
        // callHandler calls the stored function with the single value this pushing lambda reports
        // (it returns 1): the texture, pushed as a cc.Texture2D object.
        lua_binding::callHandler(handler, [texture](lua_State* state) {
            object_to_luaval<Texture2D>(state, "cc.Texture2D", texture);
            return 1;
        });
        // Removing the handler after the call releases the stored function. If no script engine is
        // set, the handle is not released.
        if (auto* engine = ScriptEngineManager::getInstance()->getScriptEngine()) {
            engine->removeScriptHandler(handler);
        }
    });
    return 0;
}

// These one-line wrappers each name one overload under a plain function type so LUA_W or LUA_F can
// take its address. The overload lists in the registration below choose among them.
Texture2D* textureCacheAddImage(TextureCache* self, const std::string& path) { return self->addImage(path); }
Texture2D* textureCacheGet(TextureCache* self, const std::string& key) { return self->getTextureForKey(key); }
// These are the three addSpriteFramesWithFile forms: plist alone, plist with a texture file name,
// and plist with a Texture2D. The registration lists all three under both addSpriteFrames and
// addSpriteFramesWithFile.
void frameCacheAdd(SpriteFrameCache* self, const std::string& plist) { self->addSpriteFramesWithFile(plist); }
void frameCacheAddWithTextureFile(SpriteFrameCache* self, const std::string& plist, const std::string& texture)
{
    self->addSpriteFramesWithFile(plist, texture);
}
void frameCacheAddWithTexture(SpriteFrameCache* self, const std::string& plist, Texture2D* texture)
{
    self->addSpriteFramesWithFile(plist, texture);
}
// These are the three Animation::create forms and the three createWithSpriteFrames forms. Each
// adds one argument to the last: delay, then loop count.
Animation* animationCreateEmpty() { return Animation::create(); }
Animation* animationFromFrames(const Vector<AnimationFrame*>& frames, float delay) { return Animation::create(frames, delay); }
Animation* animationFromFramesLoops(const Vector<AnimationFrame*>& frames, float delay, unsigned int loops)
{
    return Animation::create(frames, delay, loops);
}
Animation* animationWithSpriteFrames(const Vector<SpriteFrame*>& frames) { return Animation::createWithSpriteFrames(frames); }
Animation* animationWithSpriteFramesDelay(const Vector<SpriteFrame*>& frames, float delay)
{
    return Animation::createWithSpriteFrames(frames, delay);
}
Animation* animationWithSpriteFramesLoops(const Vector<SpriteFrame*>& frames, float delay, unsigned int loops)
{
    return Animation::createWithSpriteFrames(frames, delay, loops);
}
// These are the two forms of setUniformsForBuiltins: without a matrix, and with a model-view Mat4
// from the script.
void setUniformsForBuiltins(GLProgram* self) { self->setUniformsForBuiltins(); }
void setUniformsForBuiltinsWith(GLProgram* self, const Mat4& modelView) { self->setUniformsForBuiltins(modelView); }
unsigned int bitsPerPixel(Texture2D* self) { return self->getBitsPerPixelForFormat(); }
// The script passes the format as a plain integer, which is cast straight to
// Texture2D::PixelFormat, so the script uses the enum's integer values.
unsigned int bitsPerPixelOf(Texture2D* self, int format)
{
    return self->getBitsPerPixelForFormat(static_cast<Texture2D::PixelFormat>(format));
}

// cc.AnimationFrame:create(frame, delayUnits[, userInfo]): the user information is a table of
// names to values.
int lua_AnimationFrame_create(lua_State* L)
{
    // This is called as cc.AnimationFrame:create(...), so index 1 holds the receiver. The frame,
    // delay units and user information sit at indices 2, 3 and 4.
    const int argc = lua_binding_argc(L);
    if (argc != 2 && argc != 3) lua_binding::raiseArgCount(L, argc, "2 or 3");
    SpriteFrame* frame = luaval_to_object_unchecked<SpriteFrame>(L, 2);
    // A nil frame passes through as nullptr. Any other value that yields no SpriteFrame is
    // rejected.
    if (frame == nullptr && !lua_isnil(L, 2)) lua_binding::raiseArgError(L, 1, "cc.SpriteFrame");
    // lua_isnumber also accepts a numeric string, which lua_tonumber then converts; for example
    // "2" gives 2 delay units.
    if (!lua_isnumber(L, 3)) lua_binding::raiseArgError(L, 2, "number");
    // With two arguments, info stays an empty map. With three, a third argument that does not
    // convert raises an error rather than being dropped.
    ValueMap info;
    if (argc == 3 && !luaval_to_ccvaluemap(L, 4, &info)) lua_binding::raiseArgError(L, 3, "table of user information");
    auto* made = AnimationFrame::create(frame, float(lua_tonumber(L, 3)), info);
    // The new frame goes back as a cc.AnimationFrame, the one value this function returns.
    object_to_luaval<AnimationFrame>(L, "cc.AnimationFrame", made);
    return 1;
}
// The default alpha format crosses to Lua as an int in both directions, cast to and from
// Texture2D::PixelFormat. Because it goes through static Texture2D calls, it is a class-wide
// setting rather than one texture's.
void setDefaultAlphaPixelFormat(int format)
{
    Texture2D::setDefaultAlphaPixelFormat(static_cast<Texture2D::PixelFormat>(format));
}
int getDefaultAlphaPixelFormat() { return static_cast<int>(Texture2D::getDefaultAlphaPixelFormat()); }

} // namespace

int lua_register_cocos2dx_Textures(lua_State* L)
{
    using namespace lua_binding;
    // Texture2D is defined here under cc.Ref; lua_register_cocos2dx_TextureString adds new and
    // initWithString to it. getBitsPerPixelForFormat lists the wrapper without a format before the
    // one taking a format integer.
    defineClass<Texture2D>(L, "Texture2D", "cc.Texture2D", "cc.Ref",
                           {
                               {"getPixelsWide", LUA_FN(&Texture2D::getPixelsWide)},
                               {"getPixelsHigh", LUA_FN(&Texture2D::getPixelsHigh)},
                               {"getContentSize", LUA_FN(&Texture2D::getContentSize)},
                               {"getContentSizeInPixels", LUA_FN(&Texture2D::getContentSizeInPixels)},
                               {"getName", LUA_FN(&Texture2D::getName)},
                               {"getMaxS", LUA_FN(&Texture2D::getMaxS)},
                               {"setMaxS", LUA_FN(&Texture2D::setMaxS)},
                               {"getMaxT", LUA_FN(&Texture2D::getMaxT)},
                               {"setMaxT", LUA_FN(&Texture2D::setMaxT)},
                               {"hasPremultipliedAlpha", LUA_FN(&Texture2D::hasPremultipliedAlpha)},
                               {"hasMipmaps", LUA_FN(&Texture2D::hasMipmaps)},
                               {"getPixelFormat", LUA_FN(&Texture2D::getPixelFormat)},
                               {"getStringForFormat", LUA_FN(&Texture2D::getStringForFormat)},
                               {"getBitsPerPixelForFormat", LUA_OVERLOADS(LUA_W(bitsPerPixel), LUA_W(bitsPerPixelOf))},
                               {"setAntiAliasTexParameters", LUA_FN(&Texture2D::setAntiAliasTexParameters)},
                               {"setAliasTexParameters", LUA_FN(&Texture2D::setAliasTexParameters)},
                               {"generateMipmap", LUA_FN(&Texture2D::generateMipmap)},
                               {"getGLProgram", LUA_FN(&Texture2D::getGLProgram)},
                               {"setGLProgram", LUA_FN(&Texture2D::setGLProgram)},
                               {"getDescription", LUA_FN(&Texture2D::getDescription)},
                               {"setDefaultAlphaPixelFormat", LUA_FN(&setDefaultAlphaPixelFormat)},
                               {"getDefaultAlphaPixelFormat", LUA_FN(&getDefaultAlphaPixelFormat)},
                           });
    // addImageAsync is the hand-written function above. addImage and getTextureForKey each go
    // through a one-wrapper LUA_OVERLOADS, which binds the single form chosen by that wrapper.
    defineClass<TextureCache>(L, "TextureCache", "cc.TextureCache", "cc.Ref", {
        {"getInstance", LUA_FN(&TextureCache::getInstance)},
        {"addImage", LUA_OVERLOADS(LUA_W(textureCacheAddImage))},
        {"addImageAsync", lua_TextureCache_addImageAsync},
        {"getTextureForKey", LUA_OVERLOADS(LUA_W(textureCacheGet))},
        {"reloadTexture", LUA_FN(&TextureCache::reloadTexture)},
        {"removeAllTextures", LUA_FN(&TextureCache::removeAllTextures)},
        {"removeUnusedTextures", LUA_FN(&TextureCache::removeUnusedTextures)},
        {"removeTexture", LUA_FN(&TextureCache::removeTexture)},
        {"removeTextureForKey", LUA_FN(&TextureCache::removeTextureForKey)},
        {"unbindImageAsync", LUA_FN(&TextureCache::unbindImageAsync)},
        {"unbindAllImageAsync", LUA_FN(&TextureCache::unbindAllImageAsync)},
    });
    // create and createWithTexture each offer two forms: a rect alone, or a rect followed by the
    // rotated flag, offset and original size.
    defineClass<SpriteFrame>(L, "SpriteFrame", "cc.SpriteFrame", "cc.Ref", {
        {"create", LUA_OVERLOADS(LUA_S(SpriteFrame, create, SpriteFrame*(const std::string&, const Rect&)),
                                 LUA_S(SpriteFrame, create, SpriteFrame*(const std::string&, const Rect&, bool,
                                                                         const Vec2&, const Size&)))},
        {"createWithTexture",
         LUA_OVERLOADS(LUA_S(SpriteFrame, createWithTexture, SpriteFrame*(Texture2D*, const Rect&)),
                       LUA_S(SpriteFrame, createWithTexture, SpriteFrame*(Texture2D*, const Rect&, bool, const Vec2&,
                                                                         const Size&)))},
        {"getRect", LUA_FN(&SpriteFrame::getRect)},
        {"setRect", LUA_FN(&SpriteFrame::setRect)},
        {"getRectInPixels", LUA_FN(&SpriteFrame::getRectInPixels)},
        {"setRectInPixels", LUA_FN(&SpriteFrame::setRectInPixels)},
        {"isRotated", LUA_FN(&SpriteFrame::isRotated)},
        {"setRotated", LUA_FN(&SpriteFrame::setRotated)},
        {"getOffset", LUA_FN(&SpriteFrame::getOffset)},
        {"setOffset", LUA_FN(&SpriteFrame::setOffset)},
        {"getOffsetInPixels", LUA_FN(&SpriteFrame::getOffsetInPixels)},
        {"setOffsetInPixels", LUA_FN(&SpriteFrame::setOffsetInPixels)},
        {"getOriginalSize", LUA_FN(&SpriteFrame::getOriginalSize)},
        {"setOriginalSize", LUA_FN(&SpriteFrame::setOriginalSize)},
        {"getOriginalSizeInPixels", LUA_FN(&SpriteFrame::getOriginalSizeInPixels)},
        {"setOriginalSizeInPixels", LUA_FN(&SpriteFrame::setOriginalSizeInPixels)},
        {"getTexture", LUA_FN(&SpriteFrame::getTexture)},
        {"setTexture", LUA_FN(&SpriteFrame::setTexture)},
        {"clone", LUA_FN(&SpriteFrame::clone)},
    });
    // Some script names are aliases for the same function: addSpriteFrames and
    // addSpriteFramesWithFile share one overload list, and getSpriteFrame and getSpriteFrameByName
    // both call getSpriteFrameByName.
    defineClass<SpriteFrameCache>(L, "SpriteFrameCache", "cc.SpriteFrameCache", "cc.Ref", {
        {"getInstance", LUA_FN(&SpriteFrameCache::getInstance)},
        {"destroyInstance", LUA_FN(&SpriteFrameCache::destroyInstance)},
        {"init", LUA_FN(&SpriteFrameCache::init)},
        {"addSpriteFrames", LUA_OVERLOADS(LUA_W(frameCacheAdd), LUA_W(frameCacheAddWithTextureFile),
                                          LUA_W(frameCacheAddWithTexture))},
        {"addSpriteFramesWithFile", LUA_OVERLOADS(LUA_W(frameCacheAdd), LUA_W(frameCacheAddWithTextureFile),
                                                  LUA_W(frameCacheAddWithTexture))},
        {"addSpriteFrame", LUA_FN(&SpriteFrameCache::addSpriteFrame)},
        {"getSpriteFrame", LUA_FN(&SpriteFrameCache::getSpriteFrameByName)},
        {"getSpriteFrameByName", LUA_FN(&SpriteFrameCache::getSpriteFrameByName)},
        {"removeSpriteFrames", LUA_FN(&SpriteFrameCache::removeSpriteFrames)},
        {"removeUnusedSpriteFrames", LUA_FN(&SpriteFrameCache::removeUnusedSpriteFrames)},
        {"removeSpriteFrameByName", LUA_FN(&SpriteFrameCache::removeSpriteFrameByName)},
        {"removeSpriteFramesFromFile", LUA_FN(&SpriteFrameCache::removeSpriteFramesFromFile)},
        {"removeSpriteFramesFromTexture", LUA_FN(&SpriteFrameCache::removeSpriteFramesFromTexture)},
    });
    // create is the hand-written function above, which takes the optional user-information table
    // as its third argument.
    defineClass<AnimationFrame>(L, "AnimationFrame", "cc.AnimationFrame", "cc.Ref",
                                {
                                    {"create", lua_AnimationFrame_create},
                                    {"getSpriteFrame", LUA_FN(&AnimationFrame::getSpriteFrame)},
                                    {"setSpriteFrame", LUA_FN(&AnimationFrame::setSpriteFrame)},
                                    {"getDelayUnits", LUA_FN(&AnimationFrame::getDelayUnits)},
                                    {"setDelayUnits", LUA_FN(&AnimationFrame::setDelayUnits)},
                                    {"clone", LUA_FN(&AnimationFrame::clone)},
                                });
    // These factory wrappers take no self argument and are listed with LUA_F, while the
    // self-taking wrappers elsewhere use LUA_W.
    defineClass<Animation>(L, "Animation", "cc.Animation", "cc.Ref", {
        {"create", LUA_OVERLOADS(LUA_F(&animationCreateEmpty), LUA_F(&animationFromFrames), LUA_F(&animationFromFramesLoops))},
        {"createWithSpriteFrames", LUA_OVERLOADS(LUA_F(&animationWithSpriteFrames), LUA_F(&animationWithSpriteFramesDelay),
                                                 LUA_F(&animationWithSpriteFramesLoops))},
        {"addSpriteFrame", LUA_FN(&Animation::addSpriteFrame)},
        {"addSpriteFrameWithFile", LUA_FN(&Animation::addSpriteFrameWithFile)},
        {"addSpriteFrameWithFileName", LUA_FN(&Animation::addSpriteFrameWithFileName)},
        {"addSpriteFrameWithTexture", LUA_FN(&Animation::addSpriteFrameWithTexture)},
        {"getTotalDelayUnits", LUA_FN(&Animation::getTotalDelayUnits)},
        {"setDelayPerUnit", LUA_FN(&Animation::setDelayPerUnit)},
        {"getDelayPerUnit", LUA_FN(&Animation::getDelayPerUnit)},
        {"getDuration", LUA_FN(&Animation::getDuration)},
        {"getFrames", LUA_FN(&Animation::getFrames)},
        {"setFrames", LUA_FN(&Animation::setFrames)},
        {"getRestoreOriginalFrame", LUA_FN(&Animation::getRestoreOriginalFrame)},
        {"setRestoreOriginalFrame", LUA_FN(&Animation::setRestoreOriginalFrame)},
        {"getLoops", LUA_FN(&Animation::getLoops)},
        {"setLoops", LUA_FN(&Animation::setLoops)},
        {"clone", LUA_FN(&Animation::clone)},
    });
    // addAnimations and addAnimationsWithFile both call addAnimationsWithFile.
    defineClass<AnimationCache>(L, "AnimationCache", "cc.AnimationCache", "cc.Ref", {
        {"getInstance", LUA_FN(&AnimationCache::getInstance)},
        {"destroyInstance", LUA_FN(&AnimationCache::destroyInstance)},
        {"addAnimation", LUA_FN(&AnimationCache::addAnimation)},
        {"removeAnimation", LUA_FN(&AnimationCache::removeAnimation)},
        {"getAnimation", LUA_FN(&AnimationCache::getAnimation)},
        {"addAnimations", LUA_FN(&AnimationCache::addAnimationsWithFile)},
        {"addAnimationsWithFile", LUA_FN(&AnimationCache::addAnimationsWithFile)},
    });
    // setUniformsForBuiltins is the one overloaded entry, pairing the bare wrapper with the Mat4
    // wrapper. The other entries bind GLProgram members directly.
    defineClass<GLProgram>(
        L, "GLProgram", "cc.GLProgram", "cc.Ref",
        {
            {"createWithByteArrays", LUA_FN(&GLProgram::createWithByteArrays)},
            {"createWithFilenames", LUA_FN(&GLProgram::createWithFilenames)},
            {"link", LUA_FN(&GLProgram::link)},
            {"use", LUA_FN(&GLProgram::use)},
            {"updateUniforms", LUA_FN(&GLProgram::updateUniforms)},
            {"reset", LUA_FN(&GLProgram::reset)},
            {"isLinked", LUA_FN(&GLProgram::isLinked)},
            {"getProgram", LUA_FN(&GLProgram::getProgram)},
            {"bindAttribLocation", LUA_FN(&GLProgram::bindAttribLocation)},
            {"getAttribLocation", LUA_FN(&GLProgram::getAttribLocation)},
            {"getUniformLocation", LUA_FN(&GLProgram::getUniformLocation)},
            {"getUniformLocationForName", LUA_FN(&GLProgram::getUniformLocationForName)},
            {"setUniformLocationWith1i", LUA_FN(&GLProgram::setUniformLocationWith1i)},
            {"setUniformLocationWith2i", LUA_FN(&GLProgram::setUniformLocationWith2i)},
            {"setUniformLocationWith1f", LUA_FN(&GLProgram::setUniformLocationWith1f)},
            {"setUniformLocationWith2f", LUA_FN(&GLProgram::setUniformLocationWith2f)},
            {"setUniformLocationWith3f", LUA_FN(&GLProgram::setUniformLocationWith3f)},
            {"setUniformLocationWith4f", LUA_FN(&GLProgram::setUniformLocationWith4f)},
            {"setUniformsForBuiltins", LUA_OVERLOADS(LUA_W(setUniformsForBuiltins), LUA_W(setUniformsForBuiltinsWith))},
            {"getVertexShaderLog", LUA_FN(&GLProgram::getVertexShaderLog)},
            {"getFragmentShaderLog", LUA_FN(&GLProgram::getFragmentShaderLog)},
            {"getProgramLog", LUA_FN(&GLProgram::getProgramLog)},
        });
    // getProgram and addProgram are aliases of getGLProgram and addGLProgram. new builds a cache
    // through newAutoreleased instead of answering getInstance's.
    defineClass<GLProgramCache>(L, "GLProgramCache", "cc.GLProgramCache", "cc.Ref", {
        {"new", LUA_FN(&newAutoreleased<GLProgramCache>)},
        {"getInstance", LUA_FN(&GLProgramCache::getInstance)},
        {"destroyInstance", LUA_FN(&GLProgramCache::destroyInstance)},
        {"getGLProgram", LUA_FN(&GLProgramCache::getGLProgram)},
        {"getProgram", LUA_FN(&GLProgramCache::getGLProgram)},
        {"addGLProgram", LUA_FN(&GLProgramCache::addGLProgram)},
        {"addProgram", LUA_FN(&GLProgramCache::addGLProgram)},
        {"loadDefaultGLPrograms", LUA_FN(&GLProgramCache::loadDefaultGLPrograms)},
        {"reloadDefaultGLPrograms", LUA_FN(&GLProgramCache::reloadDefaultGLPrograms)},
    });
    return 1;
}
