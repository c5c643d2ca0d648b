/*
 * Runs the cooldown shade over a skill button. initWithSkill reads the skill's cooldown once as
 * the total, builds the optional mask and a digit label, and schedules update. Each frame, update
 * reads the remaining cooldown from the skill again, rewrites the second count and crops the mask
 * to the remaining fraction. When the cooldown reaches zero it unschedules, runs the done callback
 * and takes itself off its parent.
 */
#include "SkillButtonCooldown.h"

#include <cmath>
#include <cstdio>

#include "2d/CCLabelAtlas.h"
#include "2d/CCSprite.h"
#include "battlefield/scheduler.h"
#include "battlefield/skill.h"

using namespace cocos2d;

namespace {

// Rounds up, so 2.1 seconds shows "3" and any positive remainder shows at least "1".
std::string wholeSeconds(float seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d", (int)ceilf(seconds));
    return text;
}

}  // namespace

SkillButtonCooldown* SkillButtonCooldown::createWithSkill(skill* s, const char* maskImage,
                                                          const std::function<void()>& done)
{
    auto* node = new SkillButtonCooldown();
    if (!node->initWithSkill(s, maskImage, done)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool SkillButtonCooldown::initWithSkill(skill* s, const char* maskImage, const std::function<void()>& done)
{
    if (!s || !Node::init()) return false;
    // An empty name counts as no mask, like null.
    if (maskImage && maskImage[0]) {
        _mask = Sprite::create(maskImage);
        if (_mask) {
            addChild(_mask);
            const Rect& rect = _mask->getTextureRect();
            _maskWidth = rect.size.width;
            _maskHeight = rect.size.height;
            _mask->setAnchorPoint(Vec2(0.5f, 0));
            // Its foot on the lower edge of an image of the same size centred on this node.
            _mask->setPosition(Vec2(0, -_maskHeight / 2));
        }
    }
    _skill = s;
    // Total and remaining both start from the skill's current cooldown, converted from ticks to
    // seconds by scheduler_to_time.
    _total = _remaining = scheduler_to_time(skill_get_cd(s));
    _label = LabelAtlas::create(wholeSeconds(_total), "common/gui_common_num_03.png", 32, 37, '0');
    if (_label) {
        _label->setScale(1.2f);
        _label->setAnchorPoint(Vec2(0.5f, 0.5f));
        addChild(_label);
    }
    _done = done;
    scheduleUpdate();
    return true;
}

void SkillButtonCooldown::update(float)
{
    _remaining = scheduler_to_time(skill_get_cd(_skill));
    // Zero or a negative value ends the cooldown.
    if (_remaining <= 0) {
        unscheduleUpdate();
        // The callback may replace this overlay; keep it alive until it is taken off.
        retain();
        if (_done) _done();
        removeFromParent();
        // Balances the retain above. If the parent held the last other reference, the node is
        // freed here, so nothing may touch a member afterwards.
        release();
        return;
    }
    if (_label) _label->setString(wholeSeconds(_remaining));
    // The total check guards the division. With 3 of 12 seconds left the ratio is 0.25, and the
    // rect starts 0.75 of the height down with 0.25 of the height, so only the lower quarter of
    // the image remains above the bottom anchor.
    if (_mask && _total > 0) {
        float ratio = _remaining / _total;
        _mask->setTextureRect(Rect(0, (1 - ratio) * _maskHeight, _maskWidth, ratio * _maskHeight));
    }
}
