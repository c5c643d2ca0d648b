// Image files for scripts: cc.Image, a texture made from one, the PVR premultiplication switch,
// the texture cache's report, and sprite sheets given as text.
#include "LuaBindingMethods.h"
#include "LuaTypeNames.h"
#include "lua_cocos2dx_manual.h"

using namespace cocos2d;

namespace {

// cc.Image:new(): an empty image, autoreleased as every script-made object is.
Image* imageNew()
{
    // Default-constructed with no pixels. A script loads it with `initWithImageFile` before
    // reading sizes or saving.
    auto* image = new Image();
    image->autorelease();
    return image;
}

// Both `saveToFile` forms have their own function: 1 argument (file) or 2 arguments (file and the
// RGB flag).
bool imageSave(Image* self, const std::string& file) { return self->saveToFile(file); }
bool imageSaveRGB(Image* self, const std::string& file, bool toRGB) { return self->saveToFile(file, toRGB); }
// The enum is turned into a plain integer so scripts can compare it with the IMAGE_FORMAT_*
// numbers set from `kConstants`.
int imageFileType(Image* self) { return int(self->getFileType()); }
// Returned as an integer that matches one of the TEXTURE2_D_PIXEL_FORMAT_* numbers in
// `kConstants`.
int imageRenderFormat(Image* self) { return int(self->getRenderFormat()); }

bool textureFromImage(Texture2D* self, Image* image) { return self->initWithImage(image); }
// The integer a script passes, normally one of the TEXTURE2_D_PIXEL_FORMAT_* numbers, is cast
// straight to `Texture2D::PixelFormat`.
bool textureFromImageAs(Texture2D* self, Image* image, int format)
{
    return self->initWithImage(image, static_cast<Texture2D::PixelFormat>(format));
}

// `addImage` takes either a path (1 argument) or an image plus the key to cache it under (2
// arguments).
Texture2D* cacheAddFile(TextureCache* self, const std::string& path) { return self->addImage(path); }
Texture2D* cacheAddImage(TextureCache* self, Image* image, const std::string& key) { return self->addImage(image, key); }

// Sprite frames are read from sheet text the script already holds and are bound to the given
// texture.
void framesFromContent(SpriteFrameCache* self, const std::string& content, Texture2D* texture)
{
    self->addSpriteFramesWithFileContent(content, texture);
}

// The names 3.2 scripts compare pixel formats and image kinds against.
struct Constant {
    // The field name under which the value is stored in the "cc" table.
    const char* name;
    // The enum value converted to int, as `getFileType`, `getRenderFormat` and `initWithImage`
    // exchange it with scripts.
    int value;
};
// Each value is taken from the engine's enums at build time, so these numbers always equal what
// the image and texture methods above return or accept.
const Constant kConstants[] = {
    {"TEXTURE2_D_PIXEL_FORMAT_AUTO", int(Texture2D::PixelFormat::AUTO)},
    {"TEXTURE2_D_PIXEL_FORMAT_BGR_A8888", int(Texture2D::PixelFormat::BGRA8888)},
    {"TEXTURE2_D_PIXEL_FORMAT_RGB_A8888", int(Texture2D::PixelFormat::RGBA8888)},
    {"TEXTURE2_D_PIXEL_FORMAT_RG_B888", int(Texture2D::PixelFormat::RGB888)},
    {"TEXTURE2_D_PIXEL_FORMAT_RG_B565", int(Texture2D::PixelFormat::RGB565)},
    {"TEXTURE2_D_PIXEL_FORMAT_A8", int(Texture2D::PixelFormat::A8)},
    {"TEXTURE2_D_PIXEL_FORMAT_I8", int(Texture2D::PixelFormat::I8)},
    {"TEXTURE2_D_PIXEL_FORMAT_A_I88", int(Texture2D::PixelFormat::AI88)},
    {"TEXTURE2_D_PIXEL_FORMAT_RGB_A4444", int(Texture2D::PixelFormat::RGBA4444)},
    {"TEXTURE2_D_PIXEL_FORMAT_RGB5_A1", int(Texture2D::PixelFormat::RGB5A1)},
    {"TEXTURE2_D_PIXEL_FORMAT_PVRTC4", int(Texture2D::PixelFormat::PVRTC4)},
    {"TEXTURE2_D_PIXEL_FORMAT_PVRTC4A", int(Texture2D::PixelFormat::PVRTC4A)},
    {"TEXTURE2_D_PIXEL_FORMAT_PVRTC2", int(Texture2D::PixelFormat::PVRTC2)},
    {"TEXTURE2_D_PIXEL_FORMAT_PVRTC2A", int(Texture2D::PixelFormat::PVRTC2A)},
    {"TEXTURE2_D_PIXEL_FORMAT_ETC", int(Texture2D::PixelFormat::ETC)},
    {"TEXTURE2_D_PIXEL_FORMAT_S3TC_DXT1", int(Texture2D::PixelFormat::S3TC_DXT1)},
    {"TEXTURE2_D_PIXEL_FORMAT_S3TC_DXT3", int(Texture2D::PixelFormat::S3TC_DXT3)},
    {"TEXTURE2_D_PIXEL_FORMAT_S3TC_DXT5", int(Texture2D::PixelFormat::S3TC_DXT5)},
    {"TEXTURE2_D_PIXEL_FORMAT_DEFAULT", int(Texture2D::PixelFormat::DEFAULT)},
    {"TEXTURE2_D_PIXEL_FORMAT_NONE", int(Texture2D::PixelFormat::NONE)},
    {"IMAGE_FORMAT_JPEG", int(Image::Format::JPG)},
    {"IMAGE_FORMAT_PNG", int(Image::Format::PNG)},
    {"IMAGE_FORMAT_TIFF", int(Image::Format::TIFF)},
    {"IMAGE_FORMAT_WEBP", int(Image::Format::WEBP)},
    {"IMAGE_FORMAT_PVR", int(Image::Format::PVR)},
    {"IMAGE_FORMAT_ETC", int(Image::Format::ETC)},
    {"IMAGE_FORMAT_S3TC", int(Image::Format::S3TC)},
    {"IMAGE_FORMAT_ATITC", int(Image::Format::ATITC)},
    {"IMAGE_FORMAT_TGA", int(Image::Format::TGA)},
    {"IMAGE_FORMAT_RAW_DATA", int(Image::Format::RAW_DATA)},
    {"IMAGE_FORMAT_UNKOWN", int(Image::Format::UNKNOWN)},
};

} // namespace

