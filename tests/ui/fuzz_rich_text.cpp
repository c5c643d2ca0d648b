// libFuzzer target: rich text laid out from any bytes, in a TTF font and in a system font, with the
// text measures it uses (the UTF-8 size estimate, character cuts).
//   byte 0: bit 0 wrapping, bit 1 system font, bit 2 outline; byte 1: width / 2; byte 2: vertical
//   space; then elements separated by byte 0: each element's first byte picks a text (even) or a
//   custom node (odd, its size from the next two bytes), the rest is the element's text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "2d/CCFontAtlasCache.h"
#include "2d/CCFontFreeType.h"
#include "cocos2d.h"
#include "ui/UIRichText.h"

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

const char* const kFamily = "WenQuanYi Micro Hei";

// A text element with the outline that scripts set through the binding.
class OutlinedText : public RichElementText {
public:
    static RichElementText* create(const std::string& text, const std::string& font, bool outline)
    {
        auto* e = new OutlinedText();
        e->init(0, Color3B::WHITE, 255, text, font, 20);
        e->_outlineEnabled = outline;
        e->_outlineSize = 2;
        e->autorelease();
        return e;
    }
};

const std::string& fontFile()
{
    static const std::string file = [] {
        char pattern[] = "/tmp/tulsk-fuzz-richtext-XXXXXX";
        const char* made = mkdtemp(pattern);
        FileUtils::setResourceRoot(made ? std::string(made) + "/" : std::string("/tmp/"));
        Director::getInstance()->setOpenGLView(GLView::createNull("fuzz", Size(960, 640)));
        return FontFreeType::findSystemFontFile(kFamily);
    }();
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& ttf = fontFile();
    if (size < 3 || size > 4096 || ttf.empty()) return 0;
    const uint8_t flags = data[0];
    const std::string font = (flags & 2) ? std::string(kFamily) : ttf;
    const std::string all(reinterpret_cast<const char*>(data + 3), size - 3);

    TTFConfig config(ttf.c_str(), 20, GlyphCollection::DYNAMIC, nullptr, false, (flags & 4) ? 2 : -1);
    const Size estimate = FontAtlasCache::getUtf8StringSize(all, config);
    if (!(estimate.width >= 0) || !(estimate.height >= 0)) abort();
    const std::string cut = utf8_substr(all, data[1] % 8, data[2] % 16);
    if (cut.size() > all.size()) abort();

    auto* rich = RichText::create();
    rich->ignoreContentAdaptWithSize(!(flags & 1));
    rich->setContentSize(Size(float(data[1]) * 2, 100));
    rich->setVerticalSpace(float(data[2] % 32));
    size_t begin = 0;
    while (begin <= all.size()) {
        size_t end = all.find('\0', begin);
        if (end == std::string::npos) end = all.size();
        const std::string piece = all.substr(begin, end - begin);
        if (!piece.empty() && (piece[0] & 1) && piece.size() >= 3) {
            auto* node = Node::create();
            node->setContentSize(Size(float(uint8_t(piece[1])), float(uint8_t(piece[2]))));
            rich->pushBackElement(RichElementCustomNode::create(0, Color3B::WHITE, 255, node));
        } else {
            rich->pushBackElement(OutlinedText::create(piece.empty() ? piece : piece.substr(1), font, (flags & 4) != 0));
        }
        begin = end + 1;
    }
    rich->formatText();
    const Size s = rich->getContentSize();
    if (!(s.height >= 0)) abort();
    PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
