/*
 * Draws a byte string as one atlas quad per byte, each cut from a character-map image whose cells
 * are given in points and cut in pixels at the content scale factor. The create and initWithString
 * overloads all end in the texture initialiser, which sizes the atlas to the string and calls
 * setString; setString grows the atlas, rebuilds the quads through updateAtlasValues and sets the
 * content size. updateAtlasValues rewrites every vertex, texture coordinate and colour, so it ends
 * by calling updateColor, which later colour changes also use alone.
 */
#include "2d/CCLabelAtlas.h"

#include <algorithm>
#include <cstdint>

#include "base/CCDirector.h"
#include "int_convert.h"
#include "platform/CCFileUtils.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureAtlas.h"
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

LabelAtlas::LabelAtlas() : _mapStartChar(0) {}

LabelAtlas::~LabelAtlas() {}

bool LabelAtlas::initWithString(const std::string& string, const std::string& charMapFile, int itemWidth,
                                int itemHeight, int startCharMap)
{
    // Returns false when the image cannot be loaded, before any node setup.
    Texture2D* texture = TextureCache::getInstance()->addImage(charMapFile);
    return texture && initWithString(string, texture, itemWidth, itemHeight, startCharMap);
}

bool LabelAtlas::initWithString(const std::string& string, const std::string& fntFile)
{
    // An empty or unreadable property list fails here; missing keys read as empty values, so a
    // missing "textureFilename" also fails below.
    ValueMap dict = FileUtils::getInstance()->getValueMapFromFile(fntFile);
    if (dict.empty()) return false;
    auto get = [&dict](const char* key) -> Value { auto it = dict.find(key); return it == dict.end() ? Value() : it->second; };
    std::string texture = get("textureFilename").asString();
    // The image sits next to the property list.
    size_t slash = fntFile.rfind('/');
    // Only a relative image name with a directory in the list's path is joined; an absolute name
    // or a list with no slash keeps the name as given.
    if (slash != std::string::npos && !texture.empty() && texture[0] != '/') texture = fntFile.substr(0, slash + 1) + texture;
    // The list gives its cells in pixels of the image the search paths chose for this content
    // scale; the label measures its items in points.
    const double scale = Director::contentScaleFactor();
    // At content scale 2, an "itemWidth" of 32 pixels becomes 16 points, which updateAtlasValues
    // multiplies back to 32-pixel cells.
    const int itemWidth = i32_from_double(get("itemWidth").asInt() / scale);
    const int itemHeight = i32_from_double(get("itemHeight").asInt() / scale);
    return !texture.empty() && initWithString(string, texture, itemWidth, itemHeight, get("firstChar").asInt());
}

bool LabelAtlas::initWithString(const std::string& string, Texture2D* texture, int itemWidth, int itemHeight,
                                int startCharMap)
{
    // Null textures and empty or negative cells fail before the atlas exists, so updateAtlasValues
    // never divides by a zero cell.
    if (!texture || itemWidth <= 0 || itemHeight <= 0 || !Node::init()) return false;
    // The atlas starts with one quad per byte of the string, its count capped to fit an int.
    if (!AtlasNode::initWithTexture(texture, itemWidth, itemHeight, int(std::min<size_t>(string.size(), INT32_MAX))))
        return false;
    // Set before setString, which maps each byte through it.
    _mapStartChar = startCharMap;
    setString(string);
    return true;
}

void LabelAtlas::setTexture(Texture2D* texture)
{
    // Setting the same texture again keeps the quads as they are.
    if (texture == getTexture()) return;
    AtlasNode::setTexture(texture);
    calculateMaxItems();
    updateAtlasValues();
}

void LabelAtlas::setString(const std::string& label)
{
    const ssize_t length = ssize_t(label.size());
    // Grows the atlas before quads are written past its capacity; it never shrinks here.
    if (_textureAtlas && length > _textureAtlas->getCapacity()) _textureAtlas->resizeCapacity(length);
    _string = label;
    updateAtlasValues();
    // Each byte is one item wide, so "123" with 16-point items is 48 points wide and one item
    // high; a multibyte UTF-8 character takes one item per byte.
    setContentSize(Size(float(_string.size()) * float(_itemWidth), float(_itemHeight)));
    // Only this many quads are drawn, even when the atlas holds more from a longer earlier string.
    _quadsToDraw = length;
}

