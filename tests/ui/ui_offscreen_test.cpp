// A panel drawn offscreen with real pixels: buttons with titles, a check box, a clipping scroll
// view of rows and rich text with CJK text and an image. The frame is kept as "ui_panel.png" in
// the build folder for a developer to look at; the checks below are what can be computed.
#include "../render/render_fixture.h"
#include "offscreen_director.h"
#include "ui/CocosGUI.h"

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {
constexpr int kWidth = 640;
constexpr int kHeight = 400;

class UiOffscreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = makeOffscreenDirector("ui", kWidth, kHeight);
        ASSERT_NE(view, nullptr) << "SDL's offscreen driver gave no GL context";
        auto* director = Director::getInstance();
        view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::EXACT_FIT);
        FileUtils::setResourceRoot(dir.path());
        scene = Scene::create();
        director->runWithScene(scene);
        director->mainLoop(1.0f / 60);  // no elapsed time yet: skipped
        director->mainLoop(1.0f / 60);  // enters the scene
    }
    void TearDown() override
    {
        Director::destroyInstance();
        TextureCache::getInstance()->removeAllTextures();
    }

    void drawFrames(int frames, const std::string& screenshot)
    {
        for (int i = 0; i < frames; ++i) {
            if (i == frames - 1) {
                view->captureNextFrame();
                view->requestScreenshot(screenshot);
            }
            Director::getInstance()->mainLoop(1.0f / 60);
        }
        ASSERT_EQ(int(view->getCapturedPixels().size()), kWidth * kHeight * 4);
    }
    fixture::RGBA pixel(int x, int y) const
    {
        const unsigned char* p = &view->getCapturedPixels()[(size_t(kHeight - 1 - y) * kWidth + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    bool near(int x, int y, int r, int g, int b, int tolerance = 8) const
    {
        fixture::RGBA c = pixel(x, y);
        return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
    }

    TempFolder dir;
    GLViewSDL* view = nullptr;
    Scene* scene = nullptr;
};

// A rounded-looking button image: a coloured face with a darker 3-pixel rim.
fixture::RGBA face(int x, int y, int w, int h, fixture::RGBA fill, fixture::RGBA rim)
{
    bool edge = x < 3 || y < 3 || x >= w - 3 || y >= h - 3;
    bool corner = (x < 3 || x >= w - 3) && (y < 3 || y >= h - 3);
    if (corner) return {0, 0, 0, 0};
    return edge ? rim : fill;
}
} // namespace

TEST_F(UiOffscreenTest, PanelWithButtonsCheckBoxScrollViewAndRichText)
{
    const std::string cjk = FontFreeType::findSystemFontFile("WenQuanYi Micro Hei");
    ASSERT_FALSE(cjk.empty());
    fixture::writePng(dir, "btn.png", 60, 30, [](int x, int y) {
        return face(x, y, 60, 30, {235, 150, 60, 255}, {150, 80, 30, 255});
    });
    fixture::writePng(dir, "btn_down.png", 60, 30, [](int x, int y) {
        return face(x, y, 60, 30, {200, 110, 40, 255}, {120, 60, 20, 255});
    });
    fixture::writePng(dir, "row.png", 60, 30, [](int x, int y) {
        return face(x, y, 60, 30, {70, 150, 210, 255}, {30, 80, 130, 255});
    });
    fixture::writePng(dir, "box.png", 30, 30, [](int x, int y) {
        return face(x, y, 30, 30, {245, 245, 245, 255}, {90, 90, 90, 255});
    });
    fixture::writePng(dir, "cross.png", 30, 30, [](int x, int y) {
        bool mark = std::abs(x - y) <= 2 || std::abs(x - (29 - y)) <= 2;
        bool inside = x >= 6 && x < 24 && y >= 6 && y < 24;
        return mark && inside ? fixture::RGBA{20, 160, 60, 255} : fixture::RGBA{0, 0, 0, 0};
    });
    fixture::writePng(dir, "icon.png", 24, 24, [](int x, int y) {
        int dx = x - 12, dy = y - 12;
        return dx * dx + dy * dy <= 121 ? fixture::RGBA{250, 210, 40, 255} : fixture::RGBA{0, 0, 0, 0};
    });

    auto* backdrop = Layout::create();
    backdrop->setContentSize(Size(kWidth, kHeight));
    backdrop->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    backdrop->setBackGroundColor(Color3B(30, 40, 70));
    scene->addChild(backdrop);

    auto* panel = Layout::create();
    panel->setContentSize(Size(560, 340));
    panel->setPosition(Vec2(40, 30));
    panel->setBackGroundColorType(Layout::BackGroundColorType::GRADIENT);
    panel->setBackGroundColor(Color3B(90, 100, 140), Color3B(50, 60, 100));
    backdrop->addChild(panel);

    auto* title = Text::create("战斗统计", cjk, 28);
    title->setPosition(Vec2(280, 310));
    panel->addChild(title);

    // A scroll view of six rows, three and a half of them in view.
    auto* list = ScrollView::create();
    list->setContentSize(Size(240, 200));
    list->setPosition(Vec2(20, 80));  // (60..300, 110..310) on screen
    list->setInnerContainerSize(Size(240, 360));
    list->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    list->setBackGroundColor(Color3B(20, 25, 45));
    panel->addChild(list);
    for (int i = 0; i < 6; ++i) {
        auto* row = Button::create("row.png");
        row->setScale9Enabled(true);
        row->setCapInsets(Rect(4, 4, 52, 22));
        row->setContentSize(Size(220, 50));
        row->setPosition(Vec2(120, 330 - i * 60));
        row->setTitleFontName(cjk);
        row->setTitleFontSize(22);
        row->setTitleText("第" + std::to_string(i + 1) + "行");
        list->addChild(row);
    }
    list->jumpToPercentVertical(30);  // the container moves up by 48: row 1 partly leaves the top

    auto* rich = RichText::create();
    rich->ignoreContentAdaptWithSize(false);
    rich->setContentSize(Size(250, 120));
    rich->setPosition(Vec2(420, 220));
    rich->pushBackElement(RichElementText::create(1, Color3B::WHITE, 255, "获得", cjk, 22));
    rich->pushBackElement(RichElementText::create(2, Color3B(255, 210, 60), 255, "金币", cjk, 22));
    rich->pushBackElement(RichElementImage::create(3, Color3B::WHITE, 255, "icon.png"));
    rich->pushBackElement(RichElementText::create(4, Color3B::WHITE, 255, "一百二十枚，以及经验值三百点。", cjk, 22));
    panel->addChild(rich);

    auto* check = CheckBox::create("box.png", "box.png", "cross.png", "box.png", "cross.png");
    check->setPosition(Vec2(320, 110));
    check->setSelectedState(true);
    panel->addChild(check);
    auto* auto_ = Text::create("自动战斗", cjk, 22);
    auto_->setAnchorPoint(Vec2(0, 0.5f));
    auto_->setPosition(Vec2(345, 110));
    panel->addChild(auto_);

    const char* titles[] = {"确定", "取消"};
    for (int i = 0; i < 2; ++i) {
        auto* b = Button::create("btn.png", "btn_down.png");
        b->setScale9Enabled(true);
        b->setCapInsets(Rect(5, 5, 50, 20));
        b->setContentSize(Size(140, 50));
        b->setPosition(Vec2(320 + i * 150, 45));
        b->setTitleFontName(cjk);
        b->setTitleFontSize(24);
        b->setTitleText(titles[i]);
        b->setTitleColor(Color3B(40, 20, 10));
        panel->addChild(b);
    }

    const std::string shot = std::string(TULSK_BINARY_DIR) + "/ui_panel.png";
    drawFrames(3, shot);
    EXPECT_FLOAT_EQ(-112, list->getInnerContainer()->getPositionY());
    EXPECT_TRUE(view->lastScreenshotWritten());

    // The first button's face at its left end, clear of its title: the button covers
    // (290..430, 50..100) on screen.
    EXPECT_TRUE(near(298, 75, 235, 150, 60));
    // The scroll view's rows are clipped to the view (60..300, 110..310 on screen), container at
    // y = -112: row 1 covers y 303..353 on screen and shows only below 310; row 4 covers
    // 123..173; row 5 (63..113) shows only its top 3 points.
    EXPECT_TRUE(near(100, 306, 70, 150, 210, 30) || near(100, 306, 30, 80, 130, 30));
    EXPECT_FALSE(near(100, 315, 70, 150, 210, 30));
    EXPECT_FALSE(near(100, 315, 30, 80, 130, 30));
    EXPECT_TRUE(near(100, 140, 70, 150, 210, 30));
    EXPECT_FALSE(near(100, 100, 70, 150, 210, 30));
    // Inside the view, between rows, the list's own dark background shows.
    EXPECT_TRUE(near(65, 200, 20, 25, 45));
    // The check mark is drawn: some green in the box at (360, 140) on screen.
    bool green = false;
    for (int y = 130; y < 150; ++y)
        for (int x = 350; x < 370; ++x) green = green || near(x, y, 20, 160, 60, 20);
    EXPECT_TRUE(green);
    // The rich text's image (yellow) is drawn somewhere in its block.
    bool yellow = false;
    for (int y = 190; y < 370; ++y)
        for (int x = 330; x < 600; ++x) yellow = yellow || near(x, y, 250, 210, 40, 12);
    EXPECT_TRUE(yellow);
}

namespace {
// A text element with an outline, as scripts give it through the binding.
class OutlinedText : public RichElementText {
public:
    static OutlinedText* create(const Color3B& color, const std::string& s, const std::string& font, float size,
                                const Color4B& outline, int outlineSize)
    {
        auto* e = new OutlinedText();
        e->init(0, color, 255, s, font, size);
        e->_outlineColor = outline;
        e->_outlineSize = outlineSize;
        e->_outlineEnabled = true;
        e->autorelease();
        return e;
    }
};
} // namespace

TEST_F(UiOffscreenTest, RichTextWithOutlinesImagesAndACustomNodeWrapped)
{
    const std::string cjk = FontFreeType::findSystemFontFile("WenQuanYi Micro Hei");
    ASSERT_FALSE(cjk.empty());
    fixture::writePng(dir, "icon.png", 24, 24, [](int x, int y) {
        int dx = x - 12, dy = y - 12;
        return dx * dx + dy * dy <= 121 ? fixture::RGBA{250, 210, 40, 255} : fixture::RGBA{0, 0, 0, 0};
    });
    auto* backdrop = LayerColor::create(Color4B(40, 60, 90, 255));
    scene->addChild(backdrop);

    // The rich text's box, to see that the text stays inside it.
    auto* frame = LayerColor::create(Color4B(70, 90, 130, 255), 420, 10);
    scene->addChild(frame);

    auto* rich = RichText::create();
    rich->ignoreContentAdaptWithSize(false);
    rich->setContentSize(Size(420, 10));  // the height follows the text
    rich->setVerticalSpace(0);
    rich->pushBackElement(OutlinedText::create(Color3B(255, 230, 80), "恭喜玩家 Lancelot ", cjk, 26,
                                               Color4B(120, 30, 0, 255), 2));
    rich->pushBackElement(RichElementText::create(0, Color3B::WHITE, 255, "在竞技场中获得了", cjk, 24));
    rich->pushBackElement(RichElementImage::create(0, Color3B::WHITE, 255, "icon.png"));
    rich->pushBackElement(OutlinedText::create(Color3B(120, 255, 120), "x120 金币", cjk, 24, Color4B(0, 60, 0, 255), 3));
    auto* badge = LayerColor::create(Color4B(200, 60, 60, 255), 70, 28);
    rich->pushBackElement(RichElementCustomNode::create(0, Color3B::WHITE, 255, badge));
    rich->pushBackElement(RichElementText::create(0, Color3B::WHITE, 255,
                                                  " and the title \"Knight of the Round Table\"，可喜可贺！", cjk, 22));
    rich->setPosition(Vec2(kWidth / 2, kHeight / 2));
    scene->addChild(rich);
    rich->formatText();
    const Size size = rich->getContentSize();
    frame->setContentSize(size);
    frame->setPosition(Vec2(kWidth / 2 - size.width / 2, kHeight / 2 - size.height / 2));

    const std::string shot = std::string(TULSK_BINARY_DIR) + "/rich_text_outlines.png";
    drawFrames(3, shot);
    EXPECT_TRUE(view->lastScreenshotWritten());
    EXPECT_GE(size.height, 4 * 24.0f);  // several rows
    // Every row lies inside the widget.
    for (Node* n : rich->getRenderersContainer()->getChildren()) {
        EXPECT_GE(n->getPositionY(), 0);
        EXPECT_LE(n->getPositionY() + n->getContentSize().height, size.height + 0.5f);
        EXPECT_LE(n->getPositionX() + n->getContentSize().width, size.width + 30);
    }
    // The image and the custom node are drawn.
    bool yellow = false, red = false, outline = false;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            yellow = yellow || near(x, y, 250, 210, 40, 12);
            red = red || near(x, y, 200, 60, 60, 4);
            outline = outline || near(x, y, 120, 30, 0, 20);
        }
    }
    EXPECT_TRUE(yellow);
    EXPECT_TRUE(red);
    EXPECT_TRUE(outline);
}
