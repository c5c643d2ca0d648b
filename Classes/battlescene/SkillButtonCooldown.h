#pragma once
// The shade laid over a king skill button after a cast: the remaining whole seconds and a mask
// that loses height from the top as the cooldown runs out. The time is read from the skill every
// frame, so it follows the battle's own clock (pauses, automatic-mode speed).
#include <functional>

#include "2d/CCNode.h"

namespace cocos2d {
class LabelAtlas;
class Sprite;
}
struct skill;

class SkillButtonCooldown : public cocos2d::Node {
public:
    // Null when the skill is null or the node cannot be made. `maskImage` may be null or missing
    // (no shade then); `done` runs once when the cooldown reaches 0.
    static SkillButtonCooldown* createWithSkill(skill* s, const char* maskImage,
                                                const std::function<void()>& done);
    bool initWithSkill(skill* s, const char* maskImage, const std::function<void()>& done);

    // dt is not used: the remaining time comes from the battle's ticks.
    void update(float dt) override;

    cocos2d::LabelAtlas* getLabel() const { return _label; }
    cocos2d::Sprite* getMask() const { return _mask; }
    float getTotal() const { return _total; }

protected:
    SkillButtonCooldown() = default;
    ~SkillButtonCooldown() override = default;

    cocos2d::LabelAtlas* _label = nullptr;
    cocos2d::Sprite* _mask = nullptr;
    float _total = 0;
    float _remaining = 0;
    float _maskWidth = 0;
    float _maskHeight = 0;
    skill* _skill = nullptr;
    std::function<void()> _done;
};
