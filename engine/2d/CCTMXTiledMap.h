#pragma once
#include <string>

#include "2d/CCNode.h"
#include "2d/CCTMXObjectGroup.h"
#include "2d/CCTMXXMLParser.h"
#include "base/CCValue.h"
#include "base/CCVector.h"

namespace cocos2d {

class TMXLayer;

// A tile map read from a TMX file (or its text): one TMXLayer child per visible layer, in the
// file's order (z order and tag 0, 1, ...), and the map's object groups and properties. The map's
// content size is the largest of its layers'. Hidden layers are not made.
class TMXTiledMap : public Node {
public:
    // Null when the file cannot be read or is no XML.
    static TMXTiledMap* create(const std::string& tmxFile);
    // The tile set images are looked for under resourcePath.
    static TMXTiledMap* createWithXML(const std::string& tmxString, const std::string& resourcePath);

    TMXTiledMap();
    virtual ~TMXTiledMap();

    bool initWithTMXFile(const std::string& tmxFile);
    bool initWithXML(const std::string& tmxString, const std::string& resourcePath);

    // Null when no layer has that name.
    TMXLayer* getLayer(const std::string& layerName) const;
    // Null when no group has that name.
    TMXObjectGroup* getObjectGroup(const std::string& groupName) const;
    // Null when the map has no such property.
    Value getProperty(const std::string& propertyName) const;
    // The properties of a tile by its GID (a map), null when it has none.
    Value getPropertiesForGID(int GID) const;

    const Size& getMapSize() const { return _mapSize; }
    void setMapSize(const Size& mapSize) { _mapSize = mapSize; }
    const Size& getTileSize() const { return _tileSize; }
    void setTileSize(const Size& tileSize) { _tileSize = tileSize; }
    int getMapOrientation() const { return _mapOrientation; }
    void setMapOrientation(int orientation) { _mapOrientation = orientation; }
    const Vector<TMXObjectGroup*>& getObjectGroups() const { return _objectGroups; }
    Vector<TMXObjectGroup*>& getObjectGroups() { return _objectGroups; }
    void setObjectGroups(const Vector<TMXObjectGroup*>& groups) { _objectGroups = groups; }
    const ValueMap& getProperties() const { return _properties; }
    ValueMap& getProperties() { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }

    virtual std::string getDescription() const override;

protected:
    // Builds the map from what was read (false when nothing was: null); `what` names the source in
    // the log.
    bool initWithMapInfo(TMXMapInfo* mapInfo, const std::string& what);
    void buildWithMapInfo(TMXMapInfo* mapInfo);
    TMXLayer* parseLayer(TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);
    // The tile set of the layer's highest GID (a layer draws from one tile set); null when the
    // layer has no tiles.
    TMXTilesetInfo* tilesetForLayer(TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);

    Size _mapSize;
    Size _tileSize;
    int _mapOrientation;
    Vector<TMXObjectGroup*> _objectGroups;
    ValueMap _properties;
    ValueMapIntKey _tileProperties;
};

} // namespace cocos2d
