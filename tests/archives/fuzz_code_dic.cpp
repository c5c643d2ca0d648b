// libFuzzer target: the global word list "code.dic" from any bytes, read through the file utilities
// by a fresh decoder, which then decodes encoded scripts that pick its words (the first ones, far
// ones, one past the end) mixed with words of their own.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "LuaDecoder.h"
#include "platform/CCFileUtils.h"

namespace {

const std::string& root()
{
    static const std::string dir = [] {
        char pattern[] = "/tmp/tulsk-fuzz-codedic-XXXXXX";
        const char* made = mkdtemp(pattern);
        std::string path = made ? std::string(made) + "/" : std::string("/tmp/");
        cocos2d::FileUtils::setResourceRoot(path);
        return path;
    }();
    return dir;
}

// A stream number in the encoded form (one to four bytes).
void putNumber(std::string& out, unsigned int v)
{
    if (v < (1u << 7)) {
        out.push_back(static_cast<char>(v));
    } else if (v < (1u << 14)) {
        out.push_back(static_cast<char>(0x80 | (v >> 7)));
        out.push_back(static_cast<char>(v & 0x7F));
    } else if (v < (1u << 21)) {
        out.push_back(static_cast<char>(0x80 | (v >> 14)));
        out.push_back(static_cast<char>(0x80 | ((v >> 7) & 0x7F)));
        out.push_back(static_cast<char>(v & 0x7F));
    } else {
        out.push_back(static_cast<char>(0x80 | ((v >> 22) & 0x7F)));
        out.push_back(static_cast<char>(0x80 | ((v >> 15) & 0x7F)));
        out.push_back(static_cast<char>(0x80 | ((v >> 8) & 0x7F)));
        out.push_back(static_cast<char>(v & 0xFF));
    }
}

cocos2d::Data dataOf(const std::string& s)
{
    cocos2d::Data d;
    d.copy(reinterpret_cast<const unsigned char*>(s.data()), static_cast<ssize_t>(s.size()));
    return d;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = root() + "code.dic";
    FILE* fp = fopen(path.c_str(), "wb");
    if (!fp) return 0;
    fwrite(data, 1, size, fp);
    fclose(fp);
    cocos2d::FileUtils::getInstance()->purgeCachedEntries();

    cocos2d::Data dict;
    dict.copy(data, static_cast<ssize_t>(size));
    std::vector<const unsigned char*> words;
    const int used = LuaDecoder::loadDict(dict, words);
    // Only empty data is null data.
    if (used < 0 ? size != 0 : static_cast<size_t>(used) > size) abort();
    const unsigned int count = static_cast<unsigned int>(words.size());

    // Every global word in turn (up to 64), then far and just-past-the-end indexes.
    LuaDecoder decoder;
    std::string all("own\0\0", 5);
    for (unsigned int i = 1; i < count && i <= 64; ++i) putNumber(all, (i << 1) | 1);
    putNumber(all, 2);
    putNumber(all, 0);
    cocos2d::Data text = decoder.decode(dataOf(all));
    if (count > 1 && text.isNull()) abort();
    for (unsigned int index : {count - 1, count, count + 1, 1u << 27}) {
        std::string one("\0", 1);
        putNumber(one, (index << 1) | 1);
        std::string failure;
        cocos2d::Data out = decoder.decode(dataOf(one), &failure);
        // A failure always says why; a success says nothing.
        if (out.isNull() ? failure.empty() : !failure.empty()) abort();
    }
    return 0;
}
