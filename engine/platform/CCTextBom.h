#pragma once
#include <cstddef>

namespace cocos2d {

// Editors on some systems begin every text file they write (plists, JSON exports, font
// descriptions) with a UTF-8 byte-order mark. Readers of text skip it: it is no part of the text.
inline size_t utf8BomLength(const void* data, size_t size)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    return p && size >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF ? 3 : 0;
}

} // namespace cocos2d
