#pragma once
// Makers of small tile maps for the tests: TMX text in each orientation and layer encoding, and
// tile set images whose tiles are flat colours with a white mark in their top-left corner (so that
// a flipped or turned tile shows it), laid out with margins and spacing of magenta.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "../images/image_writers.h"
#include "../render/render_fixture.h"
#include "cocos2d.h"

namespace tmx {

// The flip bits of a GID as the TMX format defines them (its top three bits), spelled here so
// that the maps the tests write say what the format says, whatever the reader's constants hold.
constexpr uint32_t kFlipHorizontal = 0x80000000u;
constexpr uint32_t kFlipVertical = 0x40000000u;
constexpr uint32_t kFlipDiagonal = 0x20000000u;
constexpr uint32_t kFlipBits = kFlipHorizontal | kFlipVertical | kFlipDiagonal;

enum class Encoding { Xml, Base64, Zlib, Gzip };

inline const char* encodingName(Encoding e)
{
    switch (e) {
    case Encoding::Xml:
        return "Xml";
    case Encoding::Base64:
        return "Base64";
    case Encoding::Zlib:
        return "Zlib";
    default:
        return "Gzip";
    }
}

using Properties = std::vector<std::pair<std::string, std::string>>;

struct Tileset {
    int firstGid = 1;
    std::string name = "tiles";
    std::string image = "tiles.png";
    int tileWidth = 8, tileHeight = 8;
    int spacing = 0, margin = 0;
    int offsetX = 0, offsetY = 0;
    std::vector<std::pair<int, Properties>> tileProperties; // by local tile id
    std::string source;                                     // an external tile set file instead of the fields above
};

struct Layer {
    std::string name = "ground";
    int width = 0, height = 0;
    std::vector<uint32_t> gids;
    Encoding encoding = Encoding::Base64;
    std::string attributes; // more attributes of <layer>, e.g. visible="0"
    Properties properties;
    std::string data; // when set, the whole <data> element as written
};

struct Map {
    std::string orientation = "orthogonal";
    int width = 0, height = 0;
    int tileWidth = 8, tileHeight = 8;
    Properties properties;
    std::vector<Tileset> tilesets;
    std::vector<Layer> layers;
    std::string more; // object groups and anything else, as written
};

// A zlib stream (gzip: a gzip member) of the bytes.
inline std::string deflated(const std::string& bytes, bool gzip)
{
    return gzip ? fixture::gzip(bytes) : imgw::zlibOf(bytes);
}

inline std::string littleEndian(const std::vector<uint32_t>& gids)
{
    std::string bytes;
    for (uint32_t g : gids)
        for (int b = 0; b < 4; ++b) bytes += char((g >> (8 * b)) & 0xFF);
    return bytes;
}

inline std::string dataElement(const std::vector<uint32_t>& gids, Encoding encoding)
{
    if (encoding == Encoding::Xml) {
        std::string out = "<data>\n";
        for (uint32_t g : gids) out += "   <tile gid=\"" + std::to_string(g) + "\"/>\n";
        return out + "  </data>";
    }
    std::string bytes = littleEndian(gids);
    std::string attrs = "encoding=\"base64\"";
    if (encoding == Encoding::Zlib) {
        bytes = deflated(bytes, false);
        attrs += " compression=\"zlib\"";
    } else if (encoding == Encoding::Gzip) {
        bytes = deflated(bytes, true);
        attrs += " compression=\"gzip\"";
    }
    return "<data " + attrs + ">\n   " + fixture::base64(bytes) + "\n  </data>";
}

inline std::string propertiesXml(const Properties& props, const std::string& indent)
{
    if (props.empty()) return "";
    std::string out = indent + "<properties>\n";
    for (const auto& p : props) out += indent + " <property name=\"" + p.first + "\" value=\"" + p.second + "\"/>\n";
    return out + indent + "</properties>\n";
}

inline std::string tilesetXml(const Tileset& t, bool withFirstGid = true)
{
    if (!t.source.empty())
        return " <tileset firstgid=\"" + std::to_string(t.firstGid) + "\" source=\"" + t.source + "\"/>\n";
    std::string out = " <tileset";
    if (withFirstGid) out += " firstgid=\"" + std::to_string(t.firstGid) + "\"";
    out += " name=\"" + t.name + "\" tilewidth=\"" + std::to_string(t.tileWidth) + "\" tileheight=\"" +
           std::to_string(t.tileHeight) + "\" spacing=\"" + std::to_string(t.spacing) + "\" margin=\"" +
           std::to_string(t.margin) + "\">\n";
    if (t.offsetX || t.offsetY)
        out += "  <tileoffset x=\"" + std::to_string(t.offsetX) + "\" y=\"" + std::to_string(t.offsetY) + "\"/>\n";
    out += "  <image source=\"" + t.image + "\"/>\n";
    for (const auto& tile : t.tileProperties) {
        out +=
            "  <tile id=\"" + std::to_string(tile.first) + "\">\n" + propertiesXml(tile.second, "   ") + "  </tile>\n";
    }
    return out + " </tileset>\n";
}

inline std::string toXml(const Map& m)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" orientation=\"" +
                      m.orientation + "\" width=\"" + std::to_string(m.width) + "\" height=\"" +
                      std::to_string(m.height) + "\" tilewidth=\"" + std::to_string(m.tileWidth) + "\" tileheight=\"" +
                      std::to_string(m.tileHeight) + "\">\n";
    out += propertiesXml(m.properties, " ");
    for (const Tileset& t : m.tilesets) out += tilesetXml(t);
    for (const Layer& l : m.layers) {
        out += " <layer name=\"" + l.name + "\" width=\"" + std::to_string(l.width) + "\" height=\"" +
               std::to_string(l.height) + "\" " + l.attributes + ">\n";
        out += propertiesXml(l.properties, "  ");
        out += "  " + (l.data.empty() ? dataElement(l.gids, l.encoding) : l.data) + "\n </layer>\n";
    }
    return out + m.more + "</map>\n";
}

