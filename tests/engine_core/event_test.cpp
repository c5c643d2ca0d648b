/*
 * Exercises the event dispatcher through a headless director: touches enter through the null
 * view's handleTouches calls, and listeners record what they hear in a Journal whose joined
 * entries each test compares against an expected order. TouchTest runs a fresh scene before each
 * test, so scene-graph listeners on nodes under it are live; its helpers add nodes, attach
 * recording one-by-one listeners and tap. Further tests cover fixed priorities, removal and
 * addition during dispatch, keyboard and custom events, the bound on nested dispatch, all-at-once
 * listeners, layers, the notification node and the reuse of listener order between taps.
 */
#include "engine_fixture.h"
#include "log_capture.h"

using namespace cocos2d;

namespace {
class TouchTest : public EngineTest {
protected:
    // The base runs first so the director and view exist before runScene uses them; a running
    // scene is what lets scene-graph listeners on its descendants fire.
    void SetUp() override
    {
        EngineTest::SetUp();
        scene = runScene();
    }

    // A node covering the whole screen with a one-by-one listener that records its calls.
    EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool claim, bool swallow)
    {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // The logged touch ID is the dispatcher's slot index, not the raw pointer id given to the
        // view, so a single tap logs began0; the returned claim decides whether this listener gets
        // moved, ended and cancelled.
        l->onTouchBegan = [this, name, claim](Touch* t, Event*) {
            j.add(name + ".began" + std::to_string(t->getID()));
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { j.add(name + ".moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { j.add(name + ".ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { j.add(name + ".cancelled"); };
        // Scene-graph priority ties the listener to node: it is heard only while the node is
        // running, in reverse drawing order, and it goes when the node is destroyed.
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }

    Node* addNode(Node* parent, int z = 0)
    {
        auto* n = Node::create();
        parent->addChild(n, z);
        return n;
    }

    // Begin, move and end for one pointer at one spot; the listeners here do no hit testing, so
    // the position only matters where a test reads the location.
    void tap(intptr_t id = 1, float x = 10, float y = 10)
    {
        auto* v = director()->getOpenGLView();
        v->handleTouchesBegin(1, &id, &x, &y);
        v->handleTouchesMove(1, &id, &x, &y);
        v->handleTouchesEnd(1, &id, &x, &y);
    }

    Scene* scene = nullptr;
    // Collects entries from every callback; tests clear entries between phases so each expectation
    // covers one phase only.
    Journal j;
};
} // namespace

TEST_F(TouchTest, TopmostNodeHearsFirstAndSwallowingStopsTheRest)
{
    auto* bottom = addNode(scene, 0);
    auto* top = addNode(scene, 1);
    auto* topChild = addNode(top, -1);  // drawn before top, after bottom
    listen(bottom, "bottom", true, false);
    listen(topChild, "topChild", false, false);
    listen(top, "top", true, true);
    tap();
    // Top has z 1, so it hears first, and because it claims and swallows, topChild and bottom
    // never hear began; moved and ended go only to the claimer.
    EXPECT_EQ("top.began0,top.moved,top.ended", j.joined());
}

TEST_F(TouchTest, UnclaimedTouchGoesOnAndOnlyClaimersGetTheRest)
{
    auto* a = addNode(scene, 0);
    auto* b = addNode(scene, 1);
    listen(a, "a", true, false);
    listen(b, "b", false, false);
    tap();
    // b declines, so the touch goes on to a, which claims it; later phases reach only a.
    EXPECT_EQ("b.began0,a.began0,a.moved,a.ended", j.joined());
}

TEST_F(TouchTest, ClaimedWithoutSwallowLetsOthersClaimToo)
{
    auto* a = addNode(scene, 0);
    auto* b = addNode(scene, 1);
    listen(a, "a", true, false);
    listen(b, "b", true, false);
    tap();
    // Both claim without swallowing, so both get every phase, each phase in the same order, b then
    // a.
    EXPECT_EQ("b.began0,a.began0,b.moved,a.moved,b.ended,a.ended", j.joined());
}

TEST_F(TouchTest, FixedPrioritiesAroundSceneGraph)
{
    auto* n = addNode(scene);
    listen(n, "graph", false, false);
    auto* low = EventListenerTouchOneByOne::create();
    low->onTouchBegan = [this](Touch*, Event*) { j.add("fixed-5"); return false; };
    auto* high = EventListenerTouchOneByOne::create();
    high->onTouchBegan = [this](Touch*, Event*) { j.add("fixed+5"); return false; };
    auto* mid = EventListenerTouchOneByOne::create();
    mid->onTouchBegan = [this](Touch*, Event*) { j.add("fixed+1"); return false; };
    auto* d = director()->getEventDispatcher();
    d->addEventListenerWithFixedPriority(high, 5);
    d->addEventListenerWithFixedPriority(low, -5);
    d->addEventListenerWithFixedPriority(mid, 1);
    tap();
    // Negative fixed priorities come before every scene-graph listener and positive ones after,
    // each group in ascending priority: -5, graph, 1, 5.
    EXPECT_EQ("fixed-5,graph.began0,fixed+1,fixed+5", j.joined());
    j.entries.clear();
    // Changing the priority re-sorts the fixed listeners: high at -10 now comes before low at -5.
    d->setPriority(high, -10);
    tap();
    EXPECT_EQ("fixed+5,fixed-5,graph.began0,fixed+1", j.joined());
}

TEST_F(TouchTest, OffStageListenersArePausedAndDestroyedNodesLoseThem)
{
    auto* off = new Node();  // owned by this test only
    listen(off, "off", true, true);
    tap();
    // The node is not running, so its listener is paused and the tap reaches nothing.
    EXPECT_EQ("", j.joined());
    scene->addChild(off);
    tap();
    // Adding it to the running scene enters the node and resumes its listener, which claims and
    // swallows.
    EXPECT_EQ("off.began0,off.moved,off.ended", j.joined());
    off->removeFromParent();
    j.entries.clear();
    tap();
    // Removal from the parent pauses the listener again without unregistering it, which the count
    // below relies on.
    EXPECT_EQ("", j.joined());
    // Counted while the paused listener is still registered, so destroying the node must drop
    // exactly one.
    size_t before = director()->getEventDispatcher()->getListenerCount();
    off->release();  // destroyed: its listener goes with it
    EXPECT_EQ(before - 1, director()->getEventDispatcher()->getListenerCount());
}

TEST_F(TouchTest, RemovalDuringDispatch)
{
    auto* a = addNode(scene, 0);
    auto* b = addNode(scene, 1);
    auto* la = listen(a, "a", true, false);
    auto* lb = EventListenerTouchOneByOne::create();
    lb->onTouchBegan = [&](Touch*, Event*) {
        j.add("b.began");
        // Removes the next listener and the node itself while the event is on its way.
        director()->getEventDispatcher()->removeEventListener(la);
        b->removeFromParent();
        return false;
    };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(lb, b);
    tap();
    // a's listener was queued after b's but is removed inside b's began, so it is not called for
    // this event; b leaves the scene too, so neither hears the next tap.
    EXPECT_EQ("b.began", j.joined());
    j.entries.clear();
    tap();
    EXPECT_EQ("", j.joined());
}

TEST_F(TouchTest, ListenerAddedDuringDispatchHearsTheNextEvent)
{
    auto* a = addNode(scene);
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        j.add("first");
        auto* n = addNode(scene, 5);
        listen(n, "added", true, true);
        return false;
    };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, a);
    intptr_t id = 1;
    float x = 1, y = 1;
    director()->getOpenGLView()->handleTouchesBegin(1, &id, &x, &y);
    // A listener added during dispatch is not called for the event that added it.
    EXPECT_EQ("first", j.joined());
    // Ending the first touch frees its slot, so the next begin is a new touch.
    director()->getOpenGLView()->handleTouchesEnd(1, &id, &x, &y);
    j.entries.clear();
    director()->getOpenGLView()->handleTouchesBegin(1, &id, &x, &y);
    // The new node at z 5, above a, claims and swallows, so the first listener no longer hears the
    // touch and adds no further nodes.
    EXPECT_EQ("added.began0", j.joined());
    director()->getOpenGLView()->handleTouchesEnd(1, &id, &x, &y);
}

