#include "renderer/CCGroupCommand.h"

#include <vector>

namespace cocos2d {

namespace {
// Queue ids are process-wide, so a group command never depends on which director or renderer
// exists when it is made or destroyed; every renderer grows its queues to the ids it meets.
std::vector<int>& freeIds()
{
    static std::vector<int> ids;
    return ids;
}
int s_nextId = 1;
} // namespace

int GroupCommand::acquireQueueID()
{
    auto& ids = freeIds();
    if (!ids.empty()) {
        int id = ids.back();
        ids.pop_back();
        return id;
    }
    return s_nextId++;
}

void GroupCommand::releaseQueueID(int id)
{
    if (id > 0) freeIds().push_back(id);
}

GroupCommand::GroupCommand()
{
    _type = Type::GROUP_COMMAND;
    _renderQueueID = acquireQueueID();
}

GroupCommand::~GroupCommand()
{
    releaseQueueID(_renderQueueID);
}

void GroupCommand::init(float globalOrder)
{
    _globalOrder = globalOrder;
}

} // namespace cocos2d
