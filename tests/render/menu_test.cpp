// Menu hit tests and activation through injected touches, in display mode "none".
#include "headless_fixture.h"

using namespace cocos2d;

// Fixture for menu tests: `fired` collects, in order, the names of items whose callbacks ran, and
// it is shared by every case in a test, so each case clears it before touching.
class MenuTest : public HeadlessTest {
protected:
    // A touch at (x, y) in design points (origin bottom left) on the 960 x 640 null view.
    void touch(const char* phase, float x, float y)
    {
        intptr_t id = 0;
        // The view takes y counted from the top, so it is flipped against the 640-point height:
        // design point (200, 200) is sent as (200, 440); every phase uses touch id 0, so begin,
        // move and end form one touch.
        float xs = x, ys = 640 - y;
        // Any phase other than "begin" or "move" is sent as an end.
        if (std::string(phase) == "begin") view->handleTouchesBegin(1, &id, &xs, &ys);
        else if (std::string(phase) == "move") view->handleTouchesMove(1, &id, &xs, &ys);
        else view->handleTouchesEnd(1, &id, &xs, &ys);
    }

    MenuItem* item(const std::string& name, const Vec2& pos)
    {
        // The name is captured by value, so each item appends its own label when activated.
        auto* it = MenuItem::create([this, name](Ref*) { fired.push_back(name); });
        // A plain item has no image, so its hit box comes from this size; the cases below treat it
        // as centred on pos, spanning pos ± (50, 25).
        it->setContentSize(Size(100, 50));
        it->setPosition(pos);
        return it;
    }

    std::vector<std::string> fired;
};

TEST_F(MenuTest, ItemFiresWhenTheTouchEndsOnIt)
{
    auto* menu = Menu::create(item("a", Vec2(200, 200)), nullptr);
    // With the menu at the origin, item positions equal scene points.
    menu->setPosition(Vec2::ZERO);
    scene->addChild(menu);
    struct Case {
        Vec2 begin;
        Vec2 end;
        std::vector<std::string> expected;
    };
    // The second case touches (151, 176) and ends at (249, 224), both inside the box 150..250 by
    // 175..225.
    const Case cases[] = {
        {Vec2(200, 200), Vec2(200, 200), {"a"}},
        {Vec2(151, 176), Vec2(249, 224), {"a"}},   // corners inside (edges count)
        {Vec2(200, 200), Vec2(400, 400), {}},      // moved off before ending
        {Vec2(100, 200), Vec2(200, 200), {}},      // began outside
    };
    for (const Case& c : cases) {
        fired.clear();
        touch("begin", c.begin.x, c.begin.y);
        EXPECT_TRUE(fired.empty());  // nothing fires on touch began
        // A move is sent even when it goes nowhere, so every case passes through the move handling
        // before the end.
        touch("move", c.end.x, c.end.y);
        touch("end", c.end.x, c.end.y);
        EXPECT_EQ(fired, c.expected) << c.begin.x << "," << c.begin.y;
    }
}

TEST_F(MenuTest, HiddenDisabledOrHiddenAncestorsAreNotHit)
{
    auto* parent = Node::create();
    scene->addChild(parent);
    auto* a = item("a", Vec2(200, 200));
    auto* menu = Menu::create(a, nullptr);
    menu->setPosition(Vec2::ZERO);
    parent->addChild(menu);
    struct Case {
        const char* what;
        std::function<void()> apply;
        std::function<void()> undo;
    };
    const Case cases[] = {
        {"item hidden", [&] { a->setVisible(false); }, [&] { a->setVisible(true); }},
        {"item disabled", [&] { a->setEnabled(false); }, [&] { a->setEnabled(true); }},
        {"menu hidden", [&] { menu->setVisible(false); }, [&] { menu->setVisible(true); }},
        {"menu disabled", [&] { menu->setEnabled(false); }, [&] { menu->setEnabled(true); }},
        {"ancestor hidden", [&] { parent->setVisible(false); }, [&] { parent->setVisible(true); }},
    };
    for (const Case& c : cases) {
        fired.clear();
        // Each case blocks the hit, checks nothing fires, then undoes it and checks the item fires
        // again; without the undo every later case would stay blocked.
        c.apply();
        touch("begin", 200, 200);
        touch("end", 200, 200);
        EXPECT_TRUE(fired.empty()) << c.what;
        c.undo();
        touch("begin", 200, 200);
        touch("end", 200, 200);
        EXPECT_EQ(fired.size(), 1u) << c.what << " undone";
    }
}

