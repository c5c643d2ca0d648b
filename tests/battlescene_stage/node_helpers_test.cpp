// The node helpers the stage effects are built from: the following action, the turning jump and
// the id component.
#include <cmath>

#include "battlescene/JumpAndRotateBy.h"
#include "battlescene/NodeFollow.h"
#include "battlescene/NodeRecoder.h"
#include "stage_fixture.h"

using namespace cocos2d;

namespace {

// Node tests run in a layer moved to (30, 40), so local and world coordinates differ.
class NodeHelpersTest : public StageSceneTest {
protected:
    // A layer moved away from the origin, so that space conversions matter.
    Node* makeLayer()
    {
        Node* layer = Node::create();
        layer->setPosition(30, 40);
        scene->addChild(layer);
        return layer;
    }
};

// ------------------------------------------------------------------ JumpAndRotateBy

TEST_F(NodeHelpersTest, JumpAndRotateByFollowsTheArcAndFacesItsPath)
{
    Node* node = Node::create();
    node->setPosition(10, 20);
    // The curve is x linear and y = 25·4t(1 − t) over the start line. At t = 0.25, 4 · 0.25 · 0.75
    // · 25 = 18.75.
    JumpAndRotateBy* jump = JumpAndRotateBy::create(1.0f, Vec2(100, 0), 25, 1);
    jump->startWithTarget(node);

    struct Case {
        float t;
        float x, y;
    };
    const Case cases[] = {
        {0.25f, 35.0f, 20 + 18.75f},
        {0.5f, 60.0f, 45.0f},  // the top of the arc, 25 above the start line
        {0.75f, 85.0f, 20 + 18.75f},
        {1.0f, 110.0f, 20.0f},  // lands 100 to the right
    };
    float first = 0;
    for (const Case& c : cases) {
        jump->update(c.t);
        EXPECT_NEAR(node->getPositionX(), c.x, 1e-3) << "t=" << c.t;
        EXPECT_NEAR(node->getPositionY(), c.y, 1e-3) << "t=" << c.t;
        // From the start to t = 0.25 the node moves (25, 18.75), about 36.9° upward, and the test
        // checks the rotation falls between -30 and -60.
        if (c.t == 0.25f) first = node->getRotation();
    }
    // Heading up and right at the start (counter-clockwise), down and right at the end.
    EXPECT_LT(first, -30.0f);
    EXPECT_GT(first, -60.0f);
    EXPECT_GT(node->getRotation(), 30.0f);
    EXPECT_LT(node->getRotation(), 60.0f);
}

TEST_F(NodeHelpersTest, JumpAndRotateByStartsNearMinus45AndEndsNearPlus45)
{
    Node* node = Node::create();
    JumpAndRotateBy* jump = JumpAndRotateBy::create(1.0f, Vec2(100, 0), 25, 1);
    jump->startWithTarget(node);
    jump->update(0.001f);
    EXPECT_NEAR(node->getRotation(), -45.0f, 0.5f);
    jump->update(0.999f);
    jump->update(1.0f);
    EXPECT_NEAR(node->getRotation(), 45.0f, 0.5f);
}

// The jump has height 0, so the path is the straight line to (100, 50). The (7, -3) moved in by
// hand is kept at the end, giving (107, 47).
TEST_F(NodeHelpersTest, JumpAndRotateByKeepsMovesMadeByOthers)
{
    Node* node = Node::create();
    JumpAndRotateBy* jump = JumpAndRotateBy::create(1.0f, Vec2(100, 50), 0, 1);
    jump->startWithTarget(node);
    jump->update(0.5f);
    node->setPosition(node->getPosition() + Vec2(7, -3));
    jump->update(1.0f);
    EXPECT_NEAR(node->getPositionX(), 107.0f, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 47.0f, 1e-3);
}

// Progress 0 leaves position and rotation as set. With -1 jumps the action is still created, but
// it never moves the node.
TEST_F(NodeHelpersTest, JumpAndRotateByIgnoresTheStartAndNegativeJumps)
{
    Node* node = Node::create();
    node->setPosition(5, 5);
    node->setRotation(12);
    JumpAndRotateBy* jump = JumpAndRotateBy::create(1.0f, Vec2(100, 0), 25, 1);
    jump->startWithTarget(node);
    jump->update(0);  // progress 0 changes nothing
    EXPECT_EQ(node->getPosition(), Vec2(5, 5));
    EXPECT_EQ(node->getRotation(), 12.0f);

    JumpAndRotateBy* still = JumpAndRotateBy::create(1.0f, Vec2(100, 0), 25, -1);
    ASSERT_NE(still, nullptr);
    still->startWithTarget(node);
    still->update(1.0f);
    EXPECT_EQ(node->getPosition(), Vec2(5, 5));
}

// The clone keeps duration and path. The reverse runs the opposite offset, bringing the node from
// (40, 10) back to the origin.
TEST_F(NodeHelpersTest, JumpAndRotateByCloneAndReverse)
{
    Node* node = Node::create();
    JumpAndRotateBy* jump = JumpAndRotateBy::create(2.0f, Vec2(40, 10), 5, 2);
    JumpAndRotateBy* copy = jump->clone();
    JumpAndRotateBy* back = jump->reverse();
    EXPECT_EQ(copy->getDuration(), 2.0f);
    EXPECT_EQ(back->getDuration(), 2.0f);
    copy->startWithTarget(node);
    copy->update(1.0f);
    EXPECT_NEAR(node->getPositionX(), 40.0f, 1e-4);
    EXPECT_NEAR(node->getPositionY(), 10.0f, 1e-4);
    back->startWithTarget(node);
    back->update(1.0f);
    EXPECT_NEAR(node->getPositionX(), 0.0f, 1e-4);
    EXPECT_NEAR(node->getPositionY(), 0.0f, 1e-4);
}

// 0.5 s is 30 steps, so after 40 steps the jump has landed and its action is removed.
TEST_F(NodeHelpersTest, JumpAndRotateByRunsOnTheActionManager)
{
    Node* layer = makeLayer();
    Node* node = Node::create();
    layer->addChild(node);
    node->runAction(JumpAndRotateBy::create(0.5f, Vec2(60, 0), 20, 1));
    step(40);
    EXPECT_NEAR(node->getPositionX(), 60.0f, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 0.0f, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

// ------------------------------------------------------------------ NodeFollow

TEST_F(NodeHelpersTest, NodeFollowWaitsATenthThenKeepsTheOffset)
{
    Node* layer = makeLayer();
    Node* other = Node::create();  // a second parent: the follower lives in another space
    other->setPosition(-100, 15);
    scene->addChild(other);
    Node* followed = Node::create();
    followed->setPosition(200, 100);
    layer->addChild(followed);
    Node* follower = Node::create();
    follower->setPosition(1, 2);
    other->addChild(follower);

    follower->runAction(NodeFollow::create(followed, Vec2(10, 20), false, false, false));
    followed->setPosition(300, 120);  // moving on while the follower waits
    step(5);                           // less than 0.1 s of steps
    EXPECT_EQ(follower->getPosition(), Vec2(1, 2));

    step(5);
    // (300 + 10, 120 + 20) in the layer is (340, 180) in the world, (440, 165) in "other".
    EXPECT_NEAR(follower->getPositionX(), 440.0f, 1e-3);
    EXPECT_NEAR(follower->getPositionY(), 165.0f, 1e-3);

    followed->setPosition(0, 0);
    step(1);
    // (0 + 10, 0 + 20) in the layer is (40, 60) in the world, which is (140, 45) in "other".
    EXPECT_NEAR(follower->getPositionX(), 140.0f, 1e-3);
    EXPECT_NEAR(follower->getPositionY(), 45.0f, 1e-3);
}

// The follower starts at scale 3, the followed node at 2, with z 7 against 5.
TEST_F(NodeHelpersTest, NodeFollowScalesTheOffsetAndFollowsZAndScale)
{
    Node* layer = makeLayer();
    Node* followed = Node::create();
    followed->setScale(2.0f);
    followed->setLocalZOrder(5);
    layer->addChild(followed, 5);
    Node* follower = Node::create();
    follower->setScale(3.0f);
    layer->addChild(follower, 7);

    follower->runAction(NodeFollow::create(followed, Vec2(10, 10), false, true, true));
    step(10);
    // At its start scale the offset is (10, 10) in the followed node's space: (20, 20) here.
    EXPECT_NEAR(follower->getPositionX(), 20.0f, 1e-3);

    followed->setScaleX(4.0f);
    followed->setLocalZOrder(9);
    step(1);
    // The offset doubles with the followed node's growth, then the node's scale doubles it again.
    EXPECT_NEAR(follower->getPositionX(), 80.0f, 1e-3);
    EXPECT_NEAR(follower->getPositionY(), 20.0f, 1e-3);
    EXPECT_EQ(follower->getLocalZOrder(), 11);  // the z delta of 2 is kept
    EXPECT_FLOAT_EQ(follower->getScaleX(), 6.0f);
    EXPECT_FLOAT_EQ(follower->getScaleY(), 3.0f);
}

// Once the followed node leaves, the action ends on the follower's next step. The third flag
// decides whether the follower is removed with it. The follower is retained so its parent can be
// read afterwards.
TEST_F(NodeHelpersTest, NodeFollowEndsWhenTheFollowedNodeLeaves)
{
    struct Case {
        bool removeWithFollowed;
        bool followerRemains;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.removeWithFollowed);
        Node* layer = makeLayer();
        Node* followed = Node::create();
        layer->addChild(followed);
        Node* follower = Node::create();
        follower->retain();
        layer->addChild(follower);
        auto* action = NodeFollow::create(followed, Vec2(0, 0), c.removeWithFollowed, false, false);
        follower->runAction(action);
        step(3);
        EXPECT_FALSE(action->isDone());
        EXPECT_EQ(action->getFollowed(), followed);

        followed->removeFromParent();  // the follower only learns of it on its next step
        EXPECT_EQ(follower->getNumberOfRunningActions(), 1);
        step(1);
        EXPECT_EQ(follower->getNumberOfRunningActions(), 0);
        EXPECT_EQ(follower->getParent() != nullptr, c.followerRemains);
        follower->release();
        layer->removeFromParent();
    }
}

// Growing from scale 0 would make a ratio of scales divide by zero, yet position and scale stay
// finite.
TEST_F(NodeHelpersTest, NodeFollowOfAShrunkNodeStaysFinite)
{
    Node* layer = makeLayer();
    Node* followed = Node::create();
    followed->setScale(0);
    layer->addChild(followed);
    Node* follower = Node::create();
    layer->addChild(follower);
    follower->runAction(NodeFollow::create(followed, Vec2(10, 10), false, false, true));
    step(10);
    followed->setScale(1);
    step(1);
    EXPECT_TRUE(std::isfinite(follower->getPositionX()));
    EXPECT_TRUE(std::isfinite(follower->getScaleX()));
}

// There is no reverse. The clone keeps the followed node.
TEST_F(NodeHelpersTest, NodeFollowIsNotReversible)
{
    Node* followed = Node::create();
    auto* action = NodeFollow::create(followed, Vec2(1, 2), true, false, false);
    EXPECT_EQ(action->reverse(), nullptr);
    NodeFollow* copy = action->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getFollowed(), followed);
}

// ------------------------------------------------------------------ NodeRecoder

TEST_F(NodeHelpersTest, NodeRecoderGivesGrowingIdsAndFindsTheNode)
{
    Node* layer = makeLayer();
    Node* a = Node::create();
    Node* b = Node::create();
    int32_t idA = (new NodeRecoder(a))->id;
    int32_t idB = (new NodeRecoder(b))->id;
    EXPECT_GT(idA, 0);
    EXPECT_EQ(idB, idA + 1);
    EXPECT_EQ(NodeRecoder::nodeID, idB);
    layer->addChild(a);
    layer->addChild(b);
    step(1);  // the creation references are dropped: the nodes own their components
    EXPECT_EQ(NodeRecoder::find(idA), a);
    EXPECT_EQ(NodeRecoder::find(idB), b);

    a->removeFromParent();
    EXPECT_EQ(NodeRecoder::find(idA), nullptr);
    EXPECT_EQ(NodeRecoder::find(idB), b);
    EXPECT_EQ(NodeRecoder::find(0), nullptr);
    EXPECT_EQ(NodeRecoder::find(idB + 100), nullptr);
}

// The baseline absorbs registrations left by earlier tests. Unparented nodes die when the step
// drains the pool and leave the set. Removing the layer unregisters its ten children at once.
TEST_F(NodeHelpersTest, NodeRecoderForgetsNodesThatLeaveOrDie)
{
    const size_t baseline = NodeRecoder::nodeSet.size();
    Node* layer = makeLayer();
    for (int i = 0; i < 20; ++i) {
        Node* n = Node::create();
        new NodeRecoder(n);
        if (i % 2) layer->addChild(n);  // the others die unparented at the frame's end
    }
    EXPECT_EQ(NodeRecoder::nodeSet.size(), baseline + 20);
    step(1);
    EXPECT_EQ(NodeRecoder::nodeSet.size(), baseline + 10);
    layer->removeFromParent();
    EXPECT_EQ(NodeRecoder::nodeSet.size(), baseline);
    step(1);
    EXPECT_EQ(NodeRecoder::nodeSet.size(), baseline);
}

} // namespace
