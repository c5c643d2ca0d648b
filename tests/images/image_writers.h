/*
 * Pictures are built by paint as top-down rows of RGBA, and pack turns them into the byte layouts
 * of the uncompressed formats, while the container writers (pvrV2, pvrV3, ccz, pkm, ktx, dds, tga)
 * put a header in front of a payload using the little- and big-endian put helpers. The ETC1 and
 * S3TC writers read one pixel per 4 x 4 tile, so a picture handed to them must be flat within each
 * tile. TIFF and WebP are produced by libtiff and libwebp, TIFF through a file in a temporary
 * directory that readAll reads back. premultiplied gives the expected values for tests that
 * compare against premultiplied output.
 */
#pragma once
// Writers of small image files for the tests: PVR (versions 2 and 3), the ".ccz" container, PKM
// and KTX with ETC1 blocks, DDS with S3TC blocks, TGA, and TIFF and WebP through their libraries.
// Compressed files are made of flat 4 x 4 tiles, whose colours the formats keep exactly, so that a
// decoded picture can be compared with its source pixel for pixel.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <tiffio.h>
#include <webp/encode.h>
#include <zlib.h>

#include "../engine_files/temp_dir.h"

namespace imgw {

using Bytes = std::string;

// webpLossless hands px straight to the encoder as RGBA rows of 4 bytes per pixel, in the order r,
// g, b, a declared here.
struct RGBA {
    unsigned char r, g, b, a;
    bool operator==(const RGBA& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// A picture, rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<RGBA> px;
    // x must be within 0 to width - 1 and y within 0 to height - 1; there is no bounds check.
    const RGBA& at(int x, int y) const { return px[size_t(y) * width + x]; }
};

template <class Paint>
Picture paint(int width, int height, Paint f)
{
    // f is called once per pixel, row by row from the top, so px[y * width + x] holds pixel (x,
    // y).
    Picture p;
    p.width = width;
    p.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) p.px.push_back(f(x, y));
    return p;
}

// The put helpers write the low byte first, and the "be" forms reverse this. For example, put32(b,
// 0x01020304) writes 04 03 02 01, and put32be writes 01 02 03 04.
inline void put8(Bytes& b, unsigned v) { b.push_back(char(v & 0xFF)); }
inline void put16(Bytes& b, unsigned v)
{
    put8(b, v);
    put8(b, v >> 8);
}
inline void put16be(Bytes& b, unsigned v)
{
    put8(b, v >> 8);
    put8(b, v);
}
inline void put32(Bytes& b, uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
inline void put32be(Bytes& b, uint32_t v)
{
    put16be(b, v >> 16);
    put16be(b, v & 0xFFFF);
}

// ---- uncompressed pixel formats, as the GL reads them on a little-endian machine

enum class Packing { RGBA8888, BGRA8888, RGBA4444, RGB5A1, RGB565, RGB888, A8, I8, AI88 };

// Channels are truncated to their top bits. For example, red (255, 0, 0, 255) as RGBA4444 is (15
// << 12) | 15 = 0xF00F, written as 0F F0. RGB5A1 keeps only the top bit of alpha, so 128 becomes 1
// and 127 becomes 0. I8 takes red as the grey level.
inline Bytes pack(const Picture& p, Packing f)
{
    Bytes out;
    for (const RGBA& c : p.px) {
        switch (f) {
        case Packing::RGBA8888: put8(out, c.r); put8(out, c.g); put8(out, c.b); put8(out, c.a); break;
        case Packing::BGRA8888: put8(out, c.b); put8(out, c.g); put8(out, c.r); put8(out, c.a); break;
        case Packing::RGBA4444: put16(out, ((c.r >> 4) << 12) | ((c.g >> 4) << 8) | ((c.b >> 4) << 4) | (c.a >> 4)); break;
        case Packing::RGB5A1: put16(out, ((c.r >> 3) << 11) | ((c.g >> 3) << 6) | ((c.b >> 3) << 1) | (c.a >> 7)); break;
        case Packing::RGB565: put16(out, ((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3)); break;
        case Packing::RGB888: put8(out, c.r); put8(out, c.g); put8(out, c.b); break;
        case Packing::A8: put8(out, c.a); break;
        case Packing::I8: put8(out, c.r); break;
        case Packing::AI88: put8(out, c.r); put8(out, c.a); break;
        }
    }
    return out;
}

// Half the size, keeping every other pixel: the next mipmap level.
inline Picture halve(const Picture& p)
{
    // Keeps pixels at even coordinates, and min guards the last row or column of odd sides. For
    // example, 5 x 3 becomes 2 x 1.
    return paint(std::max(p.width / 2, 1), std::max(p.height / 2, 1), [&](int x, int y) {
        return p.at(std::min(x * 2, p.width - 1), std::min(y * 2, p.height - 1));
    });
}

// ---- PVR

inline Bytes pvrV2(uint32_t formatCode, int w, int h, const Bytes& payload, int mipmaps = 1)
{
    // A 52-byte header of thirteen little-endian words, with height written before width. The
    // mipmap field holds the number of levels minus one, so the default of 1 writes 0.
    Bytes b;
    put32(b, 52);
    put32(b, uint32_t(h));
    put32(b, uint32_t(w));
    put32(b, uint32_t(mipmaps - 1));
    put32(b, formatCode | (mipmaps > 1 ? 1u << 8 : 0u));
    put32(b, uint32_t(payload.size()));
    for (int i = 0; i < 5; ++i) put32(b, 0); // bpp and channel masks: not read
    b += "PVR!";
    put32(b, 1);
    return b + payload;
}

// A 52-byte header of thirteen words. The 64-bit format is split into its low and high words, and
// flag 2 in the second word marks the pixels as premultiplied.
inline Bytes pvrV3(uint64_t format, int w, int h, const Bytes& payload, int mipmaps = 1, bool premultiplied = false,
                   const Bytes& metadata = "")
{
    Bytes b;
    put32(b, 0x03525650);
    put32(b, premultiplied ? 2 : 0);
    put32(b, uint32_t(format & 0xFFFFFFFF));
    put32(b, uint32_t(format >> 32));
    put32(b, 0); // colour space
    put32(b, 0); // channel type
    put32(b, uint32_t(h));
    put32(b, uint32_t(w));
    put32(b, 1); // depth
    put32(b, 1); // surfaces
    put32(b, 1); // faces
    put32(b, uint32_t(mipmaps));
    put32(b, uint32_t(metadata.size()));
    return b + metadata + payload;
}

// ---- containers

inline Bytes zlibOf(const Bytes& data)
{
    // compressBound gives the largest possible output, and out is then cut down to the length
    // compress2 reports in n.
    uLongf n = compressBound(uLong(data.size()));
    Bytes out(n, '\0');
    compress2(reinterpret_cast<Bytef*>(&out[0]), &n, reinterpret_cast<const Bytef*>(data.data()), uLong(data.size()), 9);
    out.resize(n);
    return out;
}

// A 16-byte header: "CCZ!", the compression type and version as big-endian 16-bit values, a zero
// word, and the uncompressed length as a big-endian word, followed by the zlib stream.
inline Bytes ccz(const Bytes& data)
{
    Bytes b = "CCZ!";
    put16be(b, 0); // zlib
    put16be(b, 2); // version
    put32be(b, 0);
    put32be(b, uint32_t(data.size()));
    return b + zlibOf(data);
}

// ---- ETC1: a flat tile of base k (0..15) per channel decodes to 17 k + 2 (table 0, index 0)

inline int etcLevel(int k) { return std::min(255, 17 * k + 2); }

// Each channel's base fills both nibbles of its byte, one per sub-block. The lowest byte stays 0,
// so the differential bit and the table codewords are 0. The low word is all zeros, so every pixel
// uses index 0. For example, k = 15 gives 0xFF, which decodes to min(255, 17 * 15 + 2) = 255.
inline Bytes etc1FlatBlock(int kr, int kg, int kb)
{
    const uint32_t high = (uint32_t(kr) << 28) | (uint32_t(kr) << 24) | (uint32_t(kg) << 20) | (uint32_t(kg) << 16)
                          | (uint32_t(kb) << 12) | (uint32_t(kb) << 8);
    Bytes b;
    put32be(b, high);
    put32be(b, 0);
    return b;
}

// Blocks of a picture made of flat 4 x 4 tiles whose channels are etcLevel() values.
inline Bytes etc1Blocks(const Picture& p)
{
    Bytes out;
    for (int by = 0; by < (p.height + 3) / 4; ++by)
        for (int bx = 0; bx < (p.width + 3) / 4; ++bx) {
            // One pixel per tile, its top left corner, stands for the whole tile.
            const RGBA& c = p.at(bx * 4, by * 4);
            // The inverse of etcLevel: 2 gives 0, 138 = 17 * 8 + 2 gives 8, and 255 gives 15.
            // Values in between round down to the level below them.
            auto k = [](int v) { return v >= 255 ? 15 : (v - 2) / 17; };
            out += etc1FlatBlock(k(c.r), k(c.g), k(c.b));
        }
    return out;
}

inline Bytes pkm(int w, int h, const Bytes& blocks)
{
    // After the magic come a 16-bit format of 0, the size padded to whole blocks, and the real
    // size, all big endian. For example, a width of 6 is padded to 8.
    Bytes b = "PKM 10";
    put16be(b, 0);
    put16be(b, unsigned((w + 3) / 4 * 4));
    put16be(b, unsigned((h + 3) / 4 * 4));
    put16be(b, unsigned(w));
    put16be(b, unsigned(h));
    return b + blocks;
}

inline Bytes ktx(uint32_t internalFormat, int w, int h, const std::vector<Bytes>& levels, const Bytes& keyValues = "")
{
    // The 12-byte identifier is passed with an explicit length.
    Bytes b("\xABKTX 11\xBB\r\n\x1A\n", 12);
    put32(b, 0x04030201);
    put32(b, 0); // type
    put32(b, 1); // type size
    put32(b, 0); // format
    put32(b, internalFormat);
    put32(b, 0x1907); // GL_RGB
    put32(b, uint32_t(w));
    put32(b, uint32_t(h));
    // Pixel depth 0 and array elements 0 mark a plain 2D texture, followed by one face.
    put32(b, 0);
    put32(b, 0);
    put32(b, 1);
    put32(b, uint32_t(levels.size()));
    put32(b, uint32_t(keyValues.size()));
    b += keyValues;
    // Each level is preceded by its byte count and padded with zeros to a multiple of 4 bytes.
    for (const Bytes& level : levels) {
        put32(b, uint32_t(level.size()));
        b += level;
        while (b.size() % 4) b.push_back('\0');
    }
    return b;
}

// ---- S3TC: a flat tile keeps a colour that RGB565 holds exactly

enum class Dxt { DXT1, DXT3, DXT5 };

// The same bit layout as Packing::RGB565.
inline unsigned rgb565(const RGBA& c) { return ((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3); }

// DXT3 stores sixteen 4-bit alphas, all set to the tile's alpha >> 4. DXT5 stores the endpoints a
// and 0 with all indices 0, so every pixel takes a. In both, colour 0 is the tile's RGB565 and all
// colour indices are 0, which selects colour 0 in either DXT1 mode.
inline Bytes dxtBlocks(const Picture& p, Dxt kind)
{
    Bytes out;
    for (int by = 0; by < (p.height + 3) / 4; ++by)
        for (int bx = 0; bx < (p.width + 3) / 4; ++bx) {
            const RGBA& c = p.at(bx * 4, by * 4);
            if (kind == Dxt::DXT3) {
                const unsigned nib = c.a >> 4;
                for (int i = 0; i < 8; ++i) put8(out, nib | (nib << 4));
            } else if (kind == Dxt::DXT5) {
                put8(out, c.a);
                put8(out, 0);
                for (int i = 0; i < 6; ++i) put8(out, 0);
            }
            put16(out, rgb565(c));
            put16(out, 0);
            put32(out, 0);
        }
    return out;
}

// "DDS " is followed by a 124-byte header of 31 words: seven fields, eleven reserved words, an
// 8-word pixel format carrying the four-character code, the caps word, and four zero words.
inline Bytes dds(Dxt kind, int w, int h, const std::vector<Bytes>& levels)
{
    Bytes b = "DDS ";
    put32(b, 124);
    put32(b, 0x1 | 0x2 | 0x4 | 0x1000 | (levels.size() > 1 ? 0x20000 : 0)); // caps, height, width, pixel format, mipmaps
    put32(b, uint32_t(h));
    put32(b, uint32_t(w));
    put32(b, 0); // linear size
    put32(b, 0); // depth
    put32(b, uint32_t(levels.size()));
    for (int i = 0; i < 11; ++i) put32(b, 0); // reserved
    put32(b, 32); // pixel format size
    put32(b, 0x4); // has a four-character code
    b += kind == Dxt::DXT1 ? "DXT1" : kind == Dxt::DXT3 ? "DXT3" : "DXT5";
    for (int i = 0; i < 5; ++i) put32(b, 0);
    put32(b, 0x1000); // caps: texture
    for (int i = 0; i < 4; ++i) put32(b, 0);
    for (const Bytes& level : levels) b += level;
    return b;
}

// ---- TGA: type 2 (true colour), 3 (grey), 10 (run-length true colour); rows stored bottom first
// unless topFirst.

inline Bytes tga(int type, int depth, const Picture& p, bool topFirst, bool alphaBit = true)
{
    // An 18-byte header: id length, colour map type, image type, five colour-map bytes, the x and
    // y origin, width, height, depth and a descriptor. The descriptor sets bit 5 for rows stored
    // top first, and its low bits give the alpha bits: 8 at depth 32, 1 at depth 16 with alphaBit.
    Bytes b;
    put8(b, 0);
    put8(b, 0);
    put8(b, unsigned(type));
    for (int i = 0; i < 5; ++i) put8(b, 0);
    put16(b, 0);
    put16(b, 0);
    put16(b, unsigned(p.width));
    put16(b, unsigned(p.height));
    put8(b, unsigned(depth));
    put8(b, (topFirst ? 0x20 : 0) | (depth == 32 ? 8 : depth == 16 && alphaBit ? 1 : 0));
    // Depth 8 writes red as grey, depth 16 packs alpha into the top bit above 5 bits per colour,
    // and depths 24 and 32 store blue, green, red, then alpha at 32.
    auto pixel = [&](const RGBA& c) {
        Bytes px;
        if (depth == 8) put8(px, c.r);
        else if (depth == 16) put16(px, ((c.a >> 7) << 15) | ((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3));
        else {
            put8(px, c.b);
            put8(px, c.g);
            put8(px, c.r);
            if (depth == 32) put8(px, c.a);
        }
        return px;
    };
    for (int row = 0; row < p.height; ++row) {
        const int y = topFirst ? row : p.height - 1 - row;
        // A run packet is 0x80 | (count - 1) followed by one pixel, and a single pixel is written
        // as a raw packet with header 0. For example, eight equal pixels give 0x87 and one pixel.
        // Runs never cross rows.
        if (type == 10) {
            // Runs of equal pixels within the row, up to 128 each.
            int x = 0;
            while (x < p.width) {
                int run = 1;
                while (x + run < p.width && run < 128 && p.at(x + run, y) == p.at(x, y)) ++run;
                if (run > 1) {
                    put8(b, 0x80 | unsigned(run - 1));
                    b += pixel(p.at(x, y));
                } else {
                    put8(b, 0);
                    b += pixel(p.at(x, y));
                }
                x += run;
            }
        } else {
            for (int x = 0; x < p.width; ++x) b += pixel(p.at(x, y));
        }
    }
    return b;
}

// ---- TIFF (RGBA with unassociated alpha, LZW) and WebP (lossless), written by their libraries

inline Bytes readAll(const std::string& path)
{
    // Returns an empty string when the file cannot be opened.
    Bytes out;
    if (FILE* fp = fopen(path.c_str(), "rb")) {
        char buf[65536];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, fp)) > 0) out.append(buf, n);
        fclose(fp);
    }
    return out;
}

// Writes an LZW-compressed TIFF with libtiff, four rows per strip, then returns the file's bytes.
// Returns empty when TIFFOpen fails.
inline Bytes tiffFile(const Picture& p, bool alpha = true)
{
    TempDir dir;
    const std::string path = dir.path() + "picture.tif";
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif) return Bytes();
    const int channels = alpha ? 4 : 3;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(p.width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(p.height));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(channels));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    if (alpha) {
        uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(4));
    std::vector<unsigned char> row(size_t(p.width) * channels);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const RGBA& c = p.at(x, y);
            unsigned char* d = &row[size_t(x) * channels];
            d[0] = c.r;
            d[1] = c.g;
            d[2] = c.b;
            if (alpha) d[3] = c.a;
        }
        // Rows are written in order from the top, as ORIENTATION_TOPLEFT declares.
        TIFFWriteScanline(tif, row.data(), uint32_t(y), 0);
    }
    TIFFClose(tif);
    return readAll(path);
}

// The encoder allocates the output buffer, so it is copied into Bytes before WebPFree releases it.
inline Bytes webpLossless(const Picture& p)
{
    uint8_t* out = nullptr;
    const size_t n = WebPEncodeLosslessRGBA(reinterpret_cast<const uint8_t*>(p.px.data()), p.width, p.height,
                                            p.width * 4, &out);
    Bytes b(reinterpret_cast<const char*>(out), n);
    WebPFree(out);
    return b;
}

// Premultiplied as the engine premultiplies PNG pixels.
inline RGBA premultiplied(const RGBA& c)
{
    // Rounds to the nearest value. For example, v = 255 with alpha 128 gives (32640 + 127) / 255 =
    // 128, and v = 16 gives (2048 + 127) / 255 = 8.
    auto m = [&](unsigned v) { return (unsigned char)((v * c.a + 127) / 255); };
    return {m(c.r), m(c.g), m(c.b), c.a};
}

} // namespace imgw