TEST_F(TouchTest, ProtectedChildrenAreNotWalkedAndComeLast)
{
    auto* below = addNode(scene, -1);
    auto* p = ProtectedNode::create();
    scene->addChild(p);
    auto* inner = Node::create();
    p->addProtectedChild(inner, 1);
    auto* plain = Node::create();
    p->addChild(plain, 1);
    listen(inner, "protected", false, false);
    listen(plain, "child", false, false);
    listen(p, "owner", false, false);
    listen(below, "below", false, false);
    tap();
    // The walk reaches the scene's children and their children, never protected ones: the
    // protected child's listener is not reached and comes after all others.
    EXPECT_EQ("child.began0,owner.began0,below.began0,protected.began0", j.joined());
}

TEST_F(TouchTest, OrderFollowsTheChildrenAsTheyStandNotAsTheyWillBeSorted)
{
    auto* high = addNode(scene, 1);
    auto* low = addNode(scene, 0);  // after high in the list until the next visit sorts it
    auto* negFirst = addNode(high, -1);
    listen(high, "high", false, false);
    listen(low, "low", false, false);
    listen(negFirst, "neg", false, false);
    tap();
    // Unsorted, the walk takes high before low, with neg drawn before its parent high, so drawing
    // runs neg, high, low and dispatch runs that in reverse.
    EXPECT_EQ("low.began0,high.began0,neg.began0", j.joined());
    j.entries.clear();
    step();  // drawing sorts the children by z
    tap();
    // Sorted by z, drawing runs low, neg, high, and reversed that gives this order.
    EXPECT_EQ("high.began0,neg.began0,low.began0", j.joined());
}

