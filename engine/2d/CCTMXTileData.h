#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace cocos2d {

// Turns the text of a layer's base64 <data> into GIDs: base64, then inflated when `compressed`
// (zlib or gzip, never beyond the layer's tileCount * 4 bytes), then read as little-endian 32-bit
// words. *tiles gets exactly tileCount GIDs; what the data lacks stays 0. Answers "" when all was
// read, else what was wrong (the tiles then hold whatever could be read, possibly nothing).
std::string decodeTileData(const std::string& text, bool compressed, size_t tileCount, std::vector<uint32_t>* tiles);

} // namespace cocos2d
