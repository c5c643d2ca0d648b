/*
 * Loads a map image into _map with its rows flipped so that row 0 is the bottom. It counts the
 * pixels whose red is not 0 as tiles and sizes the atlas's quad capacity to that count, then
 * writes one quad per tile. updateAtlasValues hands out quads column by column and records each
 * position's quad in _quadOfPosition, and setTile uses that record to rewrite a single quad in
 * place. getTileAt and setTile both check bounds through mapIndexAt, and releaseMap empties both
 * vectors, so after it both only log.
 */
#include "2d/CCTileMapAtlas.h"

#include "base/ccMacros.h"
#include "int_convert.h"
#include "platform/CCImage.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureAtlas.h"

namespace cocos2d {

TileMapAtlas* TileMapAtlas::create(const std::string& tile, const std::string& mapFile, int tileWidth, int tileHeight)
{
    auto* atlas = new TileMapAtlas();
    if (atlas->initWithTileFile(tile, mapFile, tileWidth, tileHeight)) {
        atlas->autorelease();
        return atlas;
    }
    delete atlas;
    return nullptr;
}

TileMapAtlas::TileMapAtlas() : _mapWidth(0), _mapHeight(0), _itemsToRender(0) {}

TileMapAtlas::~TileMapAtlas() = default;

bool TileMapAtlas::initWithTileFile(const std::string& tile, const std::string& mapFile, int tileWidth, int tileHeight)
{
    // The map must be loaded first, because its tile count is the quad capacity given to
    // AtlasNode.
    if (!loadMap(mapFile)) return false;
    _itemsToRender = 0;
    // Only red decides whether a tile is there; for example, a 4 x 4 map with 5 pixels of non-zero
    // red asks for 5 quads.
    for (const Color3B& pixel : _map)
        if (pixel.r != 0) ++_itemsToRender;
    if (!AtlasNode::initWithTileFile(tile, tileWidth, tileHeight, _itemsToRender)) return false;
    // _itemsPerRow comes from AtlasNode's init, and updateAtlasValueAt divides by it, so a zero
    // count must stop here.
    if (_itemsPerRow <= 0) {
        log("TileMapAtlas: the tile image \"%s\" is narrower than one item", tile.c_str());
        return false;
    }
    updateAtlasValues();
    // A 10 x 8 map with 16 x 16 items has a content size of 160 x 128.
    setContentSize(Size(float(_mapWidth * _itemWidth), float(_mapHeight * _itemHeight)));
    return true;
}

bool TileMapAtlas::loadMap(const std::string& mapFile)
{
    auto* image = new Image();
    const bool read = image->initWithImageFile(mapFile);
    // The sizes are read even when reading failed; the usable test below refuses such an image.
    const int w = image->getWidth(), h = image->getHeight();
    int bytesPerPixel = 0;
    // Only these three layouts are read; any other leaves bytesPerPixel at 0, and the image is
    // refused.
    switch (image->getRenderFormat()) {
    case Texture2D::PixelFormat::RGBA8888:
        bytesPerPixel = 4;
        break;
    case Texture2D::PixelFormat::RGB888:
        bytesPerPixel = 3;
        break;
    case Texture2D::PixelFormat::I8:
        bytesPerPixel = 1;
        break;
    default:
        break;
    }
    // The length test keeps the pixel reads below inside the image's buffer.
    const bool usable = read && w > 0 && h > 0 && bytesPerPixel > 0 && !image->isCompressed() &&
                        image->getDataLen() >= ssize_t(w) * h * bytesPerPixel;
    if (!usable) {
        log("TileMapAtlas: cannot use \"%s\" as a map: %s", mapFile.c_str(),
            read ? "not 8-bit grey or true colour" : image->getLastError().c_str());
        image->release();
        return false;
    }
    // The image's rows run from the top; the map's from the bottom.
    _mapWidth = w;
    _mapHeight = h;
    _map.assign(size_t(w) * size_t(h), Color3B(0, 0, 0));
    const unsigned char* data = image->getData();
    for (int y = 0; y < h; ++y) {
        // The image's rows are flipped: with h = 4, map row 0 reads image row 3.
        const unsigned char* row = data + size_t(h - 1 - y) * size_t(w) * size_t(bytesPerPixel);
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = row + size_t(x) * size_t(bytesPerPixel);
            _map[size_t(y) * size_t(w) + size_t(x)] =
                bytesPerPixel == 1 ? Color3B(p[0], p[0], p[0]) : Color3B(p[0], p[1], p[2]);
        }
    }
    image->release();
    return true;
}

