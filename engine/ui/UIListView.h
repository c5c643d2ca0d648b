#pragma once
// A scroll view whose children are a list of items laid out one after another (top down or left to
// right) with a margin between them: items are pushed, inserted and removed by index, copied from
// a model item, aligned by a gravity, and the item a touch starts or ends on is reported as the
// selected one.
#include "ui/UIScrollView.h"

namespace cocos2d {
namespace ui {

class ListView : public ScrollView {
public:
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };
    enum class EventType { ON_SELECTED_ITEM_START, ON_SELECTED_ITEM_END };
    typedef std::function<void(Ref*, EventType)> ccListViewCallback;

    ListView();
    ~ListView() override;
    static ListView* create();

    // The item that pushBackDefaultItem and insertDefaultItem copy (retained).
    void setItemModel(Widget* model);
    void pushBackDefaultItem();
    void insertDefaultItem(ssize_t index);
    void pushBackCustomItem(Widget* item);
    void insertCustomItem(Widget* item, ssize_t index);
    void removeLastItem();
    void removeItem(ssize_t index);
    void removeAllItems();

    // Null for an index out of range.
    Widget* getItem(ssize_t index) const;
    Vector<Widget*>& getItems() { return _items; }
    // -1 for an item that is not in the list.
    ssize_t getIndex(Widget* item) const;

    void setGravity(Gravity gravity);
    void setItemsMargin(float margin);
    float getItemsMargin() const { return _itemsMargin; }

    void setDirection(Direction dir) override;

    void addEventListener(const ccListViewCallback& callback) { _eventCallback = callback; }
    // The scroll view's own events (scrolled to an edge, scrolling, bounced).
    void addScrollViewEventListener(const ccScrollViewCallback& callback) { ScrollView::addEventListener(callback); }

    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void removeChild(Node* child, bool cleanup = true) override;

    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;

    // Lays the items out again before the next drawing, or now.
    void requestRefreshView() { _refreshViewDirty = true; }
    void refreshView();
    ssize_t getCurSelectedIndex() const { return _curSelectedIndex; }

    std::string getDescription() const override { return "ListView"; }
    bool init() override;
    void doLayout() override;

protected:
    void updateInnerContainerSize();
    // The item's linear parameter; `first` (no margin before it) is told by the caller, who knows
    // the item's place without looking it up.
    void remedyLayoutParameter(Widget* item, bool first);
    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;
    void selectedItemEvent(TouchEventType event);

    Widget* _model;
    Vector<Widget*> _items;
    Gravity _gravity;
    float _itemsMargin;
    ssize_t _curSelectedIndex;
    bool _refreshViewDirty;
    ccListViewCallback _eventCallback;
};

} // namespace ui
} // namespace cocos2d
