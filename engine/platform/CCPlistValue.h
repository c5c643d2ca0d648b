#pragma once
#include <string>
#include "platform/CCPlatformMacros.h"
#include "base/CCValue.h"

NS_CC_BEGIN

// Property lists (XML or binary) to and from values.
// Numbers become their decimal text and booleans "1"/"0", as the engine's platform conversion
// gives them; dates and data blocks are left out.
namespace plistvalue {

// Parses bytes as an XML or binary property list; false when they are not one.
bool parse(const unsigned char* bytes, size_t size, Value& out);

// Converts a libplist node (plist_t) to a value.
Value fromNode(const void* node);

// Serialises a value as an XML property list.
std::string toXml(const Value& value);

} // namespace plistvalue

NS_CC_END
