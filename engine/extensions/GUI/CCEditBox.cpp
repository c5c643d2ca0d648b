/*
 * Implements the edit box node. It stores the settings it is given and hands each one to its
 * EditBoxImplLinux, which displays and edits the text, while the node itself handles touches and
 * keyboard notices. A swallowing one-by-one touch listener highlights the box while a touch is on
 * it and, when a touch ends inside, asks the implementation to open the keyboard. Up to three
 * backgrounds sit behind the content, one visible at a time according to the enabled and
 * highlighted state. When the keyboard would cover the box being edited, the running scene is
 * raised by the overlap and lowered by the same amount when the keyboard hides.
 */
#include "extensions/GUI/CCEditBox.h"

#include "2d/CCScene.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerTouch.h"
#include "base/CCScriptSupport.h"
#include "base/CCTouch.h"
#include "extensions/GUI/CCEditBoxImplLinux.h"
#include "extensions/GUI/CCScale9Sprite.h"

namespace cocos2d {
namespace extension {

// Font sizes of -1 mean no size has been set yet, which setFontName and setPlaceholderFontName
// check; a _maxLength of -1 means no limit.
EditBox::EditBox()
: _editBoxImpl(nullptr), _delegate(nullptr), _backgrounds{nullptr, nullptr, nullptr}, _fontSize(-1),
  _placeholderFontSize(-1), _maxLength(-1), _scriptEditBoxHandler(0), _enabled(true), _highlighted(false),
  _adjustHeight(0), _touchListener(nullptr)
{
}

// Deletes the implementation it allocated and releases the backgrounds it retained. It removes the
// touch listener from the dispatcher before dropping its own reference, so the listener's lambdas,
// which capture this, are no longer called.
EditBox::~EditBox()
{
    delete _editBoxImpl;
    for (auto* b : _backgrounds) CC_SAFE_RELEASE(b);
    if (_touchListener) {
        if (_eventDispatcher) _eventDispatcher->removeEventListener(_touchListener);
        _touchListener->release();
    }
}

// The pressed and disabled backgrounds are retained and added behind the content only when given.
// A failed init, such as a null normal background, deletes the box and returns null.
EditBox* EditBox::create(const Size& size, Scale9Sprite* normal, Scale9Sprite* pressed, Scale9Sprite* disabled)
{
    auto* box = new EditBox();
    if (box->initWithSizeAndBackgroundSprite(size, normal)) {
        box->_backgrounds[1] = pressed;
        box->_backgrounds[2] = disabled;
        for (int i = 1; i < 3; ++i) {
            if (!box->_backgrounds[i]) continue;
            box->_backgrounds[i]->retain();
            box->addChild(box->_backgrounds[i], -1);
        }
        // Sets the size again so the pressed and disabled backgrounds, added after init, are
        // stretched too and the right background is shown.
        box->setContentSize(size);
        box->autorelease();
        return box;
    }
    delete box;
    return nullptr;
}

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normalBackground)
{
    if (!normalBackground || !Node::init()) return false;
    _backgrounds[0] = normalBackground;
    normalBackground->retain();
    addChild(normalBackground, -1);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // If the implementation fails to initialise, init returns false; create then deletes the box,
    // and the destructor deletes the implementation.
    _editBoxImpl = new EditBoxImplLinux(this);
    if (!_editBoxImpl->initWithSize(size)) return false;
    _editBoxImpl->setDelegate(_delegate);

    _touchListener = EventListenerTouchOneByOne::create();
    _touchListener->retain();
    // Swallowing keeps a touch that starts on the box from reaching nodes beneath it.
    _touchListener->setSwallowTouches(true);
    _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    _touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    _touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    _touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);

    setContentSize(size);
    return true;
}

void EditBox::setDelegate(EditBoxDelegate* delegate)
{
    _delegate = delegate;
    if (_editBoxImpl) _editBoxImpl->setDelegate(delegate);
}

void EditBox::setText(const char* text)
{
    // A null text is stored as empty; the stored copy keeps the pointer handed to the
    // implementation valid.
    _text = text ? text : "";
    if (_editBoxImpl) _editBoxImpl->setText(_text.c_str());
}

// Reads from the implementation rather than _text, so it reflects what was typed.
const char* EditBox::getText() { return _editBoxImpl ? _editBoxImpl->getText() : ""; }