TEST_F(MenuTest, TopmostItemWinsAndHitTestsUseNodeSpace)
{
    // "under" spans x 150..250 and "over" spans 190..290, so both cover menu x 190..250 at y 200.
    auto* menu = Menu::create(item("under", Vec2(200, 200)), item("over", Vec2(240, 200)), nullptr);
    menu->setPosition(Vec2::ZERO);
    auto* holder = Node::create();
    holder->setPosition(Vec2(100, 50));
    holder->setScale(2.0f);
    holder->addChild(menu);
    scene->addChild(holder);
    // Scene point = (100, 50) + 2 x menu point.
    auto at = [&](float x, float y) {
        fired.clear();
        touch("begin", x, y);
        touch("end", x, y);
        return fired.empty() ? std::string("-") : fired[0];
    };
    // Scene (540, 450) maps back to menu point (220, 200), inside both items.
    EXPECT_EQ(at(100 + 2 * 220, 50 + 2 * 200), "over");   // overlap: the later item is on top
    // Menu point (160, 200) is inside "under" only.
    EXPECT_EQ(at(100 + 2 * 160, 50 + 2 * 200), "under");
    // Menu point (300, 240) is past both boxes: x beyond 290 and y beyond 225.
    EXPECT_EQ(at(100 + 2 * 300, 50 + 2 * 240), "-");
}

TEST_F(MenuTest, ImageItemsSizeFromTheirImageAndShowTheSelectedImage)
{
    fixture::solidPng(dir, "btn.png", 60, 30, {255, 0, 0, 255});
    fixture::solidPng(dir, "btn_on.png", 60, 30, {0, 255, 0, 255});
    auto* img = MenuItemImage::create("btn.png", "btn_on.png", [this](Ref*) { fired.push_back("img"); });
    ASSERT_NE(img, nullptr);
    EXPECT_TRUE(img->getContentSize().equals(Size(60, 30)));
    img->setPosition(Vec2(300, 300));
    auto* menu = Menu::create(img, nullptr);
    menu->setPosition(Vec2::ZERO);
    scene->addChild(menu);
    touch("begin", 300, 300);
    // A touch beginning on the item selects it, which swaps the normal image for the selected one.
    EXPECT_TRUE(img->isSelected());
    EXPECT_FALSE(img->getNormalImage()->isVisible());
    EXPECT_TRUE(img->getSelectedImage()->isVisible());
    touch("end", 300, 300);
    EXPECT_FALSE(img->isSelected());
    EXPECT_EQ(fired, std::vector<std::string>{"img"});
    // A missing image file gives an item without an image, not a crash.
    auto* broken = MenuItemImage::create("nothere.png", "");
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->getNormalImage(), nullptr);
}

TEST_F(MenuTest, CallbackMayRemoveTheMenu)
{
    Menu* menu = nullptr;
    // The lambda captures menu by reference because menu is assigned only after the item exists;
    // the callback detaches the menu while its own touch is being handled.
    auto* it = MenuItem::create([&](Ref*) { menu->removeFromParent(); fired.push_back("gone"); });
    it->setContentSize(Size(100, 100));
    it->setPosition(Vec2(500, 500));
    menu = Menu::create(it, nullptr);
    menu->setPosition(Vec2::ZERO);
    scene->addChild(menu);
    touch("begin", 500, 500);
    touch("end", 500, 500);
    EXPECT_EQ(fired, std::vector<std::string>{"gone"});
    // One frame runs with the menu already detached.
    step();
}

namespace {
// Records the menu events a script engine receives.
class RecordingScriptEngine : public ScriptEngineProtocol {
public:
    // Holds the native object of each menu-click event, in arrival order.
    std::vector<void*> clicked;
    void removeScriptObjectByObject(Ref*) override {}
    void removeScriptHandler(int) override {}
    int executeString(const char*) override { return 0; }
    int executeScriptFile(const char*) override { return 0; }
    int executeGlobalFunction(const char*) override { return 0; }
    int sendEvent(ScriptEvent* evt) override
    {
        // Only menu-click events are recorded; their data is read as BasicScriptData to reach the
        // item.
        if (evt->type == kMenuClickedEvent) clicked.push_back(static_cast<BasicScriptData*>(evt->data)->nativeObject);
        return 0;
    }
};
} // namespace

TEST_F(MenuTest, ActivationIsSentToTheScriptEngine)
{
    auto* engine = new RecordingScriptEngine();
    ScriptEngineManager::getInstance()->setScriptEngine(engine);
    auto* a = item("a", Vec2(200, 200));
    auto* menu = Menu::create(a, nullptr);
    menu->setPosition(Vec2::ZERO);
    scene->addChild(menu);
    touch("begin", 200, 200);
    touch("end", 200, 200);
    ASSERT_EQ(engine->clicked.size(), 1u);
    // The item itself is the object the engine is told about, and the item's own callback still
    // runs.
    EXPECT_EQ(engine->clicked[0], a);
    EXPECT_EQ(fired, std::vector<std::string>{"a"});
    // The engine is removed so later tests do not send events to it.
    ScriptEngineManager::getInstance()->removeScriptEngine();
}
