/*
 * Tests the action system through the EngineTest fixture: a test runs actions on nodes in a
 * running scene with runAction, advances frames with step, and checks the node's properties and
 * its count of running actions. A new action makes no progress on the step that starts it, so
 * elapsed time counts from the following step. Journal collects strings and joined returns them
 * comma-separated, which lets a test check the order of callbacks. Some tests are tables of cases,
 * each run on a fresh node that is removed afterwards so no case sees another's state.
 */
#include <cfloat>

#include "engine_fixture.h"

using namespace cocos2d;

namespace {
// Every test gets a running scene and one node already on stage, because actions of nodes that are
// not on stage do not advance.
class ActionTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        scene = runScene();
        node = Node::create();
        scene->addChild(node);
    }
    Scene* scene = nullptr;
    Node* node = nullptr;
};
} // namespace

TEST_F(ActionTest, FirstStepAddsNoTimeAndProgressIsClamped)
{
    node->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    step(0.25f);  // first step: progress 0
    EXPECT_FLOAT_EQ(0, node->getPositionX());
    // Elapsed is now 0.25 of 1 s, so the node has moved 25 of the 100 units.
    step(0.25f);
    EXPECT_FLOAT_EQ(25, node->getPositionX());
    // Elapsed is 0.75 s, giving 75.
    step(0.5f);
    EXPECT_FLOAT_EQ(75, node->getPositionX());
    step(0.5f);  // overshoot clamps to the end; the action is done and removed
    EXPECT_FLOAT_EQ(100, node->getPositionX());
    EXPECT_EQ(0, node->getNumberOfRunningActions());
}

TEST_F(ActionTest, EachKindReachesItsEndState)
{
    // make builds a fresh action for each run; prepare sets a start state so relative actions show
    // they add to it, for example ScaleBy 2 from 1.5 ends at 3 and RotateBy 90 from 10 ends at
    // 100.
    struct Case {
        const char* name;
        std::function<Action*()> make;
        std::function<void(Node*)> prepare;
        std::function<void(Node*)> check;
    } cases[] = {
        {"MoveTo", [] { return MoveTo::create(0.5f, Vec2(10, 20)); }, [](Node* n) { n->setPosition(100, 100); },
         [](Node* n) { EXPECT_EQ(Vec2(10, 20), n->getPosition()); }},
        {"MoveBy", [] { return MoveBy::create(0.5f, Vec2(10, 20)); }, [](Node* n) { n->setPosition(1, 1); },
         [](Node* n) { EXPECT_EQ(Vec2(11, 21), n->getPosition()); }},
        {"ScaleTo uniform", [] { return ScaleTo::create(0.5f, 3.0f); }, [](Node*) {},
         [](Node* n) { EXPECT_FLOAT_EQ(3, n->getScaleX()); EXPECT_FLOAT_EQ(3, n->getScaleY()); }},
        {"ScaleTo xy", [] { return ScaleTo::create(0.5f, 2.0f, 0.5f); }, [](Node*) {},
         [](Node* n) { EXPECT_FLOAT_EQ(2, n->getScaleX()); EXPECT_FLOAT_EQ(0.5f, n->getScaleY()); }},
        {"ScaleBy", [] { return ScaleBy::create(0.5f, 2.0f); }, [](Node* n) { n->setScale(1.5f); },
         [](Node* n) { EXPECT_FLOAT_EQ(3, n->getScaleX()); }},
        {"RotateBy", [] { return RotateBy::create(0.5f, 90); }, [](Node* n) { n->setRotation(10); },
         [](Node* n) { EXPECT_FLOAT_EQ(100, n->getRotation()); }},
        {"JumpBy lands at the delta", [] { return JumpBy::create(0.5f, Vec2(30, 0), 50, 2); },
         [](Node* n) { n->setPosition(0, 0); },
         [](Node* n) { EXPECT_NEAR(30, n->getPositionX(), 1e-4); EXPECT_NEAR(0, n->getPositionY(), 1e-4); }},
        {"FadeOut", [] { return FadeOut::create(0.5f); }, [](Node*) {},
         [](Node* n) { EXPECT_EQ(0, n->getOpacity()); }},
        {"FadeIn from current", [] { return FadeIn::create(0.5f); }, [](Node* n) { n->setOpacity(0); },
         [](Node* n) { EXPECT_EQ(255, n->getOpacity()); }},
        {"FadeTo", [] { return FadeTo::create(0.5f, 128); }, [](Node*) {},
         [](Node* n) { EXPECT_EQ(128, n->getOpacity()); }},
        {"TintTo", [] { return TintTo::create(0.5f, 10, 20, 30); }, [](Node*) {},
         [](Node* n) { EXPECT_EQ(Color3B(10, 20, 30), n->getColor()); }},
        {"Hide", [] { return Hide::create(); }, [](Node*) {}, [](Node* n) { EXPECT_FALSE(n->isVisible()); }},
        {"Show", [] { return Show::create(); }, [](Node* n) { n->setVisible(false); },
         [](Node* n) { EXPECT_TRUE(n->isVisible()); }},
        {"DelayTime changes nothing", [] { return DelayTime::create(0.5f); }, [](Node* n) { n->setPosition(5, 5); },
         [](Node* n) { EXPECT_EQ(Vec2(5, 5), n->getPosition()); }},
    };
    // Each case gets its own node, removed at the end, so a case's leftover position, scale or
    // opacity cannot affect the next one.
    for (auto& c : cases) {
        auto* n = Node::create();
        scene->addChild(n);
        c.prepare(n);
        n->runAction(c.make());
        step(0.1f, 8);  // 0 + 7 x 0.1 > 0.5
        c.check(n);
        // The case name is streamed into the message so a failure names its case.
        EXPECT_EQ(0, n->getNumberOfRunningActions()) << c.name;
        n->removeFromParent();
    }
}