void EditBox::setFont(const char* fontName, int fontSize)
{
    _fontName = fontName ? fontName : "";
    _fontSize = fontSize;
    if (_editBoxImpl) _editBoxImpl->setFont(_fontName.c_str(), fontSize);
}

void EditBox::setFontName(const char* fontName)
{
    _fontName = fontName ? fontName : "";
    // A name alone is applied only once a size is known, and setFontSize applies only once a name
    // is set. For example, setFontName("Arial") with no size only stores the name; a later
    // setFontSize(20) applies both.
    if (_editBoxImpl && _fontSize != -1) _editBoxImpl->setFont(_fontName.c_str(), _fontSize);
}

void EditBox::setFontSize(int fontSize)
{
    _fontSize = fontSize;
    if (_editBoxImpl && !_fontName.empty()) _editBoxImpl->setFont(_fontName.c_str(), fontSize);
}

void EditBox::setFontColor(const Color3B& color)
{
    if (_editBoxImpl) _editBoxImpl->setFontColor(color);
}

void EditBox::setPlaceholderFont(const char* fontName, int fontSize)
{
    _placeholderFontName = fontName ? fontName : "";
    _placeholderFontSize = fontSize;
    if (_editBoxImpl) _editBoxImpl->setPlaceholderFont(_placeholderFontName.c_str(), fontSize);
}

void EditBox::setPlaceholderFontName(const char* fontName)
{
    _placeholderFontName = fontName ? fontName : "";
    if (_editBoxImpl && _placeholderFontSize != -1)
        _editBoxImpl->setPlaceholderFont(_placeholderFontName.c_str(), _placeholderFontSize);
}

void EditBox::setPlaceholderFontSize(int fontSize)
{
    _placeholderFontSize = fontSize;
    if (_editBoxImpl && !_placeholderFontName.empty())
        _editBoxImpl->setPlaceholderFont(_placeholderFontName.c_str(), fontSize);
}

void EditBox::setPlaceholderFontColor(const Color3B& color)
{
    if (_editBoxImpl) _editBoxImpl->setPlaceholderFontColor(color);
}

void EditBox::setPlaceHolder(const char* text)
{
    _placeHolder = text ? text : "";
    if (_editBoxImpl) _editBoxImpl->setPlaceHolder(_placeHolder.c_str());
}

void EditBox::setInputMode(InputMode inputMode)
{
    if (_editBoxImpl) _editBoxImpl->setInputMode(inputMode);
}

void EditBox::setMaxLength(int maxLength)
{
    _maxLength = maxLength;
    if (_editBoxImpl) {
        _editBoxImpl->setMaxLength(maxLength);
        // Redraws the shown inactive text under the new limit.
        _editBoxImpl->refreshInactiveText();
    }
}

// Falls back to the stored value when there is no implementation.
int EditBox::getMaxLength() { return _editBoxImpl ? _editBoxImpl->getMaxLength() : _maxLength; }

void EditBox::setInputFlag(InputFlag inputFlag)
{
    if (_editBoxImpl) _editBoxImpl->setInputFlag(inputFlag);
}

void EditBox::setReturnType(KeyboardReturnType returnType)
{
    if (_editBoxImpl) _editBoxImpl->setReturnType(returnType);
}

void EditBox::setEnabled(bool enabled)
{
    _enabled = enabled;
    // Dropping the highlight keeps a touch that began while enabled from showing the pressed
    // background once the box is enabled again.
    if (!enabled) _highlighted = false;
    updateBackground();
}

bool EditBox::isEditing() const { return _editBoxImpl && _editBoxImpl->isEditing(); }

void EditBox::touchDownAction(Ref*, int)
{
    if (_editBoxImpl) _editBoxImpl->openKeyboard();
}

// Every background is anchored at the origin and stretched to the full size; the implementation
// gets the same size before the shown background is chosen again.
void EditBox::setContentSize(const Size& size)
{
    Node::setContentSize(size);
    for (auto* b : _backgrounds) {
        if (!b) continue;
        b->setAnchorPoint(Vec2::ZERO);
        b->setPosition(Vec2::ZERO);
        b->setContentSize(size);
    }
    if (_editBoxImpl) _editBoxImpl->setContentSize(size);
    updateBackground();
}

