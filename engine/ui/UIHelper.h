#pragma once
// Finding widgets in a widget tree.
#include <string>

namespace cocos2d {
namespace ui {

class Widget;

class Helper {
public:
    // The first widget, depth first from `root` itself, with the tag (or name); null when none.
    static Widget* seekWidgetByTag(Widget* root, int tag);
    static Widget* seekWidgetByName(Widget* root, const std::string& name);
    static Widget* seekActionWidgetByActionTag(Widget* root, int tag);
    // `length` characters of a UTF-8 text from character `start` (fewer at its end).
    static std::string getSubStringOfUTF8String(const std::string& str, std::string::size_type start,
                                                std::string::size_type length);
};

} // namespace ui
} // namespace cocos2d
