/*
 * Draws one tile-map layer from a row-by-row list of GIDs (tile IDs with flip bits) held in
 * _tiles. Each drawn tile has one quad in the texture atlas, and _atlasIndexArray gives each
 * quad's tile index in ascending order, so a tile's quad is found by binary search. Call
 * initWithTilesetInfo first and then setupTiles, which fills the atlas. setTileGID and
 * removeTileAt then go through insertTile, updateTile and removeTileAtIndex, which keep both
 * arrays in step and shift the atlas index of each tile sprite that getTileAt handed out. visit
 * lets those sprites write their quads, and draw sends all quads in one command.
 */
#include "2d/CCTMXLayer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "2d/CCSprite.h"
#include "base/CCDirector.h"
#include "base/ccMacros.h"
#include "int_convert.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCGLProgramCache.h"
#include "renderer/CCGLProgramState.h"
#include "renderer/CCRenderer.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureAtlas.h"
#include "renderer/CCTextureCache.h"

namespace cocos2d {

namespace {

// How a tile is turned: the three flip bits become a turn of the tile (clockwise, in degrees,
// about its centre) and a horizontal flip of its image before the turn, as the map editor means
// them. A tile without the diagonal bit is not turned: its flips apply directly.
struct TileTurn {
    float degrees;
    bool flipX;
    bool flipY;
};

// The flip flags are tested by mask only. For example, a GID with the diagonal and horizontal bits
// gives a 90-degree turn with no flip, and one with only the diagonal bit gives 270 degrees with a
// horizontal flip.
TileTurn turnOf(uint32_t gid)
{
    const bool h = (gid & kTMXTileHorizontalFlag) != 0;
    const bool v = (gid & kTMXTileVerticalFlag) != 0;
    if (!(gid & kTMXTileDiagonalFlag)) return {0.0f, h, v};
    if (h && v) return {90.0f, true, false};
    if (h) return {90.0f, false, false};
    if (v) return {270.0f, false, false};
    return {270.0f, true, false};
}

} // namespace

// Returns an autoreleased layer, or null when initialisation fails. A failed layer is deleted at
// once rather than autoreleased.
TMXLayer* TMXLayer::create(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo)
{
    auto* layer = new TMXLayer();
    if (layer->initWithTilesetInfo(tilesetInfo, layerInfo, mapInfo)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

TMXLayer::TMXLayer()
    : _tileSet(nullptr),
      _layerOrientation(TMXOrientationOrtho),
      _opacity(255),
      _useAutomaticVertexZ(false),
      _vertexZvalue(0),
      _contentScaleFactor(1.0f),
      _mapReleased(false),
      _loggedOutsideTileSet(false)
{
    // A layer a script made with new() and never initialised has an empty atlas to work on.
    auto* atlas = new TextureAtlas();
    // The atlas has a capacity of 0, so reserveQuad grows it when the first tile is added.
    atlas->initWithTexture(nullptr, 0);
    setTextureAtlas(atlas);
    atlas->release();
}

// Releases the tile set that setTileSet retained.
TMXLayer::~TMXLayer() { CC_SAFE_RELEASE(_tileSet); }

bool TMXLayer::initWithTilesetInfo(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo)
{
    // A null tile set is allowed, but missing layer or map info, or a failed Node::init, fails the
    // whole layer.
    if (!layerInfo || !mapInfo || !Node::init()) return false;
    Texture2D* texture = nullptr;
    if (tilesetInfo) {
        texture = TextureCache::getInstance()->addImage(tilesetInfo->_sourceImage);
        if (!texture)
            log("TMXLayer: layer \"%s\": cannot load the tile set image \"%s\"; the layer stays empty",
                layerInfo->_name.c_str(), tilesetInfo->_sourceImage.c_str());
    }
    // Room for the tiles there are (a full layer of the largest size fills the largest atlas); the
    // atlas grows when tiles are added.
    const size_t tiles = size_t(
        std::count_if(layerInfo->_tiles.begin(), layerInfo->_tiles.end(), [](uint32_t gid) { return gid != 0; }));
    auto* atlas = new TextureAtlas();
    atlas->initWithTexture(texture, ssize_t(std::max<size_t>(tiles, 1)));
    setTextureAtlas(atlas);
    atlas->release();
    updateBlendFunc();
    setGLProgram(GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));

    _layerName = layerInfo->_name;
    _layerSize = layerInfo->_layerSize;
    // The layer takes the GIDs over.
    _tiles = std::move(layerInfo->_tiles);
    // The vector is cleared after the move so that the layer info is left holding a known empty
    // list.
    layerInfo->_tiles.clear();
    layerInfo->_ownTiles = false;
    _opacity = layerInfo->_opacity;
    _properties = layerInfo->getProperties();
    _contentScaleFactor = Director::getInstance()->getContentScaleFactor();
    // When the image failed to load, the layer keeps no tile set. setupTiles then draws nothing,
    // and setTileGID refuses every change.
    setTileSet(texture ? tilesetInfo : nullptr);
    _mapTileSize = mapInfo->getTileSize();
    _layerOrientation = mapInfo->getOrientation();
    // The offset is computed in pixels and divided by the content scale factor to get points, as
    // is the content size below.
    setPosition(calculateLayerOffset(layerInfo->_offset) / _contentScaleFactor);
    setContentSize(Size(_layerSize.width * _mapTileSize.width, _layerSize.height * _mapTileSize.height) /
                   _contentScaleFactor);
    _useAutomaticVertexZ = false;
    _vertexZvalue = 0;
    return true;
}

void TMXLayer::setTileSet(TMXTilesetInfo* info)
{
    CC_SAFE_RETAIN(info);
    CC_SAFE_RELEASE(_tileSet);
    _tileSet = info;
}

void TMXLayer::setTiles(const std::vector<uint32_t>& tiles)
{
    // Extra GIDs are dropped and missing ones become 0. The atlas bookkeeping is cleared, so
    // setupTiles must run before tiles are looked up or changed.
    const size_t places = tmxTileCapacity(_layerSize);
    _tiles.assign(places, 0);
    std::copy_n(tiles.begin(), std::min(places, tiles.size()), _tiles.begin());
    _atlasIndexArray.clear();
    _mapReleased = false;
}

void TMXLayer::releaseMap()
{
    _tiles.clear();
    // Frees the memory as well. From here on, tileIndexAt returns -1 for every coordinate until
    // setTiles is called.
    _tiles.shrink_to_fit();
    _atlasIndexArray.clear();
    _atlasIndexArray.shrink_to_fit();
    _mapReleased = true;
}

Value TMXLayer::getProperty(const std::string& propertyName) const
{
    auto it = _properties.find(propertyName);
    // Returns a copy of the value, or a null Value when the name is absent.
    return it != _properties.end() ? it->second : Value();
}

void TMXLayer::parseInternalProperties()
{
    // "cc_vertexz": a depth for every tile, or "automatic": a depth from each tile's place, with
    // the pixels of alpha at most "cc_alpha_func" left out, so that overlapping tiles sort by
    // depth rather than by drawing order.
    const Value vertexZ = getProperty("cc_vertexz");
    if (vertexZ.isNull()) return;
    if (vertexZ.asString() == "automatic") {
        _useAutomaticVertexZ = true;
        GLProgram* program =
            GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV);
        // Without the alpha-test program, automatic depth stays on but the layer keeps its current
        // program.
        if (!program) return;
        GLProgramState* state = GLProgramState::create(program);
        state->setUniformFloat(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE, getProperty("cc_alpha_func").asFloat());
        setGLProgramState(state);
    } else {
        _vertexZvalue = vertexZ.asInt();
    }
}

void TMXLayer::setupTiles()
{
    // Starts from an empty atlas, so calling this again rebuilds it rather than adding duplicate
    // quads.
    _textureAtlas->removeAllQuads();
    _atlasIndexArray.clear();
    if (!_tileSet || !getTexture()) return;
    Texture2D* texture = getTexture();
    _tileSet->_imageSize = Size(float(texture->getPixelsWide()), float(texture->getPixelsHigh()));
    // Tiles are sampled at the nearest pixel.
    texture->setAliasTexParameters();
    parseInternalProperties();
    // Tiles are appended in ascending index order, which keeps _atlasIndexArray sorted without any
    // searching.
    for (size_t z = 0; z < _tiles.size(); ++z) {
        if (_tiles[z] != 0) appendTile(_tiles[z], ssize_t(z));
    }
}

bool TMXLayer::drawsGID(uint32_t gid)
{
    const uint32_t plain = gid & kTMXFlippedMask;
    // The subtraction runs only once plain is at least the first GID, so it cannot wrap. For
    // example, with a first GID of 1 and 16 tiles, GIDs 1 to 16 are drawn and 17 is not.
    const bool drawn = _tileSet && plain >= uint32_t(_tileSet->_firstGid) &&
                       plain - uint32_t(_tileSet->_firstGid) < _tileSet->getTileCount();
    // The flag is never reset, so a layer logs only its first GID that is not drawn.
    if (!drawn && !_loggedOutsideTileSet) {
        _loggedOutsideTileSet = true;
        log("TMXLayer: layer \"%s\": GID %u lies outside its tile set; such tiles are not drawn", _layerName.c_str(),
            plain);
    }
    return drawn;
}

Vec2 TMXLayer::calculateLayerOffset(const Vec2& offset) const
{
    switch (_layerOrientation) {
    case TMXOrientationOrtho:
        // Map y grows downward and screen y grows upward, hence the negated y.
        return Vec2(offset.x * _mapTileSize.width, -offset.y * _mapTileSize.height);
    case TMXOrientationIso:
        // For example, with 64x32 tiles, an offset of (1,0) gives (32,-16).
        return Vec2(_mapTileSize.width / 2 * (offset.x - offset.y), _mapTileSize.height / 2 * (-offset.x - offset.y));
    default:
        // Hexagonal layers are not offset.
        return Vec2::ZERO;
    }
}

Vec2 TMXLayer::getPositionAt(const Vec2& pos) { return positionAt(pos); }

Vec2 TMXLayer::positionAt(const Vec2& pos) const
{
    Vec2 ret;
    switch (_layerOrientation) {
    case TMXOrientationIso:
        // For example, a 10x10 layer with 64x32 tiles puts tile (0,0) at (288,288) in pixels,
        // before scaling.
        ret = Vec2(_mapTileSize.width / 2 * (_layerSize.width + pos.x - pos.y - 1),
                   _mapTileSize.height / 2 * ((_layerSize.height * 2 - pos.x - pos.y) - 2));
        break;
    case TMXOrientationHex: {
        // Odd columns sit half a tile lower.
        const float diffY = std::fmod(std::trunc(pos.x), 2.0f) == 1.0f ? -_mapTileSize.height / 2 : 0.0f;
        ret = Vec2(pos.x * _mapTileSize.width * 3 / 4, (_layerSize.height - pos.y - 1) * _mapTileSize.height + diffY);
        break;
    }
    default:
        // For example, with 32x32 tiles on a layer 10 rows high, tile (2,3) sits at (64,192) in
        // pixels. Row 0 is the top row.
        ret = Vec2(pos.x * _mapTileSize.width, (_layerSize.height - pos.y - 1) * _mapTileSize.height);
    }
    return ret / _contentScaleFactor;
}

float TMXLayer::vertexZForPos(const Vec2& pos) const
{
    if (!_useAutomaticVertexZ) return float(_vertexZvalue);
    switch (_layerOrientation) {
    case TMXOrientationIso:
        // For example, on a 10x10 layer, tile (2,3) gets -15. Tiles lower and further right get a
        // depth nearer 0, which puts them in front.
        return -std::trunc(_layerSize.width + _layerSize.height - (pos.x + pos.y));
    case TMXOrientationOrtho:
        // For example, on a layer 10 rows high, row 3 gets -7 and row 9 gets -1.
        return -std::trunc(_layerSize.height - pos.y);
    default:
        // Hexagonal tiles have no automatic depth.
        return 0.0f;
    }
}

V3F_C4B_T2F_Quad TMXLayer::quadForTile(uint32_t gid, const Vec2& tileCoordinate) const
{
    V3F_C4B_T2F_Quad quad;
    Texture2D* texture = getTexture();
    // The rect is in texture pixels and is turned into 0-to-1 texture coordinates below. Texture y
    // counts from the top, so the top edge has the smaller v.
    const Rect pixels = _tileSet->getRectForGID(gid);
    const float texW = float(texture->getPixelsWide()), texH = float(texture->getPixelsHigh());
    float left = pixels.origin.x / texW, right = (pixels.origin.x + pixels.size.width) / texW;
    float top = pixels.origin.y / texH, bottom = (pixels.origin.y + pixels.size.height) / texH;
    const TileTurn turn = turnOf(gid);
    if (turn.flipX) std::swap(left, right);
    if (turn.flipY) std::swap(top, bottom);
    quad.bl.texCoords = Tex2F(left, bottom);
    quad.br.texCoords = Tex2F(right, bottom);
    quad.tl.texCoords = Tex2F(left, top);
    quad.tr.texCoords = Tex2F(right, top);

    // A turned tile fills a box h wide and w tall. For example, with a 32x16 tile at origin (0,0)
    // turned 90 degrees, the centre is (8,16) and the quad spans x 0..16 and y 0..32.
    const float w = pixels.size.width / _contentScaleFactor, h = pixels.size.height / _contentScaleFactor;
    const Vec2 origin = tileOrigin(tileCoordinate);
    const float z = vertexZForPos(tileCoordinate);
    if (turn.degrees == 0.0f) {
        quad.bl.vertices = Vec3(origin.x, origin.y, z);
        quad.br.vertices = Vec3(origin.x + w, origin.y, z);
        quad.tl.vertices = Vec3(origin.x, origin.y + h, z);
        quad.tr.vertices = Vec3(origin.x + w, origin.y + h, z);
    } else {
        // Turned about the centre of the box the turned tile fills.
        const Vec2 centre(origin.x + h / 2, origin.y + w / 2);
        const float radians = turn.degrees * float(M_PI) / 180.0f;
        // Rounding makes c and s exactly -1, 0 or 1, so the corners land on whole pixel offsets
        // without float error.
        const float c = std::round(std::cos(radians)), s = std::round(std::sin(radians));
        auto place = [&](float x, float y) { return Vec3(centre.x + x * c + y * s, centre.y - x * s + y * c, z); };
        quad.bl.vertices = place(-w / 2, -h / 2);
        quad.br.vertices = place(w / 2, -h / 2);
        quad.tl.vertices = place(-w / 2, h / 2);
        quad.tr.vertices = place(w / 2, h / 2);
    }
    const bool premultiplied = texture->hasPremultipliedAlpha();
    // With premultiplied alpha, opacity must scale the colour channels too; otherwise only alpha
    // carries it.
    const Color4B colour =
        premultiplied ? Color4B(_opacity, _opacity, _opacity, _opacity) : Color4B(255, 255, 255, _opacity);
    quad.bl.colors = quad.br.colors = quad.tl.colors = quad.tr.colors = colour;
    return quad;
}

Vec2 TMXLayer::tileOrigin(const Vec2& tileCoordinate) const
{
    // The tile set's offset y points down on the map, so it is negated here.
    const Vec2 offset(_tileSet->_tileOffset.x / _contentScaleFactor, -_tileSet->_tileOffset.y / _contentScaleFactor);
    return positionAt(tileCoordinate) + offset;
}

void TMXLayer::setupTileSprite(Sprite* sprite, const Vec2& pos, uint32_t gid) const
{
    const Vec2 origin = tileOrigin(pos);
    sprite->setPositionZ(vertexZForPos(pos));
    sprite->setOpacity(_opacity);
    const TileTurn turn = turnOf(gid);
    sprite->setFlippedX(turn.flipX);
    sprite->setFlippedY(turn.flipY);
    sprite->setRotation(turn.degrees);
    if (turn.degrees == 0.0f) {
        sprite->setAnchorPoint(Vec2::ZERO);
        sprite->setPosition(origin);
    } else {
        // Turned about its centre, which lies in the middle of the box it then fills.
        const Size size = sprite->getContentSize();
        sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
        // This places the centre where quadForTile puts it. For example, a 32x16 sprite is placed
        // at origin + (8,16).
        sprite->setPosition(origin + Vec2(size.height / 2, size.width / 2));
    }
}

ssize_t TMXLayer::tileIndexAt(const Vec2& pos, const char* what) const
{
    if (_mapReleased || _tiles.empty()) {
        log("TMXLayer::%s: layer \"%s\" has %s", what, _layerName.c_str(),
            _mapReleased ? "released its map" : "no tiles");
        return -1;
    }
    // A coordinate between whole tiles counts as the engine always counted it: x + y * width,
    // cut to a whole number (which may not land past the last tile).
    const float index = std::floor(pos.x + pos.y * _layerSize.width);
    // The negated comparisons also reject NaN coordinates.
    if (!(pos.x >= 0 && pos.y >= 0 && pos.x < _layerSize.width && pos.y < _layerSize.height) ||
        !(index < float(_tiles.size()))) {
        log("TMXLayer::%s: (%g, %g) lies outside layer \"%s\"", what, double(pos.x), double(pos.y), _layerName.c_str());
        return -1;
    }
    return held_from_double<ssize_t>(index);
}

Vec2 TMXLayer::coordinateOf(ssize_t z) const
{
    // Using at least one column avoids division by zero. For example, on a 10-wide layer, index 37
    // is (7,3).
    const ssize_t columns = std::max(1, i32_from_float(_layerSize.width));
    return Vec2(float(z % columns), float(z / columns));
}

ssize_t TMXLayer::atlasIndexForZ(ssize_t z) const
{
    // For example, with quads for tiles [2,5,9], tile 5 gives 1 and tile 6 gives 2, the place
    // where its quad would be inserted.
    return std::lower_bound(_atlasIndexArray.begin(), _atlasIndexArray.end(), uint32_t(z)) - _atlasIndexArray.begin();
}

bool TMXLayer::hasQuad(ssize_t z, ssize_t* atlasIndex) const
{
    *atlasIndex = atlasIndexForZ(z);
    return *atlasIndex < ssize_t(_atlasIndexArray.size()) && _atlasIndexArray[size_t(*atlasIndex)] == uint32_t(z);
}

Rect TMXLayer::pointsOf(const Rect& pixels) const
{
    const float f = _contentScaleFactor;
    return Rect(pixels.origin.x / f, pixels.origin.y / f, pixels.size.width / f, pixels.size.height / f);
}

// Tile sprites are tagged with their tile index in getTileAt. addChild refuses every other child,
// so the cast only sees sprites.
Sprite* TMXLayer::tileSpriteOfIndex(ssize_t z) const { return static_cast<Sprite*>(getChildByTag(int(z))); }

void TMXLayer::reserveQuad()
{
    const ssize_t total = _textureAtlas->getTotalQuads();
    if (total >= _textureAtlas->getCapacity())
        _textureAtlas->resizeCapacity(std::min(total * 4 / 3 + 1, TextureAtlas::kMaxCapacity));
}

void TMXLayer::appendTile(uint32_t gid, ssize_t z)
{
    if (!drawsGID(gid)) return;
    reserveQuad();
    const ssize_t index = _textureAtlas->getTotalQuads();
    const V3F_C4B_T2F_Quad quad = quadForTile(gid, coordinateOf(z));
    _textureAtlas->updateQuad(&quad, index);
    // This keeps the array sorted only when called in ascending z order, as setupTiles does.
    _atlasIndexArray.push_back(uint32_t(z));
}

void TMXLayer::insertTile(uint32_t gid, ssize_t z)
{
    // The GID is stored even when it is not drawn, so getTileGIDAt still reports it.
    _tiles[size_t(z)] = gid;
    if (!drawsGID(gid)) return;
    const ssize_t index = atlasIndexForZ(z);
    reserveQuad();
    const V3F_C4B_T2F_Quad quad = quadForTile(gid, coordinateOf(z));
    _textureAtlas->insertQuad(&quad, index);
    _atlasIndexArray.insert(_atlasIndexArray.begin() + index, uint32_t(z));
    // Sprites whose quads now sit one place later must point at the shifted quad.
    shiftSpriteIndexes(index, 1);
}

void TMXLayer::updateTile(uint32_t gid, ssize_t z)
{
    ssize_t index = 0;
    if (!hasQuad(z, &index)) {
        // Its old GID was not drawn: the new one gets a quad of its own.
        insertTile(gid, z);
        return;
    }
    if (!drawsGID(gid)) {
        // removeTileAtIndex does nothing when the stored GID is 0, so the new GID is written only
        // after the removal.
        removeTileAtIndex(z);
        _tiles[size_t(z)] = gid;
        return;
    }
    _tiles[size_t(z)] = gid;
    const V3F_C4B_T2F_Quad quad = quadForTile(gid, coordinateOf(z));
    _textureAtlas->updateQuad(&quad, index);
}

void TMXLayer::shiftSpriteIndexes(ssize_t from, ssize_t by)
{
    for (Node* child : _children) {
        auto* sprite = static_cast<Sprite*>(child);
        if (sprite->getAtlasIndex() >= from) sprite->setAtlasIndex(sprite->getAtlasIndex() + by);
    }
}

Sprite* TMXLayer::getTileAt(const Vec2& pos)
{
    const ssize_t z = tileIndexAt(pos, "getTileAt");
    // A tile whose GID is not drawn has no quad, so it gets no sprite either.
    if (z < 0 || _tiles[size_t(z)] == 0 || !_tileSet) return nullptr;
    if (Sprite* tile = tileSpriteOfIndex(z)) return tile;
    ssize_t index = 0;
    if (!hasQuad(z, &index)) return nullptr;
    const uint32_t gid = _tiles[size_t(z)];
    Sprite* tile = Sprite::createWithTexture(getTexture(), pointsOf(_tileSet->getRectForGID(gid)));
    setupTileSprite(tile, coordinateOf(z), gid);
    // The sprite writes its quad into this layer's atlas at its atlas index instead of drawing
    // itself.
    tile->setBatchNode(this);
    tile->setAtlasIndex(index);
    // Ordered by its place in the atlas, found by its tile index.
    Node::addChild(tile, int(index), int(z));
    tile->setDirty(true);
    // Writes the sprite's quad into the atlas now, so the tile looks the same before the next
    // visit.
    tile->updateTransform();
    return tile;
}

uint32_t TMXLayer::getTileGIDAt(const Vec2& pos, TMXTileFlags* flags)
{
    // Flags are cleared first, so a failed lookup reports no flip bits.
    if (flags) *flags = TMXTileFlags(0);
    const ssize_t z = tileIndexAt(pos, "getTileGIDAt");
    if (z < 0) return 0;
    const uint32_t tile = _tiles[size_t(z)];
    if (flags) *flags = TMXTileFlags(tile & kTMXFlippedAll);
    return tile & kTMXFlippedMask;
}

void TMXLayer::setTileGID(uint32_t gid, const Vec2& pos) { setTileGID(gid, pos, TMXTileFlags(0)); }

void TMXLayer::setTileGID(uint32_t gid, const Vec2& pos, TMXTileFlags flags)
{
    const ssize_t z = tileIndexAt(pos, "setTileGID");
    if (z < 0) return;
    if (!_tileSet) {
        log("TMXLayer::setTileGID: layer \"%s\" has no tile set", _layerName.c_str());
        return;
    }
    // Any flip bits inside the GID are dropped; only `flags` sets them.
    gid &= kTMXFlippedMask;
    flags = TMXTileFlags(flags & kTMXFlippedAll);
    // A GID above the tile set's range is not refused here, but it is not drawn, because drawsGID
    // rejects it.
    if (gid != 0 && gid < uint32_t(_tileSet->_firstGid)) {
        log("TMXLayer::setTileGID: GID %u lies below the tile set's first, %d", gid, _tileSet->_firstGid);
        return;
    }
    const uint32_t current = _tiles[size_t(z)];
    const uint32_t gidAndFlags = gid | flags;
    if (current == gidAndFlags) return;
    if (gid == 0) {
        removeTileAtIndex(z);
    } else if ((current & kTMXFlippedMask) == 0) {
        insertTile(gidAndFlags, z);
    } else if (Sprite* sprite = tileSpriteOfIndex(z); sprite && drawsGID(gidAndFlags)) {
        const Rect points = pointsOf(_tileSet->getRectForGID(gid));
        sprite->setTextureRect(points, false, points.size);
        setupTileSprite(sprite, coordinateOf(z), gidAndFlags);
        _tiles[size_t(z)] = gidAndFlags;
    } else {
        updateTile(gidAndFlags, z);
    }
}

void TMXLayer::removeTileAt(const Vec2& pos)
{
    const ssize_t z = tileIndexAt(pos, "removeTileAt");
    if (z >= 0) removeTileAtIndex(z);
}

void TMXLayer::removeTileAtIndex(ssize_t z)
{
    // The GID is zeroed before the quad lookup, so an undrawn tile is still cleared.
    if (_tiles[size_t(z)] == 0) return;
    _tiles[size_t(z)] = 0;
    ssize_t index = 0;
    if (!hasQuad(z, &index)) return;
    _atlasIndexArray.erase(_atlasIndexArray.begin() + index);
    // detachTileSprite uses Node::removeChild, so this class's removeChild does not remove the
    // tile a second time.
    if (Sprite* sprite = tileSpriteOfIndex(z)) detachTileSprite(sprite, true);
    _textureAtlas->removeQuadAtIndex(index);
    // Quads after the removed one move one place earlier, and so must their sprites.
    shiftSpriteIndexes(index + 1, -1);
}

void TMXLayer::detachTileSprite(Sprite* sprite, bool cleanup)
{
    // The retain keeps the sprite alive through Node::removeChild, so setBatchNode runs on a live
    // object.
    sprite->retain();
    Node::removeChild(sprite, cleanup);
    sprite->setBatchNode(nullptr);
    sprite->release();
}

void TMXLayer::addChild(Node*, int, int) { log("TMXLayer: children cannot be added; use setTileGID or getTileAt"); }

void TMXLayer::addChild(Node*, int, const std::string&)
{
    log("TMXLayer: children cannot be added; use setTileGID or getTileAt");
}

void TMXLayer::removeChild(Node* child, bool cleanup)
{
    auto* sprite = dynamic_cast<Sprite*>(child);
    // Only this layer's own sprites are removed; anything else is ignored.
    if (!sprite || sprite->getParent() != this) return;
    const ssize_t index = sprite->getAtlasIndex();
    if (index >= 0 && index < ssize_t(_atlasIndexArray.size()) && !_mapReleased) {
        // The tile goes with its sprite.
        const uint32_t z = _atlasIndexArray[size_t(index)];
        if (z < _tiles.size()) _tiles[z] = 0;
        _atlasIndexArray.erase(_atlasIndexArray.begin() + index);
        _textureAtlas->removeQuadAtIndex(index);
    } else if (index >= 0 && index < _textureAtlas->getTotalQuads()) {
        _textureAtlas->removeQuadAtIndex(index);
    }
    detachTileSprite(sprite, cleanup);
    if (index >= 0) shiftSpriteIndexes(index + 1, -1);
}

void TMXLayer::removeAllChildrenWithCleanup(bool cleanup)
{
    while (!_children.empty()) removeChild(_children.back(), cleanup);
}

void TMXLayer::sortAllChildren()
{
    // The atlas keeps the tiles' order whatever the children's order.
    Node::sortAllChildren();
}

void TMXLayer::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible) return;
    // The tile sprites write their quads into the atlas; the layer draws them all.
    for (Node* child : _children) child->updateTransform();
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    Director* director = Director::getInstance();
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);
    draw(renderer, _modelViewTransform, flags);
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void TMXLayer::draw(Renderer* renderer, const Mat4& transform, uint32_t)
{
    Texture2D* texture = getTexture();
    const ssize_t count = _textureAtlas ? _textureAtlas->getTotalQuads() : 0;
    // An empty layer or a missing texture or program sends no command.
    if (!texture || !_glProgram || count <= 0) return;
    _quadCommand.init(_globalZOrder, texture->getName(), _glProgram, _blendFunc, _textureAtlas->getQuads(), count,
                      transform);
    _quadCommand.setGLProgramState(getGLProgramStateWithValues());
    renderer->addCommand(&_quadCommand);
}

std::string TMXLayer::getDescription() const
{
    return "<TMXLayer | tag = " + std::to_string(_tag) +
           ", size = " + std::to_string(i32_from_float(_layerSize.width)) + "," +
           std::to_string(i32_from_float(_layerSize.height)) + ">";
}

} // namespace cocos2d
