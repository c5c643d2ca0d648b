/*
 * Implements the single web view the scripts can show, and the clipboard and URL calls beside it.
 * The C functions at the end forward to the InnerWebViewHelper singleton, turning null texts into
 * empty strings. The helper converts an engine rectangle into a native frame and replaces any open
 * view with one from the test maker or the desktop factory. It then loads HTML or a URL into that
 * view. WebViewImp gives the viewport script run after a load, and RecordingWebView writes every
 * call into a shared WebViewRecord that a test keeps.
 */
#include "InnerWebViewHelper.h"

#include <cstdint>

#include "Clipboard.h"
#include "UrlOpener.h"
#include "base/ccUTF8.h"
#include "engine_changes/cccp.h"
#include "int_convert.h"

RecordingWebView::RecordingWebView(const WebViewFrame& frame, std::shared_ptr<WebViewRecord> record)
    : WebView(frame), _record(std::move(record))
{
    // The frame is copied into the record at construction, so a test can still check it after the
    // view is destroyed.
    _record->frame = frame;
}

WebViewImp* WebViewImp::sharedInstance()
{
    static WebViewImp instance;
    return &instance;
}

std::string WebViewImp::viewportScript(float width)
{
    // The width is printed with %f, so 320 gives "width=320.000000"; only the first element named
    // "viewport" is changed.
    return cocos2d::StringUtils::format(
        "document.getElementsByName(\"viewport\")[0].content = \"width=%f, initial-scale=1.0, minimum-scale=1.0, "
        "maximum-scale=1.0, user-scalable=no\"",
        width);
}

void WebViewImp::webViewDidFinishLoad(WebView* view)
{
    if (view) view->evaluateScript(viewportScript(static_cast<float>(view->frame().width)));
}

InnerWebViewHelper* InnerWebViewHelper::getInstance()
{
    // Never destroyed: a view still open at exit is not taken down after the engine is gone.
    static InnerWebViewHelper* helper = new InnerWebViewHelper();
    return helper;
}

WebViewFrame InnerWebViewHelper::frameFromCocos2d(int x, int y, int width, int height, float screenScale)
{
    // Halves cut toward zero, as integer division does; the sums are taken in 64 bits so that no
    // script's rectangle overflows them.
    const long long halfWidth = width / 2;
    const long long halfHeight = height / 2;
    int left = 0, top = 0, right = 0, bottom = 0;
    convertCocos2dPointToView(i32_from_i64(x - halfWidth), i32_from_i64(y + halfHeight), &left, &top);
    convertCocos2dPointToView(i32_from_i64(x + halfWidth), i32_from_i64(y - halfHeight), &right, &bottom);
    // Only a scale of exactly 2 halves the corners; any other scale keeps them as converted.
    if (screenScale == 2.0f) {
        left /= 2;
        top /= 2;
        right /= 2;
        bottom /= 2;
    }
    WebViewFrame frame;
    frame.x = left;
    frame.y = top;
    // Width and height are the differences of the converted corners, taken in 64 bits before
    // i32_from_i64.
    frame.width = i32_from_i64(static_cast<long long>(right) - left);
    frame.height = i32_from_i64(static_cast<long long>(bottom) - top);
    return frame;
}

WebView* InnerWebViewHelper::createWebView(int x, int y, int width, int height)
{
    // Closing first keeps at most one view: the old one leaves the screen before the new frame is
    // worked out.
    close();
    const WebViewFrame frame = frameFromCocos2d(x, y, width, height, _screenScale);
    // A maker that is set wins over the desktop factory; if it returns null, open and openURL load
    // nothing and current() is null.
    _view = _maker ? _maker(frame) : make_desktop_web_view(frame, _screenScale);
    return _view.get();
}

void InnerWebViewHelper::open(const std::string& html, int x, int y, int width, int height)
{
    if (WebView* view = createWebView(x, y, width, height)) view->loadHTML(html);
}

void InnerWebViewHelper::openURL(const std::string& url, int x, int y, int width, int height)
{
    if (WebView* view = createWebView(x, y, width, height)) view->loadURL(url);
}

void InnerWebViewHelper::close()
{
    // Without an open view this does nothing, so it may be called any number of times.
    if (!_view) return;
    _view->removeFromSuperview();
    _view.reset();
}

void InnerWebViewHelper::setData(const std::string& html)
{
    // setData and setURL only reload an open view; they never create one.
    if (_view) _view->loadHTML(html);
}

void InnerWebViewHelper::setURL(const std::string& url)
{
    if (_view) _view->loadURL(url);
}

namespace {
std::string text(const char* value)
{
    return value ? std::string(value) : std::string();
}
} // namespace

void InnerWebViewHelper_open(const char* html, int x, int y, int width, int height)
{
    InnerWebViewHelper::getInstance()->open(text(html), x, y, width, height);
}

void InnerWebViewHelper_openURL(const char* url, int x, int y, int width, int height)
{
    InnerWebViewHelper::getInstance()->openURL(text(url), x, y, width, height);
}

void InnerWebViewHelper_close()
{
    InnerWebViewHelper::getInstance()->close();
}

void InnerWebViewHelper_setData(const char* html)
{
    InnerWebViewHelper::getInstance()->setData(text(html));
}

void InnerWebViewHelper_setURL(const char* url)
{
    InnerWebViewHelper::getInstance()->setURL(text(url));
}

void system_copy(const char* value)
{
    // A null text puts the empty text on the clipboard.
    platform_clipboard()->setText(text(value));
}

void system_open_url(const char* url)
{
    // An empty address names nothing to open; anything but a web or mail address is refused.
    if (url && *url) platform_open_url_checked(url);
}
