// The edit box headless: touches open it, injected keyboard text edits it, and what its owner and
// its labels see follows the box's rules (no limit while typing, the limit and clean-up on reading,
// the inactive text clipped inside the padding).
#include "edit_box_fixture.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

const std::string kZhong = "\xE4\xB8\xAD";  // 中

TEST_F(EditBoxTest, TypingIsUnlimitedWhileEditingAndTheLimitAppliesOnReading)
{
    auto* b = box(Vec2(480, 320));
    b->setMaxLength(5);
    tap(Vec2(480, 320));
    ASSERT_TRUE(b->isEditing());
    EXPECT_TRUE(view()->isIMEKeyboardOpen());
    for (char c : std::string("abcdefgh")) type(std::string(1, c));
    // The field shows all eight; the owner reads five.
    EXPECT_EQ(field(b)->getText(), "abcdefgh");
    EXPECT_EQ(field(b)->getTextLabel()->getString(), "abcdefgh");
    EXPECT_STREQ(b->getText(), "abcde");
    EXPECT_FALSE(label(b)->isVisible());
    key(IMEEditKey::RETURN);
    EXPECT_FALSE(b->isEditing());
    EXPECT_FALSE(view()->isIMEKeyboardOpen());
    EXPECT_FALSE(ime()->isAnyDelegateAttachedWithIME());
    EXPECT_EQ(j.joined(), "began,changed:a,changed:ab,changed:abc,changed:abcd,changed:abcde,changed:abcde,"
                          "changed:abcde,changed:abcde,ended,return");
    EXPECT_TRUE(label(b)->isVisible());
    EXPECT_EQ(label(b)->getString(), "abcde");
    EXPECT_FALSE(field(b)->isVisible());
    // Opened again, the field still holds what was typed.
    tap(Vec2(480, 320));
    EXPECT_EQ(field(b)->getText(), "abcdefgh");
}

TEST_F(EditBoxTest, InactiveLabelsSitInsideThePaddingAndAreClipped)
{
    struct Case {
        const char* name;
        float width;
        std::string text;
        bool secure;
        bool clipped;
        std::string shown;
    } cases[] = {
        {"short text", 200, "abc", false, false, "abc"},
        {"long text in 200 points", 200, std::string(60, 'W'), false, true, std::string(60, 'W')},
        {"long text in 300 points", 300, std::string(60, 'W'), false, true, std::string(60, 'W')},
        {"secure Chinese", 600, kZhong + kZhong + kZhong, true, false,
         "\u25CF\u25CF\u25CF\u25CF\u25CF\u25CF\u25CF\u25CF\u25CF"},
    };
    for (const auto& c : cases) {
        auto* b = box(Vec2(480, 320), Size(c.width, 40));
        if (c.secure) b->setInputFlag(EditBox::InputFlag::PASSWORD);
        b->setText(c.text.c_str());
        EXPECT_EQ(label(b)->getString(), c.shown) << c.name;
        EXPECT_EQ(label(b)->getPosition(), Vec2(15, 20)) << c.name;
        EXPECT_EQ(placeholder(b)->getPosition(), Vec2(15, 20)) << c.name;
        EXPECT_EQ(label(b)->getAnchorPoint(), Vec2(0, 0.5f)) << c.name;
        if (c.clipped) {
            EXPECT_EQ(label(b)->getContentSize().width, c.width - 30) << c.name;
        } else {
            EXPECT_LE(label(b)->getContentSize().width, c.width - 30) << c.name;
            EXPECT_EQ(label(b)->getDimensions().width, 0) << c.name;
        }
        // A shorter text later is measured afresh, not kept at the clipped size.
        b->setText("ab");
        EXPECT_EQ(label(b)->getDimensions().width, 0) << c.name;
        EXPECT_LT(label(b)->getContentSize().width, c.width - 30) << c.name;
        b->removeFromParent();
    }
}

TEST_F(EditBoxTest, PlaceholderShowsOnlyForAnEmptyText)
{
    auto* b = box(Vec2(480, 320));
    b->setPlaceHolder("name");
    EXPECT_STREQ(b->getPlaceHolder(), "name");
    EXPECT_TRUE(placeholder(b)->isVisible());
    EXPECT_FALSE(label(b)->isVisible());
    b->setText("x");
    EXPECT_FALSE(placeholder(b)->isVisible());
    EXPECT_TRUE(label(b)->isVisible());
    // The field shows the placeholder too while nothing is typed.
    b->setText("");
    tap(Vec2(480, 320));
    EXPECT_TRUE(field(b)->getPlaceholderLabel()->isVisible());
    EXPECT_EQ(field(b)->getPlaceholderLabel()->getString(), "name");
    type("a");
    EXPECT_FALSE(field(b)->getPlaceholderLabel()->isVisible());
    EXPECT_FALSE(placeholder(b)->isVisible());
}

