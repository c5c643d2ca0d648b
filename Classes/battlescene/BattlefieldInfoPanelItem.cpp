/*
 * Builds one row of the statistics panel around a portrait set in a quality frame, mirrored for
 * left-facing rows. Two figure labels and two bars, damage above and healing below, sit on the
 * side the direction names. setValue updates the portrait and labels and reports whether a figure
 * changed. setPercent then sets new targets on the ScaleX actions running on the bars.
 */
#include "BattlefieldInfoPanelItem.h"

#include <cinttypes>

#include "battlescene/BattlefieldHead.h"
#include "battlescene/ScaleX.h"

USING_NS_CC;

namespace {

Label* figureLabel(bool right, float y)
{
    auto* label = Label::createWithTTF("0", "fonts/default.ttf", 14, Size::ZERO, TextHAlignment::LEFT,
                                       TextVAlignment::TOP);
    if (!label) return nullptr;
    label->setAnchorPoint(right ? Vec2(0, 0.5f) : Vec2(1, 0.5f));
    // Figures stand 210 points out from the row's centre and grow away from the portrait:
    // rightward for kRight, leftward otherwise.
    label->setPosition(Vec2(right ? 210.0f : -210.0f, y));
    return label;
}

// The width of the bar's image, or 0 when it has none (such a bar never grows).
float barImageWidth(Sprite* bar)
{
    if (!bar || !bar->getSpriteFrame()) return 0;
    // The original size is used, so a trimmed frame still reports its full width.
    return bar->getSpriteFrame()->getOriginalSize().width;
}

// A bar lying on its side, empty, with the action that stretches it; no bar without its image.
Sprite* makeBar(Node* row, const char* image, bool right, float y, ScaleX** action)
{
    *action = nullptr;
    auto* bar = Sprite::create(image);
    if (!bar) return nullptr;
    // The bar is anchored at its end nearest the portrait, 30 points out, so scaling stretches it
    // outward; a scale of 0 starts it empty.
    bar->setAnchorPoint(right ? Vec2(0, 0.5f) : Vec2(1, 0.5f));
    bar->setPosition(Vec2(right ? 30.0f : -30.0f, y));
    bar->setScaleX(0);
    row->addChild(bar);
    const float width = barImageWidth(bar);
    if (width > 0) {
        *action = ScaleX::createWithSpeed(BattlefieldInfoPanelItem::kBarSpeed / width);
        bar->runAction(*action);
    }
    return bar;
}

} // namespace

BattlefieldInfoPanelItem::BattlefieldInfoPanelItem()
    : _portrait(nullptr), _damageLabel(nullptr), _healingLabel(nullptr), _healingBar(nullptr), _damageBar(nullptr),
      _damageAction(nullptr), _healingAction(nullptr), _healingShown(0), _damageShown(0), _frame(nullptr)
{
}

BattlefieldInfoPanelItem::~BattlefieldInfoPanelItem() {}

BattlefieldInfoPanelItem* BattlefieldInfoPanelItem::createWithDirection(Direction d, int quality)
{
    auto* item = new BattlefieldInfoPanelItem();
    if (item->initWith(d, quality)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool BattlefieldInfoPanelItem::initWith(Direction d, int quality)
{
    if (!Node::init()) return false;
    const bool right = d == kRight;
    _frame = Sprite::create(BattlefieldHead::qualityFrameImage(quality));
    if (_frame) {
        // The frame is scaled by a plain 0.6, not fitted to a square as the dock's heads are.
        _frame->setScale(0.6f);
        addChild(_frame);
    }
    _portrait = Sprite::create();
    if (!_portrait) return false;
    addChild(_portrait);
    // The left-facing row shows the portrait mirrored, like the dock's heads of force 1.
    _portrait->setScale(right ? 0.4f : -0.4f, 0.4f);

    _damageLabel = figureLabel(right, 10);
    if (_damageLabel) addChild(_damageLabel);
    _healingLabel = figureLabel(right, -10);
    if (_healingLabel) addChild(_healingLabel);

    _damageBar = makeBar(this, "battlefield/ui/gui_ingame_bg_tongji_04.png", right, 10, &_damageAction);
    _healingBar = makeBar(this, "battlefield/ui/gui_ingame_bg_tongji_03.png", right, -10, &_healingAction);
    // Only the portrait is required, so a row without a frame, labels or bars still succeeds.
    return true;
}

bool BattlefieldInfoPanelItem::setValue(SpriteFrame* portrait, int64_t damagePerSecond, int64_t healingPerSecond)
{
    // A null portrait keeps the last one.
    if (portrait) _portrait->setSpriteFrame(portrait);
    bool changed = false;
    // The shown figures start at 0, so a first call with zero figures reports no change and the
    // labels keep their initial 0.
    if (damagePerSecond != _damageShown) {
        _damageShown = damagePerSecond;
        if (_damageLabel) _damageLabel->setString(StringUtils::format("%" PRId64, damagePerSecond));
        changed = true;
    }
    if (healingPerSecond != _healingShown) {
        _healingShown = healingPerSecond;
        if (_healingLabel) _healingLabel->setString(StringUtils::format("%" PRId64, healingPerSecond));
        changed = true;
    }
    return changed;
}

void BattlefieldInfoPanelItem::setPercent(float damageShare, float healingShare)
{
    const float damageWidth = barImageWidth(_damageBar);
    // Example: a share of 0.5 on a 20-point image sets a target scale of 0.5 * kBarFullWidth / 20,
    // which draws half of kBarFullWidth. A bar without an action or an image stays empty.
    if (_damageAction && damageWidth > 0) _damageAction->target = damageShare * kBarFullWidth / damageWidth;
    const float healingWidth = barImageWidth(_healingBar);
    if (_healingAction && healingWidth > 0) _healingAction->target = healingShare * kBarFullWidth / healingWidth;
}
