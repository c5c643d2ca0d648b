// Labels in bitmap fonts: AngelCode ".fnt" files and character maps. The text is laid out by the
// label's own line breaking with the font's advances and kerning; each letter is a sprite child
// cut from the font's page, so scripts can reach it through getLetter.
#include <cstdio>
#include <mutex>

#include "2d/CCBMFontConfiguration.h"
#include "2d/CCFontAtlas.h"
#include "2d/CCFontAtlasCache.h"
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
    if (!useBitmapFont(std::move(font), "fnt:" + fullPath)) return false;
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
    char key[96];
    snprintf(key, sizeof key, "charmap:%p_%d_%d_%d", static_cast<void*>(texture), itemWidth, itemHeight, startCharMap);
    return useBitmapFont(std::move(font), key);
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

bool Label::useBitmapFont(std::unique_ptr<BitmapFont> font, const std::string& atlasKey)
{
    if (!font || !font->definition) return false;
    removeBitmapLetters();
    FontAtlas* atlas = FontAtlasCache::getFontAtlasBitmap(atlasKey, float(font->definition->lineHeight));
    if (_fontAtlas) FontAtlasCache::releaseFontAtlas(_fontAtlas);
    _fontAtlas = atlas;
    _bitmapFont = std::move(font);
    _isSystemFont = false;
    if (_texture) CC_SAFE_RELEASE_NULL(_texture);
    // Colour and opacity reach the letters.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    _contentDirty = _textureDirty = true;
    return true;
}

int Label::bitmapAdvance(char32_t prev, char32_t c) const
{
    const BMFontDefinition& def = *_bitmapFont->definition;
    auto it = def.glyphs.find(uint32_t(c));
    if (it == def.glyphs.end()) return 0;
    return it->second.xAdvance + (prev ? def.kerningBetween(uint32_t(prev), uint32_t(c)) : 0);
}

// The engine's bitmap-font metrics, in the font's pixels: each letter advances by its xadvance
// plus the kerning with the letter before it, then by the extra spacing, the pen kept in whole
// pixels; a letter's top left corner lies its offsets from the pen and the line's top. The label
// is as wide as its longest line, widened when the last letter's image reaches past its advance,
// and as high as its lines; points are the pixels over the scale.
void Label::layoutBitmap()
{
    const BitmapBlock block = measureBitmapLines();
    std::vector<LetterPlace> places(_utf32Text.size());
    const BitmapRun run = placeBitmapLetterRuns(block, &places);
    _textHeight = float(block.height);
    const Size size = bitmapContentSize(block, run);
    Node::setContentSize(size);
    if (linesFollowAlignment()) alignBitmapLines(size.width, &places);
    placeBitmapLetters(places);
}

Label::BitmapBlock Label::measureBitmapLines()
{
    const BMFontDefinition& def = *_bitmapFont->definition;
    const float scale = _pixelScaleAtLayout;
    _layoutLineHeight = _lineHeightOverride > 0 ? _lineHeightOverride * scale : float(def.lineHeight);
    const bool spaced = _utf32Text.size() > 1;
    auto advanceOf = [&](char32_t prev, char32_t c) {
        if (!def.glyphs.count(uint32_t(c))) return 0.0f; // a letter the font lacks takes no room
        return float(int(float(bitmapAdvance(prev, c)) + (spaced ? _additionalKerning : 0.0f)));
    };
    breakLines(advanceOf, float(_maxLineWidth) * scale, false);

    BitmapBlock block;
    block.lineHeight = _layoutLineHeight;
    block.height = unsigned(block.lineHeight * float(_lines.size()));
    block.top = int(block.height);
    if (_labelHeight > 0) {
        const float boxHeight = float(_labelHeight) * scale;
        if (float(block.height) > boxHeight && block.lineHeight > 0)
            block.height = unsigned(float(int(boxHeight / block.lineHeight)) * block.lineHeight);
        if (_vAlignment == TextVAlignment::TOP)
            block.top = int(boxHeight);
        else if (_vAlignment == TextVAlignment::CENTER)
            block.top = int((boxHeight + float(block.height)) / 2.0f);
        else
            block.top = int(block.height);
    }
    return block;
}

Label::BitmapRun Label::placeBitmapLetterRuns(const BitmapBlock& block, std::vector<LetterPlace>* places) const
{
    const BMFontDefinition& def = *_bitmapFont->definition;
    const float scale = _pixelScaleAtLayout;
    const bool spaced = _utf32Text.size() > 1;
    BitmapRun run;
    int lineTop = block.top;
    for (size_t li = 0; li < _lines.size(); ++li) {
        if (li > 0) {
            lineTop = int(float(lineTop) - block.lineHeight);
            if (float(lineTop) < block.lineHeight) break; // the lines below the box are not shown
        }
        const Line& line = _lines[li];
        int x = 0;
        for (size_t k = 0; k < line.chars.size(); ++k) {
            const char32_t c = line.chars[k];
            auto glyph = def.glyphs.find(uint32_t(c));
            if (glyph == def.glyphs.end()) {
                run.endsBare = true;
                continue;
            }
            const BMFontGlyph& g = glyph->second;
            const int kerning = k > 0 ? def.kerningBetween(uint32_t(line.chars[k - 1]), uint32_t(c)) : 0;
            run.endsBare = false;
            run.lastAdvance = g.xAdvance;
            run.lastWidth = float(g.width);
            LetterPlace& place = (*places)[line.index[k]];
            place.placed = true;
            place.topLeft = Vec2(float(x + g.xOffset + kerning) / scale, float(lineTop - g.yOffset) / scale);
            x += g.xAdvance + kerning;
            if (spaced) x = int(float(x) + _additionalKerning);
            run.longest = std::max(run.longest, x);
        }
    }
    if (!_utf32Text.empty() && _utf32Text.back() == '\n') run.endsBare = true;
    return run;
}

