/*
 * Implements the interval action declared in the header. startWithTarget records the node's size
 * and the distance to the goal. Before it interpolates, each update moves the recorded start by
 * however much the size changed since its own last step.
 */
#include "ContentSizeTo.h"

#include "2d/CCNode.h"

using namespace cocos2d;

ContentSizeTo* ContentSizeTo::create(float duration, const Size& size)
{
    auto* action = new (std::nothrow) ContentSizeTo();
    if (!action) return nullptr;
    if (action->initWithDuration(duration)) action->_endSize = size;
    action->autorelease();
    return action;
}

ContentSizeTo* ContentSizeTo::clone() const { return create(_duration, _endSize); }

ContentSizeTo* ContentSizeTo::reverse() const { return create(_duration, _startSize); }

void ContentSizeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _startSize = _previousSize = target->getContentSize();
    _sizeDelta = Size(_endSize.width - _startSize.width, _endSize.height - _startSize.height);
}

void ContentSizeTo::update(float t)
{
    if (!_target) return;
    const Size now = _target->getContentSize();
    // Keep what others changed since the last step.
    _startSize = Size(_startSize.width + now.width - _previousSize.width,
                      _startSize.height + now.height - _previousSize.height);
    // Example: start width 100, goal 200. At t = 0.5 this gives 150. If something else widened the
    // node by 10 since the last step, the start has just become 110, giving 160.
    const Size size(_startSize.width + _sizeDelta.width * t, _startSize.height + _sizeDelta.height * t);
    _target->setContentSize(size);
    _previousSize = size;
}
