/*
 * Keeps one RewardItem per (type, id) pair in a two-level map and places the items in a grid that
 * runs right to left, then top to bottom. addReward either grows an existing item's count or
 * creates and registers a new one. updateReward then walks the battle's reward list again, giving
 * slots in that list's order and resizing the background. While the panel is visible, items
 * already shown slide to their new slots.
 */
#include "BattlefieldRewardPanel.h"

#include <algorithm>

#include "battlescene/RewardItem.h"

USING_NS_CC;

namespace {
const int kSlideTag = 1;
const float kSlideSeconds = 0.3f;
} // namespace

BattlefieldRewardPanel::BattlefieldRewardPanel() {}

BattlefieldRewardPanel::~BattlefieldRewardPanel() {}

bool BattlefieldRewardPanel::init()
{
    if (!initWithConfig(Size(240, 120), Vec2(1, 1))) return false;
    takeTouchesOnIt();
    return true;
}

RewardItem* BattlefieldRewardPanel::findItem(int type, int id) const
{
    auto byType = _items.find(type);
    if (byType == _items.end()) return nullptr;
    auto byId = byType->second.find(id);
    return byId == byType->second.end() ? nullptr : byId->second;
}

void BattlefieldRewardPanel::addReward(battlefield* battle, int type, int id, int value)
{
    if (RewardItem* item = findItem(type, id)) {
        item->addValue(value);
        updateReward(battle, nullptr);
        return;
    }
    auto* item = RewardItem::create(type, id, value, false, false);
    if (!item) return;
    addChild(item);
    // Registered before the layout, so updateReward finds the new item and gives it a slot.
    _items[type][id] = item;
    updateReward(battle, item);
}

Vec2 BattlefieldRewardPanel::slotPosition(int t)
{
    const int column = t % kColumns;
    const int row = t / kColumns;
    // Example: t = 6 is column 1, row 1, giving (-60 - 10 - 120, -60 - 10 - 120) = (-190, -190).
    return Vec2(float(-(kIconWidth / 2) - kMarginRight - kIconWidth * column),
                float(-(kIconHeight / 2) - kMarginTop - kIconHeight * row));
}

void BattlefieldRewardPanel::updateReward(battlefield* battle, RewardItem* added)
{
    int t = 0;
    // Entries with no item yet are skipped and take no slot; t counts only placed items.
    for (battle_reward* r = battle ? battle->rewards : nullptr; r; r = r->next) {
        RewardItem* item = findItem(r->type, r->id);
        if (!item) continue;
        const Vec2 at = slotPosition(t);
        // Stops an unfinished slide, so two MoveTo actions never pull the same item.
        item->stopActionByTag(kSlideTag);
        if (item == added || !isVisible()) {
            item->setPosition(at);
        } else {
            auto* slide = MoveTo::create(kSlideSeconds, at);
            slide->setTag(kSlideTag);
            item->runAction(slide);
        }
        ++t;
    }
    // With no item the background keeps room for one.
    const int rows = (t - 1) / kColumns + 1;
    const int columns = std::max(1, t > kColumns ? kColumns : (t - 1) % kColumns + 1);
    if (_background)
        _background->setContentSize(Size(float(columns * kIconWidth + kMarginLeft + kMarginRight),
                                         float(rows * kIconHeight + kMarginTop + kMarginBottom)));
}
