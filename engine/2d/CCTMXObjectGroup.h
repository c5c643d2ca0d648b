#pragma once
#include <string>

#include "base/CCRef.h"
#include "base/CCValue.h"
#include "math/Vec2.h"

namespace cocos2d {

// An <objectgroup> of a map: its name, offset, properties and objects. Each object is a map of
// its fields: "name", "type", "width", "height" and "gid" as written (absent ones are null), "x"
// and "y" as whole numbers in the engine's coordinates (y up from the map's bottom), "points" or
// "polylinePoints" for polygons and polylines, and the object's own properties.
class TMXObjectGroup : public Ref {
public:
    TMXObjectGroup();
    virtual ~TMXObjectGroup();

    const std::string& getGroupName() const { return _groupName; }
    void setGroupName(const std::string& groupName) { _groupName = groupName; }

    // Null when the group has no such property.
    Value getProperty(const std::string& propertyName) const;
    // The first object of that name; an empty map when there is none.
    ValueMap getObject(const std::string& objectName) const;

    const Vec2& getPositionOffset() const { return _positionOffset; }
    void setPositionOffset(const Vec2& offset) { _positionOffset = offset; }
    const ValueMap& getProperties() const { return _properties; }
    ValueMap& getProperties() { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }
    const ValueVector& getObjects() const { return _objects; }
    ValueVector& getObjects() { return _objects; }
    void setObjects(const ValueVector& objects) { _objects = objects; }

protected:
    std::string _groupName;
    Vec2 _positionOffset;
    ValueMap _properties;
    ValueVector _objects;
};

} // namespace cocos2d
