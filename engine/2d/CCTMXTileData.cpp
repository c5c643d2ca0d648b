/*
 * Decodes the text of a layer's <data> into a fixed number of GIDs, either from base64 (optionally
 * inflated) little-endian words or from comma-separated decimal numbers. Both functions fill the
 * output with zeros first and then read as much as they can. Each returns an empty string on
 * success, or else text naming the problem.
 */
#include "2d/CCTMXTileData.h"

#include <algorithm>

#include "base/ZipUtils.h"
#include "base/ccBase64.h"

namespace cocos2d {

std::string decodeTileData(const std::string& text, bool compressed, size_t tileCount, std::vector<uint32_t>* tiles)
{
    // Zero-filling first means every early return below still leaves exactly tileCount entries.
    tiles->assign(tileCount, 0);
    std::vector<unsigned char> bytes;
    if (!decodeBase64(text, &bytes)) return "the data is no base64 text";
    const size_t wanted = tileCount * 4;
    if (compressed) {
        std::vector<unsigned char> inflated;
        // The cap stops a small compressed input from inflating past what the layer can hold.
        if (!ZipUtils::inflateMemory(bytes.data(), bytes.size(), &inflated, wanted))
            return "the data does not inflate to at most " + std::to_string(wanted) + " bytes";
        bytes.swap(inflated);
    }
    // Bytes beyond tileCount words are ignored without complaint; a trailing partial word is
    // dropped. Example: bytes 01 00 00 80 give 0x80000001.
    const size_t words = std::min(bytes.size() / 4, tileCount);
    for (size_t i = 0; i < words; ++i) {
        const unsigned char* p = &bytes[i * 4];
        (*tiles)[i] = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    }
    // Example: tileCount 3 with 10 bytes reads 2 words and reports "holds 2 of 3".
    if (bytes.size() < wanted)
        return "the data holds " + std::to_string(bytes.size() / 4) + " of " + std::to_string(tileCount) + " tiles";
    return "";
}

namespace {

bool isCsvSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A GID written in decimal, nothing else: false for an empty field, a sign, other characters or
// a value beyond 32 bits.
bool gidFromCsvField(const std::string& text, size_t begin, size_t end, uint32_t* gid)
{
    while (begin < end && isCsvSpace(text[begin])) ++begin;
    while (end > begin && isCsvSpace(text[end - 1])) --end;
    if (begin == end) return false;
    uint64_t value = 0;
    for (size_t i = begin; i < end; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + uint64_t(c - '0');
        // Checking after every digit keeps value within 64 bits: the largest it can reach is
        // 4294967295 * 10 + 9.
        if (value > UINT32_MAX) return false;
    }
    *gid = uint32_t(value);
    return true;
}

} // namespace

std::string decodeCsvTileData(const std::string& text, size_t tileCount, std::vector<uint32_t>* tiles)
{
    tiles->assign(tileCount, 0);
    std::string problem;
    size_t count = 0;
    size_t begin = 0;
    // Using <= lets the field after the last comma be examined, so the break on a blank last field
    // decides whether a trailing comma counts. Example: "1, 2,\n" with tileCount 2 reads two
    // fields and returns "".
    while (begin <= text.size()) {
        size_t end = text.find(',', begin);
        const bool last = end == std::string::npos;
        if (last) end = text.size();
        // Nothing but white space after the last comma (or in the whole text) is no field.
        const bool blank = std::all_of(text.begin() + ptrdiff_t(begin), text.begin() + ptrdiff_t(end), isCsvSpace);
        if (last && blank) break;
        uint32_t gid = 0;
        // Only the first problem is kept. A bad field still takes its place as 0, so "1,x,3" gives
        // 1, 0, 3 and "field 2 is no GID".
        if (!gidFromCsvField(text, begin, end, &gid) && problem.empty())
            problem = "field " + std::to_string(count + 1) + " is no GID";
        if (count < tileCount) {
            (*tiles)[count] = gid;
        } else if (problem.empty()) {
            problem = "the data holds more than " + std::to_string(tileCount) + " tiles";
        }
        ++count;
        // Once all places are filled and a problem is already known, the rest of the text cannot
        // change the answer, so reading stops.
        if (last || (count >= tileCount && !problem.empty())) break;
        begin = end + 1;
    }
    if (problem.empty() && count < tileCount)
        problem = "the data holds " + std::to_string(count) + " of " + std::to_string(tileCount) + " tiles";
    return problem;
}

} // namespace cocos2d
