#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/CCRef.h"
#include "base/CCValue.h"
#include "2d/CCTMXObjectGroup.h"
#include "base/CCVector.h"
#include "math/CCGeometry.h"

namespace tinyxml2 {
class XMLElement;
}

namespace cocos2d {

// How the tiles of a map lie.
enum {
    TMXOrientationOrtho,
    TMXOrientationHex,
    TMXOrientationIso,
};

// How a layer's tile data is written (bits of TMXMapInfo::getLayerAttribs).
enum {
    TMXLayerAttribNone = 1 << 0,
    TMXLayerAttribBase64 = 1 << 1,
    TMXLayerAttribGzip = 1 << 2,
    TMXLayerAttribZlib = 1 << 3,
    TMXLayerAttribCSV = 1 << 4,
};

// Which element the next <property> belongs to (TMXMapInfo::getParentElement).
enum {
    TMXPropertyNone,
    TMXPropertyMap,
    TMXPropertyLayer,
    TMXPropertyObjectGroup,
    TMXPropertyObject,
    TMXPropertyTile,
};

// The top bits of a tile's GID say how the tile is flipped; the rest is the GID proper. Scripts
// read the three flags as cc.TMX_TILE_HORIZONTAL_FLAG, cc.TMX_TILE_VERTICAL_FLAG and
// cc.TMX_TILE_DIAGONAL_FLAG.
enum TMXTileFlags : uint32_t {
    kTMXTileHorizontalFlag = 0x80000000u,
    kTMXTileVerticalFlag = 0x40000000u,
    kTMXTileDiagonalFlag = 0x20000000u,
    kTMXFlippedAll = kTMXTileHorizontalFlag | kTMXTileVerticalFlag | kTMXTileDiagonalFlag,
    kTMXFlippedMask = ~uint32_t(kTMXFlippedAll),
};

// The most tiles one layer may hold (a 2048 x 2048 layer); a layer declared larger keeps its size
// but gets no tiles, so that a hostile size cannot take the memory.
constexpr size_t kTMXMaxLayerTiles = size_t(1) << 22;

// The most tile places all the layers of one map may hold together: the area of one full layer.
// Every drawn tile costs about 200 bytes (its quad in the layer's atlas, its GID and atlas index,
// and its vertices again in the renderer's batch), so this area drawn in full already takes some
// 800 MB, as much as a phone-sized client can spare; a map may spread it over as many layers as
// it likes. A layer that would pass it keeps its size but gets no tiles, as an oversized one.
constexpr size_t kTMXMaxMapTiles = kTMXMaxLayerTiles;

// How many GIDs a layer of `size` tiles holds: 0 for a size that is not a whole, non-negative
// number of tiles or that exceeds kTMXMaxLayerTiles.
size_t tmxTileCapacity(const Size& size);

// One <layer>: its name, size in tiles, GIDs (row by row from the top, with their flip bits),
// visibility, opacity, offset in tiles and properties.
class TMXLayerInfo : public Ref {
public:
    TMXLayerInfo();
    virtual ~TMXLayerInfo();

    void setProperties(ValueMap properties) { _properties = std::move(properties); }
    ValueMap& getProperties() { return _properties; }

    size_t tileCapacity() const { return tmxTileCapacity(_layerSize); }

    ValueMap _properties;
    std::string _name;
    Size _layerSize;
    // Empty (a layer too large of itself or for what its map holds), or tileCapacity() GIDs.
    std::vector<uint32_t> _tiles;
    bool _visible;
    unsigned char _opacity;
    bool _ownTiles;
    Vec2 _offset;
};

// One tile set: the image cut into tiles of _tileSize pixels, _margin pixels from its edges and
// _spacing pixels apart; its first tile has the GID _firstGid. _tileOffset (pixels) shifts every
// tile drawn from it.
class TMXTilesetInfo : public Ref {
public:
    TMXTilesetInfo();
    virtual ~TMXTilesetInfo();

    // The pixel rectangle of a GID's tile in the image (the flip bits are ignored). A tile set
    // whose tiles do not fit in a row of its image gives an empty rectangle.
    Rect getRectForGID(uint32_t gid) const;
    // How many tiles the image holds (0 before _imageSize is known or when none fits).
    uint32_t getTileCount() const;

    std::string _name;
    int _firstGid;
    Size _tileSize;
    int _spacing;
    int _margin;
    Vec2 _tileOffset;
    std::string _sourceImage;
    Size _imageSize;

private:
    int tilesPerRow() const;
};

// A TMX map read from a file or a string: orientation, sizes, tile sets, layers, object groups,
// properties of the map and of tiles by GID. Bad input is logged and left out: an unreadable file
// or text that is no XML fails; a damaged layer keeps what could be read.
class TMXMapInfo : public Ref {
public:
    static TMXMapInfo* create(const std::string& tmxFile);
    static TMXMapInfo* createWithXML(const std::string& tmxString, const std::string& resourcePath);

