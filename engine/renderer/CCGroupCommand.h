#pragma once
#include "renderer/CCRenderCommand.h"

namespace cocos2d {

// Draws a render queue of its own at its place: the commands of a subtree keep their order
// relative to the commands around the group (clipping nodes use this).
class GroupCommand : public RenderCommand {
public:
    GroupCommand();
    ~GroupCommand();
    void init(float globalOrder);
    int getRenderQueueID() const { return _renderQueueID; }

    // Process-wide render queue ids (0 is every renderer's main queue).
    static int acquireQueueID();
    static void releaseQueueID(int id);

protected:
    int _renderQueueID;
};

} // namespace cocos2d