TEST_F(ActionTest, MidwayValues)
{
    node->setOpacity(255);
    node->runAction(FadeTo::create(1.0f, 55));
    node->runAction(TintTo::create(1.0f, 0, 0, 0));
    node->runAction(ScaleTo::create(1.0f, 3.0f));
    step();  // the first step only starts the actions
    // Half of 1 s has passed: opacity 255 toward 55 is at 155, color from white toward black is at
    // 127.5 stored as 127, and scale 1 toward 3 is at 2.
    step(0.5f);
    EXPECT_EQ(155, node->getOpacity());
    EXPECT_EQ(Color3B(127, 127, 127), node->getColor());
    EXPECT_FLOAT_EQ(2.0f, node->getScale());
    EXPECT_EQ(3, node->getNumberOfRunningActions());  // several actions on one node
}

TEST_F(ActionTest, ZeroDurationFinishesOnTheSecondStep)
{
    auto* move = MoveBy::create(0, Vec2(7, 0));
    // A zero duration is stored as FLT_EPSILON, so progress is never divided by zero.
    EXPECT_FLOAT_EQ(FLT_EPSILON, move->getDuration());
    node->runAction(move);
    // The first step only starts the action, so it is still running with no movement.
    step(0.1f);
    EXPECT_FLOAT_EQ(0, node->getPositionX());
    EXPECT_EQ(1, node->getNumberOfRunningActions());
    // Any elapsed time now exceeds the epsilon duration, so the move completes in full and is
    // removed.
    step(0.1f);
    EXPECT_FLOAT_EQ(7, node->getPositionX());
    EXPECT_EQ(0, node->getNumberOfRunningActions());
}

