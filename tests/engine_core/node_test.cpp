/*
 * Checks Node behaviour under a headless director: child ordering, lookup and removal, enter and
 * exit order, transforms and space conversion, colour and opacity cascade, the depth bound,
 * pausing, components, drawing order, protected children and virtual setter overrides. Helpers
 * build named nodes, read back a sorted child order as a list of names, and record component and
 * draw calls in a Journal, so most tests compare a single joined string.
 */
#include "engine_fixture.h"
#include "log_capture.h"
#include "renderer/CCGLProgram.h"
#include "ui/UILayout.h"
#include "ui/UIListView.h"

using namespace cocos2d;

namespace {
std::string childOrder(Node* parent)
{
    // Sorts first so the list shows the order the next visit would draw.
    parent->sortAllChildren();
    std::string out;
    for (auto* c : parent->getChildren()) {
        if (!out.empty()) out += ",";
        out += c->getName();
    }
    return out;
}

Node* named(const std::string& name)
{
    auto* n = Node::create();
    n->setName(name);
    return n;
}

class RecordingComponent : public Component {
public:
    static RecordingComponent* create(const std::string& name, Journal* j)
    {
        // The usual create steps; the journal must outlive the component, which writes to it from
        // every callback.
        auto* c = new RecordingComponent();
        c->init();
        c->setName(name);
        c->_journal = j;
        c->autorelease();
        return c;
    }
    void onEnter() override { _journal->add(getName() + ".enter"); }
    void onExit() override { _journal->add(getName() + ".exit"); }
    void update(float) override { _journal->add(getName() + ".update"); }
    Journal* _journal = nullptr;
};

// A node that records its name in a journal when it is drawn.
class DrawnNode : public Node {
public:
    static DrawnNode* create(const std::string& name, Journal* journal)
    {
        auto* d = new DrawnNode();
        d->init();
        d->autorelease();
        d->setName(name);
        d->_journal = journal;
        return d;
    }
    // Replaces the base draw so each visit logs this node once, in drawing order.
    void draw(Renderer*, const Mat4&, uint32_t) override { _journal->add(getName()); }

private:
    Journal* _journal = nullptr;
};
} // namespace

TEST_F(EngineTest, ChildrenSortByZOrderThenArrival)
{
    auto* p = Node::create();
    p->addChild(named("a"), 1);
    p->addChild(named("b"), -1);
    p->addChild(named("c"), 1);
    p->addChild(named("d"), 0);
    // Ascending z, and equal z kept in arrival order: a and c, both at 1, stay a then c.
    EXPECT_EQ("b,d,a,c", childOrder(p));
    p->getChildByName("a")->setLocalZOrder(1);  // unchanged z: order kept
    EXPECT_EQ("b,d,a,c", childOrder(p));
    p->reorderChild(p->getChildByName("a"), 1);  // same z, new arrival: goes last among equals
    EXPECT_EQ("b,d,c,a", childOrder(p));
    p->getChildByName("b")->setLocalZOrder(5);
    // Moving b to z 5 puts it after everything else.
    EXPECT_EQ("d,c,a,b", childOrder(p));
}

TEST_F(EngineTest, ChildLookupAndRemoval)
{
    auto* p = Node::create();
    auto* t = Node::create();
    p->addChild(t, 0, 42);
    p->addChild(named("x"), 0, std::string("x"));
    EXPECT_EQ(t, p->getChildByTag(42));
    EXPECT_EQ(nullptr, p->getChildByTag(43));
    EXPECT_EQ("x", p->getChildByName("x")->getName());
    EXPECT_EQ(nullptr, p->getChildByName("y"));

    p->removeChildByTag(42);
    EXPECT_EQ(nullptr, p->getChildByTag(42));
    p->removeChildByTag(42);  // missing: logged, nothing else
    EXPECT_EQ(1, p->getChildrenCount());
    p->removeAllChildren();
    EXPECT_EQ(0, p->getChildrenCount());

    // A child that already has a parent is not added again; a null child is refused.
    auto* q = Node::create();
    auto* c = Node::create();
    p->addChild(c);
    // c already has a parent, so q refuses it.
    q->addChild(c);
    EXPECT_EQ(p, c->getParent());
    EXPECT_EQ(0, q->getChildrenCount());
    p->addChild(nullptr);
    EXPECT_EQ(1, p->getChildrenCount());
}

