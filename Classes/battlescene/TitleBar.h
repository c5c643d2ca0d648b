// The block above a unit: its name in the quality colour, its hit-point gauge and its power gauge,
// each made on first use.
#pragma once

#include <cstdint>

#include "2d/CCLabel.h"
#include "2d/CCNode.h"

class HPBar;

class TitleBar : public cocos2d::Node {
public:
    // Only forces 0 and 1 show gauges.
    static TitleBar* createWithForce(int force);

    void setHP(int64_t hp, int64_t hpMax);
    void setPower(int power);
    using cocos2d::Node::setName;
    void setName(const char* name, int quality);
    void addBuffer(bool flag);
    void removeBuffer(bool flag);

    HPBar* getHPBar() const { return _hpBar; }
    HPBar* getPowerBar() const { return _powerBar; }
    cocos2d::Label* getNameLabel() const { return _nameLabel; }
    int getQuality() const { return _quality; }
    int getPower() const { return _power; }
    int getFirstBufferCount() const { return _firstBufferCount; }
    int getSecondBufferCount() const { return _secondBufferCount; }
    int getForce() const { return _force; }

private:
    HPBar* _hpBar = nullptr;
    HPBar* _powerBar = nullptr;
    cocos2d::Label* _nameLabel = nullptr;
    int32_t _quality = 0;
    int32_t _power = 0;
    int32_t _firstBufferCount = 0;
    int32_t _secondBufferCount = 0;
    int32_t _force = 0;
};