void LabelAtlas::updateAtlasValues()
{
    Texture2D* texture = getTexture();
    // Without an atlas, a texture or a positive cell size the quads are left untouched.
    if (!_textureAtlas || !texture || _itemWidth <= 0 || _itemHeight <= 0) return;
    const ssize_t length = ssize_t(_string.size());
    if (length > _textureAtlas->getCapacity()) _textureAtlas->resizeCapacity(length);
    V3F_C4B_T2F_Quad* quads = _textureAtlas->getQuads();
    // Cells are cut in pixels: items are given in points.
    const float scale = Director::contentScaleFactor();
    const float texW = float(texture->getPixelsWide());
    const float texH = float(texture->getPixelsHigh());
    const float cellW = float(_itemWidth) * scale;
    const float cellH = float(_itemHeight) * scale;
    // Partial cells at the right and bottom edges are dropped; at least one column and row always
    // count.
    const int columns = std::max(1, int(texW / cellW));
    const int rows = std::max(1, int(texH / cellH));
    for (ssize_t i = 0; i < length; ++i) {
        // The byte is read unsigned so values above 127 map past the ASCII range. Example: '5'
        // (53) with start '0' (48) gives cell 5.
        const int index = int(static_cast<unsigned char>(_string[size_t(i)])) - _mapStartChar;
        V3F_C4B_T2F_Quad& q = quads[i];
        // Resetting the quad also clears its colours, which updateColor refills at the end.
        q = V3F_C4B_T2F_Quad();
        const float x = float(i) * float(_itemWidth);
        q.bl.vertices = Vec3(x, 0, 0);
        q.br.vertices = Vec3(x + float(_itemWidth), 0, 0);
        q.tl.vertices = Vec3(x, float(_itemHeight), 0);
        q.tr.vertices = Vec3(x + float(_itemWidth), float(_itemHeight), 0);
        // Cells before the start character or below the last row collapse to a point; the column
        // is always in range from the modulo.
        if (index < 0 || index / columns >= rows) {
            // A character outside the map takes its place but draws nothing.
            q.br.vertices = q.tl.vertices = q.tr.vertices = q.bl.vertices;
            continue;
        }
        // Example: a 256-pixel-wide image with 16-point items at scale 2 has 32-pixel cells and 8
        // columns, so cell 5 spans u from 0.625 to 0.75.
        const float left = float(index % columns) * cellW / texW;
        // Row 0 is the top of the image, so the top vertices take the smaller v.
        const float top = float(index / columns) * cellH / texH;
        const float right = left + cellW / texW;
        const float bottom = top + cellH / texH;
        q.bl.texCoords = Tex2F(left, bottom);
        q.br.texCoords = Tex2F(right, bottom);
        q.tl.texCoords = Tex2F(left, top);
        q.tr.texCoords = Tex2F(right, top);
    }
    if (length > _textureAtlas->getTotalQuads()) _textureAtlas->increaseTotalQuadsWith(length - _textureAtlas->getTotalQuads());
    updateColor();
}

void LabelAtlas::updateColor()
{
    if (!_textureAtlas) return;
    Color4B c(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    if (_isOpacityModifyRGB) {
        // With premultiplied alpha, red 200 at opacity 128 becomes 200 * 128 / 255 = 100 in
        // integer arithmetic.
        c.r = GLubyte(c.r * _displayedOpacity / 255);
        c.g = GLubyte(c.g * _displayedOpacity / 255);
        c.b = GLubyte(c.b * _displayedOpacity / 255);
    }
    V3F_C4B_T2F_Quad* quads = _textureAtlas->getQuads();
    // Capped at the capacity so a string set before the atlas grew cannot write past the quad
    // buffer.
    const ssize_t length = std::min(ssize_t(_string.size()), _textureAtlas->getCapacity());
    for (ssize_t i = 0; i < length; ++i) quads[i].bl.colors = quads[i].br.colors = quads[i].tl.colors = quads[i].tr.colors = c;
}

std::string LabelAtlas::getDescription() const
{
    return "<LabelAtlas | Tag = " + std::to_string(_tag) + ", Label = '" + _string + "'>";
}

} // namespace cocos2d
