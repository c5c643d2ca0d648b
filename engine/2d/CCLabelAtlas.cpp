#include "2d/CCLabelAtlas.h"

#include <algorithm>

#include "platform/CCFileUtils.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCGLProgramCache.h"
#include "renderer/CCRenderer.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"

namespace cocos2d {

LabelAtlas* LabelAtlas::create()
{
    auto* l = new LabelAtlas();
    l->autorelease();
    return l;
}

LabelAtlas* LabelAtlas::create(const std::string& string, const std::string& charMapFile, int itemWidth, int itemHeight,
                               int startCharMap)
{
    auto* l = new LabelAtlas();
    if (l->initWithString(string, charMapFile, itemWidth, itemHeight, startCharMap)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

LabelAtlas* LabelAtlas::create(const std::string& string, const std::string& fntFile)
{
    auto* l = new LabelAtlas();
    if (l->initWithString(string, fntFile)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

LabelAtlas* LabelAtlas::create(const std::string& string, Texture2D* texture, int itemWidth, int itemHeight,
                               int startCharMap)
{
    auto* l = new LabelAtlas();
    if (l->initWithString(string, texture, itemWidth, itemHeight, startCharMap)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

LabelAtlas::LabelAtlas()
: _itemWidth(0), _itemHeight(0), _mapStartChar(0), _texture(nullptr),
  _blendFunc(BlendFunc::ALPHA_PREMULTIPLIED), _opacityModifyRGB(true)
{
}

LabelAtlas::~LabelAtlas()
{
    CC_SAFE_RELEASE(_texture);
}

bool LabelAtlas::initWithString(const std::string& string, const std::string& charMapFile, int itemWidth,
                                int itemHeight, int startCharMap)
{
    Texture2D* texture = TextureCache::getInstance()->addImage(charMapFile);
    return texture && initWithString(string, texture, itemWidth, itemHeight, startCharMap);
}

bool LabelAtlas::initWithString(const std::string& string, const std::string& fntFile)
{
    ValueMap dict = FileUtils::getInstance()->getValueMapFromFile(fntFile);
    if (dict.empty()) return false;
    auto get = [&dict](const char* key) -> Value { auto it = dict.find(key); return it == dict.end() ? Value() : it->second; };
    std::string texture = get("textureFilename").asString();
    // The image sits next to the property list.
    size_t slash = fntFile.rfind('/');
    if (slash != std::string::npos && !texture.empty() && texture[0] != '/') texture = fntFile.substr(0, slash + 1) + texture;
    return !texture.empty() &&
           initWithString(string, texture, get("itemWidth").asInt(), get("itemHeight").asInt(), get("firstChar").asInt());
}

bool LabelAtlas::initWithString(const std::string& string, Texture2D* texture, int itemWidth, int itemHeight,
                                int startCharMap)
{
    if (!texture || itemWidth <= 0 || itemHeight <= 0 || !Node::init()) return false;
    _itemWidth = itemWidth;
    _itemHeight = itemHeight;
    _mapStartChar = startCharMap;
    setGLProgram(GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    setTexture(texture);
    setString(string);
    return true;
}

void LabelAtlas::setTexture(Texture2D* texture)
{
    if (texture == _texture) return;
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(_texture);
    _texture = texture;
    if (_texture && !_texture->hasPremultipliedAlpha()) {
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        _opacityModifyRGB = false;
    } else {
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        _opacityModifyRGB = true;
    }
    updateAtlasValues();
}

void LabelAtlas::setString(const std::string& label)
{
    _string = label;
    setContentSize(Size(float(_string.size()) * float(_itemWidth), float(_itemHeight)));
    updateAtlasValues();
}

void LabelAtlas::setOpacityModifyRGB(bool value)
{
    _opacityModifyRGB = value;
    updateColor();
}

void LabelAtlas::updateAtlasValues()
{
    _quads.assign(_string.size(), V3F_C4B_T2F_Quad());
    if (!_texture || _itemWidth <= 0 || _itemHeight <= 0) return;
    const float texW = float(_texture->getPixelsWide());
    const float texH = float(_texture->getPixelsHigh());
    const int columns = std::max(1, int(texW) / _itemWidth);
    for (size_t i = 0; i < _string.size(); ++i) {
        const int index = int(static_cast<unsigned char>(_string[i])) - _mapStartChar;
        V3F_C4B_T2F_Quad& q = _quads[i];
        const float x = float(i) * float(_itemWidth);
        q.bl.vertices = Vec3(x, 0, 0);
        q.br.vertices = Vec3(x + float(_itemWidth), 0, 0);
        q.tl.vertices = Vec3(x, float(_itemHeight), 0);
        q.tr.vertices = Vec3(x + float(_itemWidth), float(_itemHeight), 0);
        const int rows = std::max(1, int(texH) / _itemHeight);
        if (index < 0 || index / columns >= rows) {
            // A character outside the map takes its place but draws nothing.
            q.br.vertices = q.tl.vertices = q.tr.vertices = q.bl.vertices;
            continue;
        }
        const float left = float((index % columns) * _itemWidth) / texW;
        const float top = float((index / columns) * _itemHeight) / texH;
        const float right = left + float(_itemWidth) / texW;
        const float bottom = top + float(_itemHeight) / texH;
        q.bl.texCoords = Tex2F(left, bottom);
        q.br.texCoords = Tex2F(right, bottom);
        q.tl.texCoords = Tex2F(left, top);
        q.tr.texCoords = Tex2F(right, top);
    }
    updateColor();
}

void LabelAtlas::updateColor()
{
    Color4B c(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    if (_opacityModifyRGB) {
        c.r = GLubyte(c.r * _displayedOpacity / 255);
        c.g = GLubyte(c.g * _displayedOpacity / 255);
        c.b = GLubyte(c.b * _displayedOpacity / 255);
    }
    for (auto& q : _quads) q.bl.colors = q.br.colors = q.tl.colors = q.tr.colors = c;
}

void LabelAtlas::draw(Renderer* renderer, const Mat4& transform, uint32_t)
{
    if (!_texture || !_glProgram || _quads.empty()) return;
    _quadCommand.init(_globalZOrder, _texture->getName(), _glProgram, _blendFunc, _quads.data(), ssize_t(_quads.size()), transform);
    renderer->addCommand(&_quadCommand);
}

std::string LabelAtlas::getDescription() const
{
    return "<LabelAtlas | Tag = " + std::to_string(_tag) + ", Label = '" + _string + "'>";
}

} // namespace cocos2d
