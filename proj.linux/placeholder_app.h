#pragma once
#include "cocos2d.h"

// The application delegate `tulsk` runs until the game's own start-up is linked in: it makes
// the 1280 x 768 view and shows a simple scene drawn without any resource file.
class PlaceholderAppDelegate : public cocos2d::Application {
public:
    virtual bool applicationDidFinishLaunching() override;
    virtual void applicationDidEnterBackground() override;
    virtual void applicationWillEnterForeground() override;
};