TEST_F(ActionTest, SequenceRunsInOrderIncludingASingleAction)
{
    Journal j;
    node->runAction(Sequence::create(CallFunc::create([&] { j.add("a"); }), DelayTime::create(0.2f),
                                     CallFuncN::create([&](Node* n) { j.add(n == node ? "b(node)" : "b(?)"); }),
                                     nullptr));
    // The first CallFunc is instant and fires on the first step; the 0.2 s delay then holds back
    // the second one.
    step(0.1f);
    EXPECT_EQ("a", j.joined());
    // Three more steps cover the delay, and CallFuncN receives the node that runs the sequence.
    step(0.1f, 3);
    EXPECT_EQ("a,b(node)", j.joined());

    Journal k;
    // A sequence of a single action is valid and not null.
    auto* single = Sequence::create(CallFunc::create([&] { k.add("only"); }), nullptr);
    ASSERT_NE(nullptr, single);
    node->runAction(single);
    step(0.1f, 3);
    EXPECT_EQ("only", k.joined());

    Vector<FiniteTimeAction*> list;
    list.pushBack(CallFunc::create([&] { k.add("v1"); }));
    list.pushBack(CallFunc::create([&] { k.add("v2"); }));
    // A sequence built from a Vector runs its elements in vector order, appending after the
    // earlier entry.
    node->runAction(Sequence::create(list));
    step(0.1f, 3);
    EXPECT_EQ("only,v1,v2", k.joined());
}

TEST_F(ActionTest, SpawnRepeatAndRepeatForever)
{
    // Spawn runs both actions together and lasts as long as the longer one, 1 s here.
    node->runAction(Spawn::create(MoveBy::create(1.0f, Vec2(10, 0)), FadeTo::create(0.5f, 0), nullptr));
    step();  // the first step only starts the actions
    step(0.5f);
    EXPECT_FLOAT_EQ(5, node->getPositionX());
    // After 0.5 s the move is halfway at 5 while the 0.5 s fade has already reached 0.
    EXPECT_EQ(0, node->getOpacity());
    step(0.5f);
    EXPECT_FLOAT_EQ(10, node->getPositionX());
    EXPECT_EQ(0, node->getNumberOfRunningActions());

    int calls = 0;
    auto* other = Node::create();
    scene->addChild(other);
    // Three rounds of a 0.1 s delay followed by a callback take 0.3 s; twenty steps of 0.05 s give
    // much more time, and the call count still stops at 3.
    other->runAction(Repeat::create(Sequence::create(DelayTime::create(0.1f),
                                                     CallFunc::create([&] { ++calls; }), nullptr),
                                    3));
    step(0.05f, 20);
    EXPECT_EQ(3, calls);
    EXPECT_EQ(0, other->getNumberOfRunningActions());

    int forever = 0;
    other->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++forever; }), nullptr)));
    // Eleven steps of 0.1 s, the first of which only starts the action, give about ten rounds; the
    // range allows float rounding at round boundaries.
    step(0.1f, 11);
    EXPECT_GE(forever, 9);
    EXPECT_LE(forever, 10);
    // A RepeatForever never finishes, so it remains running.
    EXPECT_EQ(1, other->getNumberOfRunningActions());
}

TEST_F(ActionTest, RepeatRunsExactlyItsRoundsOfTheInnerDuration)
{
    // Rounds of 0.5 s stepped in quarters of a second: the repeat is still running one step before
    // n rounds have passed, done right at the end, and nothing happens after it.
    for (unsigned times : {1u, 2u, 3u, 5u}) {
        auto* walker = Node::create();
        scene->addChild(walker);
        int calls = 0;
        auto* inner = Spawn::create(MoveBy::create(0.5f, Vec2(10, 0)),
                                    Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++calls; }), nullptr),
                                    nullptr);
        auto* repeat = Repeat::create(inner, times);
        // A repeat lasts the inner duration times its count, for example 1.5 s for 3 rounds of 0.5
        // s.
        EXPECT_FLOAT_EQ(0.5f * float(times), repeat->getDuration()) << times;
        walker->runAction(repeat);
        step(0.25f);  // the first step only starts the action
        EXPECT_NEAR(0, walker->getPositionX(), 1e-4) << times;
        step(0.25f);
        EXPECT_NEAR(5, walker->getPositionX(), 1e-4) << times;  // halfway through the first round
        // With times 2 this makes two more steps, taking elapsed to 0.75 of 1.0 s: one step short
        // of the end, with the first round's callback already made.
        step(0.25f, int(2 * times) - 2);
        EXPECT_EQ(1, walker->getNumberOfRunningActions()) << times << ": done a step early";
        EXPECT_EQ(int(times) - 1, calls) << times;
        step(0.25f);
        EXPECT_NEAR(10.0f * float(times), walker->getPositionX(), 1e-4) << times;
        EXPECT_EQ(int(times), calls) << times;
        EXPECT_EQ(0, walker->getNumberOfRunningActions()) << times << ": runs past its duration";
        // Four more steps add neither movement nor calls once the repeat is done.
        step(0.25f, 4);
        EXPECT_NEAR(10.0f * float(times), walker->getPositionX(), 1e-4) << times;
        EXPECT_EQ(int(times), calls) << times;
        walker->removeFromParent();
    }
}

