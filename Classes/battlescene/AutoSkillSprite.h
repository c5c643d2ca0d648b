#pragma once
// The row of jumping glyphs shown while the king casts his skills by himself.
#include "2d/CCNode.h"

class AutoSkillSprite : public cocos2d::Node {
public:
    CREATE_FUNC(AutoSkillSprite);
    bool init() override;

protected:
    AutoSkillSprite() = default;
    ~AutoSkillSprite() override = default;
};