// Called with the "cc" table on top of the stack.
int lua_register_cocos2dx_Images(lua_State* L)
{
    using namespace lua_binding;
    // `getFileType` and `getRenderFormat` return integers for comparison with the constants, and
    // `saveToFile` keeps both of its forms.
    defineClass<Image>(L, "Image", "cc.Image", "cc.Ref", {
        {"new", LUA_FN(&imageNew)},
        {"initWithImageFile", LUA_FN(&Image::initWithImageFile)},
        {"getWidth", LUA_FN(&Image::getWidth)},
        {"getHeight", LUA_FN(&Image::getHeight)},
        {"getDataLen", LUA_FN(&Image::getDataLen)},
        {"hasAlpha", LUA_FN(&Image::hasAlpha)},
        {"isCompressed", LUA_FN(&Image::isCompressed)},
        {"getNumberOfMipmaps", LUA_FN(&Image::getNumberOfMipmaps)},
        {"getBitPerPixel", LUA_FN(&Image::getBitPerPixel)},
        {"hasPremultipliedAlpha", LUA_FN(&Image::hasPremultipliedAlpha)},
        {"isPremultipliedAlpha", LUA_FN(&Image::isPremultipliedAlpha)},
        {"getFileType", LUA_OVERLOADS(LUA_W(imageFileType))},
        {"getRenderFormat", LUA_OVERLOADS(LUA_W(imageRenderFormat))},
        {"saveToFile", LUA_OVERLOADS(LUA_W(imageSave), LUA_W(imageSaveRGB))},
    });
    // `extendClass` adds entries to classes registered elsewhere rather than defining new ones.
    // The same holds for cc.TextureCache and cc.SpriteFrameCache below.
    extendClass(L, "Texture2D", "cc.Texture2D", {
        {"initWithImage", LUA_OVERLOADS(LUA_W(textureFromImage), LUA_W(textureFromImageAs))},
        {"PVRImagesHavePremultipliedAlpha", LUA_FN(&Texture2D::PVRImagesHavePremultipliedAlpha)},
    });
    extendClass(L, "TextureCache", "cc.TextureCache", {
        {"addImage", LUA_OVERLOADS(LUA_W(cacheAddFile), LUA_W(cacheAddImage))},
        {"getCachedTextureInfo", LUA_FN(&TextureCache::getCachedTextureInfo)},
        {"getDescription", LUA_FN(&TextureCache::getDescription)},
    });
    extendClass(L, "SpriteFrameCache", "cc.SpriteFrameCache", {
        {"addSpriteFramesWithFileContent", LUA_OVERLOADS(LUA_W(framesFromContent))},
    });
    // Each constant is pushed and then stored into the table at -2, the "cc" table. `lua_setfield`
    // pops the value, so the stack is back to its starting height after each pair of calls.
    for (const Constant& c : kConstants) {
        lua_pushinteger(L, c.value);
        lua_setfield(L, -2, c.name);
    }
    // Reports one result to the caller.
    return 1;
}
