// Text input fields typed into through the input method dispatcher, and the character-map and
// bitmap-font texts: what they show, their sizes, events, clones and script names.
#include "../lua/lua_scene_fixture.h"
#include "2d/CCLabel.h"
#include "2d/CCLabelAtlas.h"
#include "base/CCDirector.h"
#include "base/CCIMEDispatcher.h"
#include "platform/CCGLView.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCGLProgramCache.h"
#include "ui_fixture.h"

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

// Indexed by int(TextField::EventType), so the order must stay attach 0, detach 1, insert 2,
// delete 3. The script test checks the same values through ccui.TextFiledEventType.
const char* const kFieldEvents[] = {"attach", "detach", "insert", "delete"};

class TextFieldTest : public UiTest {
protected:
    // A field of the default look at `pos` whose events go to the journal as "<name>.<event>".
    TextField* field(const Vec2& pos, const std::string& name)
    {
        TextField* f = TextField::create("name here", "Arial", 20);
        f->setPosition(pos);
        // The name is captured by value, so the listener stays valid after the caller's string is
        // gone.
        f->addEventListener([this, name](Ref*, TextField::EventType t) { j.add(name + "." + kFieldEvents[int(t)]); });
        scene->addChild(f);
        return f;
    }
    IMEDispatcher* ime() { return IMEDispatcher::sharedDispatcher(); }
    // The events recorded so far, space separated; the journal starts again.
    std::string take()
    {
        std::string out;
        for (const auto& e : j.entries) out += (out.empty() ? "" : " ") + e;
        j.entries.clear();
        return out;
    }
    // The cast assumes the field's virtual renderer is a Label, which is also the object the
    // dispatcher attaches.
    Label* shown(TextField* f) { return static_cast<Label*>(f->getVirtualRenderer()); }
};

TEST_F(TextFieldTest, TouchAttachesTypingInsertsAndReturnDetachesWithEventsOnTheNextFrame)
{
    TextField* f = field(Vec2(300, 300), "f");
    step();
    EXPECT_EQ(shown(f)->getString(), "name here");
    // The placeholder is drawn in a grey colour until real text replaces it.
    EXPECT_EQ(shown(f)->getTextColor(), Color4B(127, 127, 127, 255)) << "the placeholder is grey";
    EXPECT_EQ(f->getContentSize(), shown(f)->getContentSize());

    // The tap attaches the field's label to the dispatcher at once, but the event is only queued.
    tap(Vec2(300, 300));
    EXPECT_EQ(ime()->getAttachedDelegate(), dynamic_cast<IMEDelegate*>(shown(f)));
    EXPECT_EQ(j.joined(), "") << "events wait for the frame";
    step();
    EXPECT_EQ(take(), "f.attach");

    // "Wang" is 4 bytes and "李" is 3 bytes of UTF-8, so the length below counts 5 characters, not
    // 7 bytes.
    ime()->dispatchInsertText("Wang", 4);
    ime()->dispatchInsertText("李", 3);
    step();
    EXPECT_EQ(take(), "f.insert") << "one report per frame, however many insertions";
    EXPECT_EQ(f->getStringValue(), "Wang李");
    EXPECT_EQ(f->getStringLength(), 5);
    EXPECT_EQ(shown(f)->getString(), "Wang李");
    EXPECT_EQ(shown(f)->getTextColor(), Color4B::WHITE);
    EXPECT_EQ(f->getContentSize(), shown(f)->getContentSize()) << "the field follows its text";

    // The return value says the field handled the key. Backspace removes the 3 bytes of "李"
    // together.
    EXPECT_TRUE(ime()->dispatchEditKey(IMEEditKey::BACKSPACE, false));
    step();
    EXPECT_EQ(take(), "f.delete");
    EXPECT_EQ(f->getStringValue(), "Wang") << "a whole UTF-8 character goes";

    // Text and a line break in one delivery: the text is typed, then the field lets go.
    ime()->dispatchInsertText("!\n", 2);
    // The line break detaches during the same call, before any frame runs.
    EXPECT_FALSE(ime()->isAnyDelegateAttachedWithIME());
    step();
    EXPECT_EQ(take(), "f.detach f.insert") << "attach, detach, insert, delete is the order of a frame";
    EXPECT_EQ(f->getStringValue(), "Wang!");

    ime()->dispatchInsertText("x", 1);
    step();
    EXPECT_EQ(f->getStringValue(), "Wang!") << "a detached field takes no text";
    EXPECT_EQ(j.joined(), "");

    // Deleting everything brings the placeholder back.
    f->setText("a");
    tap(Vec2(300, 300));
    ime()->dispatchDeleteBackward();
    ime()->dispatchDeleteBackward();
    step();
    EXPECT_EQ(take(), "f.attach f.delete");
    EXPECT_EQ(shown(f)->getString(), "name here");
}