TEST_F(EngineTest, EnterExitCleanupSequenceAndCallbacks)
{
    Journal j;
    auto* scene = runScene();
    auto* parent = Node::create();
    auto* child = Node::create();
    parent->addChild(child);
    parent->setOnEnterCallback([&] { j.add("parent.enter"); });
    child->setOnEnterCallback([&] { j.add("child.enter"); });
    parent->setOnExitCallback([&] { j.add("parent.exit"); });
    child->setOnExitCallback([&] { j.add("child.exit"); });
    parent->setonEnterTransitionDidFinishCallback([&] { j.add("parent.finish"); });
    scene->addChild(parent);
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(child->isRunning());
    parent->removeFromParent();
    EXPECT_FALSE(child->isRunning());
    // Enter runs parent before child, with the finish callback after both; exit also runs parent
    // before child.
    EXPECT_EQ("parent.enter,child.enter,parent.finish,parent.exit,child.exit", j.joined());
}

TEST_F(EngineTest, TransformsAndSpaceConversion)
{
    auto* scene = runScene();
    auto* parent = Node::create();
    parent->setContentSize(Size(100, 50));
    parent->setAnchorPoint(Vec2(0.5f, 0.5f));
    parent->setPosition(200, 100);
    parent->setScale(2.0f);
    scene->addChild(parent);
    auto* child = Node::create();
    child->setPosition(10, 10);
    child->setRotation(90);  // clockwise
    parent->addChild(child);

    // The parent is 100 × 50 with a middle anchor and scale 2, so its local origin sits (50, 25) ×
    // 2 = (100, 50) below and left of (200, 100), at (100, 50); the child at local (10, 10) lands
    // at (100 + 20, 50 + 20) = (120, 70), and turned 90° clockwise its local (5, 0) points 5 × 2 =
    // 10 down, to (120, 60).
    struct Case {
        Node* node;
        Vec2 local;
        Vec2 world;
    } cases[] = {
        {parent, Vec2(0, 0), Vec2(100, 50)},   // anchor at the middle, scaled 2
        {parent, Vec2(50, 25), Vec2(200, 100)},
        {child, Vec2(0, 0), Vec2(120, 70)},
        {child, Vec2(5, 0), Vec2(120, 60)},    // x axis turned clockwise, then doubled
    };
    for (const auto& c : cases) {
        Vec2 w = c.node->convertToWorldSpace(c.local);
        EXPECT_NEAR(c.world.x, w.x, 1e-3);
        EXPECT_NEAR(c.world.y, w.y, 1e-3);
        Vec2 back = c.node->convertToNodeSpace(c.world);
        EXPECT_NEAR(c.local.x, back.x, 1e-3);
        EXPECT_NEAR(c.local.y, back.y, 1e-3);
    }
    // The AR variants measure from the anchor, whose world position is the node's position, (200,
    // 100).
    EXPECT_TRUE(parent->convertToNodeSpaceAR(Vec2(200, 100)).fuzzyEquals(Vec2::ZERO, 1e-3f));
    EXPECT_TRUE(parent->convertToWorldSpaceAR(Vec2::ZERO).fuzzyEquals(Vec2(200, 100), 1e-3f));

    // In parent space the box is 200 × 100, starting at the scaled origin (100, 50).
    Rect box = parent->getBoundingBox();
    EXPECT_NEAR(100, box.origin.x, 1e-4);
    EXPECT_NEAR(50, box.origin.y, 1e-4);
    EXPECT_NEAR(200, box.size.width, 1e-4);
    EXPECT_NEAR(100, box.size.height, 1e-4);

    // Skew and ignored anchor.
    auto* s = Node::create();
    s->setContentSize(Size(10, 10));
    s->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Ignoring the anchor puts the node's corner, not its anchor, at the position.
    s->ignoreAnchorPointForPosition(true);
    s->setPosition(5, 5);
    EXPECT_EQ(Vec2(5, 5), PointApplyAffineTransform(Vec2::ZERO, s->getNodeToParentAffineTransform()));
    s->ignoreAnchorPointForPosition(false);
    s->setSkewY(45);
    Vec2 top = PointApplyAffineTransform(Vec2(5, 10), s->getNodeToParentAffineTransform());
    EXPECT_NEAR(10, top.x, 1e-4);  // skewY leans sideways by the height above the anchor
    EXPECT_NEAR(10, top.y, 1e-4);
}

