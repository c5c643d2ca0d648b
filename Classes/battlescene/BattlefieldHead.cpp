/*
 * Draws one unit's head from a bound figure: a portrait sprite, a frame sprite stretched to a
 * 90-point square, and two gauges made on the first binding. setRole gives the outgoing figure a
 * last refresh, swaps the binding, restyles the frame and portrait for the new unit and refreshes
 * again. update, called each frame by the dock, copies the figure's head frame, hit points and
 * power into the sprites. The head retains the portrait's frame so it outlives the figure, and
 * rangeCompare orders heads for the dock's layout.
 */
#include "BattlefieldHead.h"

#include "battlescene/HPBar.h"
#include "battlescene/RoleSprite.h"

USING_NS_CC;

namespace {
const float kFrameSide = 90.0f;
const float kPortraitScale = 0.6f;
} // namespace

BattlefieldHead::BattlefieldHead()
    : _id(0), _sprite(nullptr), _role(nullptr), _portrait(nullptr), _hpBar(nullptr), _powerBar(nullptr),
      _frame(nullptr), _range(0), _order(0), _portraitFrame(nullptr)
{
}

// Drops the retain taken in showPortrait.
BattlefieldHead::~BattlefieldHead() { CC_SAFE_RELEASE(_portraitFrame); }

std::string BattlefieldHead::qualityFrameImage(int quality)
{
    if (quality < 1 || quality > 7) quality = 1;
    // Quality 3 gives the image ending in _03.png, while 0, 8 or a negative quality gives _01.
    return StringUtils::format("common/gui_common_bg_itemlevel_%02d.png", quality);
}

bool BattlefieldHead::init()
{
    if (!Node::init()) return false;
    // The frame is stretched to a 90-point square whatever the image's size; without the image
    // (or with an empty one) there is no frame.
    _frame = Sprite::create("common/gui_common_bg_itemlevel_01.png");
    if (_frame) {
        const Size s = _frame->getContentSize();
        if (s.width > 0 && s.height > 0) {
            _frame->setScale(kFrameSide / s.width, kFrameSide / s.height);
            _frame->setPosition(Vec2(0, 10));
            addChild(_frame, -1);
        } else {
            _frame = nullptr;
        }
    }
    _portrait = Sprite::create();
    if (!_portrait) return false;
    addChild(_portrait);
    _portrait->setScale(kPortraitScale);
    // Portrait and frame share the same 10-point lift, so the frame rings the portrait.
    _portrait->setPosition(Vec2(0, 10));
    return true;
}

void BattlefieldHead::showPortrait(SpriteFrame* frame)
{
    // A null frame keeps the last portrait on show.
    if (!frame) return;
    if (frame != _portraitFrame) {
        // The retain comes before the release, and the equality check keeps a repeated frame from
        // being counted twice.
        frame->retain();
        CC_SAFE_RELEASE(_portraitFrame);
        _portraitFrame = frame;
    }
    _portrait->setSpriteFrame(frame);
}

void BattlefieldHead::update()
{
    if (_sprite) {
        showPortrait(_sprite->getHead());
        if (_hpBar) _hpBar->setValue(_sprite->getHP(), _sprite->getHPMax());
        // Power is read against a fixed maximum of 100.
        if (_powerBar) _powerBar->setValue(_sprite->getPower(), 100);
    } else {
        // Unbound, both gauges read 0 of 1, which shows them empty.
        if (_hpBar) _hpBar->setValue(0, 1);
        if (_powerBar) _powerBar->setValue(0, 1);
    }
}

void BattlefieldHead::setRole(RoleSprite* sprite, role* unit)
{
    // Rebinding the same figure does nothing, so unbinding a head that is already unbound (null to
    // null) does nothing either.
    if (sprite == _sprite) return;
    // This is the last refresh from the outgoing figure, so its final portrait is kept after the
    // unbinding.
    update();
    _sprite = sprite;
    _role = unit;
    if (unit && sprite) {
        // The id comes from the figure, not from the unit.
        _id = sprite->getID();
        // Heads of any force but 0 show the portrait mirrored.
        if (sprite->getForce() != 0) _portrait->setScale(-kPortraitScale, kPortraitScale);
        if (_frame) {
            // The frame keeps its 90-point square when the quality's image has another size.
            auto* texture = Director::getInstance()->getTextureCache()->addImage(
                qualityFrameImage(unit->appearance.quality));
            if (texture && texture->getContentSize().width > 0 && texture->getContentSize().height > 0) {
                _frame->setTexture(texture);
                const Size s = texture->getContentSize();
                _frame->setTextureRect(Rect(0, 0, s.width, s.height));
                _frame->setScale(kFrameSide / s.width, kFrameSide / s.height);
            }
        }
        if (!_hpBar) {
            // The hit-point image depends on whether the force is 1 or any other force. Both
            // gauges are made once and kept across rebindings.
            _hpBar = HPBar::createWithImageName(sprite->getForce() == 1 ? "battlefield/bar/gui_common_bg_hp_07.png"
                                                                         : "battlefield/bar/gui_common_bg_hp_08.png",
                                                false);
            if (_hpBar) {
                addChild(_hpBar);
                _hpBar->setPosition(Vec2(0, -42));
            }
        }
        if (!_powerBar) {
            _powerBar = HPBar::createWithImageName("battlefield/bar/gui_common_bg_hp_09.png", false);
            if (_powerBar) {
                addChild(_powerBar);
                _powerBar->setPosition(Vec2(0, -52));
            }
        }
        // rangeCompare sorts by this range.
        _range = unit->range;
    }
    update();
}

Rect BattlefieldHead::getBoundingBox()
{
    // The box is a fixed 90-point square centred on the node, whatever the sizes of its children.
    return RectApplyTransform(Rect(-45, -45, 90, 90), getNodeToParentTransform());
}

bool BattlefieldHead::rangeCompare(const BattlefieldHead* a, const BattlefieldHead* b)
{
    if (a->_range != b->_range) return a->_range < b->_range;
    // The id breaks ties, so heads of equal range always sort in the same order.
    return a->_id < b->_id;
}
