/*
 * Builds the nine-slice background of a battle HUD panel and places children relative to it.
 * initWithConfig must run first, because getPoint and containsTouch measure the background's
 * anchor and size. takeTouchesOnIt relies on containsTouch to claim touches that land on a shown
 * panel.
 */
#include "BattlefieldPanel.h"

USING_NS_CC;
using cocos2d::extension::Scale9Sprite;

namespace {

const char* const kBackgroundImage = "battlefield/ui/gui_common_bg_tanchuang_02.png";

// The fraction of the background's extent an anchor character names; false leaves the axis as given.
bool anchorFraction(char c, char low, char high, float* fraction)
{
    if (c == low) *fraction = 0.0f;
    else if (c == 'c') *fraction = 0.5f;
    else if (c == high) *fraction = 1.0f;
    else return false;
    return true;
}

} // namespace

BattlefieldPanel::BattlefieldPanel() : _background(nullptr) {}

BattlefieldPanel::~BattlefieldPanel() {}

bool BattlefieldPanel::initWithConfig(const Size& size, const Vec2& anchor)
{
    if (!Node::init()) return false;
    _background = Scale9Sprite::create(kBackgroundImage, Rect(6, 1, 222, 80), Rect(20, 25, 182, 30));
    if (!_background) _background = Scale9Sprite::create();
    if (!_background) return false;
    _background->setContentSize(size);
    _background->setAnchorPoint(anchor);
    // Z -100 keeps the background under children added with the default order.
    addChild(_background, -100);
    return true;
}

Vec2 BattlefieldPanel::getPoint(int x, int y, const char* anchor)
{
    if (!anchor || !anchor[0] || !_background) return Vec2(float(x), float(y));
    const Vec2 a = _background->getAnchorPoint();
    const Size s = _background->getContentSize();
    float fx = 0, fy = 0;
    float px = float(x), py = float(y);
    // Moves the point from the background's anchor to the named place. Example: anchor (0.5, 0.5),
    // size 200x100, x -10, y 0 and name "rt" give px = int(-10 + 0.5*200) = 90 and py = int(0 +
    // 0.5*100) = 50.
    if (anchorFraction(anchor[0], 'l', 'r', &fx)) px = float(int(x + (fx - a.x) * s.width));
    // A one-character name stops here without reading past its terminator.
    if (anchor[1] && anchorFraction(anchor[1], 'b', 't', &fy)) py = float(int(y + (fy - a.y) * s.height));
    return Vec2(px, py);
}

bool BattlefieldPanel::containsTouch(Touch* touch)
{
    if (!touch) return false;
    const Vec2 p = convertToNodeSpace(touch->getLocation());
    // Offsets of 0 give the background's corners. These match its rectangle in panel space only
    // while the background stays at the panel's origin, where initWithConfig leaves it.
    const Vec2 lb = getPoint(0, 0, "lb");
    const Vec2 rt = getPoint(0, 0, "rt");
    return p.x >= lb.x && p.x <= rt.x && p.y >= lb.y && p.y <= rt.y;
}

void BattlefieldPanel::takeTouchesOnIt()
{
    auto* listener = EventListenerTouchOneByOne::create();
    // With swallowing on, a began handler that returns true keeps the touch from the listeners
    // below.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event*) {
        // Hidden panels (or a hidden HUD above them) take nothing: the dispatcher does not look at
        // visibility itself.
        for (Node* n = this; n; n = n->getParent())
            if (!n->isVisible()) return false;
        return isShow() && containsTouch(touch);
    };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
}

void BattlefieldPanel::show() { setVisible(true); }

void BattlefieldPanel::hide() { setVisible(false); }

bool BattlefieldPanel::isShow() { return isVisible(); }