TEST_F(EngineTest, ScaleAndRotationAccessors)
{
    auto* n = Node::create();
    n->setScale(2, 3);
    EXPECT_FLOAT_EQ(2, n->getScaleX());
    EXPECT_FLOAT_EQ(3, n->getScaleY());
    n->setRotationSkewX(10);
    n->setRotationSkewY(20);
    EXPECT_FLOAT_EQ(10, n->getRotationSkewX());
    EXPECT_FLOAT_EQ(20, n->getRotationSkewY());
    n->setRotation(30);
    EXPECT_FLOAT_EQ(30, n->getRotation());
    float x, y;
    n->setPosition(Vec2(1, 2));
    n->getPosition(&x, &y);
    EXPECT_EQ(1, x);
    EXPECT_EQ(2, y);
}

TEST_F(EngineTest, OpacityAndColorCascade)
{
    auto* p = Node::create();
    auto* c = Node::create();
    auto* g = Node::create();
    p->addChild(c);
    c->addChild(g);
    p->setOpacity(128);
    EXPECT_EQ(255, c->getDisplayedOpacity());  // no cascade by default
    p->setCascadeOpacityEnabled(true);
    EXPECT_EQ(128, c->getDisplayedOpacity());
    EXPECT_EQ(255, g->getDisplayedOpacity());  // c does not cascade
    c->setCascadeOpacityEnabled(true);
    c->setOpacity(128);
    // c's displayed opacity is its own 128 scaled by p's 128 over 255, about 64, and g follows now
    // that c cascades.
    EXPECT_EQ(64, c->getDisplayedOpacity());
    EXPECT_EQ(64, g->getDisplayedOpacity());
    EXPECT_EQ(128, c->getOpacity());
    p->setCascadeOpacityEnabled(false);
    // With p's cascade off, c shows only its own opacity.
    EXPECT_EQ(128, c->getDisplayedOpacity());

    p->setCascadeColorEnabled(true);
    p->setColor(Color3B(255, 0, 128));
    EXPECT_EQ(Color3B(255, 0, 128), c->getDisplayedColor());
    // The cascade changes only the displayed colour; c's own colour stays white.
    EXPECT_EQ(Color3B::WHITE, c->getColor());
    // A child added later takes the cascade at once.
    auto* late = Node::create();
    p->addChild(late);
    EXPECT_EQ(Color3B(255, 0, 128), late->getDisplayedColor());
    EXPECT_EQ(255, late->getDisplayedOpacity());  // opacity cascade is off on p
}

namespace {
// A widget that counts how often the colour and opacity cascade reaches it.
class CountingWidget : public ui::Widget {
public:
    static CountingWidget* create()
    {
        auto* w = new CountingWidget();
        w->init();
        w->autorelease();
        return w;
    }
    int visits = 0;

protected:
    // Counts instead of recolouring, so each time the cascade reaches the widget adds one.
    void updateColor() override { ++visits; }
};
} // namespace