TEST_F(EditBoxTest, TheFieldTakesThePaddedAreaOfTheBox)
{
    auto* b = box(Vec2(480, 320), Size(300, 60));
    EXPECT_EQ(field(b)->getPosition(), Vec2(15, 0));
    EXPECT_EQ(field(b)->getContentSize(), Size(270, 45));
    b->setContentSize(Size(200, 40));
    EXPECT_EQ(field(b)->getContentSize(), Size(170, 25));
    EXPECT_EQ(label(b)->getPosition(), Vec2(15, 20));
}

TEST_F(EditBoxTest, CompositionIsShownButOnlyCommittedTextChangesTheBox)
{
    auto* b = box(Vec2(480, 320));
    tap(Vec2(480, 320));
    type("a");
    j.entries.clear();
    ime()->dispatchCompositionText("zhong", 5);
    EXPECT_EQ(field(b)->getTextLabel()->getString(), "azhong");
    EXPECT_TRUE(field(b)->getState().isComposing());
    EXPECT_STREQ(b->getText(), "a");
    // While composing, the editing keys belong to the input method.
    key(IMEEditKey::BACKSPACE);
    EXPECT_EQ(field(b)->getText(), "a");
    type(kZhong);
    EXPECT_FALSE(field(b)->getState().isComposing());
    EXPECT_STREQ(b->getText(), ("a" + kZhong).c_str());
    EXPECT_EQ(j.joined(), "changed:a" + kZhong);
    // A composition that is cancelled changes nothing.
    ime()->dispatchCompositionText("x", 1);
    ime()->dispatchCompositionText("", 0);
    EXPECT_EQ(field(b)->getTextLabel()->getString(), "a" + kZhong);
    EXPECT_EQ(j.joined(), "changed:a" + kZhong);
}

TEST_F(EditBoxTest, ShiftArrowsSelectAndTheClipboardCopiesCutsAndPastes)
{
    auto* b = box(Vec2(480, 320));
    b->setText("hello world");
    tap(Vec2(480, 320));
    j.entries.clear();
    for (int i = 0; i < 5; ++i) key(IMEEditKey::LEFT, true);
    EXPECT_EQ(field(b)->getState().selectedText(), "world");
    key(IMEEditKey::COPY);
    EXPECT_EQ(clipboard, "world");
    key(IMEEditKey::CUT);
    EXPECT_STREQ(b->getText(), "hello ");
    key(IMEEditKey::HOME);
    key(IMEEditKey::PASTE);
    EXPECT_STREQ(b->getText(), "worldhello ");
    // A pasted text with line breaks stays on one line.
    clipboard = "a\nb";
    key(IMEEditKey::END);
    key(IMEEditKey::PASTE);
    EXPECT_STREQ(b->getText(), "worldhello a b");
    key(IMEEditKey::SELECT_ALL);
    key(IMEEditKey::DELETE_FORWARD);
    EXPECT_STREQ(b->getText(), "");
    EXPECT_EQ(j.joined(), "changed:hello ,changed:worldhello ,changed:worldhello a b,changed:");
    // Keys that change nothing tell nobody.
    key(IMEEditKey::BACKSPACE);
    key(IMEEditKey::LEFT);
    EXPECT_EQ(j.entries.size(), 4u);
}

TEST_F(EditBoxTest, InputModesFilterWhatIsTypedAndPasswordsAreNotCopied)
{
    auto* n = box(Vec2(480, 500));
    n->setInputMode(EditBox::InputMode::NUMERIC);
    tap(Vec2(480, 500));
    type("1a2.5 x");
    clipboard = "phone: 42";
    key(IMEEditKey::PASTE);
    EXPECT_STREQ(n->getText(), "12.542");

    auto* p = box(Vec2(480, 200));
    p->setInputFlag(EditBox::InputFlag::PASSWORD);
    tap(Vec2(480, 200));
    type("secret");
    EXPECT_EQ(field(p)->getTextLabel()->getString(), "\u25CF\u25CF\u25CF\u25CF\u25CF\u25CF");
    clipboard = "unchanged";
    key(IMEEditKey::SELECT_ALL);
    key(IMEEditKey::COPY);
    key(IMEEditKey::CUT);
    EXPECT_EQ(clipboard, "unchanged");
    EXPECT_STREQ(p->getText(), "secret");
}