TEST_F(TouchTest, TouchLocationAndIds)
{
    Vec2 loc, start;
    int id = -1;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t, Event*) {
        start = t->getLocation();
        id = t->getID();
        return true;
    };
    l->onTouchMoved = [&](Touch* t, Event*) { loc = t->getLocation(); };
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(l, 1);
    intptr_t ids[2] = {100, 200};
    float xs[2] = {10, 30};
    float ys[2] = {40, 50};
    director()->getOpenGLView()->handleTouchesBegin(2, ids, xs, ys);
    EXPECT_EQ(1, id);  // the second finger has the second slot
    // The handler runs once per finger, so start and id hold the second finger: x stays 30 and y
    // flips to 640 − 50 = 590 in the 960 × 640 design space.
    EXPECT_EQ(Vec2(30, 590), start);
    float mx = 35, my = 45;
    director()->getOpenGLView()->handleTouchesMove(1, &ids[1], &mx, &my);
    // The move is matched by raw id 200 to its slot, and (35, 45) becomes (35, 640 − 45).
    EXPECT_EQ(Vec2(35, 595), loc);
    director()->getOpenGLView()->handleTouchesEnd(2, ids, xs, ys);
    // A move of an unknown pointer is ignored.
    director()->getOpenGLView()->handleTouchesMove(1, &ids[0], &mx, &my);
}

TEST_F(TouchTest, KeyboardAndCustomEvents)
{
    auto* n = addNode(scene);
    std::vector<int> codes;
    auto* k = EventListenerKeyboard::create();
    k->onKeyPressed = [&](EventKeyboard::KeyCode c, Event*) { codes.push_back(static_cast<int>(c)); };
    k->onKeyReleased = [&](EventKeyboard::KeyCode c, Event*) { codes.push_back(-static_cast<int>(c)); };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(k, n);
    // KEY_BACK pressed, then KEY_A released: the handlers push a press as its code and a release
    // as the negated code.
    EventKeyboard back(EventKeyboard::KeyCode::KEY_BACK, true);
    director()->getEventDispatcher()->dispatchEvent(&back);
    EventKeyboard a(EventKeyboard::KeyCode::KEY_A, false);
    director()->getEventDispatcher()->dispatchEvent(&a);
    ASSERT_EQ(2u, codes.size());
    EXPECT_EQ(6, codes[0]);  // the engine's numbering: KEY_BACK is KEY_ESCAPE
    // KEY_A released, negated by the release handler.
    EXPECT_EQ(-124, codes[1]);
    EXPECT_EQ(59, static_cast<int>(EventKeyboard::KeyCode::KEY_SPACE));
    EXPECT_EQ(164, static_cast<int>(EventKeyboard::KeyCode::KEY_ENTER));

    int got = 0;
    void* data = nullptr;
    auto* d = director()->getEventDispatcher();
    auto* c1 = d->addCustomEventListener("ping", [&](EventCustom* e) {
        ++got;
        data = e->getUserData();
        // Stopping here keeps the second listener from hearing this dispatch, so got is 1, not
        // 101.
        e->stopPropagation();
    });
    d->addCustomEventListener("ping", [&](EventCustom*) { got += 100; });
    int payload = 3;
    d->dispatchCustomEvent("ping", &payload);
    EXPECT_EQ(1, got);
    EXPECT_EQ(&payload, data);
    d->removeEventListener(c1);
    d->dispatchCustomEvent("ping");
    // With the stopper removed, the second listener alone adds 100.
    EXPECT_EQ(101, got);
    d->removeCustomEventListeners("ping");
    // Every listener for the name is dropped, so got stays at 101.
    d->dispatchCustomEvent("ping");
    EXPECT_EQ(101, got);
}

