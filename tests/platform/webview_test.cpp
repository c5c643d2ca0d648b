// The web view over the game (one at a time, its frame from a scene rectangle at screen scale 1
// and 2, the viewport script), the clipboard and URL opening, and the Lua functions' arguments.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Clipboard.h"
#include "base/CCConsole.h"
#include "InnerWebViewHelper.h"
#include "startup/LuaModules.h"
#include "UrlOpener.h"
#include "director_fixture.h"
#include "temp_folder.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"
#include "read_file.h"
#include "log_capture.h"
}

namespace {

// Fixture shared by every web view test: a 960 x 640 headless director, a maker that records each
// view the helper creates, and recording opener and clipboard installed before each test and
// removed after it.
class WebViewTest : public HeadlessDirectorTest {
protected:
    void SetUp() override
    {
        // A 960 x 640 design shown whole: a scene point (x, y) is the view point (x, 640 - y).
        makeDirector(cocos2d::Size(960, 640));
        view()->setDesignResolutionSize(960, 640, cocos2d::ResolutionPolicy::EXACT_FIT);
        // Each created view gets a fresh record kept in records and shared with the view, so a
        // test can still read a record (for example its removed flag) after the helper has
        // discarded that view.
        helper()->setMaker([this](const WebViewFrame& frame) {
            records.push_back(std::make_shared<WebViewRecord>());
            return std::unique_ptr<WebView>(new RecordingWebView(frame, records.back()));
        });
        // Raw pointers are kept only to read what was recorded; ownership passes to the platform
        // through the unique_ptr.
        opener = new RecordingUrlOpener();
        platform_set_url_opener(std::unique_ptr<UrlOpener>(opener));
        clipboard = new RecordingClipboard();
        platform_set_clipboard(std::unique_ptr<Clipboard>(clipboard));
    }
    // The helper is a process-wide singleton, so its view, maker and screen scale are reset here;
    // otherwise one test's state would carry into the next.
    void TearDown() override
    {
        helper()->close();
        helper()->setMaker(nullptr);
        helper()->setScreenScale(1.0f);
        platform_set_url_opener(nullptr);
        platform_set_clipboard(nullptr);
        HeadlessDirectorTest::TearDown();
    }

    // Every test reaches the helper through this call, so all of them share one instance.
    static InnerWebViewHelper* helper() { return InnerWebViewHelper::getInstance(); }

    std::vector<std::shared_ptr<WebViewRecord>> records;
    RecordingUrlOpener* opener = nullptr;
    RecordingClipboard* clipboard = nullptr;
};

// Renders a frame as "x,y widthxheight". Tests compare frames by this text, and traces print it.
std::string describe(const WebViewFrame& f)
{
    return std::to_string(f.x) + "," + std::to_string(f.y) + " " + std::to_string(f.width) + "x" +
           std::to_string(f.height);
}

TEST_F(WebViewTest, FrameFromASceneRectangle)
{
    struct Case {
        int x, y, width, height;
        float scale;
        int frameWidth, frameHeight;  // the display's pixels
        const char* expected;
    } cases[] = {
        // Half of 101 is 50: the frame is 100 wide.
        {480, 320, 101, 51, 1.0f, 960, 640, "430,295 100x50"},
        {480, 320, 100, 50, 1.0f, 960, 640, "430,295 100x50"},
        // A screen of scale 2 has twice the pixels; the converted corners are halved again.
        {480, 320, 101, 51, 2.0f, 1920, 1280, "430,295 100x50"},
        // Halving cuts toward zero: 105 / 2 is 52 and -5 / 2 is -2.
        {110, 600, 10, 20, 2.0f, 960, 640, "52,15 5x10"},
        {-3, 700, 5, 2, 2.0f, 960, 640, "-2,-30 2x1"},
        // An empty rectangle is an empty frame at its centre.
        {0, 0, 0, 0, 1.0f, 960, 640, "0,640 0x0"},
        // Negative sizes give negative frames, as the arithmetic says.
        {100, 100, -20, -10, 1.0f, 960, 640, "110,545 -20x-10"},
    };
    // Trace of the first case: half of 101 is 50 and half of 51 is 25, so the left edge is 480 -
    // 50 = 430; the view y is 640 - 320 = 320, and the top edge is 320 - 25 = 295; the size is 2 x
    // 50 by 2 x 25, giving 100x50.
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(WebViewFrame{c.x, c.y, c.width, c.height}));
        // Each case rebuilds the director with its own pixel size, and the design stays 960 x 640
        // EXACT_FIT, so only the design-to-view mapping and the scale change between cases.
        makeDirector(cocos2d::Size(c.frameWidth, c.frameHeight));
        view()->setDesignResolutionSize(960, 640, cocos2d::ResolutionPolicy::EXACT_FIT);
        EXPECT_EQ(describe(InnerWebViewHelper::frameFromCocos2d(c.x, c.y, c.width, c.height, c.scale)), c.expected);
    }
}

