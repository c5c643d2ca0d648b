#pragma once
#include <climits>

#include "2d/CCMenuItem.h"
#include "base/CCVector.h"

namespace cocos2d {

// An item that shows one of its sub-items and moves on to the next each time it is activated,
// wrapping round after the last.
class MenuItemToggle : public MenuItem {
public:
    static MenuItemToggle* create();
    static MenuItemToggle* create(MenuItem* item);
    static MenuItemToggle* createWithCallback(const ccMenuCallback& callback, const Vector<MenuItem*>& items);

    void addSubItem(MenuItem* item);
    const Vector<MenuItem*>& getSubItems() const { return _subItems; }
    void setSubItems(const Vector<MenuItem*>& items);
    unsigned int getSelectedIndex() const { return _selectedIndex; }
    // Shows sub-item `index` (an index past the last is ignored); the toggle takes its size.
    void setSelectedIndex(unsigned int index);
    // The sub-item shown, or null when there is none.
    MenuItem* getSelectedItem();

    virtual void activate() override;
    virtual void selected() override;
    virtual void unselected() override;
    virtual void setEnabled(bool enabled) override;

    MenuItemToggle() : _selectedIndex(UINT_MAX) {}
    bool initWithCallback(const ccMenuCallback& callback, const Vector<MenuItem*>& items);
    bool initWithItem(MenuItem* item);

protected:
    unsigned int _selectedIndex;
    Vector<MenuItem*> _subItems;
};

} // namespace cocos2d