TEST_F(TouchTest, CustomListenerRemovingItselfAndAddingAnotherDuringDispatch)
{
    auto* d = director()->getEventDispatcher();
    int first = 0, second = 0;
    EventListenerCustom* self = nullptr;
    self = d->addCustomEventListener("e", [&](EventCustom*) {
        ++first;
        // Removal takes effect for later dispatches, and the listener added here is not called for
        // the event under way, only from the next one.
        d->removeEventListener(self);
        d->addCustomEventListener("e", [&](EventCustom*) { ++second; });
    });
    d->dispatchCustomEvent("e");
    EXPECT_EQ(1, first);
    EXPECT_EQ(0, second);
    d->dispatchCustomEvent("e");
    EXPECT_EQ(1, first);
    EXPECT_EQ(1, second);
}

// A native listener dispatching its own event: dispatches nest up to 100 deep; past that the
// event is not dispatched (a log line names it) and every dispatch under way returns.
TEST_F(TouchTest, ReentrantDispatchStopsAtTheBound)
{
    auto* d = director()->getEventDispatcher();
    const struct {
        const char* name;
        int nestings; // dispatches the listener asks for, the first included
        bool refused;
    } cases[] = {{"exactly 100", 100, false}, {"101", 101, true}, {"without end", 1000000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        int heard = 0, returned = 0;
        EventListenerCustom* listener = d->addCustomEventListener("loop", [&](EventCustom*) {
            // Each call below the requested count dispatches again from inside the handler, one
            // level deeper; heard counts entries and returned counts exits.
            if (++heard < c.nestings) d->dispatchCustomEvent("loop");
            ++returned;
        });
        d->dispatchCustomEvent("loop");
        d->removeEventListener(listener);
        // At 100 nestings or more, exactly 100 handlers run: the 101st dispatch is refused instead
        // of run.
        EXPECT_EQ(100, heard);
        // Every handler that was entered also returns, so the refusal unwinds the whole stack.
        EXPECT_EQ(heard, returned);
        if (c.refused) {
            // Only the refused cases log, and only once however many nestings were asked for,
            // because the refused dispatch ends the chain.
            ASSERT_EQ(log.lines().size(), 1u) << log.text();
            EXPECT_TRUE(log.contains("\"loop\" not dispatched")) << log.text();
        } else {
            EXPECT_TRUE(log.lines().empty()) << log.text();
        }
        // The depth is back to zero after each case, so the next case starts at the top.
        EXPECT_EQ(0, d->getDispatchDepth());
    }
}

TEST_F(TouchTest, AllAtOnceListenersGetWhatOneByOneDidNotSwallow)
{
    auto* swallower = addNode(scene, 1);
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(true);
    // Claims only the touch with the first slot.
    l->onTouchBegan = [](Touch* t, Event*) { return t->getID() == 0; };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, swallower);
    std::vector<int> seen;
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [&](const std::vector<Touch*>& touches, Event*) {
        for (auto* t : touches) seen.push_back(t->getID());
    };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(all, addNode(scene, 0));
    intptr_t ids[3] = {11, 12, 13};
    float xs[3] = {1, 2, 3};
    float ys[3] = {1, 2, 3};
    director()->getOpenGLView()->handleTouchesBegin(3, ids, xs, ys);
    // The one-by-one listener at z 1 runs first and swallows slot 0; the all-at-once listener gets
    // only the two touches left, slots 1 and 2.
    EXPECT_EQ((std::vector<int>{1, 2}), seen);
    director()->getOpenGLView()->handleTouchesEnd(3, ids, xs, ys);
}

