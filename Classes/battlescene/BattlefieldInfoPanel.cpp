/*
 * Builds a two-column panel and fills each column's scroll list with one row per unit that the
 * dock can give a portrait. While the panel is shown, update runs each frame. It walks every slot
 * id, finds or makes the unit's row through getItem, and divides the battle's damage and healing
 * totals by the elapsed battle time. It writes those figures into the rows and, only when some
 * figure changed, rescales every row's bars against the best figure of that row's force. Rows are
 * never removed: getItem keeps them in per-force maps keyed by id, and the lists hold them as
 * children.
 */
#include "BattlefieldInfoPanel.h"

#include <algorithm>

#include "int_convert.h"
#include "battlefield/battlefield.h"
#include "battlefield/scheduler.h"
#include "battlescene/BattlefieldDock.h"
#include "battlescene/BattlefieldInfoPanelItem.h"
#include "ui/UIScrollView.h"

USING_NS_CC;
using cocos2d::extension::Scale9Sprite;

namespace {

// This is the visible area of each force's list. The inner container starts at the same size and
// grows only when a sixth row arrives.
const Size kListSize(340, 375);

Label* makeLabel(const std::string& text, const char* font, float size)
{
    return Label::createWithTTF(text, font, size, Size::ZERO, TextHAlignment::LEFT, TextVAlignment::TOP);
}

// A unit's part of its force's best figure. Only figures beyond the 32-bit best can exceed 1;
// their bars stop at full width.
float share(float value, int32_t best)
{
    // A best below 1, including a force whose figures are all 0, gives empty bars instead of a
    // division by zero. Example: 150 against a best of 300 gives 0.5.
    if (best < 1) return 0;
    return std::min(1.0f, float(double(value) / double(best)));
}

} // namespace

BattlefieldInfoPanel::BattlefieldInfoPanel() : _battle(nullptr), _list0(nullptr), _list1(nullptr), _dock(nullptr) {}

BattlefieldInfoPanel::~BattlefieldInfoPanel() {}

BattlefieldInfoPanel* BattlefieldInfoPanel::createWithBattle(battlefield* battle, BattlefieldDock* dock)
{
    auto* panel = new BattlefieldInfoPanel();
    if (panel->initWithBattle(battle, dock)) {
        panel->autorelease();
        return panel;
    }
    delete panel;
    return nullptr;
}

bool BattlefieldInfoPanel::initWithBattle(battlefield* battle, BattlefieldDock* dock)
{
    if (!initWithConfig(Size(810, 496), Vec2(0.5f, 0.5f))) return false;
    takeTouchesOnIt();
    _battle = battle;
    _dock = dock;

    struct Column {
        const char* image;
        Vec2 anchor;
        Vec2 at;
    };
    const Column columns[] = {
        {"battlefield/ui/gui_ingame_bg_tongji_green_01.png", Vec2(0, 1), getPoint(25, -25, "lt")},
        {"battlefield/ui/gui_ingame_bg_tongji_red_01.png", Vec2(1, 1), getPoint(-25, -25, "rt")},
    };
    for (const auto& c : columns) {
        // The 93 by 150 image is stretched to 375 by 446 through its 1 by 2 centre at (46, 74), so
        // its corners keep their size.
        auto* bg = Scale9Sprite::create(c.image, Rect(0, 0, 93, 150), Rect(46, 74, 1, 2));
        if (!bg) continue;
        bg->setContentSize(Size(375, 446));
        bg->setAnchorPoint(c.anchor);
        bg->setPosition(c.at);
        addChild(bg, 0);
    }

    struct Title {
        const char* text;
        Vec2 anchor;
        Color3B colour;
        Vec2 at;
    };
    const Title titles[] = {
        {"我方", Vec2(0, 0.5f), Color3B::GREEN, getPoint(30, -60, "lt")},
        {"敌方", Vec2(1, 0.5f), Color3B::RED, getPoint(-30, -60, "rt")},
    };
    for (const auto& t : titles) {
        auto* label = makeLabel(t.text, "fonts/default.ttf", 32);
        if (!label) continue;
        label->enableOutline(Color4B::BLACK, 2);
        label->setAnchorPoint(t.anchor);
        label->setColor(t.colour);
        label->setPosition(t.at);
        addChild(label, 1);
    }

    // The same heading stands on each side of the top centre, 30 points off the middle: the left
    // one right-aligned and the right one left-aligned.
    const std::pair<Vec2, Vec2> headings[] = {
        {Vec2(1, 0.5f), getPoint(-30, -70, "ct")},
        {Vec2(0, 0.5f), getPoint(30, -70, "ct")},
    };
    for (const auto& h : headings) {
        auto* label = makeLabel("每秒伤害/治疗", "fonts/hei.ttf", 18);
        if (!label) continue;
        label->enableShadow(Color4B::BLACK, Size(2, -2), 0);
        label->setAnchorPoint(h.first);
        label->setPosition(h.second);
        addChild(label, 1);
    }

    auto makeList = [this](const Vec2& at) {
        auto* list = ui::ScrollView::create();
        if (!list) return list;
        list->setContentSize(kListSize);
        list->setDirection(ui::ScrollView::Direction::VERTICAL);
        // Starting the inner container at the view size leaves nothing to scroll until the rows
        // outgrow it.
        list->setInnerContainerSize(kListSize);
        list->setPosition(at);
        addChild(list);
        return list;
    };
    _list0 = makeList(getPoint(42, -463, "lt"));
    // The offsets 42 and 382 differ by the list's 340-point width, so the two lists mirror each
    // other.
    _list1 = makeList(getPoint(-382, -463, "rt"));
    // Both lists are required, and either one failing fails the whole panel.
    return _list0 && _list1;
}

