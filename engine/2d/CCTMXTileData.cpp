#include "2d/CCTMXTileData.h"

#include "base/ZipUtils.h"
#include "base/ccBase64.h"

namespace cocos2d {

std::string decodeTileData(const std::string& text, bool compressed, size_t tileCount, std::vector<uint32_t>* tiles)
{
    tiles->assign(tileCount, 0);
    std::vector<unsigned char> bytes;
    if (!decodeBase64(text, &bytes)) return "the data is no base64 text";
    const size_t wanted = tileCount * 4;
    if (compressed) {
        std::vector<unsigned char> inflated;
        if (!ZipUtils::inflateMemory(bytes.data(), bytes.size(), &inflated, wanted))
            return "the data does not inflate to at most " + std::to_string(wanted) + " bytes";
        bytes.swap(inflated);
    }
    const size_t words = std::min(bytes.size() / 4, tileCount);
    for (size_t i = 0; i < words; ++i) {
        const unsigned char* p = &bytes[i * 4];
        (*tiles)[i] = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    }
    if (bytes.size() < wanted)
        return "the data holds " + std::to_string(bytes.size() / 4) + " of " + std::to_string(tileCount) + " tiles";
    return "";
}

} // namespace cocos2d