Size Label::bitmapContentSize(const BitmapBlock& block, const BitmapRun& run) const
{
    if (_utf32Text.empty()) return Size(float(_labelWidth), 0);
    const float scale = _pixelScaleAtLayout;
    // The last letter's image reaching past its advance widens the label to hold it. A text
    // ending bare has no advance to take back, and the engine then measures the longest line, one
    // pixel more, and the last image drawn.
    float width = float(run.longest);
    if (run.endsBare) {
        if (-1.0f < run.lastWidth) width = float(run.longest + 1) + run.lastWidth;
    } else if (float(run.lastAdvance) < run.lastWidth) {
        width = float(run.longest - run.lastAdvance) + run.lastWidth;
    }
    const float height = _labelHeight > 0 ? float(_labelHeight) * scale : float(block.height);
    Size size(width / scale, height / scale);
    if (float(_labelWidth) > size.width) size.width = float(_labelWidth);
    return size;
}

void Label::alignBitmapLines(float width, std::vector<LetterPlace>* places) const
{
    if (_hAlignment == TextHAlignment::LEFT) return;
    const BMFontDefinition& def = *_bitmapFont->definition;
    const float scale = _pixelScaleAtLayout;
    for (const Line& line : _lines) {
        if (line.index.empty()) continue;
        const LetterPlace& last = (*places)[line.index.back()];
        if (!last.placed) continue;
        const float lineWidth = last.topLeft.x + float(def.glyphs.at(uint32_t(line.chars.back())).width) / scale;
        const float shift = _hAlignment == TextHAlignment::CENTER ? width / 2 - lineWidth / 2 : width - lineWidth;
        for (size_t i : line.index) (*places)[i].topLeft.x += shift;
    }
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
    _lettersTaken.clear();
}

void Label::placeBitmapLetters(const std::vector<LetterPlace>& places)
{
    // A letter keeps its sprite across layouts: a new string or alignment gives it its new glyph,
    // and its new place unless a script has taken it (getLetter), which keeps its transform and
    // its actions, as the engine keeps the letters it has handed out.
    std::vector<Sprite*> old = std::move(_letters);
    std::vector<bool> oldTaken = std::move(_lettersTaken);
    _letters.assign(_utf32Text.size(), nullptr);
    _lettersTaken.assign(_utf32Text.size(), false);
    const BMFontDefinition& def = *_bitmapFont->definition;
    const float scale = _pixelScaleAtLayout;
    for (size_t i = 0; i < _utf32Text.size(); ++i) {
        Sprite* letter = i < old.size() ? old[i] : nullptr;
        const bool taken = i < oldTaken.size() && oldTaken[i];
        if (i < old.size()) old[i] = nullptr;
        if (letter && letter->getParent() != this) {
            letter->release();
            letter = nullptr;
        }
        auto glyph = def.glyphs.find(uint32_t(_utf32Text[i]));
        auto page = glyph == def.glyphs.end() ? _bitmapFont->pages.end() : _bitmapFont->pages.find(glyph->second.page);
        if (!places[i].placed || page == _bitmapFont->pages.end()) {
            if (letter) old.push_back(letter);
            continue;
        }
        const BMFontGlyph& g = glyph->second;
        const Rect rect(float(g.x) / scale + _bitmapFont->imageOffset.x,
                        float(g.y) / scale + _bitmapFont->imageOffset.y, float(g.width) / scale,
                        float(g.height) / scale);
        const bool kept = letter != nullptr;
        if (kept) {
            letter->setTexture(page->second);
            letter->setTextureRect(rect);
        } else {
            letter = Sprite::createWithTexture(page->second, rect);
            if (!letter) continue;
            addChild(letter);
            letter->retain();
        }
        if (!kept || !taken) letter->setPosition(places[i].topLeft + Vec2(rect.size.width / 2, -rect.size.height / 2));
        _letters[i] = letter;
        _lettersTaken[i] = kept && taken;
    }
    for (Sprite* letter : old) {
        if (!letter) continue;
        if (letter->getParent() == this) removeChild(letter, true);
        letter->release();
    }
}

void Label::shareProgramWithLetters()
{
    for (Sprite* letter : _letters) {
        if (!letter || letter->getParent() != this) continue;
        if (_glProgramState)
            letter->setGLProgramState(_glProgramState);
        else if (letter->getGLProgram() != _glProgram)
            letter->setGLProgram(_glProgram);
    }
}

Sprite* Label::getLetter(int index)
{
    if (_contentDirty) updateContent();
    if (!_bitmapFont || index < 0 || size_t(index) >= _letters.size()) return nullptr;
    if (_letters[size_t(index)]) _lettersTaken[size_t(index)] = true;
    return _letters[size_t(index)];
}

} // namespace cocos2d