void BattlefieldInfoPanel::show()
{
    setVisible(true);
    scheduleUpdate();
}

void BattlefieldInfoPanel::hide()
{
    setVisible(false);
    unscheduleUpdate();
}

BattlefieldInfoPanelItem* BattlefieldInfoPanel::getItem(int id, int force, int quality)
{
    auto& items = force != 0 ? _items1 : _items0;
    auto found = items.find(id);
    if (found != items.end()) return found->second;

    auto* item = BattlefieldInfoPanelItem::createWithDirection(
        force == 0 ? BattlefieldInfoPanelItem::kRight : BattlefieldInfoPanelItem::kLeft, quality);
    if (!item) return nullptr;
    // The x positions 40 and 300 mirror each other within the 340-point list.
    const float x = force == 0 ? 40.0f : 300.0f;
    const int n = int(items.size());
    float y;
    // Up to five rows fill from the top, the first at 315 and the fifth at 35. From the sixth row
    // on, every existing row rises 70 and the new one takes 35.
    if (n >= 5) {
        // The new row goes to the bottom and the others move up to make room.
        for (auto& kv : items) kv.second->setPositionY(kv.second->getPositionY() + kRowHeight);
        y = 35;
    } else {
        y = float((4 - n) * kRowHeight + 35);
    }
    item->setPosition(Vec2(x, y));
    items[id] = item;
    ui::ScrollView* list = getList(force != 0 ? 1 : 0);
    if (list) {
        list->addChild(item);
        const int rows = int(items.size());
        // The height is rows times 70 plus 25, never under 375: five rows give exactly 375 and no
        // scrolling, and six give 445.
        list->setInnerContainerSize(Size(kListSize.width, std::max(kListSize.height, float(rows * kRowHeight + 25))));
    }
    return item;
}

void BattlefieldInfoPanel::update(float)
{
    // This also guards against a call that arrives while the panel is hidden.
    if (!_dock || !_battle || !isVisible()) return;
    // The elapsed time is floored at 0.1 s so the per-second figures never divide by zero; 500
    // damage after 0.05 s reads as 5000.
    const float t = std::max(0.1f, scheduler_to_time(battlefield_pass(_battle)));

    struct Figures {
        BattlefieldInfoPanelItem* item = nullptr;
        int force = 0;
        float damage = 0;
        float healing = 0;
    };
    Figures rows[BATTLE_SLOT_COUNT];
    int32_t bestDamage[2] = {0, 0};
    int32_t bestHealing[2] = {0, 0};
    bool changed = false;

    // Slot ids start at 1, and id maps to statistics[id - 1]. Ids without a portrait in the dock
    // get no row.
    for (int id = 1; id <= BATTLE_SLOT_COUNT; ++id) {
        int force = 0, quality = 0;
        SpriteFrame* portrait = _dock->getHeadSpriteFrame(id, &force, &quality);
        if (!portrait) continue;
        // Every force but 0 goes to the second column.
        force = force != 0 ? 1 : 0;
        BattlefieldInfoPanelItem* item = getItem(id, force, quality);
        if (!item) continue;
        const unit_statistics& stats = _battle->statistics[id - 1];
        const float d = float(stats.damage) / t;
        const float h = float(stats.heal) / t;
        // Figures beyond the integer range are held at its ends; the bests are 32-bit.
        if (item->setValue(portrait, i64_from_double(d), i64_from_double(h))) changed = true;
        // Bests are kept per force, so each column's bars are scaled to that column's own best
        // unit.
        bestDamage[force] = std::max(bestDamage[force], i32_from_float(d));
        bestHealing[force] = std::max(bestHealing[force], i32_from_float(h));
        rows[id - 1] = {item, force, d, h};
    }
    // Bars move only when a figure did.
    if (!changed) return;
    // Slots skipped above keep a null item and are passed over. Example: rows of 300 and 150
    // damage per second in one force get damage bars of 1 and 0.5.
    for (const auto& r : rows) {
        if (!r.item) continue;
        r.item->setPercent(share(r.damage, bestDamage[r.force]), share(r.healing, bestHealing[r.force]));
    }
}
