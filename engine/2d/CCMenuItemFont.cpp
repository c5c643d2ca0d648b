/*
 * Implements items that show a text in a system font. File-scope defaults for the font name and
 * size are copied into each new item by initWithString, which builds a Label and hands it to
 * initWithLabel. The per-item setters then change that label and make the item take its new size.
 */
#include "2d/CCMenuItemFont.h"

#include "2d/CCLabel.h"

namespace cocos2d {

namespace {
int s_defaultFontSize = 32;
// A function-local static is built on its first call, so the name is ready even when it is used
// during other static initialisation.
std::string& defaultFontName()
{
    static std::string name = "Marker Felt";
    return name;
}
} // namespace

MenuItemFont* MenuItemFont::create()
{
    return create("", ccMenuCallback());
}

MenuItemFont* MenuItemFont::create(const std::string& value)
{
    return create(value, ccMenuCallback());
}

MenuItemFont* MenuItemFont::create(const std::string& value, const ccMenuCallback& callback)
{
    auto* item = new MenuItemFont();
    item->initWithString(value, callback);
    item->autorelease();
    return item;
}

void MenuItemFont::setFontSize(int size)
{
    s_defaultFontSize = size;
}

int MenuItemFont::getFontSize()
{
    return s_defaultFontSize;
}

void MenuItemFont::setFontName(const std::string& name)
{
    defaultFontName() = name;
}

const std::string& MenuItemFont::getFontName()
{
    return defaultFontName();
}

bool MenuItemFont::initWithString(const std::string& value, const ccMenuCallback& callback)
{
    _fontName = defaultFontName();
    _fontSize = s_defaultFontSize;
    // The size is stored as an int but the label takes a float, so a size of 32 becomes 32.0f.
    Label* label = Label::createWithSystemFont(value, _fontName, float(_fontSize));
    return initWithLabel(label, callback);
}

void MenuItemFont::setFontSizeObj(int size)
{
    _fontSize = size;
    // Only a Label is changed; with any other label node, only the stored size changes.
    if (auto* label = dynamic_cast<Label*>(_label)) {
        label->setSystemFontSize(float(size));
        // The item takes the label's new size, so its rectangle follows the text.
        setContentSize(label->getContentSize());
    }
}

void MenuItemFont::setFontNameObj(const std::string& name)
{
    _fontName = name;
    if (auto* label = dynamic_cast<Label*>(_label)) {
        label->setSystemFontName(name);
        setContentSize(label->getContentSize());
    }
}

} // namespace cocos2d