// Adding a child to a node that passes its colour and opacity on reaches the new child only, not
// the children already there: adding n children costs n, not n squared (a list of 20,000 items
// used to take most of a minute).
TEST_F(EngineTest, AddingAChildCascadesIntoTheNewChildOnly)
{
    struct Case {
        const char* name;
        std::function<Node*()> make;
        std::function<void(Node*, Node*)> add;
    } cases[] = {
        {"node", [] { return Node::create(); }, [](Node* p, Node* c) { p->addChild(c); }},
        {"layout", [] { return ui::Layout::create(); }, [](Node* p, Node* c) { p->addChild(c); }},
        {"list view", [] { return ui::ListView::create(); },
         [](Node* p, Node* c) { static_cast<ui::ListView*>(p)->pushBackCustomItem(static_cast<ui::Widget*>(c)); }},
        {"protected", [] { return ui::Widget::create(); },
         [](Node* p, Node* c) { static_cast<ui::Widget*>(p)->addProtectedChild(c); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* parent = c.make();
        parent->setCascadeColorEnabled(true);
        parent->setCascadeOpacityEnabled(true);
        parent->setColor(Color3B(200, 100, 50));
        parent->setOpacity(128);
        std::vector<CountingWidget*> items;
        for (int i = 0; i < 200; ++i) {
            items.push_back(CountingWidget::create());
            c.add(parent, items.back());
        }
        // Reset after the setup so only the last add is measured.
        for (CountingWidget* item : items) item->visits = 0;
        CountingWidget* late = CountingWidget::create();
        late->visits = 0;
        c.add(parent, late);
        int others = 0;
        for (CountingWidget* item : items) others += item->visits;
        // Adding one child must not revisit any of the 200 already there.
        EXPECT_EQ(0, others);
        EXPECT_EQ(2, late->visits); // colour, then opacity
        EXPECT_EQ(Color3B(200, 100, 50), late->getDisplayedColor());
        EXPECT_EQ(128, late->getDisplayedOpacity());
    }
}

// A parent whose own displayed colour is out of date (it left a tinted parent) works it out again
// when a child is added, and its children follow, as adding a child always did.
TEST_F(EngineTest, AddingAChildRefreshesAStaleCascadingParent)
{
    Node* tint = Node::create();
    tint->setCascadeColorEnabled(true);
    tint->setCascadeOpacityEnabled(true);
    tint->setColor(Color3B(100, 100, 100));
    tint->setOpacity(100);
    Node* parent = Node::create();
    parent->setCascadeColorEnabled(true);
    parent->setCascadeOpacityEnabled(true);
    Node* old = Node::create();
    parent->addChild(old);
    tint->addChild(parent);
    ASSERT_EQ(Color3B(100, 100, 100), old->getDisplayedColor());
    // Retained so the removal from tint does not free it.
    parent->retain();
    parent->removeFromParent();
    parent->addChild(Node::create());
    // The add works parent out again from its own white, with no parent above, and passes that on
    // to old.
    EXPECT_EQ(Color3B::WHITE, parent->getDisplayedColor());
    EXPECT_EQ(Color3B::WHITE, old->getDisplayedColor());
    EXPECT_EQ(255, old->getDisplayedOpacity());
    parent->release();
}

// Entering, visiting and destroying a tree recurse once per level: a child that would hang more
// than the bound below its tree's root is refused with a log line, whether it comes alone at the
// bottom of a chain or brings its own levels along.
TEST_F(EngineTest, TreesDeeperThanTheBoundAreRefused)
{
    LogCapture log;
    Node* root = Node::create();
    root->retain(); // past the frames runScene runs
    Node* bottom = root;
    // A chain of 1000 nodes under root, each one level deeper, and every one must be accepted.
    for (int level = 1; level <= 1000; ++level) {
        Node* n = Node::create();
        bottom->addChild(n);
        ASSERT_EQ(n->getParent(), bottom) << "level " << level;
        bottom = n;
    }
    EXPECT_TRUE(log.lines().empty()) << log.text();
    Node* past = Node::create();
    bottom->addChild(past);
    // Level 1001 is refused, and the child stays without a parent.
    EXPECT_EQ(past->getParent(), nullptr);
    ASSERT_EQ(log.lines().size(), 1u) << log.text();
    EXPECT_TRUE(log.contains("more than 1000 levels")) << log.text();

    // A pair (a node with a child) fits one level higher, and a protected child counts the same.
    Node* pair = Node::create();
    pair->addChild(Node::create());
    // Under bottom's parent at level 999, pair would sit at 1000 and its child at 1001, so it is
    // refused; one level higher both fit.
    bottom->getParent()->addChild(pair);
    EXPECT_EQ(pair->getParent(), nullptr);
    bottom->getParent()->getParent()->addChild(pair);
    EXPECT_EQ(pair->getParent(), bottom->getParent()->getParent());
    ui::Widget* holder = ui::Widget::create();
    // holder would be at level 1001.
    bottom->addChild(holder);
    EXPECT_EQ(holder->getParent(), nullptr);
    Node* shielded = Node::create();
    // Under level 998, holder is at 999 and its protected child shielded at 1000, so a child of
    // shielded would be at 1001.
    bottom->getParent()->getParent()->addChild(holder);
    holder->addProtectedChild(shielded);
    EXPECT_EQ(shielded->getParent(), holder);
    // A second protected child, also at level 1000, still fits.
    holder->addProtectedChild(Node::create());
    Node* refused = Node::create();
    shielded->addChild(refused);
    EXPECT_EQ(refused->getParent(), nullptr);

    // The whole chain, a thousand levels deep, enters the running scene and leaves it.
    Scene* scene = runScene();
    log.clear();
    Node* chainTop = root->getChildren().at(0);
    chainTop->retain();
    chainTop->removeFromParent();
    // Under the scene the chain keeps the depths it had under root, so it is accepted and entered
    // without a log line.
    scene->addChild(chainTop);
    EXPECT_TRUE(log.lines().empty()) << log.text();
    EXPECT_TRUE(bottom->isRunning());
    scene->removeAllChildren();
    EXPECT_FALSE(bottom->isRunning());
    chainTop->release();
    root->release();
}

TEST_F(EngineTest, PauseResumeCoversActionsSchedulesAndListeners)
{
    auto* scene = runScene();
    auto* n = Node::create();
    n->setContentSize(Size(100, 100));
    scene->addChild(n);
    int ticks = 0, touches = 0;
    n->schedule([&](float) { ++ticks; }, "k");
    n->runAction(MoveBy::create(1, Vec2(100, 0)));
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        ++touches;
        return false;
    };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    step(0.1f, 2);
    n->pause();
    float x = n->getPositionX();
    step(0.1f, 3);
    intptr_t id = 0;
    float tx = 5, ty = 5;
    director()->getOpenGLView()->handleTouchesBegin(1, &id, &tx, &ty);
    director()->getOpenGLView()->handleTouchesEnd(1, &id, &tx, &ty);
    // One tick came before the pause; the three paused frames add none, freeze the action and mute
    // the listener.
    EXPECT_EQ(1, ticks);
    EXPECT_EQ(x, n->getPositionX());
    EXPECT_EQ(0, touches);
    n->resume();
    step(0.1f);
    director()->getOpenGLView()->handleTouchesBegin(1, &id, &tx, &ty);
    director()->getOpenGLView()->handleTouchesEnd(1, &id, &tx, &ty);
    // After resume, one frame adds a tick, moves the node on and lets the listener hear the tap.
    EXPECT_EQ(2, ticks);
    EXPECT_GT(n->getPositionX(), x);
    EXPECT_EQ(1, touches);
}

TEST_F(EngineTest, ComponentLifecycle)
{
    Journal j;
    auto* scene = runScene();
    auto* n = Node::create();
    n->retain();
    auto* comp = RecordingComponent::create("c", &j);
    EXPECT_TRUE(n->addComponent(comp));
    EXPECT_FALSE(n->addComponent(RecordingComponent::create("c", &j)));  // same name
    EXPECT_EQ(comp, n->getComponent("c"));
    EXPECT_EQ(n, comp->getOwner());
    scene->addChild(n);
    step(0.1f);
    n->removeFromParent();
    EXPECT_TRUE(n->removeComponent("c"));
    EXPECT_EQ(nullptr, n->getComponent("c"));
    n->addComponent(RecordingComponent::create("d", &j));
    n->release();  // destroyed: its components exit
    // Adding a component enters it and removing it exits it, whether or not the node is running;
    // entering and leaving the scene add a further enter and exit, the frame adds the update, and
    // destroying n exits d.
    EXPECT_EQ("c.enter,c.enter,c.update,c.exit,c.exit,d.enter,d.exit", j.joined());
}

TEST_F(EngineTest, BoundingBoxAndUserData)
{
    auto* n = Node::create();
    int value = 5;
    n->setUserData(&value);
    EXPECT_EQ(&value, n->getUserData());
    auto* obj = Node::create();
    n->setUserObject(obj);
    EXPECT_EQ(obj, n->getUserObject());
    n->setContentSize(Size(10, 20));
    n->setPosition(5, 5);
    EXPECT_EQ(Rect(5, 5, 10, 20), n->getBoundingBox());
}

TEST_F(EngineTest, VisitDrawsChildrenInOrderAroundTheParent)
{
    Journal j;
    auto make = [&](const std::string& name) { return DrawnNode::create(name, &j); };
    auto* scene = runScene();
    auto* p = make("p");
    scene->addChild(p);
    p->addChild(make("above"), 1);
    p->addChild(make("below"), -1);
    p->addChild(make("same"), 0);
    auto* hidden = make("hidden");
    hidden->setVisible(false);
    hidden->addChild(make("hiddenChild"));
    p->addChild(hidden, 2);
    step();
    // The z -1 child draws before its parent and the others after it in ascending z; the invisible
    // node and its child draw nothing.
    EXPECT_EQ("below,p,same,above", j.joined());
}

TEST_F(EngineTest, ProtectedChildrenAreEnteredDrawnAndCleanedUp)
{
    Journal j;
    auto make = [&](const std::string& name) { return DrawnNode::create(name, &j); };
    auto* scene = runScene();
    auto* p = ProtectedNode::create();
    auto* prot = make("protected");
    auto* protBelow = make("protectedBelow");
    // Tag 5 is what the lookup and removal below use.
    p->addProtectedChild(prot, 0, 5);
    p->addProtectedChild(protBelow, -1);
    p->addChild(make("child"), 0);
    p->addChild(make("childBelow"), -1);
    EXPECT_EQ(2, p->getChildrenCount());  // protected children are not ordinary children
    EXPECT_EQ(prot, p->getProtectedChildByTag(5));
    scene->addChild(p);
    EXPECT_TRUE(prot->isRunning());
    step();
    // Ordinary children below zero draw first, then protected children below zero, then the
    // protected ones at zero and above, then the remaining ordinary children.
    EXPECT_EQ("childBelow,protectedBelow,protected,child", j.joined());

    int ticks = 0;
    prot->schedule([&](float) { ++ticks; }, "k");
    // Retained so the removal cleans up the subtree without freeing p.
    p->retain();
    p->removeFromParent();
    EXPECT_FALSE(prot->isRunning());
    EXPECT_FALSE(prot->isScheduled("k"));  // cleaned up with its owner
    p->removeProtectedChildByTag(5);
    EXPECT_EQ(nullptr, p->getProtectedChildByTag(5));
    p->release();
}

TEST_F(EngineTest, PositionSettersAllReachTheVectorOverride)
{
    class Watched : public Node {
    public:
        int calls = 0;
        void setPosition(const Vec2& p) override
        {
            ++calls;
            Node::setPosition(p);
        }
        using Node::setPosition;
    };
    Watched w;
    w.setPosition(1, 2);
    w.setPositionX(3);
    w.setPositionY(4);
    w.setPosition3D(Vec3(5, 6, 7));
    // setPosition(x, y), setPositionX, setPositionY and setPosition3D each pass once through the
    // virtual Vec2 overload.
    EXPECT_EQ(4, w.calls);
    EXPECT_EQ(Vec2(5, 6), w.getPosition());
    EXPECT_FLOAT_EQ(7, w.getPositionZ());
}

TEST_F(EngineTest, GLProgramIsRetainedAndReachesOverrides)
{
    auto* program = new GLProgram();
    auto* n = new Node();
    n->setGLProgram(program);
    EXPECT_EQ(program, n->getGLProgram());
    // The node retains the program: one count from new, one from n.
    EXPECT_EQ(2u, program->getReferenceCount());
    n->setGLProgram(program);
    // Setting the same program again leaves the count unchanged.
    EXPECT_EQ(2u, program->getReferenceCount());
    n->release();
    // Destroying n releases its hold.
    EXPECT_EQ(1u, program->getReferenceCount());

    class Shaded : public Node {
    public:
        int calls = 0;
        void setGLProgram(GLProgram* p) override
        {
            ++calls;
            Node::setGLProgram(p);
        }
    };
    Shaded s;
    Node* asNode = &s;
    asNode->setGLProgram(program);
    EXPECT_EQ(1, s.calls);
    // Cleared before the program's last release so s no longer holds it.
    asNode->setGLProgram(nullptr);
    program->release();
}
