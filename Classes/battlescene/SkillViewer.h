// A scene for watching skills: five weak attackers against a strong fixed boss (on one of two
// bodies, alternating with every viewer), played without HUD or script handler. The seed is shown
// in the top-left corner; touching the top-right corner replays the same battle, the bottom-right
// corner starts a new one, the bottom-left corner pauses and resumes.
#pragma once

#include <cstdint>

#include "cocos2d.h"

class BattlefieldPlayground;

class SkillViewer : public cocos2d::Layer {
public:
    static cocos2d::Scene* scene();
    CREATE_FUNC(SkillViewer);
    ~SkillViewer() override;

    bool init() override;
    void onExit() override;
    void update(float dt) override;

    void onClose(cocos2d::Ref* sender);
    // Starts the battle and listens for touches and keys.
    void startBattle();
    // Replaces the viewer by a new one (the same seed when a replay was asked for).
    void foo();

    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onKeyPressed(cocos2d::EventKeyboard::KeyCode key, cocos2d::Event* event) override;

    BattlefieldPlayground* getPlayground() const { return _playground; }
    cocos2d::Layer* getOverlay() const { return _overlay; }
    // The seed of the battle shown.
    uint32_t getSeed() const { return _seed; }

    // Process-wide: the next viewer replays the remembered seed.
    static bool restart;
    static uint32_t rememberedSeed;
    // Counts viewers; odd counts fight the first boss, even counts the second.
    static int32_t viewerCount;

protected:
    SkillViewer() = default;

private:
    // Takes the playground off the stage and lets it go, so its battle is released before the
    // next viewer builds one: battles of one thread share the core's clock, which starts over
    // only when no other battle is alive.
    void removePlayground();

    int32_t _restartCount = 0;
    BattlefieldPlayground* _playground = nullptr;
    cocos2d::Layer* _overlay = nullptr;
    uint32_t _seed = 0;
    cocos2d::EventListenerTouchOneByOne* _touchListener = nullptr;
    cocos2d::EventListenerKeyboard* _keyListener = nullptr;
};
