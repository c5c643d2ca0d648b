#include "bjson.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t kKeySlots = 255;
// Armature documents nest a handful of levels; a hostile file could nest one level per two
// bytes, so recursion is bounded well below what the stack can take.
constexpr int kMaxDepth = 256;

enum Tag : unsigned char {
  kNull = 0,
  kBool = 1,
  kInt = 2,
  kReal = 3,
  kString = 4,
  kArray = 5,
  kObject = 6,
};

// Length of the NUL-terminated text at p, or -1 when no terminator lies before end.
long textLength(const unsigned char* p, const unsigned char* end) {
  const void* nul = std::memchr(p, 0, static_cast<std::size_t>(end - p));
  if (!nul) return -1;
  return static_cast<const unsigned char*>(nul) - p;
}

uint64_t readBigEndian(const unsigned char* p, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

long readValue(const unsigned char* p, const unsigned char* end, rapidjson::Value& value,
               const std::vector<const char*>& keys, rapidjson::MemoryPoolAllocator<>& allocator,
               int depth) {
  if (p >= end || depth > kMaxDepth) return -1;
  const unsigned char* start = p;
  const unsigned char tag = *p++;
  const std::size_t left = static_cast<std::size_t>(end - p);
  switch (tag) {
    case kNull:
      value.SetNull();
      break;
    case kBool:
      if (left < 1) return -1;
      value.SetBool(*p != 0);
      p += 1;
      break;
    case kInt:
      if (left < 4) return -1;
      value.SetInt(static_cast<int32_t>(static_cast<uint32_t>(readBigEndian(p, 4))));
      p += 4;
      break;
    case kReal: {
      if (left < 8) return -1;
      uint64_t bits = readBigEndian(p, 8);
      double d;
      std::memcpy(&d, &bits, sizeof d);
      value.SetDouble(d);
      p += 8;
      break;
    }
    case kString: {
      long len = textLength(p, end);
      if (len < 0) return -1;
      value.SetString(reinterpret_cast<const char*>(p), static_cast<rapidjson::SizeType>(len),
                      allocator);
      p += len + 1;
      break;
    }
    case kArray: {
      if (left < 1) return -1;
      unsigned count = *p++;
      value.SetArray();
      value.Reserve(count, allocator);
      for (unsigned i = 0; i < count; ++i) {
        rapidjson::Value element;
        long used = readValue(p, end, element, keys, allocator, depth + 1);
        if (used < 0) return -1;
        value.PushBack(element, allocator);
        p += used;
      }
      break;
    }
    case kObject: {
      if (left < 1) return -1;
      unsigned count = *p++;
      value.SetObject();
      for (unsigned i = 0; i < count; ++i) {
        if (p >= end) return -1;
        unsigned slot = *p++;
        if (slot >= keys.size() || keys[slot] == nullptr) return -1;
        rapidjson::Value member;
        long used = readValue(p, end, member, keys, allocator, depth + 1);
        if (used < 0) return -1;
        p += used;
        rapidjson::Value name(keys[slot], allocator);
        value.AddMember(name, member, allocator);
      }
      break;
    }
    default:
      // Unknown tags carry no payload and leave the value as it was.
      break;
  }
  return p - start;
}

}  // namespace

int readJsonBin(const unsigned char* bytes, unsigned long size, rapidjson::Value& value,
                std::vector<const char*>& keys, rapidjson::MemoryPoolAllocator<>& allocator) {
  if (!bytes) return -1;
  // Counts are kept in int like the callers expect; larger buffers are not documents we make.
  if (size > static_cast<unsigned long>(INT32_MAX)) return -1;
  const unsigned char* p = bytes;
  const unsigned char* end = bytes + size;
  if (keys.empty()) {
    if (p >= end) return -1;
    keys.assign(kKeySlots, nullptr);
    unsigned count = *p++;
    for (unsigned i = 0; i < count; ++i) {
      if (p >= end) return -1;
      unsigned slot = *p++;
      long len = textLength(p, end);
      if (len < 0) return -1;
      // Slot 255 does not exist; its text is stepped over so the rest still lines up, and a
      // member naming it is refused.
      if (slot < kKeySlots) keys[slot] = reinterpret_cast<const char*>(p);
      p += len + 1;
    }
  }
  long used = readValue(p, end, value, keys, allocator, 0);
  if (used < 0) return -1;
  return static_cast<int>((p - bytes) + used);
}

bool decodeJsonBin(const unsigned char* bytes, std::size_t size, rapidjson::Document& doc) {
  doc.SetNull();
  std::vector<const char*> keys;
  rapidjson::Value root;
  if (readJsonBin(bytes, size, root, keys, doc.GetAllocator()) < 0) {
    doc.SetNull();
    return false;
  }
  static_cast<rapidjson::Value&>(doc) = root;  // moves the tree into the document
  return true;
}
