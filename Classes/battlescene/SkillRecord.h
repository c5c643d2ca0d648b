// The strip that slides in at the bottom of the battle when a unit casts a recorded skill: the
// skill's icon and name and its running damage or healing total. A left record belongs to a
// caster of force 0 and grows to the right; a right record mirrors it.
#pragma once

#include <cstdint>

#include "2d/CCNode.h"

namespace cocos2d {
class Label;
class Sprite;
class SpriteFrame;
namespace extension {
class Scale9Sprite;
}
} // namespace cocos2d

class SkillRecord : public cocos2d::Node {
public:
    // Null when the record cannot be made.
    static SkillRecord* create(const char* name, cocos2d::SpriteFrame* icon, bool left);
    ~SkillRecord() override;

    using cocos2d::Node::init;
    bool init(const char* name, cocos2d::SpriteFrame* icon, bool left);
    // Shows the running total (nothing for 0): white for damage, green for healing; a positive
    // value pops.
    void updateValue(int64_t value, bool damage);

    bool isLeft() const { return _left; }
    cocos2d::Label* getValueLabel() const { return _value; }
    cocos2d::Label* getNameLabel() const { return _name; }
    cocos2d::Sprite* getIcon() const { return _icon; }
    cocos2d::extension::Scale9Sprite* getBackground() const { return _background; }

protected:
    SkillRecord() = default;

    bool _left = false;
    cocos2d::Label* _value = nullptr;
    cocos2d::Label* _name = nullptr;
    cocos2d::Sprite* _icon = nullptr;
    cocos2d::extension::Scale9Sprite* _background = nullptr;
};