TEST_F(ActionTest, RepeatOfInstantAction)
{
    int calls = 0;
    // CallFunc takes no time, yet Repeat still fires it once per round and then finishes.
    node->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 3));
    step(0.1f, 4);
    EXPECT_EQ(3, calls);
    EXPECT_EQ(0, node->getNumberOfRunningActions());
}

TEST_F(ActionTest, TagsStopAndRemoveSelf)
{
    auto* a = MoveBy::create(1, Vec2(10, 0));
    a->setTag(7);
    node->runAction(a);
    node->runAction(RotateBy::create(1, 90));
    EXPECT_EQ(a, node->getActionByTag(7));
    // Stopping by tag removes only the tagged action and leaves the RotateBy running.
    node->stopActionByTag(7);
    EXPECT_EQ(nullptr, node->getActionByTag(7));
    EXPECT_EQ(1, node->getNumberOfRunningActions());
    node->stopAllActions();
    EXPECT_EQ(0, node->getNumberOfRunningActions());

    // RemoveSelf takes the node out of the scene, which drops the scene's reference, so the extra
    // retain keeps the pointer valid for the checks after it.
    node->retain();
    node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), nullptr));
    step(0.1f, 3);
    EXPECT_EQ(nullptr, node->getParent());
    node->release();
}

TEST_F(ActionTest, TargetIsRetainedWhileActionsRun)
{
    auto* n = Node::create();
    scene->addChild(n);
    n->runAction(MoveBy::create(1, Vec2(1, 1)));
    // Running an action holds one extra reference on its target, and stopping all actions drops
    // exactly that one.
    unsigned before = n->getReferenceCount();
    n->stopAllActions();
    EXPECT_EQ(before - 1, n->getReferenceCount());
}

TEST_F(ActionTest, ActionsOfOffStageNodesWaitUntilTheyEnter)
{
    auto* off = Node::create();
    // The node is not in a running scene, so five steps leave its action without progress.
    off->runAction(MoveBy::create(0.2f, Vec2(10, 0)));
    step(0.1f, 5);
    EXPECT_FLOAT_EQ(0, off->getPositionX());
    scene->addChild(off);
    // Once the node is on stage, four steps cover the starting step plus the 0.2 s move.
    step(0.1f, 4);
    EXPECT_FLOAT_EQ(10, off->getPositionX());
}

TEST_F(ActionTest, ActionRemovingOtherActionsWhileStepping)
{
    auto* victim = MoveBy::create(1, Vec2(100, 0));
    // The CallFunc is added first and fires on the first step, stopping the move before it has
    // moved the node; stepping must tolerate an action being removed while actions are being
    // stepped.
    node->runAction(CallFunc::create([&] { node->stopAction(victim); }));
    node->runAction(victim);
    step(0.1f, 3);
    EXPECT_FLOAT_EQ(0, node->getPositionX());
    EXPECT_EQ(0, node->getNumberOfRunningActions());
}

TEST_F(ActionTest, SubclassedIntervalAction)
{
    // A custom action written against the public virtuals.
    class Counter : public ActionInterval {
    public:
        // Follows the create pattern: initialise with the duration, attach the output vector, and
        // autorelease so the caller need not release.
        static Counter* create(float d, std::vector<float>* seen)
        {
            auto* c = new Counter();
            c->initWithDuration(d);
            c->_seen = seen;
            c->autorelease();
            return c;
        }
        void update(float t) override { _seen->push_back(t); }
        Counter* clone() const override { return create(_duration, _seen); }
        Counter* reverse() const override { return clone(); }
        std::vector<float>* _seen = nullptr;
    };
    std::vector<float> seen;
    node->runAction(Counter::create(0.4f, &seen));
    step(0.2f, 4);
    // With a 0.4 s duration and 0.2 s steps, update receives 0 on the starting step, then 0.5 and
    // 1, and the action is then done, so the fourth step records nothing.
    ASSERT_EQ(3u, seen.size());
    EXPECT_FLOAT_EQ(0, seen[0]);
    EXPECT_FLOAT_EQ(0.5f, seen[1]);
    EXPECT_FLOAT_EQ(1, seen[2]);
}

