/*
 * Builds a reward node from an icon made by BattlefieldUI::createIcon and an outlined count label.
 * Afterwards addValue raises the stored value and rewrites the label to match.
 */
#include "RewardItem.h"

#include "battlescene/BattlefieldUI.h"

USING_NS_CC;

RewardItem::RewardItem() : _countLabel(nullptr), _icon(nullptr), _type(0), _id(0), _value(0) {}

RewardItem::~RewardItem() {}

RewardItem* RewardItem::create(int type, int id, int value, bool showName, bool asButton)
{
    auto* item = new RewardItem();
    if (item->init(type, id, value, showName, asButton)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool RewardItem::init(int type, int id, int value, bool showName, bool asButton)
{
    if (!Node::init()) return false;
    _type = type;
    _id = id;
    _value = value;
    // The label is anchored at its right edge at x=40, so a longer count grows leftwards into the
    // icon's lower right.
    _countLabel = Label::createWithTTF(StringUtils::format("x%d", value), "fonts/debussy.ttf", 14);
    if (_countLabel) {
        _countLabel->setColor(Color3B::WHITE);
        _countLabel->enableOutline(Color4B::BLACK, 1);
        _countLabel->setAnchorPoint(Vec2(1, 0.5f));
        _countLabel->setPosition(Vec2(40, -35));
        addChild(_countLabel, 1);
    }
    // A null label or icon is simply not added, and init still returns true, so an item can lack
    // either child.
    _icon = BattlefieldUI::createIcon(type, id, 0, showName, asButton);
    if (_icon) {
        addChild(_icon);
        // The icon pops up.
        _icon->setScale(0.1f);
        _icon->runAction(ScaleTo::create(0.2f, 1.0f));
    }
    return true;
}

void RewardItem::addValue(int n)
{
    // Counts wrap like the 32-bit figures they are, without undefined overflow.
    _value = int32_t(uint32_t(_value) + uint32_t(n));
    if (_countLabel) _countLabel->setString(StringUtils::format("%d", _value));
}
