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

// The same for a CSV <data>: decimal GIDs (flip bits included, so up to 4294967295) separated by
// commas, with any white space around them; a comma after the last is allowed. *tiles gets
// exactly tileCount GIDs. A value that is no such number reads as 0; GIDs past tileCount are left
// out; what the text lacks stays 0. Answers "" when the text held exactly tileCount good GIDs,
// else the first thing that was wrong.
std::string decodeCsvTileData(const std::string& text, size_t tileCount, std::vector<uint32_t>* tiles);

} // namespace cocos2d