TEST_F(EditBoxTest, TouchesPlaceTheCaretSelectAndATouchElsewhereEnds)
{
    auto* b = box(Vec2(480, 320), Size(300, 40));
    b->setText("abcdef");
    int beneath = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&beneath](Touch*, Event*) {
        ++beneath;
        return true;
    };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    tap(Vec2(480, 320));
    ASSERT_TRUE(b->isEditing());
    EXPECT_EQ(beneath, 0);
    auto* f = field(b);
    EXPECT_EQ(f->getState().caret(), 6u);
    // Box-local x of a position = field x + 15; the box's left edge is at 330.
    const float left = 330 + 15;
    touchDown(Vec2(left + f->positionX(2) + 1, 320));
    EXPECT_EQ(f->getState().caret(), 2u);
    touchMove(Vec2(left + f->positionX(5) - 1, 320));
    touchUp(Vec2(left + f->positionX(5) - 1, 320));
    EXPECT_EQ(f->getState().selectedText(), "cde");
    // A touch in the padding, left of the text, is still the field's: the caret goes to the start.
    tap(Vec2(333, 320));
    EXPECT_EQ(f->getState().caret(), 0u);
    EXPECT_TRUE(b->isEditing());
    EXPECT_EQ(beneath, 0);
    j.entries.clear();
    // Elsewhere: the editing ends and the touch goes on to what it landed on.
    tap(Vec2(100, 100));
    EXPECT_FALSE(b->isEditing());
    EXPECT_EQ(beneath, 1);
    EXPECT_EQ(j.joined(), "ended,return");
}

TEST_F(EditBoxTest, AnotherBoxTakesTheKeyboard)
{
    auto* a = box(Vec2(480, 500), Size(200, 40), "A.");
    auto* b = box(Vec2(480, 200), Size(200, 40), "B.");
    tap(Vec2(480, 500));
    type("x");
    tap(Vec2(480, 200));
    EXPECT_FALSE(a->isEditing());
    EXPECT_TRUE(b->isEditing());
    EXPECT_TRUE(view()->isIMEKeyboardOpen());
    type("y");
    EXPECT_STREQ(a->getText(), "x");
    EXPECT_STREQ(b->getText(), "y");
    EXPECT_EQ(j.joined(), "A.began,A.changed:x,A.ended,A.return,B.began,B.changed:y");
}

TEST_F(EditBoxTest, DisabledOrHiddenBoxesDoNotOpenAndPressedShowsItsBackground)
{
    auto* normal = extension::Scale9Sprite::create("box.png");
    auto* pressed = extension::Scale9Sprite::create("green.png");
    auto* disabled = extension::Scale9Sprite::create("grey.png");
    auto* b = EditBox::create(Size(200, 40), normal, pressed, disabled);
    b->setPosition(Vec2(480, 320));
    scene->addChild(b);
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(pressed->isVisible());
    touchDown(Vec2(480, 320));
    EXPECT_TRUE(pressed->isVisible());
    EXPECT_FALSE(normal->isVisible());
    // Released outside: no editing.
    touchMove(Vec2(100, 100));
    touchUp(Vec2(100, 100));
    EXPECT_FALSE(b->isEditing());
    EXPECT_TRUE(normal->isVisible());

    b->setEnabled(false);
    EXPECT_TRUE(disabled->isVisible());
    tap(Vec2(480, 320));
    EXPECT_FALSE(b->isEditing());
    b->setEnabled(true);
    b->setVisible(false);
    tap(Vec2(480, 320));
    EXPECT_FALSE(b->isEditing());
    // Hiding a box that is being edited ends the editing.
    b->setVisible(true);
    tap(Vec2(480, 320));
    ASSERT_TRUE(b->isEditing());
    b->setVisible(false);
    EXPECT_FALSE(b->isEditing());
    EXPECT_FALSE(view()->isIMEKeyboardOpen());
}

TEST_F(EditBoxTest, ABoxLeavingTheStageOrRemovedByItsDelegateEndsCleanly)
{
    auto* b = box(Vec2(480, 320));
    tap(Vec2(480, 320));
    type("a");
    b->removeFromParent();
    EXPECT_FALSE(ime()->isAnyDelegateAttachedWithIME());
    EXPECT_FALSE(view()->isIMEKeyboardOpen());
    EXPECT_EQ(j.joined(), "began,changed:a,ended,return");
    // Text typed now goes nowhere.
    type("b");
    step(2);

    // A delegate that removes the box when the editing ends.
    struct Remover : EditBoxDelegate {
        void editBoxReturn(EditBox* box) override { box->removeFromParent(); }
    } remover;
    auto* c = box(Vec2(480, 320));
    c->setDelegate(&remover);
    tap(Vec2(480, 320));
    type("z");
    key(IMEEditKey::RETURN);
    EXPECT_EQ(c->getParent(), nullptr);
    step(2);
    EXPECT_FALSE(ime()->isAnyDelegateAttachedWithIME());
}

