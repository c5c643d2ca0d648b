#pragma once
// The old scene fades out over the new one: pictures of both are taken when the transition starts
// and the old one's is faded from opaque to clear over the time.
#include "2d/CCTransition.h"

namespace cocos2d {

class TransitionCrossFade : public TransitionScene {
public:
    static TransitionCrossFade* create(float t, Scene* scene);
    virtual void onEnter() override;
    virtual void onExit() override;
    // Only the pictures are drawn, not the scenes themselves.
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
};

} // namespace cocos2d
