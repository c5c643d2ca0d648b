#include "Line.h"

#include <cmath>

#include "JumpAndRotateBy.h"
#include "RoleSprite.h"
#include "cocostudio/CCArmature.h"

using cocos2d::Node;
using cocos2d::Vec2;

namespace {
// How much a sprite has grown since it was recorded; a sprite recorded at scale 0 gives no
// ratio, and its offset is kept as it was.
float growth(float now, float recorded) { return recorded == 0.0f ? 1.0f : now / recorded; }
} // namespace

Line* Line::create(Node* body, Node* startPart, Node* endPart)
{
    auto* line = new Line();
    if (!line->init(body, startPart, endPart)) {
        delete line;
        return nullptr;
    }
    line->autorelease();
    return line;
}

Line::~Line()
{
    releaseFollowed();
    for (Node* part : {_body, _startPart, _endPart}) {
        if (part) part->release();
    }
}

bool Line::init(Node* body, Node* startPart, Node* endPart)
{
    if (!body || !startPart || !endPart || !Node::init()) return false;
    _holder = Node::create();
    // A part may be a frame animation that removes itself after one play while the line still
    // follows its sprites: the line keeps every part alive until it goes itself.
    _body = body;
    _startPart = startPart;
    _endPart = endPart;
    for (Node* part : {_body, _startPart, _endPart}) part->retain();
    _holder->addChild(_body);
    addChild(_holder);
    addChild(_endPart);
    _holder->addChild(_startPart);
    _body->setScaleX(0);
    return true;
}

void Line::setTailOffset(const Vec2& offset)
{
    _endPart->setPosition(offset);
    const float angle = JumpAndRotateBy::headingDegrees(offset.x, offset.y);
    _holder->setRotation(angle);
    _endPart->setRotation(angle);
    // A body without width cannot be stretched to a length: it is shown as it is, and hidden
    // when there is no length to cover.
    const float width = bodyWidth();
    const float length = offset.length();
    if (width > 0)
        _body->setScaleX(length / width);
    else
        _body->setScaleX(length > 0 ? 1.0f : 0.0f);
}

float Line::bodyWidth() const
{
    const float width = _body->getContentSize().width;
    if (width > 0) return width;
    // An armature is as wide as what its bones show (its content size in the engine 3.2).
    if (auto* armature = dynamic_cast<cocostudio::Armature*>(_body)) return armature->getBoundingBoxInArmature().size.width;
    return 0;
}

void Line::releaseFollowed()
{
    if (_start) _start->release();
    if (_end) _end->release();
    _start = _end = nullptr;
}

void Line::setFollow(RoleSprite* start, RoleSprite* end)
{
    releaseFollowed();
    if (!start || !end) {
        unscheduleUpdate();
        return;
    }
    _start = start;
    _end = end;
    _start->retain();
    _end->retain();
    _startScaleX = _start->getScaleX();
    _endScaleX = _end->getScaleX();
    _startOffset = getPosition() - _start->getPosition();
    _endOffset = getPosition() + _endPart->getPosition() - _end->getPosition();
    scheduleUpdate();
}

void Line::update(float)
{
    if (!_start || !_end) return;
    const Vec2 from = _start->getPosition() + _startOffset * growth(_start->getScaleX(), _startScaleX);
    const Vec2 to = _end->getPosition() + _endOffset * growth(_end->getScaleX(), _endScaleX);
    setPosition(from);
    setTailOffset(to - from);
}
