#pragma once
#include <string>

#include "2d/CCMenuItem.h"

namespace cocos2d {

// A MenuItemLabel made from a text in a system font. New items take the class-wide font name and
// size (by default "Marker Felt", 32); each item can change its own afterwards.
class MenuItemFont : public MenuItemLabel {
public:
    static MenuItemFont* create();
    static MenuItemFont* create(const std::string& value);
    static MenuItemFont* create(const std::string& value, const ccMenuCallback& callback);

    // The defaults of items made from now on.
    static void setFontSize(int size);
    static int getFontSize();
    static void setFontName(const std::string& name);
    static const std::string& getFontName();

    // This item's own font size and name; the item takes its label's new size.
    void setFontSizeObj(int size);
    int getFontSizeObj() const { return _fontSize; }
    void setFontNameObj(const std::string& name);
    const std::string& getFontNameObj() const { return _fontName; }

    MenuItemFont() : _fontSize(0) {}
    bool initWithString(const std::string& value, const ccMenuCallback& callback);

protected:
    int _fontSize;
    std::string _fontName;
};

} // namespace cocos2d
