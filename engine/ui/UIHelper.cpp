/*
 * Searches a widget tree depth first, testing each node before its children, through one recursive
 * helper that each lookup feeds with its own test. Also cuts a UTF-8 string by character count
 * instead of byte count.
 */
#include "ui/UIHelper.h"

#include <functional>

#include "ui/UIWidget.h"

namespace cocos2d {
namespace ui {

namespace {
Widget* seek(Widget* root, const std::function<bool(Widget*)>& matches)
{
    // A child that is not a widget arrives here as null from the dynamic_cast, so its subtree is
    // never searched.
    if (!root) return nullptr;
    if (matches(root)) return root;
    for (Node* node : root->getChildren()) {
        // Stops at the first match, so an earlier sibling's subtree wins over a later sibling.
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

std::string Helper::getSubStringOfUTF8String(const std::string& str, std::string::size_type start,
                                             std::string::size_type length)
{
    // Byte offsets of the character boundaries: every byte that is no continuation byte starts one.
    std::string::size_type begin = str.size(), end = str.size(), index = 0;
    for (std::string::size_type i = 0; i < str.size(); ++i) {
        if ((static_cast<unsigned char>(str[i]) & 0xC0) == 0x80) continue;
        if (index == start) begin = i;
        if (index == start + length) {
            end = i;
            break;
        }
        ++index;
    }
    // Example: in "héllo" the é takes bytes 1 and 2. With start 1 and length 2, begin is 1 and end
    // is 4, giving "él". If start is past the last character, begin stays at the size and the
    // result is empty. If the text ends first, end stays at the size.
    if (begin >= end) return std::string();
    return str.substr(begin, end - begin);
}

} // namespace ui
} // namespace cocos2d
