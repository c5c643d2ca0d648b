// Writes a JSON document in the binary JSON layout that readJsonBin reads (see
// Classes/battlefield/jsonbin.h). Used by the converter tool and to make test fixtures.
#pragma once

#include <string>
#include <vector>

#include <rapidjson/document.h>

namespace jsonbin {

// The deepest value the client's reader accepts: the root is at depth 0, an element or member
// value one deeper than its container. Deeper documents are refused here rather than written.
constexpr int kMaxDepth = 256;

// Encodes `root`. Keys get slots in order of first appearance. Integers that fit a signed
// 32-bit value become integers, other numbers doubles. Returns false with a message in `error`
// when the document cannot be expressed: more than 255 distinct member names, more than 255
// elements or members in one array or object, a text holding a 0 byte, or a value nested deeper
// than kMaxDepth.
bool writeJsonBin(const rapidjson::Value& root, std::vector<unsigned char>& out, std::string& error);

// Parses JSON text (a leading UTF-8 byte-order mark is skipped) and encodes it.
bool convertJsonText(const std::string& text, std::vector<unsigned char>& out, std::string& error);

}  // namespace jsonbin
