/*
 * Implements a menu item that shows one sub-item at a time, as its single child under a fixed tag,
 * and steps through _subItems each time it is activated. _selectedIndex is reset to UINT_MAX
 * wherever the list is set, so that the following setSelectedIndex(0) is not taken for the index
 * already shown. Switching detaches the shown child without cleanup, adds the next one and gives
 * the toggle that item's size.
 */
#include "2d/CCMenuItemToggle.h"

namespace cocos2d {

namespace {
// The tag of the shown sub-item among the toggle's children.
const int kCurrentItemTag = 0xc0c05001;
} // namespace

MenuItemToggle* MenuItemToggle::create()
{
    return createWithCallback(ccMenuCallback(), Vector<MenuItem*>());
}

MenuItemToggle* MenuItemToggle::create(MenuItem* item)
{
    auto* toggle = new MenuItemToggle();
    toggle->initWithItem(item);
    toggle->autorelease();
    return toggle;
}

MenuItemToggle* MenuItemToggle::createWithCallback(const ccMenuCallback& callback, const Vector<MenuItem*>& items)
{
    auto* toggle = new MenuItemToggle();
    toggle->initWithCallback(callback, items);
    toggle->autorelease();
    return toggle;
}

bool MenuItemToggle::initWithCallback(const ccMenuCallback& callback, const Vector<MenuItem*>& items)
{
    MenuItem::initWithCallback(callback);
    _subItems = items;
    _selectedIndex = UINT_MAX;
    setSelectedIndex(0);
    // Colour and opacity set on the toggle then reach the shown sub-item.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

bool MenuItemToggle::initWithItem(MenuItem* item)
{
    Vector<MenuItem*> items;
    if (item) items.pushBack(item);
    return initWithCallback(ccMenuCallback(), items);
}

void MenuItemToggle::addSubItem(MenuItem* item)
{
    // A null item is ignored.
    if (!item) return;
    _subItems.pushBack(item);
    // The first sub-item of an empty toggle is shown at once.
    if (_subItems.size() == 1) {
        _selectedIndex = UINT_MAX;
        setSelectedIndex(0);
    }
}

void MenuItemToggle::setSubItems(const Vector<MenuItem*>& items)
{
    // Detached without cleanup, so the old item keeps its actions and schedules in case it is
    // shown again.
    if (Node* current = getChildByTag(kCurrentItemTag)) current->removeFromParentAndCleanup(false);
    _subItems = items;
    _selectedIndex = UINT_MAX;
    setSelectedIndex(0);
}

void MenuItemToggle::setSelectedIndex(unsigned int index)
{
    // The same index, or one past the end, changes nothing; with no sub-items, nothing is shown.
    if (index == _selectedIndex || ssize_t(index) >= _subItems.size()) return;
    _selectedIndex = index;
    if (Node* current = getChildByTag(kCurrentItemTag)) current->removeFromParentAndCleanup(false);
    MenuItem* item = _subItems.at(index);
    addChild(item, 0, kCurrentItemTag);
    const Size size = item->getContentSize();
    setContentSize(size);
    // Centred in the toggle, which now has the item's size; for example, an item of 80x40 goes at
    // (40,20).
    item->setPosition(Vec2(size.width / 2, size.height / 2));
}

MenuItem* MenuItemToggle::getSelectedItem()
{
    return ssize_t(_selectedIndex) < _subItems.size() ? _subItems.at(_selectedIndex) : nullptr;
}

void MenuItemToggle::activate()
{
    // Moves on first, so the callback sees the new index.
    if (_enabled && !_subItems.empty()) {
        // For example, with three sub-items index 2 wraps to 0. A disabled toggle still calls the
        // base activate, without moving on.
        setSelectedIndex((_selectedIndex + 1) % static_cast<unsigned int>(_subItems.size()));
    }
    MenuItem::activate();
}

void MenuItemToggle::selected()
{
    MenuItem::selected();
    if (MenuItem* item = getSelectedItem()) item->selected();
}

void MenuItemToggle::unselected()
{
    MenuItem::unselected();
    if (MenuItem* item = getSelectedItem()) item->unselected();
}

void MenuItemToggle::setEnabled(bool enabled)
{
    if (_enabled != enabled) {
        MenuItem::setEnabled(enabled);
        // Runs only when the flag changes; every sub-item follows, not just the shown one.
        for (MenuItem* item : _subItems) item->setEnabled(enabled);
    }
}

} // namespace cocos2d
