#pragma once
#include <string>
#include <vector>

#include "2d/CCAtlasNode.h"
#include "base/ccTypes.h"

namespace cocos2d {

// A tile map drawn from a map image (usually TGA): each pixel is a tile, whose red value picks the
// item of the tile image (0: no tile). Tile (x, y) counts columns from the left and rows from the
// map's bottom and lies at (x * itemWidth, y * itemHeight).
class TileMapAtlas : public AtlasNode {
public:
    // Null when either image cannot be read.
    static TileMapAtlas* create(const std::string& tile, const std::string& mapFile, int tileWidth, int tileHeight);

    TileMapAtlas();
    virtual ~TileMapAtlas();

    bool initWithTileFile(const std::string& tile, const std::string& mapFile, int tileWidth, int tileHeight);

    // The map pixel at a tile position ({0, 0, 0} outside the map or after releaseMap, logged).
    Color3B getTileAt(const Vec2& position) const;
    // Changes a tile that exists (red not 0) to another that does; anything else is logged and
    // changes nothing.
    void setTile(const Color3B& tile, const Vec2& position);
    // Drops the map pixels: the tiles stay drawn but can no longer be read or changed.
    void releaseMap();

    virtual void updateAtlasValues() override;

    int getItemsToRender() const { return _itemsToRender; }

protected:
    bool loadMap(const std::string& mapFile);
    // Writes the quad `index` for the tile `value` at position (x, y).
    void updateAtlasValueAt(int x, int y, const Color3B& value, ssize_t index);
    // The index of a position in the map, or -1 outside it (logged for `what`).
    ssize_t mapIndexAt(const Vec2& position, const char* what) const;

    // The map's pixels, rows from the bottom.
    std::vector<Color3B> _map;
    int _mapWidth;
    int _mapHeight;
    int _itemsToRender;
    // The quad of each map position that has a tile (-1: none).
    std::vector<int> _quadOfPosition;
};

} // namespace cocos2d
