#pragma once
// One reward kind shown as its icon with the count collected so far; the loot panel and the
// end-of-battle panel show these.

#include <cstdint>

#include "cocos2d.h"

class RewardItem : public cocos2d::Node {
public:
    // showName: the icon shows the item's name; asButton: the icon is a button.
    static RewardItem* create(int type, int id, int value, bool showName, bool asButton);
    virtual ~RewardItem();
    using cocos2d::Node::init;
    bool init(int type, int id, int value, bool showName, bool asButton);

    // Adds to the count; from then on the count is shown without its leading "x".
    void addValue(int n);

    cocos2d::Label* getCountLabel() const { return _countLabel; }
    cocos2d::Node* getIcon() const { return _icon; }
    int getType() const { return _type; }
    int getId() const { return _id; }
    int getValue() const { return _value; }

protected:
    RewardItem();

private:
    cocos2d::Label* _countLabel;
    cocos2d::Node* _icon;
    int32_t _type;
    int32_t _id;
    int32_t _value;
};