void TileMapAtlas::updateAtlasValueAt(int x, int y, const Color3B& value, ssize_t index)
{
    // An index outside the capacity writes nothing.
    if (index < 0 || index >= _textureAtlas->getCapacity()) return;
    V3F_C4B_T2F_Quad& quad = _textureAtlas->getQuads()[index];
    Texture2D* texture = _textureAtlas->getTexture();
    // Red picks the item row-major in the tile image: red 10 with 4 items per row gives column 2,
    // row 2.
    const float column = float(value.r % _itemsPerRow);
    const float row = float(value.r / _itemsPerRow);
    const float textureWide = float(texture->getPixelsWide()), textureHigh = float(texture->getPixelsHigh());
    // This is the texture's pixels per point, for example 2 for 512 pixels over a content width of
    // 256. Item sizes are in points and are scaled by it before they become 0..1 texture
    // coordinates.
    const float scale = texture->getPixelsWide() > 0 && texture->getContentSize().width > 0
                            ? float(texture->getPixelsWide()) / texture->getContentSize().width
                            : 1.0f;
    const float itemWidthInPixels = float(_itemWidth) * scale, itemHeightInPixels = float(_itemHeight) * scale;
    // Texture coordinates are fractions of the texture's pixel size, and the image's top row is at
    // 0.
    const float left = column * itemWidthInPixels / textureWide, right = left + itemWidthInPixels / textureWide;
    const float top = row * itemHeightInPixels / textureHigh, bottom = top + itemHeightInPixels / textureHigh;
    quad.tl.texCoords = Tex2F(left, top);
    quad.tr.texCoords = Tex2F(right, top);
    quad.bl.texCoords = Tex2F(left, bottom);
    quad.br.texCoords = Tex2F(right, bottom);
    // The vertices are in points, with the bottom-left corner at (x * itemWidth, y * itemHeight).
    const float x0 = float(x * _itemWidth), y0 = float(y * _itemHeight);
    quad.bl.vertices = Vec3(x0, y0, 0);
    quad.br.vertices = Vec3(x0 + float(_itemWidth), y0, 0);
    quad.tl.vertices = Vec3(x0, y0 + float(_itemHeight), 0);
    quad.tr.vertices = Vec3(x0 + float(_itemWidth), y0 + float(_itemHeight), 0);
    const Color4B colour(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    quad.bl.colors = quad.br.colors = quad.tl.colors = quad.tr.colors = colour;
    _textureAtlas->setDirty(true);
    const ssize_t total = _textureAtlas->getTotalQuads();
    // The drawn quad count rises to index + 1 when this quad lies beyond it.
    if (index + 1 > total) _textureAtlas->increaseTotalQuadsWith(index + 1 - total);
}

void TileMapAtlas::updateAtlasValues()
{
    if (_map.empty() || !_textureAtlas || !_textureAtlas->getTexture() || _itemsPerRow <= 0) return;
    // Every position starts with no quad (-1); only positions with a tile get one below.
    _quadOfPosition.assign(_map.size(), -1);
    int total = 0;
    // Column by column, from the bottom of each.
    for (int x = 0; x < _mapWidth; ++x) {
        // Stopping at the count made at init keeps every quad index inside the atlas capacity.
        for (int y = 0; y < _mapHeight && total < _itemsToRender; ++y) {
            const size_t at = size_t(y) * size_t(_mapWidth) + size_t(x);
            if (_map[at].r == 0) continue;
            updateAtlasValueAt(x, y, _map[at], total);
            _quadOfPosition[at] = total++;
        }
    }
}

ssize_t TileMapAtlas::mapIndexAt(const Vec2& position, const char* what) const
{
    if (_map.empty()) {
        log("TileMapAtlas::%s: the map was released", what);
        return -1;
    }
    // The test is negated so that a NaN coordinate also counts as outside.
    if (!(position.x >= 0 && position.y >= 0 && position.x < float(_mapWidth) && position.y < float(_mapHeight))) {
        log("TileMapAtlas::%s: (%g, %g) lies outside the %d x %d map", what, double(position.x), double(position.y),
            _mapWidth, _mapHeight);
        return -1;
    }
    // The index is the column plus the row times the width: (2, 1) on a 5-wide map gives 7.
    return held_from_double<ssize_t>(position.x) + held_from_double<ssize_t>(position.y) * _mapWidth;
}

Color3B TileMapAtlas::getTileAt(const Vec2& position) const
{
    const ssize_t at = mapIndexAt(position, "getTileAt");
    return at < 0 ? Color3B(0, 0, 0) : _map[size_t(at)];
}

void TileMapAtlas::setTile(const Color3B& tile, const Vec2& position)
{
    const ssize_t at = mapIndexAt(position, "setTile");
    if (at < 0) return;
    // Only a tile may replace a tile, which keeps the tile count and the quad of each position
    // unchanged. A size mismatch means updateAtlasValues never handed out quads.
    if (tile.r == 0 || _map[size_t(at)].r == 0 || _quadOfPosition.size() != _map.size()) {
        log("TileMapAtlas::setTile: only a tile can replace a tile (red not 0)");
        return;
    }
    _map[size_t(at)] = tile;
    updateAtlasValueAt(i32_from_float(position.x), i32_from_float(position.y), tile, _quadOfPosition[size_t(at)]);
}

void TileMapAtlas::releaseMap()
{
    // shrink_to_fit releases the memory; the atlas quads are not touched, so the tiles stay drawn.
    _map.clear();
    _map.shrink_to_fit();
    _quadOfPosition.clear();
    _quadOfPosition.shrink_to_fit();
}

} // namespace cocos2d