TEST_F(TextFieldTest, MaxLengthCutsTypedAndSetTextInCharacters)
{
    TextField* f = field(Vec2(300, 300), "f");
    f->setMaxLengthEnabled(true);
    f->setMaxLength(4);
    // Each case starts from a text, types into the attached field, and expects the result cut at 4
    // characters.
    const struct {
        const char* start;
        const char* typed;
        const char* result;
    } cases[] = {
        {"", "abcdef", "abcd"},
        {"ab", "中文字", "ab中文"},
        {"abcd", "e", "abcd"},
        {"abc", "\n", "abc"},
    };
    // For example, "ab" plus three 3-byte characters keeps 2 of them, giving 4 characters but 8
    // bytes. A lone line break adds nothing.
    for (const auto& c : cases) {
        f->setText(c.start);
        tap(Vec2(300, 300));
        ime()->dispatchInsertText(c.typed, strlen(c.typed));
        EXPECT_EQ(f->getStringValue(), c.result) << c.start << " + " << c.typed;
        // Detaching after each case lets the next tap attach the field afresh.
        f->didNotSelectSelf();
    }
    // setText is cut to the same limit as typing, and only while the limit is enabled.
    f->setText("一二三四五六");
    EXPECT_EQ(f->getStringValue(), "一二三四");
    f->setMaxLengthEnabled(false);
    f->setText("一二三四五六");
    EXPECT_EQ(f->getStringValue(), "一二三四五六");
}

TEST_F(TextFieldTest, PasswordShowsOneStyleCharacterPerCharacterAndKeepsTheText)
{
    TextField* f = field(Vec2(300, 300), "f");
    // "pw中" is three characters but five bytes. The masked text below has three stars, one per
    // character.
    f->setText("pw中");
    f->setPasswordEnabled(true);
    EXPECT_EQ(shown(f)->getString(), "***") << "switching on hides text already there";
    f->setPasswordStyleText("#");
    tap(Vec2(300, 300));
    ime()->dispatchInsertText("d", 1);
    // Typing "d" makes four characters, so four of the new style character are shown while the
    // stored text stays readable.
    EXPECT_EQ(shown(f)->getString(), "####");
    EXPECT_EQ(f->getStringValue(), "pw中d");
    // Only one printable ASCII character is a style.
    for (const char* refused : {"ab", " ", "", "\x7f"}) {
        f->setPasswordStyleText(refused);
        EXPECT_STREQ(f->getPasswordStyleText(), "#") << "'" << refused << "'";
    }
    f->setPasswordEnabled(false);
    EXPECT_EQ(shown(f)->getString(), "pw中d");
}

TEST_F(TextFieldTest, TouchAreaReplacesTheContentSizeAndAnotherFieldTakesTheKeyboard)
{
    TextField* a = field(Vec2(300, 300), "a");
    TextField* b = field(Vec2(300, 100), "b");
    step();
    const float halfHeight = a->getContentSize().height / 2;
    // Just above the text: outside until the touch area is on.
    tap(Vec2(300, 300 + halfHeight + 20));
    step();
    EXPECT_EQ(take(), "");
    a->setTouchSize(Size(200, 100));
    a->setTouchAreaEnabled(true);
    EXPECT_EQ(a->getTouchSize(), Size(200, 100));
    tap(Vec2(300, 300 + halfHeight + 20));
    step();
    EXPECT_EQ(take(), "a.attach");
    // The touch area is centred on the field at (300, 300): 200 × 100 spans x 200..400 and y
    // 250..350. So y 351 misses and (399, 251) hits.
    EXPECT_FALSE(a->hitTest(Vec2(300, 300 + 51)));
    EXPECT_TRUE(a->hitTest(Vec2(399, 251)));

    tap(Vec2(300, 100));
    step();
    // One tap moves the keyboard from a to b, and both events come in the same frame in the fixed
    // order.
    EXPECT_EQ(take(), "a.detach b.attach");
    ime()->dispatchInsertText("to b", 4);
    EXPECT_EQ(b->getStringValue(), "to b");
    EXPECT_EQ(a->getStringValue(), "");

    // A clone keeps the settings and the text, not the keyboard.
    b->setMaxLengthEnabled(true);
    b->setMaxLength(7);
    b->setPasswordEnabled(true);
    auto* copy = static_cast<TextField*>(b->clone());
    EXPECT_EQ(copy->getStringValue(), "to b");
    EXPECT_EQ(copy->getPlaceHolder(), "name here");
    EXPECT_EQ(copy->getMaxLength(), 7);
    EXPECT_TRUE(copy->isPasswordEnabled());
    // "to b" is four characters, so the password copy shows four stars.
    EXPECT_EQ(static_cast<Label*>(copy->getVirtualRenderer())->getString(), "****");
    // The dispatcher stays attached to b's label, not the copy's.
    EXPECT_EQ(ime()->getAttachedDelegate(), dynamic_cast<IMEDelegate*>(shown(b)));

    // A field going away while attached leaves the dispatcher with nobody, and puts the keyboard
    // away: nothing else would ever close it.
    auto* view = static_cast<GLView*>(Director::getInstance()->getOpenGLView());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isIMEKeyboardOpen());
    b->removeFromParent();
    step(2);
    EXPECT_FALSE(ime()->isAnyDelegateAttachedWithIME());
    EXPECT_FALSE(view->isIMEKeyboardOpen());
    // With nobody attached, this delivery must reach no field and must not crash.
    ime()->dispatchInsertText("x", 1);
}

class TextLabelsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Ten 12 x 16 cells, '0' to '9'.
        fixture::solidPng(dir, "digits.png", 120, 16, {255, 255, 255, 255});
        fixture::solidPng(dir, "test.png", 64, 16, {255, 255, 255, 255});
        // A and B advance 9 each and the space advances 4. The bitmap test compares against a
        // Label built from this same file rather than fixed numbers.
        dir.write("test.fnt",
                  "info face=\"Test\" size=16\ncommon lineHeight=16 base=12 scaleW=64 scaleH=16 pages=1\n"
                  "page id=0 file=\"test.png\"\nchars count=3\n"
                  "char id=65 x=0 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=9 page=0\n"
                  "char id=66 x=8 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=9 page=0\n"
                  "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=4 page=0\n");
    }
};

TEST_F(TextLabelsTest, CharacterMapTextIsSizedByItsCellsAndScaledIntoACustomSize)
{
    TextAtlas* atlas = TextAtlas::create("1234", "digits.png", 12, 16, "0");
    ASSERT_NE(atlas, nullptr);
    atlas->setPosition(Vec2(100, 100));
    scene->addChild(atlas);
    step();
    // Four cells of 12 give a width of 48 at the cell height of 16.
    EXPECT_EQ(atlas->getContentSize(), Size(48, 16));
    EXPECT_EQ(atlas->getString(), "1234");
    EXPECT_EQ(atlas->getStringLength(), 4);
    EXPECT_EQ(atlas->getDescription(), "LabelAtlas");
    auto* renderer = static_cast<LabelAtlas*>(atlas->getVirtualRenderer());
    // The renderer sits at the centre of the 48 × 16 widget.
    EXPECT_EQ(renderer->getPosition(), Vec2(24, 8));

    atlas->setString("90");
    EXPECT_EQ(atlas->getContentSize(), Size(24, 16));
    atlas->ignoreContentAdaptWithSize(false);
    atlas->setContentSize(Size(48, 32));
    step();
    // The custom 48 × 32 size over the 24 × 16 text of "90" gives a scale of 2 on each axis.
    EXPECT_FLOAT_EQ(renderer->getScaleX(), 2);
    EXPECT_FLOAT_EQ(renderer->getScaleY(), 2);

    auto* copy = static_cast<TextAtlas*>(atlas->clone());
    EXPECT_EQ(copy->getString(), "90");
    // The clone's renderer reports its unscaled size, two cells wide.
    EXPECT_EQ(copy->getVirtualRendererSize(), Size(24, 16));

    // A map that cannot be loaded leaves an empty widget, not a crash.
    TextAtlas* missing = TextAtlas::create("12", "nothing.png", 12, 16, "0");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getContentSize(), Size(0, 0));
}

