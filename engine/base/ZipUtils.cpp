/*
 * Decompresses zlib, gzip and CCZ data with a cap on output size. The vector form of inflateMemory
 * feeds the input through a fixed 64 KiB chunk and appends each chunk's output. It stops as soon
 * as the total would pass the smaller of the caller's limit and kMaxInflatedSize. The pointer form
 * wraps it and returns a malloc'd copy. inflateCCZBuffer reads the 16-byte header itself, checks
 * version, compression and declared size, then decompresses the body in one call into a buffer of
 * exactly that size. Every failure leaves *out null or empty.
 */
#include "base/ZipUtils.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <zlib.h>

#include "base/ccMacros.h"

namespace cocos2d {

namespace {

constexpr size_t kCCZHeaderSize = 16;

uint32_t bigEndian32(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

unsigned char* mallocCopy(const std::vector<unsigned char>& bytes)
{
    // malloc(0) may return null, so an empty result still gets a one-byte buffer the caller can
    // free, with length 0 reported.
    unsigned char* out = static_cast<unsigned char*>(malloc(bytes.empty() ? 1 : bytes.size()));
    if (out && !bytes.empty()) memcpy(out, bytes.data(), bytes.size());
    return out;
}

} // namespace

bool ZipUtils::inflateMemory(const unsigned char* in, size_t inLength, std::vector<unsigned char>* out, size_t limit)
{
    out->clear();
    // The upper bound lets the whole length fit avail_in's 32-bit type in one assignment.
    if (!in || inLength == 0 || inLength > 0xFFFFFFFFu) return false;
    z_stream s;
    memset(&s, 0, sizeof s);
    // 15 + 32: a zlib or a gzip header, whichever the stream has.
    if (inflateInit2(&s, 15 + 32) != Z_OK) return false;
    s.next_in = const_cast<Bytef*>(in);
    s.avail_in = uInt(inLength);
    unsigned char chunk[65536];
    int ret = Z_OK;
    while (ret != Z_STREAM_END) {
        s.next_out = chunk;
        s.avail_out = sizeof chunk;
        ret = inflate(&s, Z_NO_FLUSH);
        if (ret != Z_OK && ret != Z_STREAM_END) break;
        const size_t produced = sizeof chunk - s.avail_out;
        // The check runs before appending, so the output never passes the cap. With limit 100000
        // and 65536 bytes held, a second full chunk makes 131072 and fails. Z_MEM_ERROR marks the
        // failure for the check after the loop.
        if (out->size() + produced > std::min(limit, kMaxInflatedSize)) {
            ret = Z_MEM_ERROR;
            break;
        }
        out->insert(out->end(), chunk, chunk + produced);
        // When inflate has consumed all input and still has output room, no more data can come, so
        // looping would never reach Z_STREAM_END.
        if (ret == Z_OK && s.avail_in == 0 && s.avail_out != 0) break; // the input ends mid-stream
    }
    inflateEnd(&s);
    // Partial output is discarded on failure, so callers never see truncated data.
    if (ret != Z_STREAM_END) out->clear();
    return ret == Z_STREAM_END;
}

ssize_t ZipUtils::inflateMemory(const unsigned char* in, ssize_t inLength, unsigned char** out)
{
    *out = nullptr;
    std::vector<unsigned char> bytes;
    // Lengths of zero or less are rejected before the size_t cast, which would turn -1 into a huge
    // length.
    if (inLength <= 0 || !inflateMemory(in, size_t(inLength), &bytes)) return 0;
    *out = mallocCopy(bytes);
    return *out ? ssize_t(bytes.size()) : 0;
}

bool ZipUtils::isGZipBuffer(const unsigned char* buffer, ssize_t len)
{
    return buffer && len >= 2 && buffer[0] == 0x1F && buffer[1] == 0x8B;
}

bool ZipUtils::isCCZBuffer(const unsigned char* buffer, ssize_t len)
{
    // Demands the full 16-byte header, so the later reads of bytes 4 to 15 stay within len.
    return buffer && len >= ssize_t(kCCZHeaderSize) && buffer[0] == 'C' && buffer[1] == 'C' && buffer[2] == 'Z'
           && (buffer[3] == '!' || buffer[3] == 'p');
}

ssize_t ZipUtils::inflateCCZBuffer(const unsigned char* buffer, ssize_t len, unsigned char** out)
{
    *out = nullptr;
    if (!isCCZBuffer(buffer, len)) return 0;
    if (buffer[3] == 'p') {
        log("ZipUtils: the CCZ data is encrypted and no key is set");
        return 0;
    }
    // Header: signature, compression type and version (16-bit big-endian each), a reserved word,
    // then the unpacked length (32-bit big-endian).
    const unsigned compression = (unsigned(buffer[4]) << 8) | buffer[5];
    const unsigned version = (unsigned(buffer[6]) << 8) | buffer[7];
    // Bytes 8 to 11 are the reserved word and are not read.
    const uint32_t unpacked = bigEndian32(buffer + 12);
    if (version > 2) {
        log("ZipUtils: CCZ version %u is not supported", version);
        return 0;
    }
    if (compression != 0) {
        log("ZipUtils: CCZ compression %u is not supported", compression);
        return 0;
    }
    // The declared size bounds the malloc. A header claiming 300 MiB is refused before any
    // allocation.
    if (unpacked == 0 || unpacked > kMaxInflatedSize) {
        log("ZipUtils: CCZ data claims %u unpacked bytes", unsigned(unpacked));
        return 0;
    }
    unsigned char* bytes = static_cast<unsigned char*>(malloc(unpacked));
    if (!bytes) return 0;
    uLongf produced = unpacked;
    // uncompress writes at most `produced` bytes into the buffer and then sets `produced` to the
    // count actually written.
    const int ret = uncompress(bytes, &produced, buffer + kCCZHeaderSize, uLong(len - ssize_t(kCCZHeaderSize)));
    // Requiring an exact match rejects a body that unpacks to fewer bytes than declared.
    if (ret != Z_OK || produced != unpacked) {
        log("ZipUtils: the CCZ data is damaged or truncated");
        free(bytes);
        return 0;
    }
    *out = bytes;
    return ssize_t(unpacked);
}

} // namespace cocos2d
