// The horizontal scale action: constant speed towards a goal the owner moves, never done.
#include <gtest/gtest.h>

#include <vector>

#include "battlescene/ScaleX.h"
#include "cocos2d.h"
#include "param_name.h"

using namespace cocos2d;

namespace {

// One run of the action: the node's starting scale X, the goal it is given, the speed, and the
// scale X expected after each 0.1 s step.
struct ScaleCase {
    const char* what;
    float start;
    float goal;
    float speed;
    std::vector<float> expected;  // the scale X after each step of 0.1 s
};

class ScaleXTest : public ::testing::TestWithParam<ScaleCase> {
protected:
    // Drains the autorelease pool after each case, which releases the nodes and actions made with
    // create().
    void TearDown() override { PoolManager::getInstance()->getCurrentPool()->clear(); }
};

TEST_P(ScaleXTest, StepsTowardsTheGoalAndStopsOnIt)
{
    const ScaleCase& c = GetParam();
    Node* node = Node::create();
    node->setScaleX(c.start);
    node->setScaleY(3.0f);
    ScaleX* action = ScaleX::createWithSpeed(c.speed);
    // startWithTarget sets the goal to the node's current scale X, so nothing moves until the goal
    // is changed.
    action->startWithTarget(node);
    EXPECT_FLOAT_EQ(action->target, c.start) << "the goal starts at the node's scale";
    action->target = c.goal;
    for (size_t i = 0; i < c.expected.size(); ++i) {
        // Each step moves by speed × time: growing at speed 4 gives 0.4 per step, so 0.4, then
        // 0.8, and then 1.0 instead of 1.2, because the move stops on the goal.
        action->step(0.1f);
        EXPECT_NEAR(node->getScaleX(), c.expected[i], 1e-5) << c.what << ", step " << i;
        // The action never reports done, not even once it sits on its goal.
        EXPECT_FALSE(action->isDone());
    }
    EXPECT_FLOAT_EQ(node->getScaleY(), 3.0f) << "only the horizontal scale moves";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScaleXTest,
    ::testing::Values(ScaleCase{"grows", 0.0f, 1.0f, 4.0f, {0.4f, 0.8f, 1.0f, 1.0f}},
                      ScaleCase{"shrinks", 1.0f, 0.25f, 3.0f, {0.7f, 0.4f, 0.25f, 0.25f}},
                      ScaleCase{"stays on its goal", 0.5f, 0.5f, 10.0f, {0.5f, 0.5f}},
                      ScaleCase{"never moves at speed 0", 0.2f, 1.0f, 0.0f, {0.2f, 0.2f, 0.2f}}),
    testnames::ByWhat());

// Worked numbers at speed 2: 0.25 s moves 0.5, so 1.0 becomes 1.5; with the goal set to 0, it then
// goes to 1.0, then 0.0, and stays at 0.0.
TEST(ScaleXAction, FollowsAGoalMovedWhileRunningThroughTheActionManager)
{
    Node* node = Node::create();
    // Retained so the node outlives the pool clear at the end, until the manager has dropped the
    // action.
    node->retain();
    node->setScaleX(1.0f);
    ScaleX* action = ScaleX::createWithSpeed(2.0f);
    // A local ActionManager driven by hand, so the steps run without the director.
    ActionManager manager;
    manager.addAction(action, node, false);
    action->target = 2.0f;
    manager.update(0.25f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.5f);
    action->target = 0.0f;  // the owner changes its mind half way
    manager.update(0.25f);
    manager.update(0.5f);
    manager.update(0.5f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 0.0f);
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(node), 1) << "it is never removed by itself";
    manager.removeAllActionsFromTarget(node);
    node->release();
    PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(ScaleXAction, CloneKeepsTheSpeedButNotTheGoalAndThereIsNoReverse)
{
    ScaleX* action = ScaleX::createWithSpeed(7.0f);
    action->target = 3.0f;
    // The clone keeps the speed, and its goal starts at 0 instead of the original's 3.
    ScaleX* copy = action->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->speed, 7.0f);
    EXPECT_FLOAT_EQ(copy->target, 0.0f);
    // reverse gives no action.
    EXPECT_EQ(action->reverse(), nullptr);
    PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace
