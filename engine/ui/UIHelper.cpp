#include "ui/UIHelper.h"

#include <functional>

#include "ui/UIWidget.h"

namespace cocos2d {
namespace ui {

namespace {
Widget* seek(Widget* root, const std::function<bool(Widget*)>& matches)
{
    if (!root) return nullptr;
    if (matches(root)) return root;
    for (Node* node : root->getChildren()) {
        if (Widget* found = seek(dynamic_cast<Widget*>(node), matches)) return found;
    }
    return nullptr;
}
} // namespace

Widget* Helper::seekWidgetByTag(Widget* root, int tag)
{
    return seek(root, [tag](Widget* w) { return w->getTag() == tag; });
}

Widget* Helper::seekWidgetByName(Widget* root, const std::string& name)
{
    return seek(root, [&name](Widget* w) { return w->getName() == name; });
}

Widget* Helper::seekActionWidgetByActionTag(Widget* root, int tag)
{
    return seek(root, [tag](Widget* w) { return w->getActionTag() == tag; });
}

} // namespace ui
} // namespace cocos2d
