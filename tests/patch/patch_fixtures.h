/*
 * Builds in memory the files the patch tests serve. A patch archive is a 12-byte header, an index
 * of entries and then their data. Each name and body in it passes through the PatchManager
 * singleton's decodeData before it is stored, which is why the tests can read plain text back
 * through that manager. Zip packages are written by minizip to a scratch file, then read back and
 * deleted. exists and put32 are small helpers shared by the test files.
 */
#pragma once
// Builders of the files a patch server hands out: patch archives and zip packages.
#include <sys/stat.h>
#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "PatchManager.h"
#include "read_file.h"

inline bool exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Appends v as four bytes, least significant first: 258 becomes the bytes 2, 1, 0, 0.
inline void put32(std::string* out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        out->push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    }
}

// Takes the bytes by value, so decodeData works on a copy and the caller's string is left as it
// was. An empty string is returned as it is, because &bytes[0] has no byte to point at.
inline std::string scrambled(std::string bytes)
{
    if (!bytes.empty()) {
        cocos2d::PatchManager::getInstance()->decodeData(reinterpret_cast<unsigned char*>(&bytes[0]), bytes.size());
    }
    return bytes;
}

// A patch archive holding the given entries (name -> bytes).
inline std::string makeArchive(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::string index;
    std::string data;
    // Each index record is three 32-bit fields (12 bytes) plus the name's bytes. The whole index
    // size must be known before any offset can be written.
    size_t indexSize = 0;
    for (const auto& e : entries) {
        indexSize += 12 + e.first.size();
    }
    for (const auto& e : entries) {
        put32(&index, static_cast<uint32_t>(e.first.size()));
        // The offset counts from the start of the output: the 12-byte header, the whole index,
        // then the data so far. For one entry named "a" with body "xy", indexSize is 13 and the
        // offset is 12 + 13 + 0 = 25, where the data begins.
        put32(&index, static_cast<uint32_t>(12 + indexSize + data.size()));
        put32(&index, static_cast<uint32_t>(e.second.size()));
        index += scrambled(e.first);
        data += scrambled(e.second);
    }
    std::string out;
    // The header holds a first field of 0, then the byte sizes of the index and the data.
    put32(&out, 0);
    put32(&out, static_cast<uint32_t>(index.size()));
    put32(&out, static_cast<uint32_t>(data.size()));
    return out + index + data;
}

// A zip package holding the given items (name -> bytes; a name ending in "/" is a directory).
inline std::string makeZip(const std::string& scratch, const std::vector<std::pair<std::string, std::string>>& items)
{
    // The scratch path must be writable. It is created here and removed once its bytes are read
    // back, so each call can reuse the same scratch name.
    zipFile zf = zipOpen64(scratch.c_str(), APPEND_STATUS_CREATE);
    for (const auto& item : items) {
        zip_fileinfo info{};
        zipOpenNewFileInZip64(zf, item.first.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 0);
        // Directory items such as "sub/" have no body, so only the entry is opened and closed.
        if (!item.second.empty()) {
            zipWriteInFileInZip(zf, item.second.data(), static_cast<unsigned>(item.second.size()));
        }
        zipCloseFileInZip(zf);
    }
    zipClose(zf, nullptr);
    std::string bytes = readFile(scratch);
    remove(scratch.c_str());
    return bytes;
}
