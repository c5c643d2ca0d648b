#pragma once
// Transitions that uncover one scene through a progress timer over a picture of the other: the
// old scene's picture is swept away radially (counter-clockwise or clockwise from twelve
// o'clock) or shrinks as a bar from one side (horizontal, vertical) or into its centre (out-in);
// in-out instead grows the new scene's picture from the centre over the old scene.
#include "2d/CCProgressTimer.h"
#include "2d/CCRenderTexture.h"
#include "2d/CCTransition.h"

namespace cocos2d {

class TransitionProgress : public TransitionScene {
public:
    static TransitionProgress* create(float t, Scene* scene);
    virtual void onEnter() override;
    virtual void onExit() override;

    TransitionProgress() : _to(0), _from(0), _sceneToBeModified(nullptr) {}

protected:
    // The timer showing the picture; the plain TransitionProgress has none and just waits out its time.
    virtual ProgressTimer* progressTimerNodeWithRenderTexture(RenderTexture* texture);
    virtual void setupTransition();
    virtual void sceneOrder() override { _isInSceneOnTop = false; }

    float _to;
    float _from;
    Scene* _sceneToBeModified;
};

#define CC_DECLARE_PROGRESS(CLASS)                                                                         \
    class CLASS : public TransitionProgress {                                                              \
    public:                                                                                                \
        static CLASS* create(float t, Scene* scene);                                                       \
                                                                                                           \
    protected:                                                                                             \
        virtual ProgressTimer* progressTimerNodeWithRenderTexture(RenderTexture* texture) override;        \
    }

CC_DECLARE_PROGRESS(TransitionProgressRadialCCW);
CC_DECLARE_PROGRESS(TransitionProgressRadialCW);
CC_DECLARE_PROGRESS(TransitionProgressHorizontal);
CC_DECLARE_PROGRESS(TransitionProgressVertical);
CC_DECLARE_PROGRESS(TransitionProgressOutIn);
#undef CC_DECLARE_PROGRESS

class TransitionProgressInOut : public TransitionProgress {
public:
    static TransitionProgressInOut* create(float t, Scene* scene);

protected:
    virtual ProgressTimer* progressTimerNodeWithRenderTexture(RenderTexture* texture) override;
    virtual void sceneOrder() override { _isInSceneOnTop = false; }
    virtual void setupTransition() override;
};

} // namespace cocos2d