TEST_F(WebViewTest, ExtremeRectanglesFromScriptsStayWithinIntegers)
{
    // Corners beyond the integers are held at their ends instead of overflowing.
    const int big = 2147483647;
    const int small = -2147483647 - 1;
    struct Case {
        int x, y, width, height;
    } cases[] = {{big, small, big, big}, {small, big, big, big}, {big, big, small, small}, {0, 0, big, big}};
    for (const Case& c : cases) {
        for (float scale : {1.0f, 2.0f}) {
            WebViewFrame f = InnerWebViewHelper::frameFromCocos2d(c.x, c.y, c.width, c.height, scale);
            // The sum is taken in 64 bits, so a right edge that wrapped around inside the helper
            // would show up as out of range.
            EXPECT_GE(static_cast<long long>(f.x) + f.width, -2147483648LL);
            EXPECT_LE(static_cast<long long>(f.x) + f.width, 2147483647LL);
        }
    }
    // Even extreme corners produce a view rather than a refusal.
    helper()->open("", big, small, big, big);
    EXPECT_EQ(records.size(), 1u);
}

TEST_F(WebViewTest, FrameOfTheGamesDesignResolution)
{
    // The client's own set-up: 1280 x 768 design, its centre 960 x 640 visible, on a 960 x 640 screen.
    makeDirector(cocos2d::Size(960, 640));
    // The visible rectangle begins at (160, 64), so scene coordinates are offset from view
    // coordinates by that origin.
    view()->setDesignResolutionSize(cocos2d::Size(1280, 768), cocos2d::Rect(160, 64, 960, 640));
    const cocos2d::Vec2 origin = director()->getVisibleOrigin();
    const cocos2d::Size visible = director()->getVisibleSize();
    ASSERT_EQ(visible.width, 960);
    // The visible area's centre is the view's centre.
    const int cx = static_cast<int>(origin.x + visible.width / 2);
    const int cy = static_cast<int>(origin.y + visible.height / 2);
    EXPECT_EQ(describe(InnerWebViewHelper::frameFromCocos2d(cx, cy, 400, 300, 1.0f)), "280,170 400x300");
}

TEST_F(WebViewTest, OpeningAgainShowsOnlyTheNewView)
{
    helper()->open("<p>one</p>", 480, 320, 100, 50);
    // Opening a second view removes the first, so only one view is ever shown at a time.
    helper()->openURL("http://example.invalid/two", 480, 320, 200, 100);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[0]->removed);
    EXPECT_FALSE(records[1]->removed);
    // Loads are recorded with an "html:" or "url:" prefix, which shows which entry point the
    // helper called.
    EXPECT_EQ(records[0]->loads, std::vector<std::string>{"html:<p>one</p>"});
    EXPECT_EQ(records[1]->loads, std::vector<std::string>{"url:http://example.invalid/two"});
    ASSERT_NE(helper()->current(), nullptr);
    // The current frame belongs to the second open: (480 - 100, 320 - 50) with size 200x100.
    EXPECT_EQ(describe(helper()->current()->frame()), "380,270 200x100");

    helper()->setData("<p>three</p>");
    helper()->setURL("http://example.invalid/four");
    // The one load from openURL plus setData and setURL makes three loads, all on the current
    // view.
    EXPECT_EQ(records[1]->loads.size(), 3u);
    helper()->close();
    EXPECT_TRUE(records[1]->removed);
    EXPECT_EQ(helper()->current(), nullptr);
    // A second close with no view open must be harmless.
    helper()->close();
}

