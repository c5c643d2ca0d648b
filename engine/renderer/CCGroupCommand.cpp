#include "renderer/CCGroupCommand.h"

#include "base/CCDirector.h"
#include "renderer/CCRenderer.h"

namespace cocos2d {

GroupCommand::GroupCommand()
{
    _type = Type::GROUP_COMMAND;
    _renderQueueID = Director::getInstance()->getRenderer()->createRenderQueue();
}

GroupCommand::~GroupCommand()
{
    Director::getInstance()->getRenderer()->releaseRenderQueue(_renderQueueID);
}

void GroupCommand::init(float globalOrder)
{
    _globalOrder = globalOrder;
}

} // namespace cocos2d
