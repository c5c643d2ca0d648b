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
};

} // namespace ui
} // namespace cocos2d
