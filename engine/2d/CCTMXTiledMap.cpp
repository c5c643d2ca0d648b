/*
 * Builds a TMXTiledMap node from a TMXMapInfo parsed from a file or from text. Each visible layer
 * becomes a TMXLayer child that draws from one chosen tile set. The map keeps copies of the object
 * groups, the map properties and the per-GID tile properties, and looks them up by name or GID.
 */
#include "2d/CCTMXTiledMap.h"

#include <algorithm>

#include "2d/CCTMXLayer.h"
#include "base/ccMacros.h"

namespace cocos2d {

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile)
{
    auto* map = new TMXTiledMap();
    // On success the map is handed to the autorelease pool, and on failure it is deleted here, so
    // callers never own a failed map.
    if (map->initWithTMXFile(tmxFile)) {
        map->autorelease();
        return map;
    }
    delete map;
    return nullptr;
}

TMXTiledMap* TMXTiledMap::createWithXML(const std::string& tmxString, const std::string& resourcePath)
{
    auto* map = new TMXTiledMap();
    if (map->initWithXML(tmxString, resourcePath)) {
        map->autorelease();
        return map;
    }
    delete map;
    return nullptr;
}

TMXTiledMap::TMXTiledMap() : _mapOrientation(TMXOrientationOrtho) {}

TMXTiledMap::~TMXTiledMap() = default;

bool TMXTiledMap::initWithTMXFile(const std::string& tmxFile)
{
    if (tmxFile.empty()) {
        log("TMXTiledMap: no file name");
        return false;
    }
    // The quoted file name is used only to name the source in the log.
    return initWithMapInfo(TMXMapInfo::create(tmxFile), "\"" + tmxFile + "\"");
}

bool TMXTiledMap::initWithXML(const std::string& tmxString, const std::string& resourcePath)
{
    return initWithMapInfo(TMXMapInfo::createWithXML(tmxString, resourcePath), "the map text");
}

bool TMXTiledMap::initWithMapInfo(TMXMapInfo* mapInfo, const std::string& what)
{
    // The size starts at zero and only grows in buildWithMapInfo. A failed init therefore leaves
    // it at zero.
    setContentSize(Size::ZERO);
    if (!mapInfo) return false;
    // A map without tile sets is still built; its layers then find no tile set in tilesetForLayer.
    if (mapInfo->getTilesets().empty()) log("TMXTiledMap: %s has no tile set", what.c_str());
    buildWithMapInfo(mapInfo);
    return true;
}

TMXTilesetInfo* TMXTiledMap::tilesetForLayer(TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo)
{
    uint32_t highest = 0;
    // The flip bits are masked off so a flipped tile's GID is compared by its tile number alone.
    for (uint32_t gid : layerInfo->_tiles) highest = std::max(highest, gid & kTMXFlippedMask);
    if (highest != 0) {
        const auto& tilesets = mapInfo->getTilesets();
        // The scan runs from the last tile set and takes the first whose first GID is at or below
        // the highest GID. Example: first GIDs 1 and 65 with a highest GID of 70 choose the second
        // tile set.
        for (auto it = tilesets.rbegin(); it != tilesets.rend(); ++it) {
            if (highest >= uint32_t((*it)->_firstGid)) return *it;
        }
    }
    // This is also reached when every GID is 0, that is, when the layer is empty.
    log("TMXTiledMap: layer \"%s\" has no tiles of any tile set", layerInfo->_name.c_str());
    return nullptr;
}

TMXLayer* TMXTiledMap::parseLayer(TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo)
{
    TMXTilesetInfo* tileset = tilesetForLayer(layerInfo, mapInfo);
    TMXLayer* layer = TMXLayer::create(tileset, layerInfo, mapInfo);
    if (layer) layer->setupTiles();
    return layer;
}

void TMXTiledMap::buildWithMapInfo(TMXMapInfo* mapInfo)
{
    _mapSize = mapInfo->getMapSize();
    _tileSize = mapInfo->getTileSize();
    _mapOrientation = mapInfo->getOrientation();
    _objectGroups = mapInfo->getObjectGroups();
    _properties = mapInfo->getProperties();
    _tileProperties = mapInfo->getTileProperties();
    int index = 0;
    for (TMXLayerInfo* layerInfo : mapInfo->getLayers()) {
        // Skipped layers take no index, so the children's z order and tags stay 0, 1, 2 … without
        // gaps.
        if (!layerInfo->_visible) continue;
        TMXLayer* child = parseLayer(layerInfo, mapInfo);
        if (!child) continue;
        Node::addChild(child, index, index);
        const Size& childSize = child->getContentSize();
        const Size current = getContentSize();
        // Width and height are maximised separately, so a wide layer and a tall layer together
        // give a size larger than either of them.
        setContentSize(Size(std::max(current.width, childSize.width), std::max(current.height, childSize.height)));
        ++index;
    }
}

TMXLayer* TMXTiledMap::getLayer(const std::string& layerName) const
{
    for (Node* child : _children) {
        // The cast skips children that are not layers, such as nodes added after building.
        auto* layer = dynamic_cast<TMXLayer*>(child);
        if (layer && layer->getLayerName() == layerName) return layer;
    }
    return nullptr;
}

TMXObjectGroup* TMXTiledMap::getObjectGroup(const std::string& groupName) const
{
    for (TMXObjectGroup* group : _objectGroups) {
        if (group && group->getGroupName() == groupName) return group;
    }
    return nullptr;
}

Value TMXTiledMap::getProperty(const std::string& propertyName) const
{
    auto it = _properties.find(propertyName);
    return it != _properties.end() ? it->second : Value();
}

Value TMXTiledMap::getPropertiesForGID(int GID) const
{
    // The key is the full GID as stored by the parser (tile set first GID plus tile id), so a
    // flipped GID finds nothing.
    auto it = _tileProperties.find(GID);
    return it != _tileProperties.end() ? it->second : Value();
}

std::string TMXTiledMap::getDescription() const
{
    return "<TMXTiledMap | Tag = " + std::to_string(_tag) + ", Layers = " + std::to_string(_children.size()) + ">";
}

} // namespace cocos2d
