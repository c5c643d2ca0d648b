/*
 * Shows queued two-button alerts one at a time as a dimmed layer set as the director's
 * notification node. show hands an alert to the default recorder when no GL view is ready, and
 * otherwise queues it. presentNext builds the dialog, stores the button rectangles in scene
 * coordinates and adds a touch listener with top priority. A touch that ends in a button calls
 * answer, which dismisses the dialog, runs the callback and presents the next queued alert.
 * _dialog and _listener are retained while a dialog is up and released by dismiss, and a non-null
 * _dialog marks a dialog as on screen.
 */
#include "AlertOverlay.h"

#include <algorithm>

#include "2d/CCLabel.h"
#include "2d/CCLayerColor.h"

using namespace cocos2d;

namespace {

const char* kFont = "WenQuanYi Micro Hei";
// Above every listener of the scene graph and of the game's own fixed-priority listeners.
const int kListenerPriority = -(1 << 30);

bool hasDisplay()
{
    GLView* view = Director::getInstance()->getOpenGLView();
    return view && view->isOpenGLReady();
}

Label* makeLabel(const std::string& text, float size, float maxWidth)
{
    // Passing a height of 0 lets the label grow with the wrapped text, while the width limits each
    // line.
    Label* label = Label::createWithSystemFont(text, kFont, size, Size(maxWidth, 0), TextHAlignment::CENTER);
    return label;
}

} // namespace

AlertOverlayPresenter::~AlertOverlayPresenter()
{
    // Only our own references: the director (and its dispatcher) may be gone already.
    CC_SAFE_RELEASE(_listener);
    CC_SAFE_RELEASE(_dialog);
}

void AlertOverlayPresenter::show(const AlertContent& content, std::function<void(int)> onButton)
{
    // The check runs on each call: without a GL view the alert goes to the recorder and never
    // enters _queue.
    if (!hasDisplay()) {
        getDefaultAlertRecorder()->show(content, std::move(onButton));
        return;
    }
    _queue.push_back(Pending{content, std::move(onButton)});
    if (!_dialog) {
        presentNext();
    }
}

Rect AlertOverlayPresenter::buttonRect(int index) const
{
    // Any other index gives an empty Rect rather than reading outside the two-element array.
    return (index == 0 || index == 1) ? _buttons[index] : Rect();
}

