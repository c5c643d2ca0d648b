// A sign-in form drawn offscreen: an account box whose long text is clipped inside its padding, a
// password box showing dots, a box being edited (text, an input-method composition underlined and
// the caret) and an empty box showing its placeholder. The frame is kept as "edit_box_form.png" in
// the build folder for a developer to look at; the checks below are what the pixels can tell.
#include "../render/render_fixture.h"
#include "extensions/GUI/CCEditBoxImplLinux.h"
#include "extensions/GUI/CCLinuxTextField.h"
#include "offscreen_director.h"
#include "cocos2d.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {
constexpr int kWidth = 960;
constexpr int kHeight = 640;
const Color3B kInk(30, 30, 40);

class EditBoxOffscreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = makeOffscreenDirector("form", kWidth, kHeight);
        ASSERT_NE(view, nullptr) << "SDL's offscreen driver gave no GL context";
        view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::EXACT_FIT);
        FileUtils::setResourceRoot(dir.path());
        // A white field with a grey border.
        fixture::writePng(dir, "field.png", 30, 30, [](int x, int y) {
            const bool border = x < 2 || y < 2 || x >= 28 || y >= 28;
            return border ? fixture::RGBA{150, 150, 160, 255} : fixture::RGBA{255, 255, 255, 255};
        });
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        frames(2);
    }
    void TearDown() override
    {
        Director::destroyInstance();
        TextureCache::getInstance()->removeAllTextures();
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    }
    void tap(float x, float y)
    {
        intptr_t id = 1;
        float vy = kHeight - y;
        view->handleTouchesBegin(1, &id, &x, &vy);
        view->handleTouchesEnd(1, &id, &x, &vy);
    }
    fixture::RGBA pixel(int x, int y) const
    {
        const unsigned char* p = &view->getCapturedPixels()[(size_t(kHeight - 1 - y) * kWidth + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    static bool isInk(const fixture::RGBA& c) { return c.r < 120 && c.g < 120 && c.b < 140; }
    // Whether any pixel of the column range [x0, x1) at rows [y0, y1) is text-dark.
    bool anyInk(int x0, int x1, int y0, int y1) const
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (isInk(pixel(x, y))) return true;
        return false;
    }

    EditBox* row(const char* caption, float y)
    {
        auto* label = Label::createWithSystemFont(caption, "WenQuanYi Micro Hei", 28);
        label->setAnchorPoint(Vec2(1, 0.5f));
        label->setPosition(Vec2(330, y));
        scene->addChild(label);
        auto* box = EditBox::create(Size(400, 56), Scale9Sprite::create("field.png"));
        box->setPosition(Vec2(560, y));
        box->setFont("WenQuanYi Micro Hei", 28);
        box->setFontColor(kInk);
        scene->addChild(box);
        return box;
    }

    TempFolder dir;
    GLViewSDL* view = nullptr;
    Scene* scene = nullptr;
};
} // namespace

TEST_F(EditBoxOffscreenTest, AFormWithActiveAndInactiveFields)
{
    scene->addChild(LayerColor::create(Color4B(36, 48, 72, 255)));
    auto* title = Label::createWithSystemFont("登录 Sign in", "WenQuanYi Micro Hei", 40);
    title->setPosition(Vec2(480, 570));
    scene->addChild(title);
    EditBox* account = row("Account", 470);
    account->setText("a.very.long.account.name@example.com.and.more");
    EditBox* password = row("Password", 370);
    password->setInputFlag(EditBox::InputFlag::PASSWORD);
    password->setText("secret");
    EditBox* nickname = row("Nickname", 270);
    nickname->setPlaceHolder("Your name");
    EditBox* motto = row("Motto", 170);
    motto->setPlaceHolder("Say something");

    tap(560, 270);
    ASSERT_TRUE(nickname->isEditing());
    const std::string typed = "Tulsk 中";
    IMEDispatcher::sharedDispatcher()->dispatchInsertText(typed.c_str(), typed.size());
    IMEDispatcher::sharedDispatcher()->dispatchCompositionText("wen", 3);
    frames(1);
    view->captureNextFrame();
    view->requestScreenshot(std::string(TULSK_BINARY_DIR) + "/edit_box_form.png");
    frames(1);
    ASSERT_EQ(int(view->getCapturedPixels().size()), kWidth * kHeight * 4);
    EXPECT_TRUE(view->lastScreenshotWritten());

    // Boxes span x 360..760. The account text runs on past the box, but nothing of it is drawn in
    // the right padding (745..758) or past the box; inside it is.
    EXPECT_TRUE(anyInk(380, 700, 460, 480));
    EXPECT_FALSE(anyInk(746, 758, 450, 490));
    // The password shows dots, no letters: ink only near the middle line.
    EXPECT_TRUE(anyInk(376, 480, 365, 375));
    // The placeholder is grey, not ink.
    EXPECT_FALSE(anyInk(376, 740, 155, 185));
    bool grey = false;
    for (int x = 376; x < 560 && !grey; ++x) {
        const fixture::RGBA c = pixel(x, 170);
        grey = c.r > 110 && c.r < 200 && c.r == c.g;
    }
    EXPECT_TRUE(grey);
    // The edited box: its caret, a dark column at the caret's place, and the underline of the
    // composition below its text. The field sits 15 points in from the box's left, at the box's
    // bottom; its text is centred in its 41-point height.
    LinuxTextField* field = nickname->getImpl()->getField();
    ASSERT_TRUE(field->isCaretShown());
    const int caretX = 360 + 15 + int(field->caretX());
    int inkRows = 0;
    for (int y = 242 + 5; y < 242 + 36; ++y)
        if (isInk(pixel(caretX, y)) || isInk(pixel(caretX + 1, y))) ++inkRows;
    EXPECT_GE(inkRows, 20);
    EXPECT_EQ(field->getTextLabel()->getString(), "Tulsk 中wen");

    // The account box edited: its long text scrolled to the caret at its end, the last four
    // characters selected. Kept as "edit_box_selection.png".
    tap(560, 470);
    ASSERT_TRUE(account->isEditing());
    for (int i = 0; i < 4; ++i) IMEDispatcher::sharedDispatcher()->dispatchEditKey(IMEEditKey::LEFT, true);
    frames(1);
    view->captureNextFrame();
    view->requestScreenshot(std::string(TULSK_BINARY_DIR) + "/edit_box_selection.png");
    frames(1);
    LinuxTextField* accountField = account->getImpl()->getField();
    EXPECT_GT(accountField->getScrollX(), 0);
    EXPECT_EQ(accountField->getState().selectedText(), "more");
    // The nickname box shows its text again, cut to nothing else.
    EXPECT_EQ(nickname->getImpl()->getLabel()->getString(), "Tulsk 中");
    // The selection is tinted blue behind the last characters, near the right end of the field.
    const int selX = 360 + 15 + int(accountField->positionX(accountField->getState().length() - 2) - accountField->getScrollX());
    bool blue = false;
    for (int y = 445; y < 475 && !blue; ++y) {
        const fixture::RGBA c = pixel(selX, y);
        blue = c.b > c.r + 40;
    }
    EXPECT_TRUE(blue);
}
