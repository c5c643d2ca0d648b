#pragma once
#include <string>
#include <vector>

namespace cocos2d {

// Decodes base64 text into *out. Line breaks and any other character outside the alphabet are
// skipped, as the tools that write such text expect; decoding stops at the first '='. False when
// nothing was decoded or the text ends in a lone character (cut short).
bool decodeBase64(const std::string& in, std::vector<unsigned char>* out);

} // namespace cocos2d
