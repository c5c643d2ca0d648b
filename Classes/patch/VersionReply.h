#pragma once
// The patch server's version reply: how much of it is read, its member lookups, and what is kept
// of it for the Lua boot.
#include <cstddef>
#include <string>

#include "rapidjson/document.h"

#include "patch/PatchCheckState.h"

// A version reply lists servers and patches: a few kilobytes. Anything far larger is no reply of
// ours and is refused before it can exhaust memory.
constexpr size_t kVersionReplyMaxBytes = 4 * 1024 * 1024;

// Parses a version reply: refused (false) when it is not JSON, holds a zero byte, is larger than
// kVersionReplyMaxBytes or nests arrays and objects more than 32 deep. Never recurses, whatever
// the text.
bool patch_parse_version_reply(const std::string& reply, rapidjson::Document* doc);

// Member lookups: a string member counts only when it is a JSON string, an integer member only
// when it is a JSON number that fits a signed 32-bit integer; otherwise the default applies.
std::string getJsonStringElement(const rapidjson::Value& value, const char* name, const std::string& def);
int getJsonIntElement(const rapidjson::Value& value, const char* name, int def);
// The string member `name` of an object into out; false when there is none.
bool patch_json_string(const rapidjson::Value& value, const char* name, std::string* out);

// The reply's patch list, or null when it has none (no array under "patch_list").
const rapidjson::Value* patch_list_of(const rapidjson::Value& doc);

// Whether every byte count of the patch list ("size" and "archSize" of each entry) is absent or a
// whole number from 0 to 2^31 - 1. A list with a negative or fractional count, or one given as
// text, would make the sum the player approves meaningless: such a reply is malformed.
bool patch_list_sizes_valid(const rapidjson::Value& list);

// The redirect notice and server list of a parsed version reply.
PatchCheckResults patch_read_results(const rapidjson::Value& doc);
