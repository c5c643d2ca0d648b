// Labels in bitmap fonts: AngelCode ".fnt" files and character maps. The text is laid out by the
// label's own line breaking with the font's advances and kerning; each letter is a sprite child
// cut from the font's page, so scripts can reach it through getLetter.
#include <mutex>

#include "2d/CCBMFontConfiguration.h"
#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/ccUTF8.h"
#include "platform/CCFileUtils.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"

namespace cocos2d {

namespace {

// Parsed ".fnt" files by full path; a font is read once per process, as the engine caches its
// configurations.
std::shared_ptr<const BMFontDefinition> loadDefinition(const std::string& fullPath)
{
    static std::mutex lock;
    static std::map<std::string, std::shared_ptr<const BMFontDefinition>> cache;
    {
        std::lock_guard<std::mutex> guard(lock);
        auto it = cache.find(fullPath);
        if (it != cache.end()) return it->second;
    }
    const std::string text = FileUtils::getInstance()->getStringFromFile(fullPath);
    auto definition = std::make_shared<BMFontDefinition>();
    std::string error;
    if (text.empty() || !parseBMFont(text, definition.get(), &error)) {
        log("Label: bitmap font \"%s\" cannot be read (%s)", fullPath.c_str(), text.empty() ? "no file" : error.c_str());
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(lock);
    cache[fullPath] = definition;
    return definition;
}

Texture2D* loadTexture(const std::string& path)
{
    return Director::getInstance()->getTextureCache()
               ? Director::getInstance()->getTextureCache()->addImage(path)
               : TextureCache::getInstance()->addImage(path);
}

// A character map as a font: cells of itemWidth x itemHeight pixels, row by row, each as wide as
// its advance, the first showing startChar.
std::shared_ptr<const BMFontDefinition> charMapDefinition(Texture2D* texture, int itemWidth, int itemHeight, int startChar)
{
    if (!texture || itemWidth <= 0 || itemHeight <= 0 || startChar < 0) return nullptr;
    const int columns = texture->getPixelsWide() / itemWidth;
    const int rows = texture->getPixelsHigh() / itemHeight;
    if (columns <= 0 || rows <= 0) return nullptr;
    auto definition = std::make_shared<BMFontDefinition>();
    definition->lineHeight = itemHeight;
    definition->base = itemHeight;
    definition->pageWidth = texture->getPixelsWide();
    definition->pageHeight = texture->getPixelsHigh();
    definition->pages[0] = "";
    // A map covers at most one plane of characters.
    const long cells = std::min<long>(long(columns) * rows, 0x10000);
    for (long i = 0; i < cells && startChar + i <= 0x10FFFF; ++i) {
        BMFontGlyph g;
        g.x = int(i % columns) * itemWidth;
        g.y = int(i / columns) * itemHeight;
        g.width = itemWidth;
        g.height = itemHeight;
        g.xAdvance = itemWidth;
        definition->glyphs[uint32_t(startChar + i)] = g;
    }
    return definition;
}

} // namespace

Label::BitmapFont::~BitmapFont()
{
    for (auto& page : pages) CC_SAFE_RELEASE(page.second);
}

Label* Label::createWithBMFont(const std::string& bmfontFilePath, const std::string& text,
                               const TextHAlignment& alignment, int maxLineWidth, const Vec2& imageOffset)
{
    auto* l = new Label(alignment);
    l->init();
    if (!l->setBMFontFilePath(bmfontFilePath, imageOffset)) {
        delete l;
        return nullptr;
    }
    l->setMaxLineWidth(unsigned(std::max(0, maxLineWidth)));
    l->setString(text);
    l->autorelease();
    return l;
}

Label* Label::createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap)
{
    auto* l = new Label();
    l->init();
    if (!l->setCharMap(charMapFile, itemWidth, itemHeight, startCharMap)) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

Label* Label::createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
{
    auto* l = new Label();
    l->init();
    if (!l->setCharMap(texture, itemWidth, itemHeight, startCharMap)) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

Label* Label::createWithCharMap(const std::string& plistFile)
{
    auto* l = new Label();
    l->init();
    if (!l->setCharMap(plistFile)) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool Label::setBMFontFilePath(const std::string& bmfontFilePath, const Vec2& imageOffset)
{
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(bmfontFilePath);
    auto definition = loadDefinition(fullPath.empty() ? bmfontFilePath : fullPath);
    if (!definition) return false;
    auto font = std::unique_ptr<BitmapFont>(new BitmapFont());
    font->definition = definition;
    font->imageOffset = imageOffset;
    for (const auto& page : definition->pages) {
        // Page images sit next to the font file.
        const std::string image = FileUtils::getInstance()->fullPathFromRelativeFile(page.second, fullPath);
        Texture2D* texture = loadTexture(image);
        if (!texture) {
            log("Label: page \"%s\" of bitmap font \"%s\" cannot be loaded", page.second.c_str(), bmfontFilePath.c_str());
            return false;
        }
        texture->retain();
        font->pages[page.first] = texture;
    }
    if (!useBitmapFont(std::move(font))) return false;
    _bmFontPath = bmfontFilePath;
    return true;
}

bool Label::setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
{
    auto definition = charMapDefinition(texture, itemWidth, itemHeight, startCharMap);
    if (!definition) return false;
    auto font = std::unique_ptr<BitmapFont>(new BitmapFont());
    font->definition = definition;
    texture->retain();
    font->pages[0] = texture;
    _bmFontPath.clear();
    return useBitmapFont(std::move(font));
}

bool Label::setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap)
{
    Texture2D* texture = loadTexture(charMapFile);
    return texture && setCharMap(texture, itemWidth, itemHeight, startCharMap);
}

bool Label::setCharMap(const std::string& plistFile)
{
    ValueMap dict = FileUtils::getInstance()->getValueMapFromFile(plistFile);
    auto get = [&dict](const char* key) {
        auto it = dict.find(key);
        return it == dict.end() ? Value() : it->second;
    };
    std::string texture = get("textureFilename").asString();
    if (texture.empty()) return false;
    // The image sits next to the property list.
    texture = FileUtils::getInstance()->fullPathFromRelativeFile(texture, FileUtils::getInstance()->fullPathForFilename(plistFile));
    return setCharMap(texture, get("itemWidth").asInt(), get("itemHeight").asInt(), get("firstChar").asInt());
}

bool Label::useBitmapFont(std::unique_ptr<BitmapFont> font)
{
    if (!font || !font->definition) return false;
    removeBitmapLetters();
    _bitmapFont = std::move(font);
    _isSystemFont = false;
    if (_texture) CC_SAFE_RELEASE_NULL(_texture);
    // Colour and opacity reach the letters.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    _contentDirty = _textureDirty = true;
    return true;
}

float Label::bitmapAdvance(char32_t prev, char32_t c) const
{
    const BMFontDefinition& def = *_bitmapFont->definition;
    auto it = def.glyphs.find(uint32_t(c));
    if (it == def.glyphs.end()) return 0;
    float advance = float(it->second.xAdvance);
    if (prev) advance += float(def.kerningBetween(uint32_t(prev), uint32_t(c)));
    return advance / Director::contentScaleFactor();
}

void Label::removeBitmapLetters()
{
    // The label holds its letters itself: a script may have taken one out of it.
    for (Sprite* letter : _letters) {
        if (!letter) continue;
        if (letter->getParent() == this) removeChild(letter, true);
        letter->release();
    }
    _letters.clear();
}

void Label::placeBitmapLetters()
{
    removeBitmapLetters();
    _letters.assign(_utf32Text.size(), nullptr);
    const BMFontDefinition& def = *_bitmapFont->definition;
    const float scale = Director::contentScaleFactor();
    const float textHeight = _layoutLineHeight * float(_lines.size());
    float top = _contentSize.height;
    if (_vAlignment == TextVAlignment::CENTER) top -= (_contentSize.height - textHeight) / 2;
    else if (_vAlignment == TextVAlignment::BOTTOM) top = textHeight;

    // Lines hold the string's characters in order, less the spaces and newlines cut at breaks:
    // each line character is matched to the next equal character of the string.
    size_t cursor = 0;
    for (size_t lineIndex = 0; lineIndex < _lines.size(); ++lineIndex) {
        const Line& line = _lines[lineIndex];
        float x = 0;
        if (_hAlignment == TextHAlignment::CENTER) x = (_contentSize.width - line.width) / 2;
        else if (_hAlignment == TextHAlignment::RIGHT) x = _contentSize.width - line.width;
        const float lineTop = top - _layoutLineHeight * float(lineIndex);
        char32_t prev = 0;
        for (char32_t c : line.chars) {
            while (cursor < _utf32Text.size() && _utf32Text[cursor] != c) ++cursor;
            if (cursor >= _utf32Text.size()) return;
            const size_t index = cursor++;
            float advance = bitmapAdvance(prev, c);
            if (prev) {
                // Kerning moves this letter; its own advance follows.
                x += float(def.kerningBetween(uint32_t(prev), uint32_t(c))) / scale;
                advance -= float(def.kerningBetween(uint32_t(prev), uint32_t(c))) / scale;
            }
            prev = c;
            auto glyph = def.glyphs.find(uint32_t(c));
            auto page = glyph == def.glyphs.end() ? _bitmapFont->pages.end() : _bitmapFont->pages.find(glyph->second.page);
            if (page != _bitmapFont->pages.end()) {
                const BMFontGlyph& g = glyph->second;
                const Rect rect((float(g.x) + _bitmapFont->imageOffset.x) / scale,
                                (float(g.y) + _bitmapFont->imageOffset.y) / scale, float(g.width) / scale,
                                float(g.height) / scale);
                Sprite* letter = Sprite::createWithTexture(page->second, rect);
                if (letter) {
                    letter->setPosition(Vec2(x + float(g.xOffset) / scale + rect.size.width / 2,
                                             lineTop - float(g.yOffset) / scale - rect.size.height / 2));
                    addChild(letter);
                    letter->retain();
                    _letters[index] = letter;
                }
            }
            x += advance + _additionalKerning;
        }
    }
}

Sprite* Label::getLetter(int index)
{
    if (_contentDirty) updateContent();
    if (!_bitmapFont || index < 0 || size_t(index) >= _letters.size()) return nullptr;
    return _letters[size_t(index)];
}

} // namespace cocos2d
