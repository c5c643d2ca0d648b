#pragma once
#include "2d/CCLayer.h"
#include "base/CCValue.h"
#include "base/CCVector.h"

namespace cocos2d {

class MenuItem;
class EventListenerTouchOneByOne;

// A layer of menu items. A touch that begins on a visible, enabled item (with every ancestor of
// the menu visible) is claimed; the item fires when the touch ends on it.
class Menu : public Layer {
public:
    enum class State { WAITING, TRACKING_TOUCH };

    static Menu* create();
    // A null-terminated list of items.
    static Menu* create(MenuItem* item, ...) __attribute__((sentinel));
    static Menu* createWithArray(const Vector<MenuItem*>& arrayOfItems);
    static Menu* createWithItem(MenuItem* item);
    static Menu* createWithItems(MenuItem* firstItem, va_list args);

    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally();
    void alignItemsHorizontallyWithPadding(float padding);
    // Rows of items, one count of columns per row, each row spread over the window's width; the
    // items must fill the rows exactly (otherwise nothing moves).
    void alignItemsInColumnsWithArray(const ValueVector& rows);
    // Columns of items, one count of rows per column; the items must fill the columns exactly.
    void alignItemsInRowsWithArray(const ValueVector& columns);

    virtual bool isEnabled() const { return _enabled; }
    virtual void setEnabled(bool value) { _enabled = value; }

    virtual bool onTouchBegan(Touch* touch, Event* event) override;
    virtual void onTouchEnded(Touch* touch, Event* event) override;
    virtual void onTouchCancelled(Touch* touch, Event* event) override;
    virtual void onTouchMoved(Touch* touch, Event* event) override;

    using Layer::addChild;
    virtual void addChild(Node* child, int zOrder, int tag) override;
    virtual void addChild(Node* child, int zOrder, const std::string& name) override;
    virtual void removeChild(Node* child, bool cleanup) override;
    virtual void onExit() override;
    virtual void setOpacityModifyRGB(bool) override {}
    virtual bool isOpacityModifyRGB() const override { return false; }
    virtual std::string getDescription() const override;

    Menu();
    virtual ~Menu();
    virtual bool init() override;
    bool initWithArray(const Vector<MenuItem*>& arrayOfItems);

protected:
    MenuItem* getItemForTouch(Touch* touch);

    bool _enabled;
    State _state;
    MenuItem* _selectedItem;
    EventListenerTouchOneByOne* _menuListener;
};

} // namespace cocos2d