TEST_F(WebViewTest, LoadingWithoutAViewDoesNothing)
{
    helper()->setURL("http://example.invalid/");
    helper()->setData("<p></p>");
    // Passes null through the C entry point, which must do nothing when no view is open.
    InnerWebViewHelper_setURL(nullptr);
    InnerWebViewHelper_close();
    EXPECT_TRUE(records.empty());
    // With a maker installed, nothing falls through to the URL opener.
    EXPECT_TRUE(opener->opened.empty());
}

TEST_F(WebViewTest, FinishedPageGetsTheViewportOfTheViewsWidth)
{
    helper()->open("", 480, 320, 300, 200);
    // When a page finishes loading, the helper runs one script that sets the page's viewport width
    // to the view's width.
    WebViewImp::sharedInstance()->webViewDidFinishLoad(helper()->current());
    ASSERT_EQ(records[0]->scripts.size(), 1u);
    EXPECT_EQ(records[0]->scripts[0],
              "document.getElementsByName(\"viewport\")[0].content = \"width=300.000000, initial-scale=1.0, "
              "minimum-scale=1.0, maximum-scale=1.0, user-scalable=no\"");
}

TEST_F(WebViewTest, DesktopViewOpensThePageWithTheOpener)
{
    TempFolder writable;
    cocos2d::FileUtils::setWritableRoot(writable.path() + "my data");
    // Without a maker the helper hands pages to the URL opener, and no panel is added to the
    // scene.
    helper()->setMaker(nullptr);  // the desktop's view; no GL here, so no panel
    helper()->openURL("https://example.invalid/news?id=1", 480, 320, 100, 100);
    // An empty URL reaches no opener: only the openURL call and setData appear among the two
    // opened entries below.
    helper()->setURL("");
    helper()->setData("<h1>\xe5\x85\xac\xe5\x91\x8a</h1>");
    ASSERT_EQ(opener->opened.size(), 2u);
    EXPECT_EQ(opener->opened[0], "https://example.invalid/news?id=1");
    const std::string page = writable.path() + "my data/webview/page.html";
    // The space in "my data" is percent-encoded in the file URL, while the path on disk keeps the
    // literal space.
    EXPECT_EQ(opener->opened[1], "file://" + writable.path() + "my%20data/webview/page.html");
    EXPECT_EQ(readFile(page), "<h1>\xe5\x85\xac\xe5\x91\x8a</h1>");
    EXPECT_EQ(director()->getNotificationNode(), nullptr);
    helper()->close();
    // The writable root is global, so it is reset for later tests.
    cocos2d::FileUtils::setWritableRoot("");
}

// Only http, https (in either letter case) and mailto pass; local paths, other schemes,
// option-like strings and bare host names are refused.
TEST_F(WebViewTest, OnlyWebAndMailAddressesReachTheDesktopOpener)
{
    LogCapture log;
    const std::pair<const char*, bool> cases[] = {
        {"http://example.invalid/", true},
        {"HTTPS://example.invalid/a?b=c", true},
        {"mailto:help@example.invalid", true},
        {"file:///etc/passwd", false},
        {"FILE:///etc/passwd", false},
        {"/etc/passwd", false},
        {"/usr/share/applications/x.desktop", false},
        {"smb://host/share", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"-x http://example.invalid/", false},
        {"example.invalid", false},
    };
    helper()->setMaker(nullptr);  // the desktop's view, which hands its URL to the opener
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(c.second, url_may_open(c.first));
        // Clearing per case makes the counts below belong to this case only.
        opener->opened.clear();
        log.clear();
        // Three entry points are each checked: system_open_url, the helper's openURL and its
        // setURL.
        system_open_url(c.first);
        helper()->openURL(c.first, 480, 320, 100, 100);
        helper()->setURL(c.first);
        // An accepted URL reaches the opener once per entry point, three times in all.
        const std::vector<std::string> expected = c.second ? std::vector<std::string>(3, c.first)
                                                           : std::vector<std::string>();
        EXPECT_EQ(expected, opener->opened);
        size_t refusals = 0;
        for (const std::string& line : log.lines()) refusals += line.find("url opening: refused") != std::string::npos;
        // Each refused entry point logs one "url opening: refused" line, so a refused URL gives
        // three lines.
        EXPECT_EQ(c.second ? 0u : 3u, refusals);
    }
    helper()->close();
}

