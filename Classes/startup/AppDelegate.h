#pragma once
// The engine-side application delegate: configures the engine, mounts the archives that ship with
// the application and starts the patch check.
#include "cocos2d.h"

class AppDelegate : public cocos2d::Application {
public:
    AppDelegate();
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

// Installs the button and check-box click sounds.
void register_ui_effect();
void button_sound_cb();
void checkbox_sound_cb();
