#pragma once
// The old scene turns away like the page of a book, from its bottom right corner, showing the new
// one beneath; backwards, the new scene's page turns back in over the old one.
#include "2d/CCNodeGrid.h"
#include "2d/CCTransition.h"
#include "renderer/CCCustomCommand.h"

namespace cocos2d {

class TransitionPageTurn : public TransitionScene {
public:
    static TransitionPageTurn* create(float t, Scene* scene, bool backwards);
    bool initWithDuration(float t, Scene* scene, bool backwards);
    // The page turn (reversed when going backwards) on a grid of `vector` cells.
    ActionInterval* actionWithSize(const Size& vector);

    virtual void onEnter() override;
    virtual void onExit() override;
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    TransitionPageTurn();
    virtual ~TransitionPageTurn();

protected:
    virtual void sceneOrder() override { _isInSceneOnTop = _back; }
    void onEnablePolygonOffset();
    void onDisablePolygonOffset();

    NodeGrid* _inSceneProxy;
    NodeGrid* _outSceneProxy;
    bool _back;
    CustomCommand _enableOffsetCmd;
    CustomCommand _disableOffsetCmd;
};

} // namespace cocos2d
