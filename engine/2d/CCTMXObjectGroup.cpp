/*
 * Looks up a group's properties and its objects by name, answering a null Value or an empty map
 * when nothing matches; both hand back copies of the stored values.
 */
#include "2d/CCTMXObjectGroup.h"

namespace cocos2d {

TMXObjectGroup::TMXObjectGroup() = default;

TMXObjectGroup::~TMXObjectGroup() = default;

Value TMXObjectGroup::getProperty(const std::string& propertyName) const
{
    auto it = _properties.find(propertyName);
    return it != _properties.end() ? it->second : Value();
}

ValueMap TMXObjectGroup::getObject(const std::string& objectName) const
{
    for (const Value& value : _objects) {
        // Objects that are not maps have no "name" field to match, so they are passed over rather
        // than read.
        if (value.getType() != Value::Type::MAP) continue;
        const ValueMap& object = value.asValueMap();
        auto name = object.find("name");
        if (name != object.end() && name->second.asString() == objectName) return object;
    }
    return ValueMap();
}

} // namespace cocos2d
