#pragma once
#include <string>
#include "platform/CCPlatformMacros.h"
#include "base/CCValue.h"

NS_CC_BEGIN

// Property lists (XML or binary) to and from values.
// Numbers become their decimal text and booleans "1"/"0", as the engine's platform conversion
// gives them; dates and data blocks are left out.
namespace plistvalue {

// The deepest nesting of arrays and dictionaries a list may have. Lists nesting deeper are
// refused (with a log line) before libplist reads them: its reader and its free recurse once per
// level. Real sprite sheets and particle files nest a handful of levels.
constexpr int kMaxNesting = 512;

// Reads bytes (XML or binary, after an optional UTF-8 byte-order mark) into a libplist tree
// (plist_t; the caller frees it with plist_free). Null when the bytes are no list, nest deeper
// than kMaxNesting, or hold a text with a zero character.
void* readTree(const unsigned char* bytes, size_t size);

// Parses bytes as an XML or binary property list; false when they are not one.
bool parse(const unsigned char* bytes, size_t size, Value& out);

// Converts a libplist node (plist_t) to a value.
Value fromNode(const void* node);

// Serialises a value as an XML property list.
std::string toXml(const Value& value);

} // namespace plistvalue

NS_CC_END