TEST_F(ActionTest, AnActionRunsOnOneNodeAtATime)
{
    auto* other = Node::create();
    scene->addChild(other);
    auto* seq = Sequence::create(MoveBy::create(0.2f, Vec2(10, 0)), MoveBy::create(0.2f, Vec2(10, 0)), nullptr);
    // The retain keeps the sequence alive after it finishes on node so it can be run again.
    seq->retain();
    node->runAction(seq);
    other->runAction(seq);  // refused: it is running on node
    node->runAction(seq);   // refused as well: already running there
    EXPECT_EQ(1, node->getNumberOfRunningActions());
    EXPECT_EQ(0, other->getNumberOfRunningActions());
    // Six steps of 0.1 s cover the starting step plus both 0.2 s moves, ending at 20.
    step(0.1f, 6);
    EXPECT_FLOAT_EQ(20, node->getPositionX());
    EXPECT_EQ(0, node->getNumberOfRunningActions());
    // Finished, it may run again, on another node.
    other->runAction(seq);
    step(0.1f, 6);
    EXPECT_FLOAT_EQ(20, other->getPositionX());
    seq->release();
}

TEST_F(ActionTest, SequenceAndSpawnFromListsAndVectors)
{
    // Moves of 1, 10 and 100 along x, 0.1 s each: a sequence lasts their sum, a spawn the longest.
    auto moves = [](int count) {
        Vector<FiniteTimeAction*> v;
        // The deltas grow tenfold per move (1, 10, 100), so the end x shows exactly which moves
        // ran: 111 means all three.
        for (int i = 0, dx = 1; i < count; ++i, dx *= 10) v.pushBack(MoveBy::create(0.1f, Vec2(dx, 0)));
        return v;
    };
    struct Case {
        const char* name;
        std::function<FiniteTimeAction*()> make;
        float duration;
        float endX;
    } cases[] = {
        {"Sequence list of one", [&] { return Sequence::create(moves(1).at(0), nullptr); }, 0.1f, 1},
        {"Sequence list of three",
         [&] {
             auto m = moves(3);
             return Sequence::create(m.at(0), m.at(1), m.at(2), nullptr);
         },
         0.3f, 111},
        {"Sequence vector of one", [&] { return Sequence::create(moves(1)); }, 0.1f, 1},
        {"Sequence vector of three", [&] { return Sequence::create(moves(3)); }, 0.3f, 111},
        {"Spawn list of one", [&] { return Spawn::create(moves(1).at(0), nullptr); }, 0.1f, 1},
        {"Spawn list of three",
         [&] {
             auto m = moves(3);
             return Spawn::create(m.at(0), m.at(1), m.at(2), nullptr);
         },
         0.1f, 111},
        {"Spawn vector of one", [&] { return Spawn::create(moves(1)); }, 0.1f, 1},
        {"Spawn vector of three", [&] { return Spawn::create(moves(3)); }, 0.1f, 111},
    };
    for (auto& c : cases) {
        auto* n = Node::create();
        scene->addChild(n);
        FiniteTimeAction* action = c.make();
        ASSERT_NE(nullptr, action) << c.name;
        // The tolerance allows for float error in summed durations such as 0.1 + 0.1 + 0.1.
        EXPECT_NEAR(c.duration, action->getDuration(), 1e-6) << c.name;
        n->runAction(action);
        step(0.1f, 6);
        EXPECT_NEAR(c.endX, n->getPositionX(), 1e-4) << c.name;
        EXPECT_EQ(0, n->getNumberOfRunningActions()) << c.name;
        n->removeFromParent();
    }
    // An empty vector yields null rather than an empty action.
    EXPECT_EQ(nullptr, Sequence::create(Vector<FiniteTimeAction*>()));
    EXPECT_EQ(nullptr, Spawn::create(Vector<FiniteTimeAction*>()));
}