    TMXMapInfo();
    virtual ~TMXMapInfo();

    bool initWithTMXFile(const std::string& tmxFile);
    bool initWithXML(const std::string& tmxString, const std::string& resourcePath);
    // Read the XML into this map (a map file, or an external tile set while reading one).
    bool parseXMLFile(const std::string& xmlFilename);
    bool parseXMLString(const std::string& xmlString);

    ValueMapIntKey& getTileProperties() { return _tileProperties; }
    void setTileProperties(const ValueMapIntKey& tileProperties) { _tileProperties = tileProperties; }

    int getOrientation() const { return _orientation; }
    void setOrientation(int orientation) { _orientation = orientation; }
    const Size& getMapSize() const { return _mapSize; }
    void setMapSize(const Size& mapSize) { _mapSize = mapSize; }
    const Size& getTileSize() const { return _tileSize; }
    void setTileSize(const Size& tileSize) { _tileSize = tileSize; }

    const Vector<TMXLayerInfo*>& getLayers() const { return _layers; }
    Vector<TMXLayerInfo*>& getLayers() { return _layers; }
    void setLayers(const Vector<TMXLayerInfo*>& layers) { _layers = layers; }
    const Vector<TMXTilesetInfo*>& getTilesets() const { return _tilesets; }
    Vector<TMXTilesetInfo*>& getTilesets() { return _tilesets; }
    void setTilesets(const Vector<TMXTilesetInfo*>& tilesets) { _tilesets = tilesets; }
    const Vector<TMXObjectGroup*>& getObjectGroups() const { return _objectGroups; }
    Vector<TMXObjectGroup*>& getObjectGroups() { return _objectGroups; }
    void setObjectGroups(const Vector<TMXObjectGroup*>& groups) { _objectGroups = groups; }

    int getParentElement() const { return _parentElement; }
    void setParentElement(int element) { _parentElement = element; }
    int getParentGID() const { return _parentGID; }
    void setParentGID(int gid) { _parentGID = gid; }
    int getLayerAttribs() const { return _layerAttribs; }
    void setLayerAttribs(int attribs) { _layerAttribs = attribs; }
    bool isStoringCharacters() const { return _storingCharacters; }
    void setStoringCharacters(bool storing) { _storingCharacters = storing; }
    const ValueMap& getProperties() const { return _properties; }
    ValueMap& getProperties() { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }
    const std::string& getCurrentString() const { return _currentString; }
    void setCurrentString(const std::string& text) { _currentString = text; }
    const std::string& getTMXFileName() const { return _TMXFileName; }
    void setTMXFileName(const std::string& fileName) { _TMXFileName = fileName; }

protected:
    void internalInit(const std::string& tmxFileName, const std::string& resourcePath);
    bool parseXML(const char* text, size_t length, const std::string& what);
    void walk(const tinyxml2::XMLElement* element, int depth);
    // Whether an element may stand where it is (inside `parent`, "" for the document's root);
    // a misplaced one is logged, and left out with all it holds.
    bool isInPlace(const std::string& name, const std::string& parent);
    void startElement(const std::string& name, ValueMap& attributes);
    void endElement(const std::string& name);

    void startMap(ValueMap& attributes);
    void startTileset(ValueMap& attributes);
    void startTile(ValueMap& attributes);
    void startLayer(ValueMap& attributes);
    void startObjectGroup(ValueMap& attributes);
    void startImage(ValueMap& attributes);
    void startData(ValueMap& attributes);
    void startObject(ValueMap& attributes);
    void startProperty(ValueMap& attributes);
    void startPoints(ValueMap& attributes, const char* key);
    void endData();
    // A path named in the map, relative to the map file's folder (or the resource path).
    std::string pathNextToMap(const std::string& name, bool slashAfterEmptyResources) const;
    // The object the last <object> made, or null.
    ValueMap* lastObject();

    int _orientation;
    Size _mapSize;
    Size _tileSize;
    Vector<TMXLayerInfo*> _layers;
    Vector<TMXTilesetInfo*> _tilesets;
    Vector<TMXObjectGroup*> _objectGroups;
    int _parentElement;
    int _parentGID;
    int _layerAttribs;
    bool _storingCharacters;
    ValueMap _properties;
    std::string _TMXFileName;
    std::string _resources;
    std::string _currentString;
    ValueMapIntKey _tileProperties;
    int _currentFirstGID;
    bool _recordFirstGID;
    // Where the next <tile> of a layer's XML data goes.
    size_t _xmlTileIndex;
    // The elements open around the one being read, outermost first (of the document being read:
    // an external tile set's file starts afresh).
    std::vector<std::string> _openElements;
    // Whether the newest layer has had its <data>: a layer has one.
    bool _layerHasData;
    // Tile places taken by the layers read so far (at most kTMXMaxMapTiles).
    size_t _mapTiles;
    // External tile sets are read one level deep only (one cannot name another, or itself).
    int _externalDepth;
};

} // namespace cocos2d
