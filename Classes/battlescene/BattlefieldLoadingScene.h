// The scene shown in front of a battle scene (or the skill viewer) while the units' armature files
// load: the scripts' loading layer (or a default image), then, on entering, the battle layer works
// out its files, the first frame loads them all and the second shows the waiting scene.
#pragma once

#include "cocos2d.h"

class BattlefieldLoadingScene : public cocos2d::Layer {
public:
    // A new scene holding a loading layer for target; the caller pushes or replaces it.
    static cocos2d::Scene* sceneWith(cocos2d::Scene* target);
    static BattlefieldLoadingScene* createWith(cocos2d::Scene* target);
    bool initWith(cocos2d::Scene* target);
    // Releases the target when the loading scene goes before it showed it.
    ~BattlefieldLoadingScene() override;

    void onEnter() override;
    void update(float dt) override;

    // The scene still waiting to be shown, or null once shown.
    cocos2d::Scene* getTarget() const { return _target; }

protected:
    BattlefieldLoadingScene() = default;

private:
    // The node the scripts' createLoadingLayer gives, or null.
    static cocos2d::Node* scriptLoadingLayer();

    cocos2d::Scene* _target = nullptr;
};
