#include "AlertView.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include <algorithm>
#include <climits>

#include "2d/CCLabel.h"
#include "2d/CCLayerColor.h"
#include "2d/CCNode.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerKeyboard.h"
#include "base/CCEventListenerTouch.h"
#include "base/CCScheduler.h"
#include "engine_changes/MessageBox2.h"
#include "platform/CCCommon.h"
#include "platform/CCGLView.h"

namespace platform {

namespace {
struct Entry {
    ShownAlert info;
    // Held while the dialog waits; the delegate goes once it has handed over the answer. A
    // one-button notice has none: its button only closes it.
    AlertViewDelegateWithOKAndCancel* delegate = nullptr;
};

std::mutex& mutex()
{
    static std::mutex m;
    return m;
}

std::vector<Entry>& entries()
{
    static std::vector<Entry> e;
    return e;
}

int s_nextId = 1;

// The button that TULSK_DIALOG_ANSWER names, or -1 when dialogs wait for the player.
int automaticAnswer()
{
    const char* value = std::getenv("TULSK_DIALOG_ANSWER");
    if (!value || !*value) return -1;
    if (std::strcmp(value, "ok") == 0) return 0;
    if (std::strcmp(value, "cancel") == 0) return 1;
    cocos2d::log("TULSK_DIALOG_ANSWER=%s is neither \"ok\" nor \"cancel\"; dialogs wait for the player", value);
    return -1;
}

bool displayIsDrawn()
{
    auto view = cocos2d::Director::getInstance()->getOpenGLView();
    return view && view->isOpenGLReady();
}


// ---------------------------------------------------------------- the dialog drawn over the scene

// A listener that can tell whether it is still registered (a soft restart removes all).
template <class Base>
class OverlayListener : public Base {
public:
    static OverlayListener* make()
    {
        auto* listener = new OverlayListener();
        listener->init();
        listener->autorelease();
        return listener;
    }
    bool stillRegistered() const { return this->isRegistered(); }
};
typedef OverlayListener<cocos2d::EventListenerTouchOneByOne> OverlayTouchListener;
typedef OverlayListener<cocos2d::EventListenerKeyboard> OverlayKeyListener;

// Drawn after the running scene as (or under) the director's notification node, so that it stays
// over every scene, also across scene switches and soft restarts. It shows the newest waiting
// dialog and, while one is up, takes every touch and key before anything else does.
class AlertOverlay : public cocos2d::Node {
public:
    static constexpr const char* kName = "AlertOverlay";
    // Listeners run before every other fixed-priority and scene-graph listener.
    static constexpr int kPriority = INT_MIN + 16;

    static AlertOverlay* create()
    {
        auto* overlay = new AlertOverlay();
        overlay->init();
        overlay->setName(kName);
        overlay->autorelease();
        return overlay;
    }

    ~AlertOverlay() override { dropListeners(); }

    void markDirty() { _dirty = true; }

    using cocos2d::Node::visit;
    void visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform, uint32_t parentFlags) override
    {
        if (_dirty) rebuild();
        ensureListeners();
        cocos2d::Node::visit(renderer, parentTransform, parentFlags);
    }

    // The dialog the overlay shows, or 0.
    int shownId() const { return _shownId; }
    // Where a button lies, in scene coordinates (for hit tests).
    cocos2d::Rect buttonRect(int index) const { return _buttons[index]; }

private:
    void rebuild();
    // The panel (with its texts) for the dialog; answers the panel's lower left corner.
    cocos2d::Vec2 addPanel(const ShownAlert& shown, float panelWidth);
    void addButtons(const ShownAlert& shown, const cocos2d::Vec2& panelOrigin, float panelWidth);
    void ensureListeners();
    void dropListeners();
    int buttonAt(const cocos2d::Vec2& point) const
    {
        for (int i = 0; i < _buttonCount; ++i) {
            if (_buttons[i].containsPoint(point)) return i;
        }
        return -1;
    }