TEST_F(TouchTest, StoppingATouchSkipsTheLaterTouchesListenersAndAllAtOnceListeners)
{
    auto* d = director()->getEventDispatcher();
    listen(addNode(scene, 0), "below", true, false);
    auto* stopper = EventListenerTouchOneByOne::create();
    stopper->onTouchBegan = [this](Touch* t, Event* e) {
        j.add("stopper.began" + std::to_string(t->getID()));
        e->stopPropagation();
        return false;
    };
    d->addEventListenerWithSceneGraphPriority(stopper, addNode(scene, 1));
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [this](const std::vector<Touch*>&, Event*) { j.add("all.began"); };
    all->onTouchesEnded = [this](const std::vector<Touch*>& touches, Event*) {
        j.add("all.ended" + std::to_string(touches.size()));
    };
    d->addEventListenerWithSceneGraphPriority(all, addNode(scene, 2));
    intptr_t ids[2] = {21, 22};
    float xs[2] = {1, 2};
    float ys[2] = {1, 2};
    director()->getOpenGLView()->handleTouchesBegin(2, ids, xs, ys);
    // The stopper sees slot 0 and stops the event: slot 1 is never offered to the one-by-one
    // listeners, and the all-at-once listener gets no began.
    EXPECT_EQ("stopper.began0", j.joined());
    // Nobody claimed the touches, so their end goes to the all-at-once listener whole.
    j.entries.clear();
    director()->getOpenGLView()->handleTouchesEnd(2, ids, xs, ys);
    EXPECT_EQ("all.ended2", j.joined());
}

TEST_F(TouchTest, StoppingInAnAllAtOnceListenerSkipsTheOtherAllAtOnceListeners)
{
    auto* d = director()->getEventDispatcher();
    for (int z = 0; z < 2; ++z) {
        auto* all = EventListenerTouchAllAtOnce::create();
        const std::string name = z == 1 ? "top" : "bottom";
        all->onTouchesBegan = [this, name](const std::vector<Touch*>&, Event* e) {
            j.add(name);
            e->stopPropagation();
        };
        d->addEventListenerWithSceneGraphPriority(all, addNode(scene, z));
    }
    tap();
    // Top, at z 1, runs first and stops, so bottom never hears began.
    EXPECT_EQ("top", j.joined());
}

TEST_F(TouchTest, ListenerRemovedInItsOwnBeganNeitherKeepsNorSwallowsTheTouch)
{
    auto* d = director()->getEventDispatcher();
    listen(addNode(scene, 0), "bottom", true, false);
    auto* quitter = EventListenerTouchOneByOne::create();
    quitter->setSwallowTouches(true);
    quitter->onTouchBegan = [this, d, quitter](Touch*, Event*) {
        j.add("quitter.began");
        d->removeEventListener(quitter);
        return true;
    };
    quitter->onTouchEnded = [this](Touch*, Event*) { j.add("quitter.ended"); };
    d->addEventListenerWithSceneGraphPriority(quitter, addNode(scene, 1));
    tap();
    // Removed during its own began, the quitter neither keeps the touch nor swallows it: bottom
    // still gets every phase, and the quitter gets no ended.
    EXPECT_EQ("quitter.began,bottom.began0,bottom.moved,bottom.ended", j.joined());
}

TEST_F(TouchTest, LayerTouchAndKeyboardCallbacks)
{
    class TouchLayer : public Layer {
    public:
        Journal* j = nullptr;
        bool onTouchBegan(Touch*, Event*) override
        {
            j->add("began");
            return true;
        }
        void onTouchEnded(Touch*, Event*) override { j->add("ended"); }
        void onTouchesBegan(const std::vector<Touch*>& t, Event*) override
        {
            j->add("touches" + std::to_string(t.size()));
        }
        void onKeyReleased(EventKeyboard::KeyCode k, Event*) override
        {
            j->add("key" + std::to_string(static_cast<int>(k)));
        }
    };
    auto* layer = new TouchLayer();
    // The usual create steps done by hand, since the class is local to the test.
    layer->init();
    layer->autorelease();
    layer->j = &j;
    scene->addChild(layer);
    // A layer initialised this way takes the window size as its content size.
    EXPECT_EQ(Size(960, 640), layer->getContentSize());
    layer->setTouchEnabled(true);  // all at once by default
    // All-at-once mode logs touches1; no end callback for that mode is overridden, so nothing more
    // is logged.
    tap();
    layer->setTouchMode(Layer::TouchesMode::ONE_BY_ONE);
    // One by one, began claims, so ended follows; moved is not overridden and logs nothing.
    tap();
    layer->setKeyboardEnabled(true);
    EventKeyboard k(EventKeyboard::KeyCode::KEY_BACK, false);
    // KEY_BACK released reaches onKeyReleased as 6, the numbering checked in the keyboard test.
    director()->getEventDispatcher()->dispatchEvent(&k);
    layer->setTouchEnabled(false);
    layer->setKeyboardEnabled(false);
    // With both disabled, neither this tap nor the key below adds entries.
    tap();
    director()->getEventDispatcher()->dispatchEvent(&k);
    EXPECT_EQ("touches1,began,ended,key6", j.joined());
}

