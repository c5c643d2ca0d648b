// libFuzzer target: font files (TrueType, OpenType, collections) loaded from any bytes through the
// engine's font path: the FreeType face with its metrics and glyphs, and TTF labels (measured and
// rasterised, with and without an outline) over the font atlas cache.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "2d/CCFontAtlasCache.h"
#include "2d/CCFontFreeType.h"
#include "cocos2d.h"

using namespace cocos2d;

namespace {

const std::string& root()
{
    static const std::string dir = [] {
        char pattern[] = "/tmp/tulsk-fuzz-font-XXXXXX";
        const char* made = mkdtemp(pattern);
        std::string path = made ? std::string(made) + "/" : std::string("/tmp/");
        FileUtils::setResourceRoot(path);
        Director::getInstance()->setOpenGLView(GLView::createNull("fuzz", Size(960, 640)));
        return path;
    }();
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = root() + "fuzz.ttf";
    FILE* fp = fopen(path.c_str(), "wb");
    if (!fp) return 0;
    fwrite(data, 1, size, fp);
    fclose(fp);
    FileUtils::getInstance()->purgeCachedEntries();

    // A size from the last byte, so the same font is tried at several sizes.
    const int pixels = size ? 1 + data[size - 1] % 48 : 12;
    static const char32_t kChars[] = {'A', 'V', 'g', ' ', 0x4E2D, 0x6587, 0x1F600, 0xFFFD, 0};
    if (FontFreeType* font = FontFreeType::create(path, pixels, 1)) {
        volatile int sum = font->getLineHeight() + font->getAscender() + font->getDescender();
        for (char32_t c : kChars) {
            sum = sum + font->getAdvance(c) + font->getKerning('A', c) + (font->hasGlyph(c) ? 1 : 0);
            const GlyphBitmap& fill = font->getGlyph(c, false);
            const GlyphBitmap& stroked = font->getGlyph(c, true);
            if (fill.valid && fill.coverage.size() < size_t(fill.width) * size_t(fill.height)) abort();
            if (stroked.valid && stroked.coverage.size() < size_t(stroked.width) * size_t(stroked.height)) abort();
        }
    }
    for (int outline : {0, 2}) {
        TTFConfig config(path.c_str(), pixels, GlyphCollection::DYNAMIC, nullptr, false, outline);
        if (Label* label = Label::createWithTTF(config, "AVg \xe4\xb8\xad\xe6\x96\x87\n\xf0\x9f\x98\x80 wrap me",
                                                TextHAlignment::CENTER, 40)) {
            std::vector<unsigned char> rgba;
            int w = 0, h = 0;
            if (label->renderToBuffer(&rgba, &w, &h) && rgba.size() != size_t(w) * size_t(h) * 4) abort();
        }
        const Size estimate = FontAtlasCache::getUtf8StringSize("AV \xe4\xb8\xad", config);
        if (!(estimate.width >= 0)) abort();
    }
    PoolManager::getInstance()->getCurrentPool()->clear();
    // The estimate keeps a measure per configuration; each input is a new font.
    FontAtlasCache::_sizeMap.clear();
    return 0;
}