// The Lua functions on a plain Lua state.
class WebViewLuaTest : public WebViewTest {
protected:
    // Every test gets a fresh Lua state with the standard libraries and the webview functions
    // registered on it.
    void SetUp() override
    {
        WebViewTest::SetUp();
        L = luaL_newstate();
        luaL_openlibs(L);
        webview_register_script(L);
    }
    void TearDown() override
    {
        // The Lua state is closed before the base tear-down closes the view and removes the
        // platform hooks.
        lua_close(L);
        WebViewTest::TearDown();
    }
    // Runs one chunk and returns its error message, or an empty string on success; an error value
    // that is not a string becomes "?". The stack is emptied either way.
    std::string run(const std::string& code)
    {
        std::string error;
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
            error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        }
        lua_settop(L, 0);
        return error;
    }
    lua_State* L = nullptr;
};

TEST_F(WebViewLuaTest, ArgumentRules)
{
    struct Case {
        const char* code;
        const char* load;
        const char* frame;
    } cases[] = {
        {"webview.open()", "html:", "0,640 0x0"},
        {"webview.open('<b>x</b>', 480, 320, 101, 51)", "html:<b>x</b>", "430,295 100x50"},
        {"webview.openURL('http://a.invalid/', '480', 320.9, 100, 50)", "url:http://a.invalid/", "430,295 100x50"},
        {"webview.openURL()", "url:", "0,640 0x0"},
        {"webview.open(12, nil, nil, 4, 2)", "html:12", "-2,639 4x2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const size_t before = records.size();
        ASSERT_EQ(run(c.code), "");
        ASSERT_EQ(records.size(), before + 1);
        EXPECT_EQ(records.back()->loads, std::vector<std::string>{c.load});
        EXPECT_EQ(describe(records.back()->frame), c.frame);
    }
    // setData() and setURL() with no argument load empty content into the current view, which is
    // the view from the last case.
    ASSERT_EQ(run("webview.setData(); webview.setURL('http://b.invalid/'); webview.setURL()"), "");
    EXPECT_EQ(records.back()->loads,
              (std::vector<std::string>{"html:12", "html:", "url:http://b.invalid/", "url:"}));
    // Closing twice is harmless, and setURL after close loads nothing: the count below stays 4.
    ASSERT_EQ(run("webview.close(); webview.close(); webview.setURL('x')"), "");
    EXPECT_TRUE(records.back()->removed);
    EXPECT_EQ(records.back()->loads.size(), 4u);

    // Values of another kind are errors of the call.
    EXPECT_NE(run("webview.open({})"), "");
    EXPECT_NE(run("webview.openURL('u', 'left')"), "");
    EXPECT_NE(run("system_copy({})"), "");
    // No function returns a value.
    ASSERT_EQ(luaL_dostring(L, "return select('#', webview.open()) + select('#', webview.close()) + select('#', system_copy('a'))"), 0);
    EXPECT_EQ(lua_tointeger(L, -1), 0);

    // Numbers beyond int are held at its ends: the frame is the one the largest ints give.
    lua_settop(L, 0);
    // 1e30 and 3e9 are held at 2147483647 and -3e9 at -2147483648, so this call must give the same
    // frame as the explicit limits in the next call.
    ASSERT_EQ(run("webview.open('', 1e30, -3e9, 3e9, 2)"), "");
    const std::string held = describe(records.back()->frame);
    ASSERT_EQ(run("webview.open('', 2147483647, -2147483648, 2147483647, 2)"), "");
    EXPECT_EQ(describe(records.back()->frame), held);
    lua_settop(L, 0);
}

TEST_F(WebViewLuaTest, ClipboardAndUrlOpening)
{
    // system_copy with no argument copies an empty string, and a number is copied as its text.
    ASSERT_EQ(run("system_copy('\xe9\x82\x80\xe8\xaf\xb7\xe7\xa0\x81 A1B2'); system_copy(); system_copy(42)"), "");
    EXPECT_EQ(clipboard->copied, (std::vector<std::string>{"\xe9\x82\x80\xe8\xaf\xb7\xe7\xa0\x81 A1B2", "", "42"}));
    // The URL with a space passes to the opener unchanged, and system_open_url() with no argument
    // opens nothing.
    ASSERT_EQ(run("system_open_url('https://example.invalid/a b'); system_open_url()"), "");
    EXPECT_EQ(opener->opened, std::vector<std::string>{"https://example.invalid/a b"});
}

} // namespace
