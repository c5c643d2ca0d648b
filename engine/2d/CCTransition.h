#pragma once
#include "2d/CCScene.h"

namespace cocos2d {
class ActionInterval;
}

namespace cocos2d {

// A scene that shows the outgoing and the incoming scene for a while, then replaces itself by
// the incoming one. Input is off while it runs.
class TransitionScene : public Scene {
public:
    // Which way an oriented transition (a flip) turns; the horizontal and vertical names share values.
    enum class Orientation {
        LEFT_OVER = 0,
        RIGHT_OVER = 1,
        UP_OVER = 0,
        DOWN_OVER = 1,
    };

    static TransitionScene* create(float t, Scene* scene);

    void finish();
    void hideOutShowIn();
    Scene* getInScene() const { return _inScene; }
    float getDuration() const { return _duration; }

    virtual bool isTransitionScene() const override { return true; }
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    virtual void onEnter() override;
    virtual void onExit() override;
    virtual void cleanup() override;

    TransitionScene();
    virtual ~TransitionScene();
    bool initWithDuration(float t, Scene* scene);

protected:
    virtual void sceneOrder() { _isInSceneOnTop = true; }
    void setNewScene(float dt);

    Scene* _inScene;
    Scene* _outScene;
    float _duration;
    bool _isInSceneOnTop;
    bool _isSendCleanupToScene;
};

// A transition whose action goes through an ease of its choice.
class TransitionEaseScene {
public:
    virtual ~TransitionEaseScene() {}
    virtual ActionInterval* easeActionWithAction(ActionInterval* action) = 0;
};

// Fades the screen to a colour, switches scenes, and fades back.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);
    static TransitionFade* create(float duration, Scene* scene);

    virtual void onEnter() override;
    virtual void onExit() override;

    TransitionFade() {}
    bool initWithDuration(float t, Scene* scene, const Color3B& color);

protected:
    Color4B _color;
};

} // namespace cocos2d
