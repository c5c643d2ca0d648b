#include "HeadSelectorManager.h"

#include <cmath>

#include "2d/CCActionInterval.h"
#include "2d/CCLayerColor.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "base/CCDirector.h"
#include "BattlefieldPlayground.h"
#include "RoleSprite.h"
#include "TitleBar.h"
#include "battlefield/battlefield.h"

using namespace cocos2d;

namespace {
const int kOverlayZ = 1002;
const GLubyte kOverlayOpacity = 150;
const float kReach = 100;   // heads closer than this push each other
const float kFalloff = 110;
const float kPush = 10;
} // namespace

HeadSelectorManager* HeadSelectorManager::getInstance()
{
    static HeadSelectorManager* instance = [] {
        auto* manager = new HeadSelectorManager();
        manager->init();
        return manager;
    }();
    return instance;
}

bool HeadSelectorManager::init()
{
    if (!Node::init()) return false;
    _playground = nullptr;
    _overlay = nullptr;
    _menu = nullptr;
    return true;
}

HeadSelectorManager::~HeadSelectorManager() = default;

void HeadSelectorManager::startWithGround(BattlefieldPlayground* playground)
{
    // A selection left open (its playground never closed it) is closed first, so that nothing
    // of it lingers into this one.
    stop();
    if (!playground) return;
    // The manager outlives directors (tests and tools make several in one process): it works
    // with the services of the director that runs now.
    Director* director = Director::getInstance();
    setScheduler(director->getScheduler());
    setActionManager(director->getActionManager());
    setEventDispatcher(director->getEventDispatcher());
    _playground = playground;
    _overlay = LayerColor::create(Color4B(0, 0, 0, kOverlayOpacity));
    // Held until stop: a playground destroyed without closing its selection must not leave the
    // manager with a freed overlay (its menu holds the heads).
    _overlay->retain();
    playground->addChild(_overlay, kOverlayZ);
    _overlay->setPosition(Vec2::ZERO);
    _menu = Menu::create();
    _menu->setPosition(Vec2::ZERO);
    _overlay->addChild(_menu);
    scheduleUpdate();
    playground->addChild(this);
}

void HeadSelectorManager::addHead(int id, RoleSprite* sprite)
{
    if (!_playground || !_menu || !sprite) return;
    const int force = sprite->getForce();

    Sprite* frame = Sprite::create("battlefield/ui/gui_ingame_bg_skill_08.png");
    if (!frame) frame = Sprite::create();
    const Size size = frame->getContentSize();
    const Vec2 centre(size.width / 2, size.height / 2);

    Sprite* portrait = nullptr;
    if (SpriteFrame* head = sprite->getHead()) {
        portrait = Sprite::createWithSpriteFrame(head);
        if (portrait) {
            portrait->setPosition(centre + Vec2(0, 5));
            frame->addChild(portrait);
        }
    }
    if (Sprite* ring = Sprite::create("battlefield/ui/gui_ingame_bg_skill_09.png")) {
        ring->setPosition(centre);
        if (force == 0) ring->setScale(-1, 1);
        frame->addChild(ring);
    }
    if (Sprite* glow = Sprite::create("battlefield/ui/gui_ingame_bg_skill_10.png")) {
        glow->setPosition(centre);
        glow->runAction(RepeatForever::create(
            Sequence::create(FadeTo::create(0.75f, 100), FadeTo::create(0.75f, 255), nullptr)));
        frame->addChild(glow);
    }
    if (portrait) portrait->setScale(force == 1 ? -0.6f : 0.6f, 0.6f);

    if (TitleBar* bar = TitleBar::createWithForce(force)) {
        bar->setHP(sprite->getHP(), sprite->getHPMax());
        bar->setPower(sprite->getPower());
        bar->setName(sprite->getName().c_str(), sprite->getQuality());
        bar->setPosition(size.width / 2, size.height - 20);
        frame->addChild(bar);
    }

    auto* item = MenuItemSprite::create(frame, nullptr, [this](Ref* sender) { onSelected(sender); });
    _menu->addChild(item);
    item->setTag(id);
    item->setPosition(sprite->getPosition() + (force == 1 ? Vec2(50, 130) : Vec2(-50, 130)));
    _heads[sprite->getID()] = std::make_pair(sprite, static_cast<Node*>(item));
}

void HeadSelectorManager::onSelected(Ref* sender)
{
    auto* node = dynamic_cast<Node*>(sender);
    if (!node || !_playground) return;
    // The battle answers at once with "target chosen", on which the playground closes this
    // selection: nothing of it may be used after this call.
    battlefield_king_set_target(_playground->getBattle(), node->getTag());
}

void HeadSelectorManager::stop()
{
    if (_overlay) {
        if (_overlay->getParent()) _overlay->removeFromParent();
        _overlay->release();
    }
    _heads.clear();
    _playground = nullptr;
    _overlay = nullptr;
    _menu = nullptr;
    if (getParent()) removeFromParent();
}

void HeadSelectorManager::relaxPair(Vec2& a, Vec2& b)
{
    const float d = a.distance(b);
    if (d > kReach) return;
    const float k = (kFalloff - d) / kFalloff;
    if (d == 0) {
        // No direction to push along: the first head goes left, the second right.
        a.x -= kPush * k;
        b.x += kPush * k;
        return;
    }
    a = a + (a - b) * (kPush * k) / d;
    b = b + (b - a) * (kPush * k) / d;
}

void HeadSelectorManager::update(float)
{
    for (auto& first : _heads) {
        Node* headA = first.second.second;
        Vec2 a = headA->getPosition();
        for (auto& second : _heads) {
            if (second.first == first.first) continue;
            Node* headB = second.second.second;
            Vec2 b = headB->getPosition();
            relaxPair(a, b);
            headB->setPosition(b);
        }
        headA->setPosition(a);
    }
}