TEST_F(EditBoxTest, AKeyboardThatCoversTheBoxMovesTheSceneUpAndBack)
{
    auto* b = box(Vec2(480, 100));
    tap(Vec2(480, 100));
    // A desktop keyboard has no size: nothing moves.
    EXPECT_EQ(scene->getPositionY(), 0);
    // A keyboard 200 points high over the bottom of the screen covers the box (80..120).
    IMEKeyboardNotificationInfo info;
    info.end = Rect(0, 0, 960, 200);
    ime()->dispatchKeyboardWillShow(info);
    EXPECT_FLOAT_EQ(scene->getPositionY(), 200 - 76);
    ime()->dispatchKeyboardWillHide(info);
    EXPECT_FLOAT_EQ(scene->getPositionY(), 0);
    (void)b;
}

TEST_F(EditBoxTest, ALineBreakInTypedTextIsTheReturnKey)
{
    auto* b = box(Vec2(480, 320));
    tap(Vec2(480, 320));
    type("ok\nignored");
    EXPECT_FALSE(b->isEditing());
    EXPECT_STREQ(b->getText(), "ok");
    EXPECT_EQ(j.joined(), "began,changed:ok,ended,return");
}

TEST_F(EditBoxTest, TheCaretBlinksAndFollowsTheTextPastTheFieldsEdge)
{
    auto* b = box(Vec2(480, 320), Size(120, 40));
    tap(Vec2(480, 320));
    auto* f = field(b);
    EXPECT_TRUE(f->isCaretShown());
    step(40);  // two thirds of a second
    EXPECT_FALSE(f->isCaretShown());
    type("a");
    EXPECT_TRUE(f->isCaretShown());
    type(std::string(40, 'm'));
    // The caret stays inside the field; the text scrolled left.
    EXPECT_GT(f->getScrollX(), 0);
    EXPECT_LE(f->caretX(), f->getContentSize().width);
    EXPECT_GE(f->caretX(), 0);
    key(IMEEditKey::HOME);
    EXPECT_EQ(f->getScrollX(), 0);
    EXPECT_EQ(f->caretX(), 0);
    // The input method's candidates are told where the caret is on the screen: the box's left
    // edge is at 420, the field starts one padding in.
    EXPECT_NEAR(view()->getIMEInputRect().getMinX(), 420 + 15, 1);
    EXPECT_GT(view()->getIMEInputRect().size.height, 10);
    EXPECT_LT(view()->getIMEInputRect().getMinY(), 320);
    EXPECT_GT(view()->getIMEInputRect().getMaxY(), 300);
}

} // namespace

namespace {

TEST_F(EditBoxTest, AVeryLongTextDrawsTheVisiblePartAndEditingEndsMidComposition)
{
    auto* b = box(Vec2(480, 320), Size(300, 40));
    tap(Vec2(480, 320));
    auto* f = field(b);
    std::string text;
    for (int i = 0; i < 4000; ++i) text += char('a' + i % 26);
    clipboard = text;
    key(IMEEditKey::PASTE);
    EXPECT_EQ(field(b)->getText().size(), 4000u);
    // The label holds only what shows near the caret at the end, and ends there.
    const std::string& shown = f->getTextLabel()->getString();
    EXPECT_LT(shown.size(), 100u);
    EXPECT_EQ(text.substr(text.size() - shown.size()), shown);
    EXPECT_NEAR(f->getTextLabel()->getPositionX() + f->getTextLabel()->getContentSize().width - f->getScrollX(),
                f->getContentSize().width, 20);
    key(IMEEditKey::HOME);
    EXPECT_EQ(text.substr(0, f->getTextLabel()->getString().size()), f->getTextLabel()->getString());
    EXPECT_EQ(f->getTextLabel()->getPositionX(), 0);
    // Ending while the input method composes drops the composition.
    ime()->dispatchCompositionText("wen", 3);
    tap(Vec2(50, 50));
    EXPECT_FALSE(b->isEditing());
    EXPECT_EQ(field(b)->getText(), text);
    EXPECT_EQ(f->getTextLabel()->getString().find("wen"), std::string::npos);
}

} // namespace
