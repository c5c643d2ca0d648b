#pragma once
// The one web view the scripts can show over the game, filled with an HTML text or a URL and
// placed by a rectangle in engine coordinates (its centre and size); the clipboard and URL
// opening beside it. Main thread.
//
// On Linux a web view opens its page in the desktop's browser (no shell involved) and, where
// frames are drawn, marks its place over the scene with a panel that takes the touches there.
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A rectangle of the native view: origin at the top left, y downwards, in points.
struct WebViewFrame {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class WebView {
public:
    explicit WebView(const WebViewFrame& frame) : _frame(frame) {}
    virtual ~WebView() {}
    virtual void loadHTML(const std::string& html) = 0;
    virtual void loadURL(const std::string& url) = 0;
    // Runs a script in the loaded page.
    virtual void evaluateScript(const std::string& script) = 0;
    // Takes the view off the screen.
    virtual void removeFromSuperview() = 0;
    const WebViewFrame& frame() const { return _frame; }

private:
    WebViewFrame _frame;
};

// What a recording web view saw, kept by the test after the view is gone.
struct WebViewRecord {
    WebViewFrame frame;
    std::vector<std::string> loads;    // "html:<text>" or "url:<address>"
    std::vector<std::string> scripts;  // evaluated scripts
    bool removed = false;
};

class RecordingWebView : public WebView {
public:
    RecordingWebView(const WebViewFrame& frame, std::shared_ptr<WebViewRecord> record);
    void loadHTML(const std::string& html) override { _record->loads.push_back("html:" + html); }
    void loadURL(const std::string& url) override { _record->loads.push_back("url:" + url); }
    void evaluateScript(const std::string& script) override { _record->scripts.push_back(script); }
    void removeFromSuperview() override { _record->removed = true; }

private:
    std::shared_ptr<WebViewRecord> _record;
};

// The delegate of every web view.
class WebViewImp {
public:
    static WebViewImp* sharedInstance();
    // Once a page has loaded: it is laid out at the view's width and cannot be zoomed.
    void webViewDidFinishLoad(WebView* view);
    static std::string viewportScript(float width);
};

class InnerWebViewHelper {
public:
    typedef std::function<std::unique_ptr<WebView>(const WebViewFrame&)> Maker;

    static InnerWebViewHelper* getInstance();

    void open(const std::string& html, int x, int y, int width, int height);
    void openURL(const std::string& url, int x, int y, int width, int height);
    void close();
    void setData(const std::string& html);
    void setURL(const std::string& url);
    WebView* current() const { return _view.get(); }

    // The frame of a web view for a rectangle of the scene: (x, y) its centre, width and height
    // its size, halves cut toward zero; the corners are converted to the native view and, on a
    // screen of scale 2, halved again (toward zero).
    static WebViewFrame frameFromCocos2d(int x, int y, int width, int height, float screenScale);

    // Tests: how views are made (empty: the desktop's) and the screen's scale (1 on Linux).
    void setMaker(Maker maker) { _maker = std::move(maker); }
    void setScreenScale(float scale) { _screenScale = scale; }
    float screenScale() const { return _screenScale; }

private:
    WebView* createWebView(int x, int y, int width, int height);

    std::unique_ptr<WebView> _view;
    Maker _maker;
    float _screenScale = 1.0f;
};

// The desktop's web view (DesktopWebView.cpp).
std::unique_ptr<WebView> make_desktop_web_view(const WebViewFrame& frame, float screenScale);

// The free functions the scripts' module calls (texts are UTF-8; null counts as "").
void InnerWebViewHelper_open(const char* html, int x, int y, int width, int height);
void InnerWebViewHelper_openURL(const char* url, int x, int y, int width, int height);
void InnerWebViewHelper_close();
void InnerWebViewHelper_setData(const char* html);
void InnerWebViewHelper_setURL(const char* url);
// Puts the text on the system clipboard.
void system_copy(const char* text);
// Asks the system to open the URL (the desktop's opener; recorded in display mode none).
void system_open_url(const char* url);
