/*
 * Encodes a parsed JSON value as a table of member names followed by a tagged body. Writer walks
 * the value recursively, appending to body and giving each new name the next one-byte slot.
 * writeJsonBin then emits the name table ahead of the body. On a refusal the message is left in
 * Writer::error and out is left as it was.
 */
#include "jsonbin_writer.h"

#include <cstdint>
#include <cstring>
#include <map>

#include <rapidjson/error/en.h>

namespace jsonbin {
namespace {

// Counts are written in one byte, which caps the names, and the elements or members of one
// container, at 255.
constexpr std::size_t kMaxKeys = 255;
constexpr std::size_t kMaxCount = 255;

struct Writer {
  std::map<std::string, unsigned char> slots;
  std::vector<std::string> keyOrder;
  std::vector<unsigned char> body;
  std::string error;

  // Texts end with a 0 byte, so an inner 0 would cut them short when read back.
  bool text(const char* s, rapidjson::SizeType len, std::vector<unsigned char>& to) {
    if (std::memchr(s, 0, len)) {
      error = "text holds a 0 byte";
      return false;
    }
    to.insert(to.end(), s, s + len);
    to.push_back(0);
    return true;
  }

  // Writes the low n bytes of v, most significant first. v = 1 with n = 4 gives 00 00 00 01, and
  // an int of -1 cast to 32 bits gives FF FF FF FF.
  void bigEndian(uint64_t v, int n) {
    for (int i = n - 1; i >= 0; --i) body.push_back(static_cast<unsigned char>(v >> (8 * i)));
  }

  // A name already seen reuses its slot without the checks below. A new name takes slot
  // slots.size(), so slots run 0 to 254 in the same order as keyOrder.
  bool key(const rapidjson::Value& name, unsigned char& slot) {
    std::string k(name.GetString(), name.GetStringLength());
    auto it = slots.find(k);
    if (it != slots.end()) {
      slot = it->second;
      return true;
    }
    if (slots.size() >= kMaxKeys) {
      error = "more than 255 distinct member names";
      return false;
    }
    if (k.find('\0') != std::string::npos) {
      error = "member name holds a 0 byte";
      return false;
    }
    slot = static_cast<unsigned char>(slots.size());
    slots.emplace(k, slot);
    keyOrder.push_back(k);
    return true;
  }

  bool value(const rapidjson::Value& v, int depth) {
    if (depth > kMaxDepth) {
      error = "nested deeper than " + std::to_string(kMaxDepth) + " levels, which the reader refuses";
      return false;
    }
    // Tags: 0 null; 1 bool plus one byte; 2 int in 4 bytes; 3 double as its 8 raw bytes; 4 text; 5
    // array and 6 object, each followed by a count byte. An object member is its name slot, then
    // its value.
    switch (v.GetType()) {
      case rapidjson::kNullType:
        body.push_back(0);
        return true;
      case rapidjson::kFalseType:
      case rapidjson::kTrueType:
        body.push_back(1);
        body.push_back(v.GetBool() ? 1 : 0);
        return true;
      case rapidjson::kNumberType:
        if (v.IsInt()) {
          body.push_back(2);
          bigEndian(static_cast<uint32_t>(v.GetInt()), 4);
        } else {
          double d = v.GetDouble();
          uint64_t bits;
          std::memcpy(&bits, &d, sizeof bits);
          body.push_back(3);
          bigEndian(bits, 8);
        }
        return true;
      case rapidjson::kStringType:
        body.push_back(4);
        return text(v.GetString(), v.GetStringLength(), body);
      case rapidjson::kArrayType:
        if (v.Size() > kMaxCount) {
          error = "an array holds more than 255 elements";
          return false;
        }
        body.push_back(5);
        body.push_back(static_cast<unsigned char>(v.Size()));
        for (const auto& e : v.GetArray())
          if (!value(e, depth + 1)) return false;
        return true;
      case rapidjson::kObjectType:
        if (v.MemberCount() > kMaxCount) {
          error = "an object holds more than 255 members";
          return false;
        }
        body.push_back(6);
        body.push_back(static_cast<unsigned char>(v.MemberCount()));
        for (const auto& m : v.GetObject()) {
          unsigned char slot;
          if (!key(m.name, slot)) return false;
          body.push_back(slot);
          if (!value(m.value, depth + 1)) return false;
        }
        return true;
    }
    error = "unknown value type";
    return false;
  }
};

}  // namespace

bool writeJsonBin(const rapidjson::Value& root, std::vector<unsigned char>& out, std::string& error) {
  Writer w;
  if (!w.value(root, 0)) {
    error = w.error;
    return false;
  }
  // For {"a":1} the output is 01, then 00 'a' 00, then the body 06 01 00 02 00 00 00 01.
  out.clear();
  out.push_back(static_cast<unsigned char>(w.keyOrder.size()));
  for (std::size_t i = 0; i < w.keyOrder.size(); ++i) {
    out.push_back(static_cast<unsigned char>(i));
    out.insert(out.end(), w.keyOrder[i].begin(), w.keyOrder[i].end());
    out.push_back(0);
  }
  out.insert(out.end(), w.body.begin(), w.body.end());
  return true;
}

bool convertJsonText(const std::string& text, std::vector<unsigned char>& out, std::string& error) {
  std::size_t skip = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  rapidjson::Document doc;
  // Iterative: text nested however deep is parsed without recursion (and then refused).
  doc.Parse<rapidjson::kParseIterativeFlag>(text.data() + skip, text.size() - skip);
  // The offset adds back the skipped mark, so it counts from the start of the file text.
  if (doc.HasParseError()) {
    error = std::string("JSON parse error at offset ") + std::to_string(doc.GetErrorOffset() + skip) +
            ": " + rapidjson::GetParseError_En(doc.GetParseError());
    return false;
  }
  return writeJsonBin(doc, out, error);
}

}  // namespace jsonbin
