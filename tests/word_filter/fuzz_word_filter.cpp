// Random word lists over random texts. The input is a word list and a text: the first two bytes
// give the list's length (little-endian, cut to what is there), the list follows, the rest is the
// text, read as UTF-8 like the Lua function does and also taken directly as UTF-16 units.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "word_filter/WordFilter.h"
#include "base/ccUTF8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    size_t listLength = static_cast<size_t>(data[0]) | (static_cast<size_t>(data[1]) << 8);
    data += 2;
    size -= 2;
    if (listLength > size) listLength = size;
    world_filter_clear();
    world_filter_add_list(reinterpret_cast<const char*>(data), listLength);

    const std::string text(reinterpret_cast<const char*>(data + listLength), size - listLength);
    std::u16string units;
    if (cocos2d::StringUtils::UTF8ToUTF16(text, units)) {
        bool changed = false;
        std::u16string out = world_filter_check(units, &changed);
        if (out.size() != units.size()) __builtin_trap();
        std::string back;
        // Masking whole words keeps valid UTF-16 valid.
        if (!cocos2d::StringUtils::UTF16ToUTF8(out, back)) __builtin_trap();
        if (!changed && out != units) __builtin_trap();
    }

    std::u16string raw(text.size() / 2, u'\0');
    if (!raw.empty()) std::memcpy(&raw[0], text.data(), raw.size() * 2);
    std::u16string out = world_filter_check(raw, nullptr);
    if (out.size() != raw.size()) __builtin_trap();
    return 0;
}
