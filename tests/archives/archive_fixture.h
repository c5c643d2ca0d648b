/*
 * Builds archive bytes for the tests: packed archives from the archive writer, scrambled copies,
 * and raw archives laid out field by field, so indexes that disagree with their data can be
 * crafted.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "ArchiveKey.h"
#include "archive_writer.h"

// Hand-made archives for the cases the packer never writes.
struct RawEntry
{
    // Written exactly as given, so these fields may disagree with the name and data that follow.
    uint32_t nameLength;
    uint32_t offset;
    uint32_t size;
    std::string name; // plain; scrambled when written
};

// Little-endian: 0x01020304 becomes the bytes 04 03 02 01.
inline void put32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Takes the string by value and scrambles that copy in place.
inline std::string scrambledCopy(std::string s)
{
    tulsk_archive::scramble(reinterpret_cast<unsigned char*>(&s[0]), s.size());
    return s;
}

// Header: a zero word, the index size and the data size. Then each entry's three words and its
// scrambled name, then the tail, appended unchanged.
inline std::string rawArchive(uint32_t indexSize, uint32_t dataSize, const std::vector<RawEntry>& entries,
                              const std::string& tail)
{
    std::string out;
    put32(out, 0);
    put32(out, indexSize);
    put32(out, dataSize);
    for (const auto& e : entries)
    {
        put32(out, e.nameLength);
        put32(out, e.offset);
        put32(out, e.size);
        out += scrambledCopy(e.name);
    }
    return out + tail;
}

inline std::string packed(const std::vector<archive_pack::Entry>& entries)
{
    std::string out;
    archive_pack::build(entries, out, nullptr);
    return out;
}
