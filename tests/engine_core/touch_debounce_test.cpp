// The touch-began debounce of the GL view: batches of begin reports within 300 ms of the last
// accepted one are dropped whole, with everything that follows for their ids.
#include "engine_fixture.h"

using namespace cocos2d;

namespace {
double g_nowMs = 0;
double fixedClock() { return g_nowMs; }

// Drives the debounce from g_nowMs and gives the previous clock and stored time back afterwards.
class TouchDebounceTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        savedClock = touchBeganClock;
        savedLast = lastTouchTime;
        touchBeganClock = fixedClock;
        lastTouchTime = 0;
        g_nowMs = 10000;
        runScene();
        auto* l = EventListenerTouchAllAtOnce::create();
        l->onTouchesBegan = [this](const std::vector<Touch*>& t, Event*) { log.push_back("b" + ids(t)); };
        l->onTouchesMoved = [this](const std::vector<Touch*>& t, Event*) { log.push_back("m" + ids(t)); };
        l->onTouchesEnded = [this](const std::vector<Touch*>& t, Event*) { log.push_back("e" + ids(t)); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(l, 1);
    }
    void TearDown() override
    {
        touchBeganClock = savedClock;
        lastTouchTime = savedLast;
        EngineTest::TearDown();
    }
    static std::string ids(const std::vector<Touch*>& touches)
    {
        std::string s;
        for (Touch* t : touches) s += std::to_string(t->getID());
        return s;
    }
    void report(char kind, intptr_t id)
    {
        float x = 10, y = 10;
        auto* v = view();
        if (kind == 'b') v->handleTouchesBegin(1, &id, &x, &y);
        else if (kind == 'm') v->handleTouchesMove(1, &id, &x, &y);
        else v->handleTouchesEnd(1, &id, &x, &y);
    }
    std::string joined() const
    {
        std::string s;
        for (const auto& e : log) s += (s.empty() ? "" : ",") + e;
        return s;
    }

    TouchBeganClock savedClock = nullptr;
    double savedLast = 0;
    std::vector<std::string> log;
};
} // namespace

TEST_F(TouchDebounceTest, SecondFingerOrTapWithinThreeHundredMillisecondsIsDroppedWhole)
{
    struct Step {
        double atMs;
        char kind;  // b(egan), m(oved), e(nded)
        intptr_t id;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        const char* expected;
    } cases[] = {
        {"a second finger 200 ms later is never seen",
         {{0, 'b', 1}, {200, 'b', 2}, {210, 'm', 2}, {220, 'm', 1}, {230, 'e', 2}, {240, 'e', 1}},
         "b0,m0,e0"},
        {"a second finger 301 ms later is a second touch",
         {{0, 'b', 1}, {301, 'b', 2}, {310, 'e', 2}, {320, 'e', 1}},
         "b0,b1,e1,e0"},
        {"exactly 300 ms later is still dropped", {{0, 'b', 1}, {10, 'e', 1}, {300, 'b', 2}, {310, 'e', 2}}, "b0,e0"},
        {"a second tap 250 ms later: began, moves and end are all ignored",
         {{0, 'b', 1}, {100, 'e', 1}, {250, 'b', 1}, {260, 'm', 1}, {270, 'e', 1}},
         "b0,e0"},
        {"a clock set back does not lock touches out", {{0, 'b', 1}, {10, 'e', 1}, {-5000, 'b', 1}, {-4990, 'e', 1}},
         "b0,e0,b0,e0"},
    };
    for (const auto& c : cases) {
        log.clear();
        const double start = g_nowMs + 10000;
        for (const auto& s : c.steps) {
            g_nowMs = start + s.atMs;
            report(s.kind, s.id);
        }
        EXPECT_EQ(c.expected, joined()) << c.name;
        g_nowMs = start + 20000;
    }
}

TEST_F(TouchDebounceTest, ADroppedBatchKeepsTheStoredTime)
{
    g_nowMs = 20000;
    report('b', 1);
    report('e', 1);
    g_nowMs = 20200;
    report('b', 1);  // dropped: the window still runs from 20000, not from here
    report('e', 1);
    EXPECT_EQ(20000, lastTouchTime);
    g_nowMs = 20301;
    report('b', 1);
    report('e', 1);
    EXPECT_EQ("b0,e0,b0,e0", joined());
    EXPECT_EQ(20301, lastTouchTime);
}

TEST(TouchBeganClockTest, TheDefaultClockIsMonotonicMilliseconds)
{
    double a = monotonicMilliseconds();
    double b = monotonicMilliseconds();
    EXPECT_GE(b, a);
    EXPECT_GT(a, 0);
}
