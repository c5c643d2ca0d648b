/*
 * Keeps the title block above a unit. setHP and setPower create their gauge on the first call and
 * update it afterwards, and setName creates the outlined label on its first call. addBuffer and
 * removeBuffer raise and lower one of two counters, chosen by the flag.
 */
#include "TitleBar.h"

#include "HPBar.h"
#include "RoleSprite.h"

using namespace cocos2d;

TitleBar* TitleBar::createWithForce(int force)
{
    // The force is stored before init so every later setter can check it.
    auto* bar = new (std::nothrow) TitleBar();
    if (!bar) return nullptr;
    bar->_force = force;
    if (!bar->init()) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

void TitleBar::setHP(int64_t hp, int64_t hpMax)
{
    // Other forces return before any gauge is created.
    if (_force != 0 && _force != 1) return;
    if (!_hpBar) {
        _hpBar = HPBar::createWithImageName(
            _force == 0 ? "battlefield/bar/gui_common_bg_hp_08.png" : "battlefield/bar/gui_common_bg_hp_07.png", false);
        if (!_hpBar) return;
        addChild(_hpBar);
        _hpBar->setPosition(Vec2(0, 4));
    }
    _hpBar->setValue(hp, hpMax);
    // At zero hit points the name and the power bar are hidden. A later positive value shows the
    // power bar again, but not the name.
    if (hp <= 0 && _nameLabel) _nameLabel->setVisible(false);
    if (_powerBar) _powerBar->setVisible(hp > 0);
}

void TitleBar::setPower(int power)
{
    if (_force != 0 && _force != 1) return;
    // Because _power starts at 0, calling setPower(0) first creates no bar.
    if (power == _power) return;
    if (!_powerBar) {
        _powerBar = HPBar::createWithImageName("battlefield/bar/gui_common_bg_hp_09.png", true);
        if (!_powerBar) return;
        // The power bar is drawn below the hit-point bar, 4 points under the centre, while the
        // hit-point bar sits 4 points above it.
        addChild(_powerBar, -1);
        _powerBar->setPosition(Vec2(0, -4));
    }
    // Power is shown on a scale of 0 to 100.
    _powerBar->setValue(power, 100);
    _power = power;
}

void TitleBar::setName(const char* name, int quality)
{
    if (!_nameLabel) {
        _nameLabel = Label::createWithTTF("", "fonts/default.ttf", 18, Size::ZERO, TextHAlignment::LEFT,
                                          TextVAlignment::TOP);
        if (!_nameLabel) return;
        addChild(_nameLabel);
        _nameLabel->setPosition(Vec2(0, 18));
        _nameLabel->enableOutline(Color4B::BLACK, 2);
    }
    _nameLabel->setString(name ? name : "");
    // Qualities 1 to 7 pick their own colour; anything else uses entry 0, so a quality of 9 is
    // stored and drawn as 0.
    if (quality < 1 || quality > 7) quality = 0;
    _nameLabel->setTextColor(RoleSprite::kQualityColors[quality]);
    _quality = quality;
}

void TitleBar::addBuffer(bool flag)
{
    if (flag) ++_firstBufferCount;
    else ++_secondBufferCount;
}

void TitleBar::removeBuffer(bool flag)
{
    if (flag) --_firstBufferCount;
    else --_secondBufferCount;
}
