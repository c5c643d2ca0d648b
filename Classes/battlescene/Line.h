// A node stretched between two unit sprites that follows both (lightning): a start part at its
// origin, a body stretched from there to the end part, and the end part at the tail offset.
// Offsets to the sprites grow and shrink with the sprites' scale.
#pragma once

#include "2d/CCNode.h"

class RoleSprite;

class Line : public cocos2d::Node {
public:
    // Null parts are not allowed; callers give plain nodes for missing parts.
    static Line* create(cocos2d::Node* body, cocos2d::Node* startPart, cocos2d::Node* endPart);
    ~Line() override;

    using cocos2d::Node::init;
    bool init(cocos2d::Node* body, cocos2d::Node* startPart, cocos2d::Node* endPart);

    // Places the end part at the offset (in the line's space), turns the line toward it and
    // stretches the body over the distance.
    void setTailOffset(const cocos2d::Vec2& offset);
    // Follows both sprites from now on (retaining them); with either missing, follows nothing.
    void setFollow(RoleSprite* start, RoleSprite* end);

    void update(float dt) override;

    cocos2d::Node* getHolder() const { return _holder; }
    cocos2d::Node* getBody() const { return _body; }
    cocos2d::Node* getStartPart() const { return _startPart; }
    cocos2d::Node* getEndPart() const { return _endPart; }

protected:
    Line() = default;
    void releaseFollowed();
    // The body's own width, the length it covers at scale 1.
    float bodyWidth() const;

    cocos2d::Node* _holder = nullptr;
    cocos2d::Node* _body = nullptr;
    cocos2d::Node* _startPart = nullptr;
    cocos2d::Node* _endPart = nullptr;
    RoleSprite* _start = nullptr;
    RoleSprite* _end = nullptr;
    cocos2d::Vec2 _startOffset;
    cocos2d::Vec2 _endOffset;
    float _startScaleX = 1;
    float _endScaleX = 1;
};