// The colour of local tile `id` of a test tile set (distinct for the first 64, never white or magenta).
inline cocos2d::Color3B tileColour(int id)
{
    return cocos2d::Color3B(GLubyte(40 + (id * 53) % 180), GLubyte(40 + (id * 97) % 180),
                            GLubyte(40 + (id * 29) % 180));
}

// Writes a PNG tile set of columns x rows tiles of tileW x tileH pixels: tile id = row * columns +
// column is tileColour(id) with a white mark of markSize pixels in its top-left corner; margins
// and spacing are magenta.
inline void writeTilesetPng(const std::string& path, int columns, int rows, int tileW, int tileH, int spacing = 0,
                            int margin = 0, int markSize = 2)
{
    const int width = margin * 2 + columns * tileW + (columns - 1) * spacing;
    const int height = margin * 2 + rows * tileH + (rows - 1) * spacing;
    std::vector<unsigned char> px(size_t(width) * height * 4, 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &px[(size_t(y) * width + x) * 4];
            p[0] = 255, p[1] = 0, p[2] = 255; // gutter
            const int cx = x - margin, cy = y - margin;
            if (cx < 0 || cy < 0) continue;
            const int col = cx / (tileW + spacing), row = cy / (tileH + spacing);
            const int inX = cx % (tileW + spacing), inY = cy % (tileH + spacing);
            if (col >= columns || row >= rows || inX >= tileW || inY >= tileH) continue;
            const cocos2d::Color3B c =
                (inX < markSize && inY < markSize) ? cocos2d::Color3B::WHITE : tileColour(row * columns + col);
            p[0] = c.r, p[1] = c.g, p[2] = c.b;
        }
    auto* image = new cocos2d::Image();
    ASSERT_TRUE(image->initWithRawData(px.data(), ssize_t(px.size()), width, height, 8, false));
    ASSERT_TRUE(image->saveToFile(path, false));
    image->release();
}

} // namespace tmx