    bool _dirty = true;
    int _shownId = 0;
    int _buttonCount = 0;
    cocos2d::Rect _buttons[2];
    int _pressedButton = -1;
    OverlayTouchListener* _touchListener = nullptr;
    OverlayKeyListener* _keyListener = nullptr;
    cocos2d::EventDispatcher* _listenersOn = nullptr;
};

const char* const kDialogFont = "WenQuanYi Micro Hei";

const float kDialogMargin = 24.0f;
const float kDialogButtonHeight = 64.0f;
const float kDialogTextGap = 16.0f;

// The newest dialog that waits for an answer and is drawn as an overlay (id 0 when none).
ShownAlert newestWaitingOverlay()
{
    std::lock_guard<std::mutex> lock(mutex());
    for (auto it = entries().rbegin(); it != entries().rend(); ++it) {
        if (it->info.answer < 0 && it->info.overlay) return it->info;
    }
    return ShownAlert();
}

// A centred, wrapped text of the dialog, or null when there is none.
cocos2d::Label* dialogText(bool has, const std::string& text, float size, const cocos2d::Color4B& colour,
                           unsigned int width)
{
    if (!has || text.empty()) return nullptr;
    auto* label = cocos2d::Label::createWithSystemFont(text, kDialogFont, size);
    label->setMaxLineWidth(width);
    label->setAlignment(cocos2d::TextHAlignment::CENTER);
    label->setTextColor(colour);
    return label;
}

void AlertOverlay::rebuild()
{
    _dirty = false;
    removeAllChildren();
    _shownId = 0;
    _buttonCount = 0;
    _buttons[0] = _buttons[1] = cocos2d::Rect::ZERO;
    _pressedButton = -1;

    const ShownAlert shown = newestWaitingOverlay();
    if (shown.id == 0) return;
    _shownId = shown.id;

    auto director = cocos2d::Director::getInstance();
    const cocos2d::Vec2 origin = director->getVisibleOrigin();
    const cocos2d::Size visible = director->getVisibleSize();
    // The scene under the dialog is dimmed.
    auto* dim = cocos2d::LayerColor::create(cocos2d::Color4B(0, 0, 0, 140), visible.width, visible.height);
    dim->setPosition(origin);
    addChild(dim);

    const float panelWidth = std::min(560.0f, std::max(240.0f, visible.width * 0.6f));
    addButtons(shown, addPanel(shown, panelWidth), panelWidth);
}

cocos2d::Vec2 AlertOverlay::addPanel(const ShownAlert& shown, float panelWidth)
{
    const unsigned int textWidth = static_cast<unsigned int>(panelWidth - 2 * kDialogMargin);
    cocos2d::Label* title =
        dialogText(shown.hasTitle, shown.title, 30, cocos2d::Color4B(255, 255, 255, 255), textWidth);
    cocos2d::Label* message =
        dialogText(shown.hasMessage, shown.message, 24, cocos2d::Color4B(225, 225, 230, 255), textWidth);
    float textHeight = 0;
    if (title) textHeight += title->getContentSize().height;
    if (message) textHeight += message->getContentSize().height;
    if (title && message) textHeight += kDialogTextGap;
    const float panelHeight = kDialogMargin + textHeight + kDialogMargin + kDialogButtonHeight;

    auto director = cocos2d::Director::getInstance();
    const cocos2d::Vec2 origin = director->getVisibleOrigin();
    const cocos2d::Size visible = director->getVisibleSize();
    const cocos2d::Vec2 panelOrigin(origin.x + (visible.width - panelWidth) * 0.5f,
                                    origin.y + (visible.height - panelHeight) * 0.5f);
    auto* panel = cocos2d::LayerColor::create(cocos2d::Color4B(44, 46, 58, 245), panelWidth, panelHeight);
    panel->setPosition(panelOrigin);
    addChild(panel);

    float y = panelOrigin.y + panelHeight - kDialogMargin;
    const float centreX = panelOrigin.x + panelWidth * 0.5f;
    for (cocos2d::Label* label : {title, message}) {
        if (!label) continue;
        label->setAnchorPoint(cocos2d::Vec2(0.5f, 1.0f));
        label->setPosition(cocos2d::Vec2(centreX, y));
        addChild(label);
        y -= label->getContentSize().height + kDialogTextGap;
    }
    return panelOrigin;
}

// Button 0 (the OK text) on the left, button 1 on the right, with a thin gap between; a one-button
// notice has button 0 across the whole panel.
void AlertOverlay::addButtons(const ShownAlert& shown, const cocos2d::Vec2& panelOrigin, float panelWidth)
{
    const cocos2d::Color4B buttonColours[2] = {cocos2d::Color4B(62, 112, 196, 255),
                                              cocos2d::Color4B(96, 98, 112, 255)};
    const std::string* texts[2] = {&shown.okText, &shown.cancelText};
    _buttonCount = shown.buttonCount == 1 ? 1 : 2;
    const float half = _buttonCount == 1 ? panelWidth : (panelWidth - 2) * 0.5f;
    for (int i = 0; i < _buttonCount; ++i) {
        const cocos2d::Vec2 at(panelOrigin.x + i * (half + 2), panelOrigin.y);
        auto* button = cocos2d::LayerColor::create(buttonColours[i], half, kDialogButtonHeight);
        button->setPosition(at);
        addChild(button);
        auto* label = cocos2d::Label::createWithSystemFont(*texts[i], kDialogFont, 26);
        label->setTextColor(cocos2d::Color4B(255, 255, 255, 255));
        label->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        label->setPosition(cocos2d::Vec2(at.x + half * 0.5f, at.y + kDialogButtonHeight * 0.5f));
        addChild(label);
        _buttons[i] = cocos2d::Rect(at.x, at.y, half, kDialogButtonHeight);
    }
}

void AlertOverlay::ensureListeners()
{
    auto* dispatcher = cocos2d::Director::getInstance()->getEventDispatcher();
    // A soft restart removes every listener: the overlay puts its own back.
    if (_listenersOn == dispatcher && _touchListener && _touchListener->stillRegistered() && _keyListener &&
        _keyListener->stillRegistered()) {
        return;
    }
    dropListeners();
    _listenersOn = dispatcher;

    _touchListener = OverlayTouchListener::make();
    _touchListener->setSwallowTouches(true);
    _touchListener->onTouchBegan = [this](cocos2d::Touch* touch, cocos2d::Event*) {
        if (_dirty) rebuild();
        if (_shownId == 0) return false;
        _pressedButton = buttonAt(touch->getLocation());
        return true;  // taken, whether on a button or not
    };
    _touchListener->onTouchEnded = [this](cocos2d::Touch* touch, cocos2d::Event*) {
        const int began = _pressedButton;
        _pressedButton = -1;
        // A button counts when the touch begins and ends on it.
        if (began >= 0 && buttonAt(touch->getLocation()) == began && _shownId != 0) {
            AlertViews::press(_shownId, began);
        }
    };
    _touchListener->onTouchCancelled = [this](cocos2d::Touch*, cocos2d::Event*) { _pressedButton = -1; };
    _touchListener->retain();
    dispatcher->addEventListenerWithFixedPriority(_touchListener, kPriority);

    _keyListener = OverlayKeyListener::make();
    auto swallowKey = [this](cocos2d::EventKeyboard::KeyCode, cocos2d::Event* event) {
        if (_shownId != 0) event->stopPropagation();
    };
    _keyListener->onKeyPressed = swallowKey;
    _keyListener->onKeyReleased = swallowKey;
    _keyListener->retain();
    dispatcher->addEventListenerWithFixedPriority(_keyListener, kPriority);
}

void AlertOverlay::dropListeners()
{
    // Only a dispatcher that is still the director's is asked to remove anything.
    auto* director = cocos2d::Director::getInstance();
    bool sameDispatcher = _listenersOn && _listenersOn == director->getEventDispatcher();
    if (_touchListener) {
        if (sameDispatcher && _touchListener->stillRegistered()) _listenersOn->removeEventListener(_touchListener);
        _touchListener->release();
        _touchListener = nullptr;
    }
    if (_keyListener) {
        if (sameDispatcher && _keyListener->stillRegistered()) _listenersOn->removeEventListener(_keyListener);
        _keyListener->release();
        _keyListener = nullptr;
    }
    _listenersOn = nullptr;
}

// The overlay of the current director, made on first need.
AlertOverlay* overlay(bool create)
{
    auto director = cocos2d::Director::getInstance();
    cocos2d::Node* top = director->getNotificationNode();
    if (auto* own = dynamic_cast<AlertOverlay*>(top)) return own;
    if (top) {
        if (auto* child = dynamic_cast<AlertOverlay*>(top->getChildByName(AlertOverlay::kName))) return child;
    }
    if (!create) return nullptr;
    auto* made = AlertOverlay::create();
    if (top) {
        // Someone else's notification node stays; the dialog goes over it.
        top->addChild(made, INT_MAX);
    } else {
        director->setNotificationNode(made);
    }
    return made;
}

void overlayChanged(bool create)
{
    if (auto* o = overlay(create)) o->markDirty();
}

// Records the dialog, draws it when there is a display, and answers it when told to.
void showDialog(ShownAlert info, AlertViewDelegateWithOKAndCancel* delegate)
{
    info.overlay = displayIsDrawn();
    {
        std::lock_guard<std::mutex> lock(mutex());
        info.id = s_nextId++;
        if (delegate) delegate->retain();
        entries().push_back(Entry{info, delegate});
    }
    if (info.overlay) overlayChanged(true);
    if (info.buttonCount == 1) {
        cocos2d::log("dialog %d: \"%s\" \"%s\" [0: %s]", info.id, info.title.c_str(), info.message.c_str(),
                     info.okText.c_str());
    } else {
        cocos2d::log("dialog %d: \"%s\" \"%s\" [0: %s] [1: %s]", info.id, info.title.c_str(),
                     info.message.c_str(), info.okText.c_str(), info.cancelText.c_str());
    }

    int answer = automaticAnswer();
    // A notice has only its one button to press.
    if (answer >= 0 && info.buttonCount == 1) answer = 0;
    if (answer >= 0) {
        int id = info.id;
        cocos2d::Director::getInstance()->getScheduler()->performFunctionInCocosThread(
            [id, answer] { AlertViews::press(id, answer); });
    }
}

void present(const AlertViewContent& content, AlertViewDelegateWithOKAndCancel* delegate)
{
    ShownAlert info;
    info.hasTitle = content.hasTitle;
    info.title = content.title;
    info.hasMessage = content.hasMessage;
    info.message = content.message;
    info.okText = content.buttons[0];
    info.cancelText = content.buttons[1];
    showDialog(info, delegate);
}

void presentNotice(bool hasMessage, const std::string& message, bool hasTitle, const std::string& title)
{
    ShownAlert info;
    info.hasTitle = hasTitle;
    info.title = title;
    info.hasMessage = hasMessage;
    info.message = message;
    info.buttonCount = 1;
    info.okText = "OK";
    showDialog(info, nullptr);
}
} // namespace

