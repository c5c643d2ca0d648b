#include "cocostudio/CCDecorativeDisplay.h"

#include "2d/CCParticleSystem.h"

namespace cocostudio {

DecorativeDisplay* DecorativeDisplay::create()
{
    auto* display = new DecorativeDisplay();
    display->autorelease();
    return display;
}

DecorativeDisplay::DecorativeDisplay() : _display(nullptr), _displayData(nullptr) {}

DecorativeDisplay::~DecorativeDisplay()
{
    setDisplay(nullptr);
    CC_SAFE_RELEASE_NULL(_displayData);
}

void DecorativeDisplay::setDisplay(cocos2d::Node* display)
{
    if (display == _display) return;
    CC_SAFE_RETAIN(display);
    if (_display) {
        // A particle display names the armature as its parent without being its child; it must
        // not keep pointing there once it is no display.
        if (auto* particle = dynamic_cast<cocos2d::ParticleSystem*>(_display)) {
            cocos2d::Node* parent = particle->getParent();
            if (parent && parent->getChildren().getIndex(particle) == cocos2d::CC_INVALID_INDEX) particle->setParent(nullptr);
        }
        _display->release();
    }
    _display = display;
}

void DecorativeDisplay::setDisplayData(DisplayData* data)
{
    if (data == _displayData) return;
    CC_SAFE_RETAIN(data);
    CC_SAFE_RELEASE(_displayData);
    _displayData = data;
}

} // namespace cocostudio