TEST_F(ActionTest, PathActionsKeepMovesMadeByOthers)
{
    // Control points at one third and two thirds of a straight line make the cubic Bezier's x
    // exactly 100 t, so it moves like MoveBy and is halfway at 50.
    ccBezierConfig straight;
    straight.controlPoint_1 = Vec2(100.0f / 3, 0);
    straight.controlPoint_2 = Vec2(200.0f / 3, 0);
    straight.endPosition = Vec2(100, 0);
    struct Case {
        const char* name;
        std::function<Action*()> make;
    } cases[] = {
        {"MoveBy", [] { return MoveBy::create(1.0f, Vec2(100, 0)); }},
        {"JumpBy", [] { return JumpBy::create(1.0f, Vec2(100, 0), 0, 1); }},
        {"BezierBy", [&] { return BezierBy::create(1.0f, straight); }},
    };
    for (auto& c : cases) {
        auto* n = Node::create();
        scene->addChild(n);
        n->runAction(c.make());
        step();  // the first step only starts the actions
        step(0.5f);
        EXPECT_NEAR(50, n->getPositionX(), 1e-3) << c.name;
        // The by-actions apply the change since their last step rather than setting an absolute
        // position, so this 7 unit move in y survives to the end.
        n->setPosition(n->getPosition() + Vec2(0, 7));  // someone else moves the node midway
        step(0.5f);
        EXPECT_NEAR(100, n->getPositionX(), 1e-3) << c.name;
        EXPECT_NEAR(7, n->getPositionY(), 1e-3) << c.name;
        n->removeFromParent();
    }
}

TEST_F(ActionTest, ReplacingInnerActionsAndForcedTargets)
{
    auto* repeat = Repeat::create(MoveBy::create(0.1f, Vec2(1, 0)), 2);
    // Setting the action it already holds must not release it.
    auto* inner = repeat->getInnerAction();
    unsigned before = inner->getReferenceCount();
    repeat->setInnerAction(inner);
    EXPECT_EQ(before, inner->getReferenceCount());
    auto* replacement = MoveBy::create(0.1f, Vec2(5, 0));
    // The replacement moves 5 per round, so two rounds end at 10 instead of 2.
    repeat->setInnerAction(replacement);
    EXPECT_EQ(replacement, repeat->getInnerAction());
    node->runAction(repeat);
    step(0.1f, 4);
    EXPECT_NEAR(10, node->getPositionX(), 1e-4);

    auto* forever = RepeatForever::create(MoveBy::create(0.1f, Vec2(1, 0)));
    auto* foreverInner = forever->getInnerAction();
    before = foreverInner->getReferenceCount();
    forever->setInnerAction(foreverInner);
    EXPECT_EQ(before, foreverInner->getReferenceCount());
    // After the inner action is swapped, the forever action moves only along y.
    forever->setInnerAction(MoveBy::create(0.1f, Vec2(0, 2)));
    auto* walker = Node::create();
    scene->addChild(walker);
    walker->runAction(forever);
    step(0.1f, 3);
    EXPECT_NEAR(0, walker->getPositionX(), 1e-4);
    EXPECT_GT(walker->getPositionY(), 0);

    auto* first = Node::create();
    auto* second = Node::create();
    scene->addChild(first);
    scene->addChild(second);
    auto* targeted = TargetedAction::create(first, MoveBy::create(0.1f, Vec2(3, 0)));
    // The forced target overrides the target given at creation: the action runs from node, yet
    // second moves and first stays put.
    targeted->setForcedTarget(second);
    EXPECT_EQ(second, targeted->getForcedTarget());
    node->runAction(targeted);
    step(0.1f, 3);
    EXPECT_FLOAT_EQ(0, first->getPositionX());
    EXPECT_FLOAT_EQ(3, second->getPositionX());
}
