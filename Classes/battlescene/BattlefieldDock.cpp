/*
 * Keeps one retained head per unit in two maps keyed by unit id, one for force 0 and one for every
 * other force, and lays the heads out by attack range. addHead builds and binds a head, reorders
 * the heads of its force and calls updateHeads, which parents the heads of _currentHeads to the
 * clipping node and places them by their order; update then refreshes those same heads each frame.
 * removeHead unbinds a head without dropping it, so getHeadSpriteFrame still finds its last
 * portrait for the statistics panel.
 */
#include "BattlefieldDock.h"

#include <algorithm>
#include <vector>

#include "battlescene/BattlefieldHead.h"
#include "battlescene/RoleSprite.h"

USING_NS_CC;

namespace {
// More heads of one force than fit beside the skill buttons.
const size_t kHeadsBesideSkillButtons = 5;
} // namespace

// _currentHeads starts at the force-0 map, so updateHeads and update work on the heads of force 0.
BattlefieldDock::BattlefieldDock() : _clip(nullptr), _currentHeads(&_heads0), _visibleFlag(true) {}

BattlefieldDock::~BattlefieldDock()
{
    // Each head was retained in addHead, and the maps own them.
    for (auto& kv : _heads0) kv.second->release();
    for (auto& kv : _heads1) kv.second->release();
}

bool BattlefieldDock::init()
{
    if (!initWithConfig(Size(550, 148), Vec2(0.5f, 0))) return false;
    // The node itself is hidden while the flag starts true; the setVisible override only records
    // the flag and never touches the node.
    Node::setVisible(false);
    _visibleFlag = true;

    auto* stencil = DrawNode::create();
    Vec2 corners[4] = {getPoint(12, 12, "lb"), getPoint(12, -12, "lt"), getPoint(-12, -12, "rt"),
                       getPoint(-12, 12, "rb")};
    stencil->drawPolygon(corners, 4, Color4F::WHITE, 2, Color4F::WHITE);
    // Heads are clipped to the four-cornered polygon built from getPoint offsets of 12 points at
    // each corner.
    _clip = ClippingNode::create(stencil);
    if (_clip) {
        _clip->setAnchorPoint(Vec2(0.5f, 0));
        _clip->setPosition(Vec2::ZERO);
        addChild(_clip);
    }
    scheduleUpdate();
    return true;
}

void BattlefieldDock::setVisible(bool visible) { _visibleFlag = visible; }

void BattlefieldDock::onEnter() { Node::onEnter(); }

void BattlefieldDock::onExit() { Node::onExit(); }

void BattlefieldDock::addHead(RoleSprite* sprite, role* unit)
{
    if (!sprite || !unit) return;
    auto& heads = unit->force != 0 ? _heads1 : _heads0;
    // A unit id already in its force's map is ignored, so a second call never makes a second head.
    if (heads.count(unit->id)) return;
    auto* head = BattlefieldHead::create();
    if (!head) return;
    head->setRole(sprite, unit);
    // Retained so the map owns the head whether or not it has a parent.
    head->retain();
    heads[unit->id] = head;
    // Six or more heads in one force clear the flag; nothing in addHead sets it back.
    if (heads.size() > kHeadsBesideSkillButtons) setVisible(false);

    std::vector<BattlefieldHead*> sorted;
    for (auto& kv : heads) sorted.push_back(kv.second);
    std::sort(sorted.begin(), sorted.end(), BattlefieldHead::rangeCompare);
    // Example: force-0 heads of range 1, 3 and 5 sort in that order and get orders 2, 1 and 0; for
    // force 1 they would get 0, 1 and 2.
    const int n = int(sorted.size());
    // Force 0 faces right: its shortest range stands at the right end.
    for (int i = 0; i < n; ++i) sorted[i]->setOrder(unit->force == 0 ? n - 1 - i : i);
    updateHeads();
}

void BattlefieldDock::removeHead(RoleSprite* sprite)
{
    if (!sprite) return;
    auto& heads = sprite->getForce() != 0 ? _heads1 : _heads0;
    auto it = heads.find(sprite->getID());
    // A head that is already unbound is left alone.
    if (it == heads.end() || !it->second->getRoleSprite()) return;
    // The head's own refresh then the unbinding: the last portrait stays, the gauges empty.
    it->second->setRole(nullptr, nullptr);
}

void BattlefieldDock::updateHeads()
{
    if (!_clip) return;
    for (auto& kv : *_currentHeads) {
        BattlefieldHead* head = kv.second;
        if (!head->getParent()) _clip->addChild(head);
        head->stopAllActions();
        head->setLocalZOrder(1);
        head->setScale(1.0f);
        // Heads stand 100 points apart, starting 75 points along, so order 2 lands at 275.
        head->setPosition(getPoint(head->getOrder() * 100 + 75, -5, "lc"));
    }
}

void BattlefieldDock::update(float)
{
    for (auto& kv : *_currentHeads) kv.second->update();
}

BattlefieldHead* BattlefieldDock::findHead(int id, int* force) const
{
    // Force 0 is searched first, so an id present in both maps reports force 0.
    auto it = _heads0.find(id);
    if (it != _heads0.end()) {
        if (force) *force = 0;
        return it->second;
    }
    it = _heads1.find(id);
    if (it != _heads1.end()) {
        if (force) *force = 1;
        return it->second;
    }
    return nullptr;
}

SpriteFrame* BattlefieldDock::getHeadSpriteFrame(int id, int* force, int* quality)
{
    int f = 0;
    BattlefieldHead* head = findHead(id, &f);
    if (!head) return nullptr;
    if (force) *force = f;
    // An unbound head has no role, so its quality reads 0. The returned frame may be null while
    // the figure has given no portrait.
    if (quality) *quality = head->getRole() ? head->getRole()->appearance.quality : 0;
    return head->getPortraitFrame();
}