void AlertViews::install()
{
    setAlertViewPresenter(present);
    cocos2d::setMessageBoxPresenter(presentNotice);
}

std::vector<ShownAlert> AlertViews::shown()
{
    std::lock_guard<std::mutex> lock(mutex());
    std::vector<ShownAlert> out;
    for (auto& e : entries()) out.push_back(e.info);
    return out;
}

std::vector<ShownAlert> AlertViews::waiting()
{
    std::lock_guard<std::mutex> lock(mutex());
    std::vector<ShownAlert> out;
    for (auto& e : entries()) {
        if (e.info.answer < 0) out.push_back(e.info);
    }
    return out;
}

bool AlertViews::press(int id, int buttonIndex)
{
    if (buttonIndex < 0) return false;
    bool pressed = false;
    AlertViewDelegateWithOKAndCancel* delegate = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex());
        for (auto& e : entries()) {
            if (e.info.id == id && e.info.answer < 0) {
                if (buttonIndex >= e.info.buttonCount) break;
                e.info.answer = buttonIndex;
                delegate = e.delegate;
                e.delegate = nullptr;
                pressed = true;
                break;
            }
        }
    }
    if (!pressed) return false;
    overlayChanged(false);
    if (delegate) {
        delegate->clickedButtonAtIndex(buttonIndex);
        delegate->release();
    }
    return true;
}

bool AlertViews::pressNewest(int buttonIndex)
{
    int id = 0;
    {
        std::lock_guard<std::mutex> lock(mutex());
        for (auto it = entries().rbegin(); it != entries().rend(); ++it) {
            if (it->info.answer < 0) {
                id = it->info.id;
                break;
            }
        }
    }
    return id != 0 && press(id, buttonIndex);
}

cocos2d::Rect AlertViews::drawnButtonRect(int buttonIndex)
{
    auto* o = overlay(false);
    if (!o || o->shownId() == 0 || buttonIndex < 0 || buttonIndex > 1) return cocos2d::Rect::ZERO;
    return o->buttonRect(buttonIndex);
}

void AlertViews::clear()
{
    std::vector<Entry> old;
    {
        std::lock_guard<std::mutex> lock(mutex());
        old.swap(entries());
    }
    for (auto& e : old) {
        if (e.delegate) e.delegate->release();
    }
    overlayChanged(false);
}

} // namespace platform