void EditBox::setVisible(bool visible)
{
    Node::setVisible(visible);
    // Hiding the box closes its keyboard, so editing never carries on in an invisible box.
    if (!visible && _editBoxImpl) _editBoxImpl->closeKeyboard();
}

void EditBox::onEnter()
{
    Node::onEnter();
    updateBackground();
}

void EditBox::onExit()
{
    // The field, a child, ends its editing as it leaves.
    _highlighted = false;
    Node::onExit();
}

void EditBox::updateBackground()
{
    // Disabled wins over highlighted, which wins over normal; a state without its own background
    // falls back to the normal one. For example, a disabled box with no disabled background shows
    // the normal background.
    int shown = 0;
    if (!_enabled && _backgrounds[2]) shown = 2;
    else if (_highlighted && _backgrounds[1]) shown = 1;
    for (int i = 0; i < 3; ++i)
        if (_backgrounds[i]) _backgrounds[i]->setVisible(i == shown);
}

void EditBox::setHighlighted(bool highlighted)
{
    _highlighted = highlighted;
    updateBackground();
}

bool EditBox::isTouchInside(Touch* touch) const
{
    // The test uses the content rectangle from the node's origin, whatever the anchor point.
    const Vec2 p = convertTouchToNodeSpace(touch);
    return Rect(0, 0, _contentSize.width, _contentSize.height).containsPoint(p);
}

bool EditBox::onTouchBegan(Touch* touch, Event*)
{
    // Any invisible ancestor rejects the touch, since a hidden parent hides the box while the
    // box's own flag stays true.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    if (!_enabled || !isTouchInside(touch)) return false;
    setHighlighted(true);
    return true;
}

// The highlight follows the finger in and out of the box.
void EditBox::onTouchMoved(Touch* touch, Event*) { setHighlighted(isTouchInside(touch)); }

void EditBox::onTouchEnded(Touch* touch, Event*)
{
    setHighlighted(false);
    // Editing starts only when the touch ends inside, so dragging off the box before lifting
    // cancels it.
    if (_enabled && isTouchInside(touch)) touchDownAction(this, 0);
}

void EditBox::onTouchCancelled(Touch*, Event*) { setHighlighted(false); }

namespace {
// The box's rectangle in world (screen) points.
Rect worldRect(const Node* node)
{
    const Size size = node->getContentSize();
    const Vec2 a = node->convertToWorldSpace(Vec2::ZERO);
    const Vec2 b = node->convertToWorldSpace(Vec2(size.width, size.height));
    // The minimum and absolute values keep the rectangle right even when a flip or turn reverses
    // the order of the corners.
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}
} // namespace

void EditBox::keyboardWillShow(IMEKeyboardNotificationInfo& info)
{
    if (!isEditing()) return;
    Rect tracked = worldRect(this);
    // A little room between the box and the keyboard.
    tracked.origin.y -= 4;
    // A keyboard frame of zero size, or one that does not overlap the box, moves nothing.
    if (info.end.size.width <= 0 || info.end.size.height <= 0 || !tracked.intersectsRect(info.end)) return;
    // The rise is the keyboard's top minus the box's bottom, margin included. A keyboard top of
    // 300 and a box bottom of 250 (246 with the margin) raise the scene by 54.
    _adjustHeight = info.end.getMaxY() - tracked.getMinY();
    if (Scene* scene = Director::getInstance()->getRunningScene())
        scene->setPositionY(scene->getPositionY() + _adjustHeight);
}

void EditBox::keyboardWillHide(IMEKeyboardNotificationInfo&)
{
    // Nothing was raised, so there is nothing to undo; resetting to 0 afterwards keeps a second
    // hide from lowering the scene again.
    if (_adjustHeight == 0) return;
    if (Scene* scene = Director::getInstance()->getRunningScene())
        scene->setPositionY(scene->getPositionY() - _adjustHeight);
    _adjustHeight = 0;
}

void EditBox::sendScriptEvent(const char* eventName)
{
    if (_scriptEditBoxHandler == 0) return;
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    if (!engine) return;
    // The script engine gets the handler, the event name, the box and the type name "cc.EditBox".
    CommonScriptData data(_scriptEditBoxHandler, eventName, this, "cc.EditBox");
    ScriptEvent event(kCommonEvent, &data);
    engine->sendEvent(&event);
}

} // namespace extension
} // namespace cocos2d
