/*
 * Rebuilds script text from an encoded buffer. The head of the buffer is split into a local word
 * list; the rest is read as variable-length numbers, each appending one word from the global list
 * or the local one. The global list comes from "code.dic" and is loaded once into the process-wide
 * decoder. Word lists hold pointers into their Data buffers, so _dictData must live as long as
 * _dictWords. read_encode_lua_file fetches the bytes through the file utilities and hands them to
 * that shared decoder.
 */
#include "LuaDecoder.h"
#include <cstring>
#include "base/ccUTF8.h"
#include "platform/CCFileUtils.h"

using cocos2d::Data;
using cocos2d::FileUtils;

LuaDecoder s_luaDecoder;

namespace {

// A single zero byte that gives index 0 of every list something to point at.
const unsigned char kEmptyWord[1] = {0};

// Writes the reason only when a pointer was given, and always returns null data.
Data fail(std::string* failure, const std::string& why)
{
    if (failure)
        *failure = why;
    return Data();
}

// Appends word i of a list whose bytes end at end.
bool appendWord(const std::vector<const unsigned char*>& list, const unsigned char* end, unsigned int index,
                std::string& out)
{
    // An index past the list fails; index 0 appends nothing.
    if (index >= list.size())
        return false;
    if (index == 0)
        return true; // the empty word
    const unsigned char* word = list[index];
    // A word is read up to its zero byte or up to end, so a final word with no terminator stops at
    // the buffer's end.
    const size_t room = static_cast<size_t>(end - word);
    const void* zero = memchr(word, 0, room);
    const size_t len = zero ? static_cast<size_t>(static_cast<const unsigned char*>(zero) - word) : room;
    out.append(reinterpret_cast<const char*>(word), len);
    return true;
}

} // namespace

LuaDecoder::LuaDecoder() = default;
LuaDecoder::~LuaDecoder() = default;

int LuaDecoder::loadDict(const Data& data, std::vector<const unsigned char*>& words)
{
    // The list is cleared first, so a null buffer leaves it empty with result -1.
    words.clear();
    if (data.isNull())
        return -1;
    words.push_back(kEmptyWord);
    const unsigned char* bytes = data.getBytes();
    const size_t size = static_cast<size_t>(data.getSize());
    size_t pos = 0;
    // Example: bytes "ab", 0, "c", 0, 0, "x" give the words [empty, "ab", "c"] and return 6, so
    // the number stream starts at "x". Without an ending empty word the whole buffer is the list
    // and the stream is empty.
    while (pos < size)
    {
        const void* zero = memchr(bytes + pos, 0, size - pos);
        const size_t len = zero ? static_cast<size_t>(static_cast<const unsigned char*>(zero) - (bytes + pos))
                                : size - pos;
        if (len == 0)
        {
            ++pos; // the empty word ends the list and belongs to it
            break;
        }
        words.push_back(bytes + pos);
        pos += len;
        if (pos < size)
            ++pos; // its zero byte
    }
    return static_cast<int>(pos);
}

Data LuaDecoder::decode(Data encoded, std::string* failure)
{
    // The list stays empty after a failed load, so the next decode tries again. A successful load
    // always holds at least the empty word, even for an empty file.
    if (_dictWords.empty())
    {
        FileUtils* files = FileUtils::getInstance();
        _dictData = files ? files->getDataFromFile("code.dic") : Data();
        if (_dictData.isNull())
            return fail(failure, "the word list \"code.dic\" cannot be read");
        loadDict(_dictData, _dictWords);
    }
    std::vector<const unsigned char*> local;
    const int head = loadDict(encoded, local);
    if (head < 0)
        return fail(failure, "no data");

    const unsigned char* bytes = encoded.getBytes();
    const unsigned char* end = bytes + encoded.getSize();
    // Bounds the last global word, in the same way end bounds the local words.
    const unsigned char* dictEnd = _dictData.getBytes() + _dictData.getSize();
    const unsigned char* p = bytes + head;
    std::string text;
    while (p < end)
    {
        // One to four bytes, most significant first: 7 bits per byte while the high bit says
        // "more"; a fourth byte gives all 8 bits. A number cut short by the end counts as read.
        const size_t at = static_cast<size_t>(p - bytes);
        unsigned int value = 0;
        // Example: 0x81 0x05 gives 1, then (1 << 7) | 5 = 133; 133 is odd, so it selects global
        // word 66. A single 0x04 gives 4, local word 2.
        for (int k = 0; k < 4 && p < end; ++k)
        {
            const unsigned char b = *p++;
            if (k == 3)
            {
                value = (value << 8) | b;
                break;
            }
            value = (value << 7) | (b & 0x7F);
            if (!(b & 0x80))
                break;
        }
        if (value == 0)
            break;
        const bool global = (value & 1) != 0;
        const bool ok = global ? appendWord(_dictWords, dictEnd, value >> 1, text)
                               : appendWord(local, end, value >> 1, text);
        // The message gives the offset at which the failing number began.
        if (!ok)
        {
            const std::vector<const unsigned char*>& list = global ? _dictWords : local;
            return fail(failure, cocos2d::StringUtils::format(
                                     "byte %zu asks for word %u of %s, which has only words 0 to %zu", at,
                                     value >> 1, global ? "the word list \"code.dic\"" : "the file's own word list",
                                     list.size() - 1));
        }
    }
    // Also fails when every number selected word 0, since that appends nothing.
    if (text.empty())
        return fail(failure, "it decodes to no text");
    Data out;
    // The text is copied into a fresh buffer, because the string is local.
    out.copy(reinterpret_cast<const unsigned char*>(text.data()), static_cast<ssize_t>(text.size()));
    return out;
}

Data read_encode_lua_file(const std::string& path, std::string* failure)
{
    FileUtils* files = FileUtils::getInstance();
    if (!files)
        return fail(failure, "no file utilities");
    Data encoded = files->getDataFromFile(path);
    if (encoded.isNull())
        return fail(failure, "it cannot be read");
    // Every script goes through the one shared decoder and its global list.
    return s_luaDecoder.decode(encoded, failure);
}