TEST_F(TouchTest, NotificationNodeIsAboveTheScene)
{
    auto* top = addNode(scene, 100);
    listen(top, "sceneTop", false, false);
    auto* note = Node::create();
    director()->setNotificationNode(note);
    note->onEnter();  // the notification node is not part of any scene: it is entered by hand
    listen(note, "notification", false, false);
    tap();
    // The notification node's listener comes before every listener in the scene, even one at z
    // 100.
    EXPECT_EQ("notification.began0,sceneTop.began0", j.joined());
    note->onExit();
    director()->setNotificationNode(nullptr);
}

TEST_F(TouchTest, GlobalZOrderComesBeforeDrawingOrderAndCancelReachesTheClaimer)
{
    auto* drawnLast = addNode(scene, 10);
    auto* raised = addNode(scene, 0);
    // A global z above zero puts raised first in dispatch order, although its local z is below
    // drawnLast's.
    raised->setGlobalZOrder(1.0f);
    listen(drawnLast, "drawnLast", false, false);
    listen(raised, "raised", true, true);
    intptr_t id = 3;
    float x = 1, y = 1;
    auto* v = director()->getOpenGLView();
    v->handleTouchesBegin(1, &id, &x, &y);
    v->handleTouchesCancel(1, &id, &x, &y);
    // Cancel goes only to the claimer, and because raised swallowed at began, drawnLast hears
    // nothing.
    EXPECT_EQ("raised.began0,raised.cancelled", j.joined());
}

TEST_F(TouchTest, ListenerOrderIsKeptBetweenTapsAndRedoneAfterEveryChangeOfDrawingOrder)
{
    // Listeners are ordered once and reused while nothing changes; each change below must reach
    // the next tap, with or without a frame in between.
    struct Change {
        const char* what;
        std::function<void(Node* a, Node* b, Node* c)> apply;
        const char* expected;
    };
    const Change changes[] = {
        {"nothing", [](Node*, Node*, Node*) {}, "c.began0,b.began0,a.began0"},
        {"a raised by z, then drawn", [](Node* a, Node*, Node*) { a->setLocalZOrder(5); }, "a.began0,c.began0,b.began0"},
        {"b given a global z", [](Node*, Node* b, Node*) { b->setGlobalZOrder(1); }, "b.began0,a.began0,c.began0"},
        {"c moved into b, b back to global z 0", [](Node*, Node* b, Node* c) {
             b->setGlobalZOrder(0);
             // Retained across the removal so c survives until it is added under b.
             c->retain();
             c->removeFromParent();
             b->addChild(c, 1);
             c->release();
         }, "a.began0,c.began0,b.began0"},
        {"b removed", [](Node*, Node* b, Node*) { b->removeFromParent(); }, "a.began0"},
    };
    Node* a = addNode(scene, 0);
    Node* b = addNode(scene, 1);
    Node* c = addNode(scene, 2);
    // Held so b survives the last change, which removes it from the scene, until the release at
    // the end.
    b->retain();
    listen(a, "a", false, false);
    listen(b, "b", false, false);
    listen(c, "c", false, false);
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply(a, b, c);
        // One frame after each change sorts the children by z before the taps.
        step();
        j.entries.clear();
        tap();
        tap();  // the order kept from the tap before
        // Both taps must give the same order, so the order reused from the first tap has to match
        // one computed afresh.
        EXPECT_EQ(std::string(change.expected) + "," + change.expected, j.joined());
    }
    b->release();
}
