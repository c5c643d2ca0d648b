// Binary JSON: the compact twin of a JSON document (armature exports, scene files).
//
// Layout (all multi-byte numbers big-endian): a key table, then exactly one value, the root.
//   key table: count N (1 byte), then N entries of {slot (1 byte, 0..254), text, 0}
//   value:     tag (1 byte) + payload
//     0 null | 1 bool (1 byte, non-zero is true) | 2 int32 (4 bytes) | 3 double (8 bytes)
//     4 string (bytes, 0) | 5 array (count byte, values) | 6 object (count byte, {slot, value}...)
//     7..255: no payload, the value stays as it was (null)
// Bytes after the root are ignored.
//
// The reader is shared by the engine's armature and scene loaders and by the battle core's
// animation timing, so it lives here, with no engine dependency.
#pragma once

#include <cstddef>
#include <vector>

#include <rapidjson/document.h>

// Reads one value (and, when `keys` is empty, the key table before it) from `bytes`.
// Returns the number of bytes consumed, or -1 when the bytes are not a well-formed document:
// a value that runs past `size`, a string without its terminator, a member naming an empty key
// slot or slot 255, or nesting deeper than the reader allows. Never reads beyond `size`.
// `keys` is the key table: empty on the outermost call, filled by it (255 slots) and shared by
// the nested calls; its entries point into `bytes`.
int readJsonBin(const unsigned char* bytes, unsigned long size, rapidjson::Value& value,
                std::vector<const char*>& keys, rapidjson::MemoryPoolAllocator<>& allocator);

// Fills `doc` (with its own allocator) from a whole binary JSON buffer. On malformed input
// `doc` is left null and false is returned.
bool decodeJsonBin(const unsigned char* bytes, std::size_t size, rapidjson::Document& doc);
