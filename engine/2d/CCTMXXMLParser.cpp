/*
 * Reads a TMX map document into TMXMapInfo. tinyxml2 parses the whole text, then walk replays its
 * elements as start, text and end events. isInPlace drops elements that stand where the format
 * does not put them, and the start handlers fill tile sets, layers, object groups and properties.
 * The events are tied together by shared state: the open-element stack, _parentElement (which
 * owner a <property> belongs to), _layerAttribs and _currentString (a layer's encoding and
 * gathered text), and _currentFirstGID, _recordFirstGID and _externalDepth for external tile set
 * files, which a nested parseXML reads while the map's <tileset> is open. Each layer's tile data
 * are decoded when its <data> ends.
 */
#include "2d/CCTMXXMLParser.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include <tinyxml2.h>

#include "2d/CCTMXObjectGroup.h"
#include "2d/CCTMXTileData.h"
#include "base/ccMacros.h"
#include "int_convert.h"
#include "platform/CCFileUtils.h"

namespace cocos2d {

namespace {

// Deeper elements than any map has are left out (the walk recurses once per level).
constexpr int kMaxElementDepth = 32;

// A GID written as decimal text; the flip bits make it larger than an int holds.
uint32_t gidFromText(const Value& value)
{
    // An absent gid attribute is a null Value and reads as 0. Text without leading digits also
    // gives 0 from strtoul.
    if (value.isNull()) return 0;
    const std::string text = value.asString();
    return uint32_t(std::strtoul(text.c_str(), nullptr, 10));
}

// Reads "x,y x,y ..." into {x = , y = } maps, each shifted by the group's offset.
ValueVector pointsFromText(const std::string& text, const Vec2& offset)
{
    ValueVector points;
    std::stringstream all(text);
    std::string pair;
    // Pairs are split on single spaces and each pair on a comma; a pair without a second number
    // gets no "y". Example: "0,0 32,16" with offset (8,4) gives {x=8,y=4} and {x=40,y=20}.
    while (std::getline(all, pair, ' ')) {
        std::stringstream one(pair);
        std::string x, y;
        ValueMap point;
        if (std::getline(one, x, ','))
            point["x"] = Value(i32_from_double(double(std::atoi(x.c_str())) + i32_from_double(offset.x)));
        if (std::getline(one, y, ','))
            point["y"] = Value(i32_from_double(double(std::atoi(y.c_str())) + i32_from_double(offset.y)));
        points.push_back(Value(std::move(point)));
    }
    return points;
}

} // namespace

// ---------------------------------------------------------------- TMXLayerInfo

TMXLayerInfo::TMXLayerInfo() : _visible(true), _opacity(255), _ownTiles(true) {}

TMXLayerInfo::~TMXLayerInfo() = default;

size_t tmxTileCapacity(const Size& size)
{
    const float w = size.width, h = size.height;
    const float most = float(kTMXMaxLayerTiles);
    // The negated comparisons also reject NaN, because every comparison with NaN is false.
    // Fractional, negative or oversized sides give 0 places.
    if (!(w >= 0 && h >= 0 && w <= most && h <= most) || w != std::floor(w) || h != std::floor(h)) return 0;
    // The product is checked in double before the size_t multiplication, so the result never
    // exceeds kTMXMaxLayerTiles.
    if (double(w) * double(h) > double(kTMXMaxLayerTiles)) return 0;
    return held_from_double<size_t>(w) * held_from_double<size_t>(h);
}

// ---------------------------------------------------------------- TMXTilesetInfo

TMXTilesetInfo::TMXTilesetInfo() : _firstGid(0), _spacing(0), _margin(0) {}

TMXTilesetInfo::~TMXTilesetInfo() = default;

int TMXTilesetInfo::tilesPerRow() const
{
    const float step = _tileSize.width + float(_spacing);
    // This rejects a zero, negative or NaN step and tile width, so the division below is never by
    // zero.
    if (!(step > 0) || !(_tileSize.width > 0)) return 0;
    // The first tile starts after one margin, and each later tile needs a tile width plus a
    // spacing. Example: image 102, margin 1, spacing 2 and tile 32 give (102 - 2 + 2) / 34 = 3.
    const float perRow = (_imageSize.width - float(_margin) * 2 + float(_spacing)) / step;
    // The upper bound keeps the conversion within int range.
    return perRow >= 1 && perRow < 1e6f ? i32_from_float(perRow) : 0;
}

Rect TMXTilesetInfo::getRectForGID(uint32_t gid) const
{
    Rect rect;
    rect.size = _tileSize;
    const int perRow = tilesPerRow();
    if (perRow <= 0) return Rect();
    // The index is computed in 64 bits so that subtracting the first GID cannot wrap around.
    // Example: first GID 1, GID 5 and 3 per row give index 4, which is column 1 and row 1, so x =
    // 1 * (32 + 2) + 1 = 35.
    const int64_t index = int64_t(gid & kTMXFlippedMask) - int64_t(_firstGid);
    rect.origin.x = float(index % perRow) * (_tileSize.width + float(_spacing)) + float(_margin);
    rect.origin.y = float(index / perRow) * (_tileSize.height + float(_spacing)) + float(_margin);
    return rect;
}

uint32_t TMXTilesetInfo::getTileCount() const
{
    const int perRow = tilesPerRow();
    const float step = _tileSize.height + float(_spacing);
    if (perRow <= 0 || !(step > 0) || !(_tileSize.height > 0)) return 0;
    const float rows = (_imageSize.height - float(_margin) * 2 + float(_spacing)) / step;
    // Rows are counted the same way as columns, and the count is their product.
    return rows >= 1 && rows < 1e6f ? uint32_t(perRow) * u32_from_double(rows) : 0;
}

// ---------------------------------------------------------------- TMXMapInfo

TMXMapInfo* TMXMapInfo::create(const std::string& tmxFile)
{
    auto* info = new TMXMapInfo();
    if (info->initWithTMXFile(tmxFile)) {
        info->autorelease();
        return info;
    }
    delete info;
    return nullptr;
}

TMXMapInfo* TMXMapInfo::createWithXML(const std::string& tmxString, const std::string& resourcePath)
{
    auto* info = new TMXMapInfo();
    if (info->initWithXML(tmxString, resourcePath)) {
        info->autorelease();
        return info;
    }
    delete info;
    return nullptr;
}

TMXMapInfo::TMXMapInfo()
    : _orientation(TMXOrientationOrtho),
      _parentElement(TMXPropertyNone),
      _parentGID(0),
      _layerAttribs(0),
      _storingCharacters(false),
      _currentFirstGID(-1),
      _recordFirstGID(true),
      _xmlTileIndex(0),
      _layerHasData(false),
      _mapTiles(0),
      _externalDepth(0)
{}

TMXMapInfo::~TMXMapInfo() = default;

void TMXMapInfo::internalInit(const std::string& tmxFileName, const std::string& resourcePath)
{
    // The resolved full path is what pathNextToMap later takes its directory from.
    if (!tmxFileName.empty()) _TMXFileName = FileUtils::getInstance()->fullPathForFilename(tmxFileName);
    if (!resourcePath.empty()) _resources = resourcePath;
    _currentString.clear();
    _storingCharacters = false;
    _layerAttribs = TMXLayerAttribNone;
    _parentElement = TMXPropertyNone;
    // -1 marks that no external tile set has passed a first GID yet.
    _currentFirstGID = -1;
}

bool TMXMapInfo::initWithXML(const std::string& tmxString, const std::string& resourcePath)
{
    internalInit("", resourcePath);
    return parseXMLString(tmxString);
}

bool TMXMapInfo::initWithTMXFile(const std::string& tmxFile)
{
    internalInit(tmxFile, "");
    return parseXMLFile(_TMXFileName);
}

bool TMXMapInfo::parseXMLString(const std::string& xmlString)
{
    if (xmlString.empty()) return false;
    return parseXML(xmlString.data(), xmlString.size(), "the map text");
}

bool TMXMapInfo::parseXMLFile(const std::string& xmlFilename)
{
    Data data = FileUtils::getInstance()->getDataFromFile(xmlFilename);
    if (data.isNull()) {
        log("TMXMapInfo: cannot read \"%s\"", xmlFilename.c_str());
        return false;
    }
    return parseXML(reinterpret_cast<const char*>(data.getBytes()), size_t(data.getSize()), xmlFilename);
}

bool TMXMapInfo::parseXML(const char* text, size_t length, const std::string& what)
{
    tinyxml2::XMLDocument doc;
    // A document that parses but has no root element is refused too.
    if (doc.Parse(text, length) != tinyxml2::XML_SUCCESS || !doc.RootElement()) {
        log("TMXMapInfo: %s is no XML document (%s)", what.c_str(), doc.ErrorStr());
        return false;
    }
    // An external tile set's file is a document of its own, read while the map's <tileset> is open.
    std::vector<std::string> outer;
    // Swapping in an empty stack makes the external file's root <tileset> appear with no parent,
    // which isInPlace accepts only while _externalDepth is above 0. The map's stack is put back
    // afterwards.
    outer.swap(_openElements);
    walk(doc.RootElement(), 0);
    _openElements.swap(outer);
    return true;
}

// Hands the elements to the handlers in document order, as a streaming reader would: the start of
// an element, its text and child elements, its end.
void TMXMapInfo::walk(const tinyxml2::XMLElement* element, int depth)
{
    // The depth limit bounds the recursion; an element this deep is dropped together with
    // everything inside it.
    if (depth >= kMaxElementDepth) {
        log("TMXMapInfo: elements nested deeper than %d levels are left out", kMaxElementDepth);
        return;
    }
    const std::string name = element->Name();
    // A rejected element gets neither a start nor an end event, and its children are never
    // visited.
    if (!isInPlace(name, _openElements.empty() ? std::string() : _openElements.back())) return;
    ValueMap attributes;
    for (const tinyxml2::XMLAttribute* a = element->FirstAttribute(); a; a = a->Next())
        attributes.emplace(a->Name(), Value(a->Value()));
    // The handlers run before the element is pushed, so the top of _openElements is still its
    // parent; startTile relies on this.
    startElement(name, attributes);
    _openElements.push_back(name);
    for (const tinyxml2::XMLNode* child = element->FirstChild(); child; child = child->NextSibling()) {
        if (const tinyxml2::XMLElement* e = child->ToElement()) {
            walk(e, depth + 1);
        } else if (const tinyxml2::XMLText* t = child->ToText()) {
            // Text is gathered only between a base64 or csv <data> start and endData, and pieces
            // split by child nodes are joined.
            if (_storingCharacters && t->Value()) _currentString += t->Value();
        }
    }
    // The element is popped before endElement, so endElement also sees the parent on top.
    _openElements.pop_back();
    endElement(name);
}

bool TMXMapInfo::isInPlace(const std::string& name, const std::string& parent)
{
    // The elements that hold the map's size and its layers' tiles, where the format puts them: one
    // standing elsewhere would overwrite what an earlier one set (a <data> after the last layer
    // its tiles, a <map> inside a layer the map's size).
    const char* belongsIn = nullptr;
    bool inPlace = true;
    if (name == "map") {
        belongsIn = "the document's root, of a map file";
        // Checking _externalDepth refuses a tile set file whose root is a <map>.
        inPlace = parent.empty() && _externalDepth == 0;
    } else if (name == "layer" || name == "objectgroup" || name == "group") {
        // The editor gathers layers into (nested) groups; the map reads them as if ungrouped.
        belongsIn = "a <map> or a <group>";
        inPlace = parent == "map" || parent == "group";
    } else if (name == "tileset") {
        belongsIn = "a <map>, or a tile set file's root";
        inPlace = parent == "map" || (parent.empty() && _externalDepth > 0);
    } else if (name == "data") {
        belongsIn = "a <layer>, once";
        // startData sets _layerHasData and startLayer clears it, which allows one <data> per
        // layer.
        inPlace = parent == "layer" && !_layerHasData;
    } else if (name == "tile") {
        belongsIn = "a <tileset> or a layer's <data>";
        // A <tile> inside <data> is accepted only for XML encoding, that is, when <data> had no
        // encoding attribute.
        inPlace = parent == "tileset" || (parent == "data" && _layerAttribs == TMXLayerAttribNone);
    }
    if (!inPlace) {
        const std::string where = parent.empty() ? std::string("at a document's root") : "inside <" + parent + ">";
        log("TMXMapInfo: a <%s> %s is left out (it belongs in %s)", name.c_str(), where.c_str(), belongsIn);
    }
    return inPlace;
}

void TMXMapInfo::startElement(const std::string& name, ValueMap& attributes)
{
    if (name == "map")
        startMap(attributes);
    else if (name == "tileset")
        startTileset(attributes);
    else if (name == "tile")
        startTile(attributes);
    else if (name == "layer")
        startLayer(attributes);
    else if (name == "objectgroup")
        startObjectGroup(attributes);
    else if (name == "image")
        startImage(attributes);
    else if (name == "data")
        startData(attributes);
    else if (name == "object")
        startObject(attributes);
    else if (name == "property")
        startProperty(attributes);
    else if (name == "polygon")
        startPoints(attributes, "points");
    else if (name == "polyline")
        startPoints(attributes, "polylinePoints");
    else if (name == "tileoffset") {
        if (_tilesets.empty()) return;
        // The offset applies to the most recent tile set.
        _tilesets.back()->_tileOffset = Vec2(attributes["x"].asFloat(), attributes["y"].asFloat());
    }
}

void TMXMapInfo::endElement(const std::string& name)
{
    if (name == "data") {
        endData();
    } else if (name == "map" || name == "layer" || name == "objectgroup" || name == "object") {
        // After one of these ends, a <property> is only taken again once a new map, layer, group,
        // object or tile has started.
        _parentElement = TMXPropertyNone;
    } else if (name == "tileset") {
        // This restores normal first-GID reading after an external file's <tileset> has used the
        // GID passed in from the map.
        _recordFirstGID = true;
    }
}

void TMXMapInfo::startMap(ValueMap& attributes)
{
    const std::string version = attributes["version"].asString();
    // Other versions are only logged and are read anyway. An unknown orientation likewise keeps
    // the previous value.
    if (version != "1.0") log("TMXMapInfo: unsupported TMX version \"%s\"", version.c_str());
    const std::string orientation = attributes["orientation"].asString();
    if (orientation == "orthogonal")
        _orientation = TMXOrientationOrtho;
    else if (orientation == "isometric")
        _orientation = TMXOrientationIso;
    else if (orientation == "hexagonal")
        _orientation = TMXOrientationHex;
    else
        log("TMXMapInfo: unsupported orientation \"%s\"", orientation.c_str());
    // The map size is counted in tiles and the tile size in pixels; startObject multiplies them to
    // get the map's height in pixels.
    _mapSize = Size(attributes["width"].asFloat(), attributes["height"].asFloat());
    _tileSize = Size(attributes["tilewidth"].asFloat(), attributes["tileheight"].asFloat());
    _parentElement = TMXPropertyMap;
}

std::string TMXMapInfo::pathNextToMap(const std::string& name, bool slashAfterEmptyResources) const
{
    // Example: for "/maps/town.tmx", "tiles.png" becomes "/maps/tiles.png". Without a slash, the
    // name is resolved against _resources, or is kept bare when _resources is empty and no slash
    // is asked for.
    const size_t slash = _TMXFileName.find_last_of('/');
    if (slash != std::string::npos) return _TMXFileName.substr(0, slash + 1) + name;
    if (_resources.empty() && !slashAfterEmptyResources) return name;
    return _resources + "/" + name;
}

void TMXMapInfo::startTileset(ValueMap& attributes)
{
    const std::string source = attributes["source"].asString();
    if (!source.empty()) {
        // An external tile set: its <tileset> takes the first GID named here.
        if (_externalDepth > 0) {
            log("TMXMapInfo: the external tile set \"%s\" names another one; left out", source.c_str());
            return;
        }
        // A negative firstgid is clamped to 0.
        _currentFirstGID = std::max(0, attributes["firstgid"].asInt());
        _recordFirstGID = false;
        ++_externalDepth;
        // The file's own <tileset> start comes back into this function with _recordFirstGID false,
        // so it takes _currentFirstGID.
        parseXMLFile(FileUtils::getInstance()->fullPathForFilename(pathNextToMap(source, true)));
        --_externalDepth;
        _recordFirstGID = true;
        return;
    }
    auto* tileset = new TMXTilesetInfo();
    tileset->_name = attributes["name"].asString();
    if (_recordFirstGID) {
        tileset->_firstGid = std::max(0, attributes["firstgid"].asInt());
    } else {
        tileset->_firstGid = std::max(0, _currentFirstGID);
        // The passed GID is used once; any further <tileset> in the same file gets 0.
        _currentFirstGID = 0;
    }
    tileset->_spacing = attributes["spacing"].asInt();
    tileset->_margin = attributes["margin"].asInt();
    tileset->_tileSize = Size(attributes["tilewidth"].asFloat(), attributes["tileheight"].asFloat());
    _tilesets.pushBack(tileset);
    // release balances new; _tilesets keeps the tile set alive.
    tileset->release();
}

void TMXMapInfo::startTile(ValueMap& attributes)
{
    // Because the element is not yet pushed, back() is this <tile>'s parent.
    if (!_openElements.empty() && _openElements.back() == "data") {
        // A tile of a layer's XML data, in order.
        if (_layers.empty()) return;
        TMXLayerInfo* layer = _layers.back();
        // Tiles beyond the layer's places are dropped; _xmlTileIndex restarts at each <data>.
        if (_xmlTileIndex < layer->_tiles.size()) layer->_tiles[_xmlTileIndex++] = gidFromText(attributes["gid"]);
        return;
    }
    if (_tilesets.empty()) {
        log("TMXMapInfo: a <tile> outside any tile set is left out");
        return;
    }
    // A tile of a tile set: its properties follow.
    _parentGID = i32_from_double(double(_tilesets.back()->_firstGid) + attributes["id"].asInt());
    // An empty map is stored for the GID, replacing any earlier entry; the <property> elements
    // that follow fill it.
    _tileProperties[_parentGID] = Value(ValueMap());
    _parentElement = TMXPropertyTile;
}

void TMXMapInfo::startLayer(ValueMap& attributes)
{
    auto* layer = new TMXLayerInfo();
    layer->_name = attributes["name"].asString();
    layer->_layerSize = Size(attributes["width"].asFloat(), attributes["height"].asFloat());
    // Only the exact text "0" hides a layer.
    layer->_visible = attributes["visible"].asString() != "0";
    const Value& opacity = attributes["opacity"];
    // The opacity is clamped to 0..1 before scaling, so 1.5 acts as 1 and gives 255.
    layer->_opacity = opacity.isNull()
                          ? 255
                          : held_from_double<unsigned char>(255.0f * std::min(1.0f, std::max(0.0f, opacity.asFloat())));
    layer->_offset = Vec2(attributes["x"].asFloat(), attributes["y"].asFloat());
    size_t capacity = layer->tileCapacity();
    // A layer with zero area is empty by design and gets no log. A non-zero area giving no
    // capacity means the size was not a whole number or was too large.
    if (capacity == 0 && layer->_layerSize.width * layer->_layerSize.height != 0) {
        log("TMXMapInfo: the layer \"%s\" of %g x %g tiles is left empty (at most %zu tiles, whole numbers)",
            layer->_name.c_str(), double(layer->_layerSize.width), double(layer->_layerSize.height), kTMXMaxLayerTiles);
    } else if (capacity > kTMXMaxMapTiles - _mapTiles) {
        log("TMXMapInfo: the layer \"%s\" of %zu tiles is left empty (the map's layers hold at most %zu tiles, "
            "%zu are taken)",
            layer->_name.c_str(), capacity, kTMXMaxMapTiles, _mapTiles);
        capacity = 0;
    }
    _mapTiles += capacity;
    // The tile count is fixed here, and every decoder writes into exactly these places.
    layer->_tiles.assign(capacity, 0);
    _layers.pushBack(layer);
    layer->release();
    _parentElement = TMXPropertyLayer;
    _layerHasData = false;
}

void TMXMapInfo::startObjectGroup(ValueMap& attributes)
{
    auto* group = new TMXObjectGroup();
    group->setGroupName(attributes["name"].asString());
    group->setPositionOffset(
        Vec2(attributes["x"].asFloat() * _tileSize.width, attributes["y"].asFloat() * _tileSize.height));
    _objectGroups.pushBack(group);
    group->release();
    _parentElement = TMXPropertyObjectGroup;
}

void TMXMapInfo::startImage(ValueMap& attributes)
{
    if (_tilesets.empty()) {
        log("TMXMapInfo: an <image> outside any tile set is left out");
        return;
    }
    // false keeps a bare image name when the map path has no directory and no resource path is
    // set.
    _tilesets.back()->_sourceImage = pathNextToMap(attributes["source"].asString(), false);
}

void TMXMapInfo::startData(ValueMap& attributes)
{
    const std::string encoding = attributes["encoding"].asString();
    const std::string compression = attributes["compression"].asString();
    _xmlTileIndex = 0;
    _currentString.clear();
    _layerHasData = true;
    // Each layer's own encoding (not those of the layers before it).
    _layerAttribs = 0;
    if (encoding.empty()) {
        _layerAttribs = TMXLayerAttribNone;
    } else if (encoding == "base64") {
        _layerAttribs = TMXLayerAttribBase64;
        _storingCharacters = true;
        if (compression == "gzip")
            _layerAttribs |= TMXLayerAttribGzip;
        else if (compression == "zlib")
            _layerAttribs |= TMXLayerAttribZlib;
        else if (!compression.empty())
            log("TMXMapInfo: unsupported compression \"%s\"", compression.c_str());
    } else if (encoding == "csv") {
        _layerAttribs = TMXLayerAttribCSV;
        _storingCharacters = true;
    } else {
        // Text storing stays off, so endData returns early and the layer's tiles stay 0.
        log("TMXMapInfo: unsupported layer encoding \"%s\"; the layer stays empty", encoding.c_str());
    }
}

void TMXMapInfo::endData()
{
    // XML-encoded tiles were already written one by one in startTile, so only text encodings are
    // decoded here.
    const bool text = (_layerAttribs & (TMXLayerAttribBase64 | TMXLayerAttribCSV)) != 0;
    _storingCharacters = false;
    if (!text || _layers.empty()) return;
    TMXLayerInfo* layer = _layers.back();
    // A layer left empty (too large) has no places for tiles.
    const size_t places = layer->_tiles.size();
    std::string problem;
    if (_layerAttribs & TMXLayerAttribCSV) {
        problem = decodeCsvTileData(_currentString, places, &layer->_tiles);
    } else {
        const bool compressed = (_layerAttribs & (TMXLayerAttribGzip | TMXLayerAttribZlib)) != 0;
        problem = decodeTileData(_currentString, compressed, places, &layer->_tiles);
    }
    // Layers with no places were already logged in startLayer, so their decode result is not
    // logged again.
    if (!problem.empty() && places > 0) log("TMXMapInfo: layer \"%s\": %s", layer->_name.c_str(), problem.c_str());
    _currentString.clear();
}

ValueMap* TMXMapInfo::lastObject()
{
    if (_objectGroups.empty()) return nullptr;
    ValueVector& objects = _objectGroups.back()->getObjects();
    // The pointer points into the group's vector, which grows with each object, so callers fetch
    // it afresh each time instead of keeping it.
    if (objects.empty() || objects.back().getType() != Value::Type::MAP) return nullptr;
    return &objects.back().asValueMap();
}

void TMXMapInfo::startObject(ValueMap& attributes)
{
    if (_objectGroups.empty()) {
        log("TMXMapInfo: an <object> outside any object group is left out");
        return;
    }
    TMXObjectGroup* group = _objectGroups.back();
    ValueMap object;
    // Copied as written (text, or nothing when absent)...
    for (const char* key : {"name", "type", "width", "height", "gid"}) object[key] = attributes[key];
    // ... but the position, which is shifted by the group's offset and turned upside down: the
    // map's y grows downwards from its top, the engine's upwards from its bottom.
    const int x = i32_from_double(double(attributes["x"].asInt()) + i32_from_double(group->getPositionOffset().x));
    // Both coordinates are shifted by the group's offset before y is flipped.
    const int y = i32_from_double(double(attributes["y"].asInt()) + i32_from_double(group->getPositionOffset().y));
    object["x"] = Value(x);
    // Example: a map 10 tiles high with 32-pixel tiles is 320 pixels tall, so an object at y 64
    // with height 32 gets y = 320 - 64 - 32 = 224.
    object["y"] = Value(i32_from_double(double(i32_from_double(double(_mapSize.height) * _tileSize.height)) - y -
                                        attributes["height"].asInt()));
    // Once pushed, the object is the one that lastObject finds for the polygon, polyline and
    // property elements that follow.
    group->getObjects().push_back(Value(std::move(object)));
    _parentElement = TMXPropertyObject;
}

void TMXMapInfo::startPoints(ValueMap& attributes, const char* key)
{
    ValueMap* object = lastObject();
    // Polygons and polylines both read their "points" attribute and differ only in the key they
    // fill.
    const std::string text = attributes["points"].asString();
    if (!object || text.empty()) return;
    (*object)[key] = Value(pointsFromText(text, _objectGroups.back()->getPositionOffset()));
}

void TMXMapInfo::startProperty(ValueMap& attributes)
{
    const std::string name = attributes["name"].asString();
    const Value& value = attributes["value"];
    // emplace keeps the first value of a repeated name for the map, layers and groups, while
    // objects and tiles keep the last one.
    switch (_parentElement) {
    case TMXPropertyMap:
        _properties.emplace(name, value);
        break;
    case TMXPropertyLayer:
        if (!_layers.empty()) _layers.back()->getProperties().emplace(name, value);
        break;
    case TMXPropertyObjectGroup:
        if (!_objectGroups.empty()) _objectGroups.back()->getProperties().emplace(name, value);
        break;
    case TMXPropertyObject:
        if (ValueMap* object = lastObject()) (*object)[name] = value;
        break;
    case TMXPropertyTile: {
        auto it = _tileProperties.find(_parentGID);
        // The entry that startTile created is checked to still be a map before it is written into.
        if (it != _tileProperties.end() && it->second.getType() == Value::Type::MAP)
            it->second.asValueMap()[name] = value;
        break;
    }
    default:
        log("TMXMapInfo: a property outside a map, layer, object group, object or tile is left out: \"%s\"",
            name.c_str());
    }
}

} // namespace cocos2d