void AlertOverlayPresenter::presentNext()
{
    // This is also called after every answer, so it returns quietly when the queue is empty or a
    // dialog is still up.
    if (_queue.empty() || _dialog) {
        return;
    }
    _current = std::move(_queue.front());
    _queue.pop_front();

    Director* director = Director::getInstance();
    Vec2 origin = director->getVisibleOrigin();
    Size visible = director->getVisibleSize();
    // The panel is at most 560 wide and keeps a margin of 20 on each side on narrow screens. The
    // two buttons share the panel minus three gaps of 20, so a width of 560 gives buttons 250
    // wide.
    const float panelWidth = std::min(560.0f, visible.width - 40);
    const float buttonWidth = (panelWidth - 60) / 2;
    const float buttonHeight = 56;

    // Dim the scene, then a panel with the texts and two buttons, all in scene coordinates.
    auto* root = LayerColor::create(Color4B(0, 0, 0, 140), visible.width, visible.height);
    root->setPosition(origin);

    auto* title = _current.content.hasTitle ? makeLabel(_current.content.title, 30, panelWidth - 40) : nullptr;
    auto* message = _current.content.hasMessage ? makeLabel(_current.content.message, 24, panelWidth - 40) : nullptr;
    float textHeight = (title ? title->getContentSize().height + 16 : 0) + (message ? message->getContentSize().height : 0);
    // The panel is at least 200 high: a 36-high title with no message gives 36 + 16 + 56 + 80 =
    // 188, which is raised to 200.
    float panelHeight = std::max(200.0f, textHeight + buttonHeight + 80);

    auto* panel = LayerColor::create(Color4B(236, 236, 240, 255), panelWidth, panelHeight);
    panel->setPosition(Vec2((visible.width - panelWidth) / 2, (visible.height - panelHeight) / 2));
    root->addChild(panel);

    float y = panelHeight - 24;
    if (title) {
        title->setTextColor(Color4B(20, 20, 20, 255));
        title->setAnchorPoint(Vec2(0.5f, 1));
        title->setPosition(Vec2(panelWidth / 2, y));
        panel->addChild(title);
        y -= title->getContentSize().height + 16;
    }
    if (message) {
        message->setTextColor(Color4B(50, 50, 50, 255));
        message->setAnchorPoint(Vec2(0.5f, 1));
        message->setPosition(Vec2(panelWidth / 2, y));
        panel->addChild(message);
    }

    const std::string texts[2] = {_current.content.okText, _current.content.cancelText};
    const Color4B colours[2] = {Color4B(60, 120, 220, 255), Color4B(150, 150, 160, 255)};
    for (int i = 0; i < 2; ++i) {
        auto* button = LayerColor::create(colours[i], buttonWidth, buttonHeight);
        Vec2 at(20 + i * (buttonWidth + 20), 20);
        button->setPosition(at);
        panel->addChild(button);
        auto* text = makeLabel(texts[i], 26, buttonWidth - 8);
        text->setTextColor(Color4B(255, 255, 255, 255));
        text->setPosition(Vec2(buttonWidth / 2, buttonHeight / 2));
        button->addChild(text);
        // Buttons are placed relative to the panel, so each hit rectangle adds the panel's
        // position and the visible origin to get scene coordinates.
        Vec2 world = origin + panel->getPosition() + at;
        _buttons[i] = Rect(world.x, world.y, buttonWidth, buttonHeight);
    }

    _dialog = root;
    _dialog->retain();
    // onEnter and onEnterTransitionDidFinish are called here explicitly, matching the onExit and
    // cleanup in dismiss.
    director->setNotificationNode(root);
    root->onEnter();
    root->onEnterTransitionDidFinish();

    // Claims every touch while the dialog is up; a touch that ends on a button answers.
    _listener = EventListenerTouchOneByOne::create();
    _listener->setSwallowTouches(true);
    // Accepting every touch and swallowing it keeps touches away from the scene; only where a
    // touch ends is tested against the buttons, wherever it began.
    _listener->onTouchBegan = [](Touch*, Event*) { return true; };
    _listener->onTouchEnded = [this](Touch* touch, Event*) {
        Vec2 at = touch->getLocation();
        for (int i = 0; i < 2; ++i) {
            if (_buttons[i].containsPoint(at)) {
                answer(i);
                return;
            }
        }
    };
    _listener->retain();
    director->getEventDispatcher()->addEventListenerWithFixedPriority(_listener, kListenerPriority);

    // A non-negative result answers that button without a touch. The answer is posted to the cocos
    // thread, and the captured dialog pointer lets it be skipped if this dialog was already
    // answered.
    int automatic = automaticAnswer();
    if (automatic >= 0) {
        Node* dialog = _dialog;
        director->getScheduler()->performFunctionInCocosThread([this, dialog, automatic]() {
            if (_dialog == dialog) {
                answer(automatic);
            }
        });
    }
}

void AlertOverlayPresenter::dismiss()
{
    Director* director = Director::getInstance();
    if (_listener) {
        // The listener is removed before its reference is dropped, so the dispatcher no longer
        // holds a callback that captures this.
        director->getEventDispatcher()->removeEventListener(_listener);
        _listener->release();
        _listener = nullptr;
    }
    if (_dialog) {
        _dialog->onExit();
        _dialog->cleanup();
        // The notification node is cleared only when it is still this dialog, so a node set by
        // someone else stays in place.
        if (director->getNotificationNode() == _dialog) {
            director->setNotificationNode(nullptr);
        }
        _dialog->release();
        _dialog = nullptr;
    }
}

void AlertOverlayPresenter::answer(int index)
{
    // The callback is moved out and _current reset before dismiss. If the callback shows a new
    // alert, that alert is presented at once because _dialog is null, and the presentNext that
    // follows then finds a dialog up and does nothing.
    std::function<void(int)> onButton = std::move(_current.onButton);
    _current = Pending();
    dismiss();
    if (onButton) {
        onButton(index); // posts the callback to the main thread's queue
    }
    presentNext();
}

void platform_install_alert_overlay()
{
    // Lives for the rest of the process (never destroyed after the director).
    static AlertOverlayPresenter* overlay = new AlertOverlayPresenter();
    // Repeated calls pass the same presenter, the one made on the first call.
    setAlertPresenter(overlay);
}
