#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "2d/CCSpriteBatchNode.h"
#include "2d/CCTMXXMLParser.h"
#include "base/CCValue.h"
#include "renderer/CCQuadCommand.h"

namespace cocos2d {

class Sprite;

// One layer of a tile map: its tiles are quads of one texture (the layer's tile set), kept in the
// atlas in the order of their tile index (row by row from the map's top) and drawn in one command
// in that order, so a tile lower on the screen covers the one above it. Tile coordinates count
// columns from the left and rows from the top.
//
// getTileAt() hands out a sprite for a tile: a child of the layer whose quad is the tile's own in
// the atlas, so moving, tinting, scaling or running actions on it changes the tile where it is
// drawn. Removing the sprite removes the tile. Coordinates outside the layer, a released map or
// a GID below the tile set's first are logged and change nothing.
class TMXLayer : public SpriteBatchNode {
public:
    static TMXLayer* create(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);

    TMXLayer();
    virtual ~TMXLayer();

    // A null tile set makes a layer without tiles (every GID of it is 0).
    bool initWithTilesetInfo(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);

    // Drops the GIDs and their atlas bookkeeping: the tiles stay drawn, but can no longer be read
    // or changed.
    void releaseMap();

    // Null where there is no tile.
    Sprite* getTileAt(const Vec2& tileCoordinate);
    // The tile's GID without its flip bits (0: no tile), and the flip bits in *flags.
    uint32_t getTileGIDAt(const Vec2& tileCoordinate, TMXTileFlags* flags = nullptr);
    // A GID of 0 removes the tile; otherwise the tile is added or changed, with the given flags.
    void setTileGID(uint32_t gid, const Vec2& tileCoordinate);
    void setTileGID(uint32_t gid, const Vec2& tileCoordinate, TMXTileFlags flags);
    void removeTileAt(const Vec2& tileCoordinate);
    // The bottom-left corner of the tile, in the layer's space.
    Vec2 getPositionAt(const Vec2& tileCoordinate);

    // Null when the layer has no such property.
    Value getProperty(const std::string& propertyName) const;
    // Builds the atlas from the GIDs (again from the start when called again).
    void setupTiles();

    const std::string& getLayerName() const { return _layerName; }
    void setLayerName(const std::string& layerName) { _layerName = layerName; }
    const Size& getLayerSize() const { return _layerSize; }
    void setLayerSize(const Size& size) { _layerSize = size; }
    const Size& getMapTileSize() const { return _mapTileSize; }
    void setMapTileSize(const Size& size) { _mapTileSize = size; }
    // The GIDs, row by row (empty after releaseMap).
    const std::vector<uint32_t>& getTiles() const { return _tiles; }
    // Copies as many GIDs as the layer holds (the rest become 0); call setupTiles() to draw them.
    void setTiles(const std::vector<uint32_t>& tiles);
    TMXTilesetInfo* getTileSet() const { return _tileSet; }
    void setTileSet(TMXTilesetInfo* info);
    int getLayerOrientation() const { return _layerOrientation; }
    void setLayerOrientation(int orientation) { _layerOrientation = orientation; }
    const ValueMap& getProperties() const { return _properties; }
    ValueMap& getProperties() { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }

    // Only the layer makes its children (getTileAt): adding one is logged and refused.
    using Node::addChild;
    virtual void addChild(Node* child, int zOrder, int tag) override;
    virtual void addChild(Node* child, int zOrder, const std::string& name) override;
    // A tile sprite removed takes its tile with it.
    virtual void removeChild(Node* child, bool cleanup) override;
    virtual void removeAllChildrenWithCleanup(bool cleanup) override;
    virtual void sortAllChildren() override;
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    virtual std::string getDescription() const override;

protected:
    Vec2 positionAt(const Vec2& tileCoordinate) const;
    // The tile index of a coordinate inside the layer with its GIDs, else -1 (logged for `what`).
    ssize_t tileIndexAt(const Vec2& tileCoordinate, const char* what) const;
    // The bottom-left corner of a tile's box: its place shifted by the tile set's tile offset.
    Vec2 tileOrigin(const Vec2& tileCoordinate) const;
    // The quad of a tile (with flip bits) at a coordinate, in the layer's space.
    V3F_C4B_T2F_Quad quadForTile(uint32_t gid, const Vec2& tileCoordinate) const;
    // Whether the tile set draws this GID; logs once per layer when it does not.
    bool drawsGID(uint32_t gid);
    // The whole-tile coordinate of tile index z.
    Vec2 coordinateOf(ssize_t z) const;
    // Where the tile of index z has its quad, or where it would go.
    ssize_t atlasIndexForZ(ssize_t z) const;
    // Whether tile z has a quad, and at which *atlasIndex (else where it would go).
    bool hasQuad(ssize_t z, ssize_t* atlasIndex) const;
    // Grows the atlas when it has no room for one more quad.
    void reserveQuad();
    // Tile z of the GIDs (with flip bits): a quad added last, inserted in order, or rewritten.
    void appendTile(uint32_t gid, ssize_t z);
    void insertTile(uint32_t gid, ssize_t z);
    void updateTile(uint32_t gid, ssize_t z);
    void removeTileAtIndex(ssize_t z);
    // Takes a tile sprite out of the layer (its quad is the caller's to remove).
    void detachTileSprite(Sprite* sprite, bool cleanup);
    // Shifts the atlas index of every tile sprite at or after `from` by `by`.
    void shiftSpriteIndexes(ssize_t from, ssize_t by);
    void setupTileSprite(Sprite* sprite, const Vec2& tileCoordinate, uint32_t gid) const;
    void parseInternalProperties();
    float vertexZForPos(const Vec2& tileCoordinate) const;
    Vec2 calculateLayerOffset(const Vec2& offset) const;
    Sprite* tileSpriteOfIndex(ssize_t z) const;
    Rect pointsOf(const Rect& pixels) const;

    std::string _layerName;
    Size _layerSize;
    Size _mapTileSize;
    std::vector<uint32_t> _tiles;
    // The tile index of each quad of the atlas, ascending.
    std::vector<uint32_t> _atlasIndexArray;
    TMXTilesetInfo* _tileSet;
    int _layerOrientation;
    ValueMap _properties;
    unsigned char _opacity;
    bool _useAutomaticVertexZ;
    int _vertexZvalue;
    float _contentScaleFactor;
    bool _mapReleased;
    bool _loggedOutsideTileSet;
    QuadCommand _quadCommand;
};

} // namespace cocos2d
