// Texture2D's text initialisers live with the labels: a system-font label lays the text out and
// rasterises it, so a text texture looks exactly like a label with the same font and size.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "2d/CCLabel.h"
#include "renderer/CCTexture2D.h"
#include "int_convert.h"

namespace cocos2d {

bool Texture2D::initWithString(const char* text, const std::string& fontName, float fontSize, const Size& dimensions,
                               TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    FontDefinition definition;
    definition._fontName = fontName;
    definition._fontSize = i32_from_float(fontSize);
    definition._dimensions = dimensions;
    definition._alignment = hAlignment;
    definition._vertAlignment = vAlignment;
    definition._fontFillColor = Color3B::WHITE;
    return initWithString(text, definition);
}

bool Texture2D::initWithString(const char* text, const FontDefinition& textDefinition)
{
    if (!text || !*text) return false;
    // The label rasterises at the content scale: the texture's size in points is the label's.
    Label* label = Label::createWithSystemFont(text, textDefinition._fontName, float(textDefinition._fontSize),
                                               textDefinition._dimensions, textDefinition._alignment,
                                               textDefinition._vertAlignment);
    label->setTextColor(Color4B(textDefinition._fontFillColor));
    const FontStroke& stroke = textDefinition._stroke;
    if (stroke._strokeEnabled && stroke._strokeSize > 0)
        label->enableOutline(Color4B(stroke._strokeColor), std::max(1, i32_from_float(std::round(stroke._strokeSize))));
    std::vector<unsigned char> rgba;
    int width = 0;
    int height = 0;
    if (!label->renderToBuffer(&rgba, &width, &height)) return false;
    unsigned char* converted = nullptr;
    ssize_t convertedLen = 0;
    const PixelFormat format = convertDataToFormat(rgba.data(), ssize_t(rgba.size()), PixelFormat::RGBA8888,
                                                   getDefaultAlphaPixelFormat(), &converted, &convertedLen);
    const bool ok = initWithData(converted, convertedLen, format, width, height, Size(float(width), float(height)));
    if (converted != rgba.data()) free(converted);
    _hasPremultipliedAlpha = true;
    return ok;
}

} // namespace cocos2d