TEST_F(TextLabelsTest, BitmapFontTextWaitsForItsFontAndMatchesTheFontsLabel)
{
    TextBMFont* text = TextBMFont::create();
    text->setString("AB A");
    // The string is kept without a font but laid out only once setFntFile gives one.
    EXPECT_EQ(text->getContentSize(), Size(0, 0)) << "no font yet";
    EXPECT_EQ(text->getString(), "AB A");
    text->setFntFile("test.fnt");
    scene->addChild(text);
    step();
    Label* reference = Label::createWithBMFont("test.fnt", "AB A");
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(text->getContentSize(), reference->getContentSize());
    // A width over 20 shows the glyphs were laid out, not merely matched at zero.
    EXPECT_GT(text->getContentSize().width, 20);
    EXPECT_EQ(text->getStringLength(), 4);
    EXPECT_EQ(text->getDescription(), "TextBMFont");

    text->setColor(Color3B(255, 0, 0));
    auto* letter = static_cast<Label*>(text->getVirtualRenderer())->getLetter(0);
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->getDisplayedColor(), Color3B(255, 0, 0)) << "the widget's colour reaches the letters";

    auto* copy = static_cast<TextBMFont*>(text->clone());
    EXPECT_EQ(copy->getContentSize(), reference->getContentSize());
    EXPECT_EQ(TextBMFont::create("AB", "missing.fnt")->getContentSize(), Size(0, 0));
}

TEST_F(TextLabelsTest, AlphaTestReachesTheRenderersOfTheNewWidgets)
{
    GLProgram* alphaTest =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV);
    ASSERT_NE(alphaTest, nullptr);
    ListView* list = ListView::create();
    Widget* texts[] = {TextField::create(), TextAtlas::create("12", "digits.png", 12, 16, "0"),
                       TextBMFont::create("AB", "test.fnt")};
    // Each widget with the protected child that draws it.
    std::vector<std::pair<Widget*, Node*>> cases = {{list, list->getInnerContainer()}};
    for (Widget* w : texts) cases.emplace_back(w, w->getVirtualRenderer());
    for (const auto& c : cases) {
        // The threshold value is not checked here, only that the alpha-test program reaches the
        // drawing child.
        c.first->setProtectedNodeAlphaTest(0.5f);
        EXPECT_EQ(c.second->getGLProgram(), alphaTest) << c.first->getDescription();
    }
}

class TextWidgetsLuaTest : public LuaWidgetTest {
protected:
    void writeFiles() override { fixture::solidPng(dir, "digits.png", 120, 16, {255, 255, 255, 255}); }
};

TEST_F(TextWidgetsLuaTest, ScriptsTypeIntoFieldsAndMakeAtlasTexts)
{
    // Events go into a global table in order of arrival. An atlas of "42" is two 12-wide cells, so
    // 24 wide.
    EXPECT_EQ("true", eval(R"(
        field = ccui.TextField:create("who", "Arial", 24)
        field:setPosition(cc.p(480, 320))
        field:setMaxLengthEnabled(true)
        field:setMaxLength(3)
        events = {}
        field:addEventListener(function(sender, eventType) events[#events + 1] = eventType end)
        scene:addChild(field)
        local atlas = ccui.TextAtlas:create("42", "digits.png", 12, 16, "0")
        return tolua.type(field) == "ccui.TextField" and field:getPlaceHolder() == "who"
            and field:getFontSize() == 24 and atlas:getContentSize().width == 24
            and tolua.type(ccui.TextBMFont:create()) == "ccui.TextBMFont"
            and ccui.TextFiledEventType.attach_with_ime == 0 and ccui.TextFiledEventType.detach_with_ime == 1
            and ccui.TextFiledEventType.insert_text == 2 and ccui.TextFiledEventType.delete_backward == 3
            and tolua.type(ccui.TextField:new()) == "ccui.TextField"
    )"));
    // These two touch calls at the field's position attach it, as the recorded attach event (0)
    // shows.
    touch(0, 480, 320);
    touch(2, 480, 320);
    // Four letters against a maximum of 3 leave "abc".
    IMEDispatcher::sharedDispatcher()->dispatchInsertText("abcd", 4);
    frames(1);
    // The expected events are attach (0) then insert (2). getInsertText is expected false once the
    // frame has reported the insertion.
    EXPECT_EQ("abc 0,2 false", eval(R"(
        return field:getStringValue() .. " " .. table.concat(events, ",") .. " " .. tostring(field:getInsertText())
    )"));
    EXPECT_EQ("-", eval(R"(
        field:setPasswordEnabled(true)
        field:setPasswordStyleText("-")
        return field:getPasswordStyleText()
    )"));
    // The field was the last child the script added to the running scene.
    auto* field = dynamic_cast<TextField*>(Director::getInstance()->getRunningScene()->getChildren().back());
    ASSERT_NE(field, nullptr);
    // Three stored characters show as three of the "-" style.
    EXPECT_EQ(static_cast<Label*>(field->getVirtualRenderer())->getString(), "---");
}

} // namespace
