#pragma once
#include <cstddef>
#include <sys/types.h>
#include <vector>

namespace cocos2d {

// Unpacking of the compressed containers resources come in: zlib and gzip streams, and the
// engine's ".ccz" container (a 16-byte header "CCZ!", then one zlib stream). Every output is
// bounded, so that a hostile header or stream cannot exhaust memory.
class ZipUtils {
public:
    // The most any call here unpacks.
    static constexpr size_t kMaxInflatedSize = size_t(256) << 20;

    // Inflates a whole zlib or gzip stream. Returns the length and a malloc'd buffer in *out (the
    // caller frees it); 0 with *out null when the stream is damaged, truncated or too large.
    static ssize_t inflateMemory(const unsigned char* in, ssize_t inLength, unsigned char** out);
    // Here a stream that unpacks to more than `limit` bytes counts as too large.
    static bool inflateMemory(const unsigned char* in, size_t inLength, std::vector<unsigned char>* out,
                              size_t limit = kMaxInflatedSize);

    static bool isGZipBuffer(const unsigned char* buffer, ssize_t len);

    // "CCZ!" with zlib inside. An encrypted one ("CCZp") needs a key this build has not, and is
    // refused like a damaged one: 0 and a log line.
    static bool isCCZBuffer(const unsigned char* buffer, ssize_t len);
    static ssize_t inflateCCZBuffer(const unsigned char* buffer, ssize_t len, unsigned char** out);
};

} // namespace cocos2d
