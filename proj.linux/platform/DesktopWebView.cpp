// The desktop's web view: the page opens in the desktop's browser through its opener (one
// argument, no shell), an HTML text by way of a file in the writable directory. Where frames are
// drawn, a panel over every scene marks the web view's place and takes the touches that land on
// it, as the view over the game would.
#include <sys/stat.h>

#include <climits>
#include <cstdio>

#include "InnerWebViewHelper.h"
#include "UrlOpener.h"
#include "2d/CCLayerColor.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerTouch.h"
#include "platform/CCFileUtils.h"
#include "platform/CCGLView.h"

namespace {

const char* const kHostName = "PlatformViews";

// A listener that can tell whether it is still registered (a soft restart removes all).
class PanelTouchListener : public cocos2d::EventListenerTouchOneByOne {
public:
    static PanelTouchListener* make()
    {
        auto* listener = new PanelTouchListener();
        listener->init();
        listener->autorelease();
        return listener;
    }
    bool stillRegistered() const { return isRegistered(); }
};

// The panel: the web view's rectangle, drawn over the scenes, taking the touches inside it.
class WebViewPanel : public cocos2d::LayerColor {
public:
    // Touches reach it after the dialogs' overlay and before everything else.
    static constexpr int kPriority = INT_MIN + 32;

    static WebViewPanel* create(const cocos2d::Rect& sceneRect)
    {
        auto* panel = new WebViewPanel();
        panel->initWithColor(cocos2d::Color4B(24, 26, 32, 230), sceneRect.size.width, sceneRect.size.height);
        panel->setPosition(sceneRect.origin);
        panel->_rect = sceneRect;
        panel->autorelease();
        return panel;
    }
    ~WebViewPanel() override { dropListener(); }

    using cocos2d::Node::visit;
    void visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform, uint32_t parentFlags) override
    {
        ensureListener();
        cocos2d::LayerColor::visit(renderer, parentTransform, parentFlags);
    }

    void dropListener()
    {
        auto* dispatcher = cocos2d::Director::getInstance()->getEventDispatcher();
        if (_listener) {
            if (_listenerOn == dispatcher && _listener->stillRegistered()) dispatcher->removeEventListener(_listener);
            _listener->release();
            _listener = nullptr;
        }
        _listenerOn = nullptr;
    }

private:
    void ensureListener()
    {
        auto* dispatcher = cocos2d::Director::getInstance()->getEventDispatcher();
        if (_listener && _listenerOn == dispatcher && _listener->stillRegistered()) return;
        dropListener();
        _listenerOn = dispatcher;
        _listener = PanelTouchListener::make();
        _listener->setSwallowTouches(true);
        _listener->onTouchBegan = [this](cocos2d::Touch* touch, cocos2d::Event*) {
            return _rect.containsPoint(touch->getLocation());
        };
        _listener->retain();
        dispatcher->addEventListenerWithFixedPriority(_listener, kPriority);
    }

    cocos2d::Rect _rect;
    PanelTouchListener* _listener = nullptr;
    cocos2d::EventDispatcher* _listenerOn = nullptr;
};

// The node drawn over every scene that holds the platform's views; a notification node that was
// there before (the dialogs' overlay) goes into it, on top.
cocos2d::Node* viewHost()
{
    auto* director = cocos2d::Director::getInstance();
    cocos2d::Node* top = director->getNotificationNode();
    if (top && top->getName() == kHostName) return top;
    cocos2d::Node* host = cocos2d::Node::create();
    host->setName(kHostName);
    if (top) {
        top->retain();
        director->setNotificationNode(host);
        host->addChild(top, INT_MAX);
        top->release();
    } else {
        director->setNotificationNode(host);
    }
    return host;
}

// The view's frame (points of the native view, y down) as a rectangle of the scene.
cocos2d::Rect sceneRectFor(const WebViewFrame& frame, float screenScale)
{
    auto* director = cocos2d::Director::getInstance();
    const cocos2d::Size pixels = director->getOpenGLView()->getFrameSize();
    const cocos2d::Vec2 origin = director->getVisibleOrigin();
    const cocos2d::Size visible = director->getVisibleSize();
    if (!(pixels.width > 0 && pixels.height > 0)) return cocos2d::Rect::ZERO;
    const float sx = visible.width / pixels.width * screenScale;
    const float sy = visible.height / pixels.height * screenScale;
    const float left = origin.x + frame.x * sx;
    const float top = origin.y + visible.height - frame.y * sy;
    return cocos2d::Rect(left, top - frame.height * sy, frame.width * sx, frame.height * sy);
}

// A file URL for a local path (bytes other than unreserved ones and "/" percent-encoded).
std::string fileUrl(const std::string& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_' || c == '.' || c == '~' || c == '/';
        if (plain) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

class DesktopWebView : public WebView {
public:
    DesktopWebView(const WebViewFrame& frame, float screenScale) : WebView(frame)
    {
        auto* view = cocos2d::Director::getInstance()->getOpenGLView();
        if (view && view->isOpenGLReady()) {
            _panel = WebViewPanel::create(sceneRectFor(frame, screenScale));
            _panel->retain();
            viewHost()->addChild(_panel, 0);
        }
    }
    ~DesktopWebView() override { removeFromSuperview(); }

    void loadHTML(const std::string& html) override
    {
        // The page is written where the browser can read it; each load replaces the last.
        const std::string dir = cocos2d::FileUtils::getInstance()->getWritablePath() + "webview";
        mkdir(dir.c_str(), 0700);
        const std::string path = dir + "/page.html";
        FILE* fp = fopen(path.c_str(), "wb");
        bool ok = fp && fwrite(html.data(), 1, html.size(), fp) == html.size();
        if (fp) ok = fclose(fp) == 0 && ok;
        if (!ok) {
            cocos2d::log("webview: cannot write the page to %s", path.c_str());
            return;
        }
        platform_url_opener()->open(fileUrl(path));
    }

    void loadURL(const std::string& url) override
    {
        // The browser stands in for the web view: it gets web pages, nothing of this machine.
        if (!url.empty()) platform_open_url_checked(url);
    }

    // The page is in the browser, out of the client's reach.
    void evaluateScript(const std::string&) override {}

    void removeFromSuperview() override
    {
        if (!_panel) return;
        _panel->dropListener();
        _panel->removeFromParent();
        _panel->release();
        _panel = nullptr;
    }

private:
    WebViewPanel* _panel = nullptr;
};

} // namespace

std::unique_ptr<WebView> make_desktop_web_view(const WebViewFrame& frame, float screenScale)
{
    return std::unique_ptr<WebView>(new DesktopWebView(frame, screenScale));
}
