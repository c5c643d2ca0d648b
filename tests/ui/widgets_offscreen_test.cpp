// The text, list, page and layout widgets drawn offscreen with real pixels. Each frame is kept as
// a PNG in the build folder for a developer to look at; the checks are what can be computed.
#include "../render/render_fixture.h"
#include "2d/CCLabel.h"
#include "base/CCIMEDispatcher.h"
#include "offscreen_director.h"
#include "ui/CocosGUI.h"

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {
constexpr int kWidth = 640;
constexpr int kHeight = 400;

class WidgetsOffscreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = makeOffscreenDirector("widgets", kWidth, kHeight);
        ASSERT_NE(view, nullptr) << "SDL's offscreen driver gave no GL context";
        view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::EXACT_FIT);
        FileUtils::setResourceRoot(dir.path());
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->mainLoop(1.0f / 60);
        Director::getInstance()->mainLoop(1.0f / 60);
        // Button faces and tiles: a coloured face with a darker 3-pixel rim.
        tile("blue.png", 100, 40, {70, 150, 210, 255}, {30, 80, 130, 255});
        tile("orange.png", 100, 40, {235, 150, 60, 255}, {150, 80, 30, 255});
        tile("frame.png", 30, 30, {50, 60, 95, 255}, {200, 170, 110, 255});
        // Ten 16 x 24 digit cells: each cell shows as many bars as its digit (0 shows a frame).
        fixture::writePng(dir, "digits.png", 160, 24, [](int x, int y) {
            int digit = x / 16, cx = x % 16;
            bool frame = digit == 0 && (cx == 2 || cx == 13 || y == 2 || y == 21);
            bool bar = digit > 0 && cx >= 2 && cx < 2 + digit && cx % 1 == 0 && y >= 2 && y < 22;
            return frame || bar ? fixture::RGBA{255, 230, 90, 255} : fixture::RGBA{0, 0, 0, 0};
        });
    }
    void TearDown() override
    {
        Director::destroyInstance();
        TextureCache::getInstance()->removeAllTextures();
    }
    void tile(const std::string& name, int w, int h, fixture::RGBA fill, fixture::RGBA rim)
    {
        fixture::writePng(dir, name, w, h, [=](int x, int y) {
            bool edge = x < 3 || y < 3 || x >= w - 3 || y >= h - 3;
            return edge ? rim : fill;
        });
    }
    void drawFrames(int frames, const std::string& name)
    {
        for (int i = 0; i < frames; ++i) {
            if (i == frames - 1) {
                view->captureNextFrame();
                view->requestScreenshot(std::string(TULSK_BINARY_DIR) + "/" + name);
            }
            Director::getInstance()->mainLoop(1.0f / 60);
        }
        ASSERT_EQ(int(view->getCapturedPixels().size()), kWidth * kHeight * 4);
        EXPECT_TRUE(view->lastScreenshotWritten());
    }
    fixture::RGBA pixel(int x, int y) const
    {
        const unsigned char* p = &view->getCapturedPixels()[(size_t(kHeight - 1 - y) * kWidth + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    bool near(int x, int y, int r, int g, int b, int tolerance = 10) const
    {
        fixture::RGBA c = pixel(x, y);
        return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
    }
    // Whether any pixel of the rectangle is near the colour.
    bool anyNear(int x0, int y0, int x1, int y1, int r, int g, int b, int tolerance = 12) const
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (near(x, y, r, g, b, tolerance)) return true;
        return false;
    }
    Layout* backdrop()
    {
        auto* l = Layout::create();
        l->setContentSize(Size(kWidth, kHeight));
        l->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
        l->setBackGroundColor(Color3B(30, 40, 70));
        scene->addChild(l);
        return l;
    }

    TempFolder dir;
    GLViewSDL* view = nullptr;
    Scene* scene = nullptr;
};

} // namespace

TEST_F(WidgetsOffscreenTest, LoginFormWithFieldsDigitsAndAList)
{
    const std::string cjk = FontFreeType::findSystemFontFile("WenQuanYi Micro Hei");
    ASSERT_FALSE(cjk.empty());
    Layout* root = backdrop();

    // A form: a nine-slice framed panel with two fields, one typed into as a password.
    auto* panel = Layout::create();
    panel->setContentSize(Size(300, 180));
    panel->setPosition(Vec2(20, 200));
    panel->setBackGroundImageScale9Enabled(true);
    panel->setBackGroundImage("frame.png");
    panel->setBackGroundImageCapInsets(Rect(5, 5, 20, 20));
    root->addChild(panel);
    auto* name = TextField::create("账号", cjk, 26);
    name->setPosition(Vec2(150, 130));
    panel->addChild(name);
    auto* password = TextField::create("密码", cjk, 26);
    password->setPasswordEnabled(true);
    password->setPosition(Vec2(150, 60));
    password->setText("secret");
    panel->addChild(password);

    // A score in digits from a character map, scaled up twice.
    auto* score = TextAtlas::create("1234567890", "digits.png", 16, 24, "0");
    score->setPosition(Vec2(480, 340));
    score->setScale(1.5f);
    root->addChild(score);

    // A title in a bitmap font whose 'A' is a green block and whose 'B' is a white frame.
    fixture::writePng(dir, "glyphs.png", 32, 16, [](int x, int y) {
        if (x < 12) return fixture::RGBA{60, 220, 90, 255};
        bool frame = x >= 16 && x < 28 && (x < 18 || x >= 26 || y < 2 || y >= 14);
        return frame ? fixture::RGBA{255, 255, 255, 255} : fixture::RGBA{0, 0, 0, 0};
    });
    dir.write("blocks.fnt", "info face=\"Blocks\" size=16\ncommon lineHeight=18 base=14 scaleW=32 scaleH=16 pages=1\n"
                            "page id=0 file=\"glyphs.png\"\nchars count=2\n"
                            "char id=65 x=0 y=0 width=12 height=16 xoffset=0 yoffset=1 xadvance=14 page=0\n"
                            "char id=66 x=16 y=0 width=12 height=16 xoffset=0 yoffset=1 xadvance=14 page=0\n");
    auto* blocks = TextBMFont::create("ABAB", "blocks.fnt");
    blocks->setScale(2);
    blocks->setPosition(Vec2(480, 270));
    root->addChild(blocks);

    // A list of six buttons in a 200 x 150 view: three and a bit show, the rest is clipped.
    auto* list = ListView::create();
    list->setContentSize(Size(200, 150));
    list->setPosition(Vec2(380, 40));
    list->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    list->setBackGroundColor(Color3B(15, 20, 35));
    list->setItemsMargin(8);
    list->setGravity(ListView::Gravity::CENTER_HORIZONTAL);
    for (int i = 0; i < 6; ++i) {
        auto* item = Button::create(i % 2 ? "orange.png" : "blue.png");
        item->setTitleFontName(cjk);
        item->setTitleFontSize(20);
        item->setTitleText("第" + std::to_string(i + 1) + "项");
        list->pushBackCustomItem(item);
    }
    root->addChild(list);

    drawFrames(3, "widgets_form_list.png");
    // The panel's nine-slice frame: its rim at the left edge, its face inside.
    EXPECT_TRUE(near(21, 290, 200, 170, 110));
    EXPECT_TRUE(near(40, 290, 50, 60, 95));
    // The password shows as stars in white-ish text, the name as its grey placeholder.
    EXPECT_EQ(static_cast<Label*>(password->getVirtualRenderer())->getString(), "******");
    EXPECT_TRUE(anyNear(120, 250, 220, 275, 255, 255, 255, 30));
    EXPECT_TRUE(anyNear(120, 320, 220, 345, 127, 127, 127, 20));
    // The list clips: the fourth item (y 40 - 8 .. ) is cut at the view's bottom edge, nothing
    // of the list shows below it.
    EXPECT_TRUE(near(390, 100, 15, 20, 35)) << "the list's background beside the items";
    EXPECT_TRUE(near(436, 170, 70, 150, 210)) << "the first item's face";
    EXPECT_FALSE(anyNear(430, 20, 530, 38, 235, 150, 60)) << "nothing drawn below the view";
    // The digits: the bars of a 9 are there.
    EXPECT_TRUE(anyNear(360, 320, 610, 365, 255, 230, 90));
    // The bitmap-font title: 56 x 18 points scaled twice around (480, 270), its first letter a
    // green block at the left, the second a white frame.
    EXPECT_EQ(blocks->getContentSize(), Size(56, 18)) << "four advances of 14";
    EXPECT_TRUE(near(430, 270, 60, 220, 90, 20));
    EXPECT_TRUE(anyNear(456, 250, 480, 290, 255, 255, 255, 20));
    EXPECT_FALSE(anyNear(400, 250, 420, 290, 60, 220, 90, 20)) << "nothing left of the title";
}

TEST_F(WidgetsOffscreenTest, PagesMidTurnAndRelativeGradientPanel)
{
    const std::string cjk = FontFreeType::findSystemFontFile("WenQuanYi Micro Hei");
    ASSERT_FALSE(cjk.empty());
    Layout* root = backdrop();

    // A page view of three coloured pages, dragged 120 points to the left: the second page shows
    // at the right of the view, clipped to it.
    auto* pages = PageView::create();
    pages->setContentSize(Size(280, 200));
    pages->setPosition(Vec2(20, 100));
    const Color3B colours[] = {Color3B(200, 60, 60), Color3B(60, 170, 80), Color3B(70, 100, 220)};
    for (int i = 0; i < 3; ++i) {
        auto* page = Layout::create();
        page->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
        page->setBackGroundColor(colours[i]);
        auto* title = Text::create("第" + std::to_string(i + 1) + "页", cjk, 30);
        title->setPosition(Vec2(140, 100));
        page->addChild(title);
        pages->addPage(page);
    }
    root->addChild(pages);

    // A relatively laid out gradient panel: a title at the top centre, two buttons side by side in
    // the middle, a corner badge bottom right.
    auto* box = RelativeBox::create(Size(280, 200));
    box->setPosition(Vec2(340, 100));
    box->setBackGroundColorType(Layout::BackGroundColorType::GRADIENT);
    box->setBackGroundColor(Color3B(250, 220, 120), Color3B(160, 90, 30));
    root->addChild(box);
    auto place = [box](Widget* w, RelativeLayoutParameter::RelativeAlign align, const std::string& nameAs,
                       const std::string& relativeTo, const Margin& margin) {
        auto* p = RelativeLayoutParameter::create();
        p->setAlign(align);
        p->setRelativeName(nameAs);
        p->setRelativeToWidgetName(relativeTo);
        p->setMargin(margin);
        w->setLayoutParameter(p);
        box->addChild(w);
    };
    using A = RelativeLayoutParameter::RelativeAlign;
    auto* title = Text::create("设置", cjk, 30);
    title->setTextColor(Color4B(60, 30, 0, 255));
    place(title, A::PARENT_TOP_CENTER_HORIZONTAL, "title", "", Margin(0, 10, 0, 0));
    place(Button::create("blue.png"), A::PARENT_LEFT_CENTER_VERTICAL, "ok", "", Margin(20, 0, 0, 0));
    place(Button::create("orange.png"), A::LOCATION_RIGHT_OF_CENTER, "", "ok", Margin(20, 0, 0, 0));
    place(Button::create("blue.png"), A::PARENT_RIGHT_BOTTOM, "", "", Margin(0, 0, 8, 8));

    // The drag, held: the finger is still down when the frame is drawn.
    Director::getInstance()->mainLoop(1.0f / 60);
    intptr_t id = 1;
    float x = 220, y = kHeight - 200;
    view->handleTouchesBegin(1, &id, &x, &y);
    x = 160;
    view->handleTouchesMove(1, &id, &x, &y);
    x = 100;
    view->handleTouchesMove(1, &id, &x, &y);
    EXPECT_FLOAT_EQ(pages->getPage(1)->getPositionX(), 160);

    drawFrames(2, "widgets_pages_relative.png");
    // Page 1 (red) on the left part of the view, page 2 (green) from x = 20 + 160 on, nothing of
    // page 2 right of the view's edge at 300.
    EXPECT_TRUE(near(40, 120, 200, 60, 60));
    EXPECT_TRUE(near(200, 120, 60, 170, 80));
    EXPECT_FALSE(near(310, 120, 60, 170, 80));
    // The gradient runs from light at the top to dark at the bottom.
    EXPECT_GT(pixel(345, 290).r, pixel(345, 110).r);
    // The corner badge sits 8 points in from the bottom right corner: its rim at x 340+280-8-1.
    EXPECT_TRUE(near(611, 130, 30, 80, 130, 20));
    // The second button 20 points right of the first: its rim at x 340 + 20 + 100 + 20.
    EXPECT_TRUE(near(481, 200, 150, 80, 30, 20));
    EXPECT_FALSE(near(478, 200, 150, 80, 30, 20));
}

TEST_F(WidgetsOffscreenTest, StencilClipsToTheRotatedRectangleAndScissorToTheBoxAroundIt)
{
    Layout* root = backdrop();
    // Two 100 x 100 layouts turned 45 degrees, each with a larger red child filling it; the left
    // clips by stencil, the right by scissor.
    const Layout::ClippingType types[] = {Layout::ClippingType::STENCIL, Layout::ClippingType::SCISSOR};
    for (int i = 0; i < 2; ++i) {
        auto* clip = Layout::create();
        clip->setContentSize(Size(100, 100));
        clip->setAnchorPoint(Vec2(0.5f, 0.5f));
        clip->setPosition(Vec2(180 + 280 * i, 200));
        clip->setRotation(45);
        clip->setClippingEnabled(true);
        clip->setClippingType(types[i]);
        auto* fill = Layout::create();
        fill->setContentSize(Size(300, 300));
        fill->setPosition(Vec2(-100, -100));
        fill->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
        fill->setBackGroundColor(Color3B(220, 40, 40));
        clip->addChild(fill);
        root->addChild(clip);
    }
    drawFrames(2, "widgets_clipping.png");
    // The centres are red; 60 points right and up of a centre lies outside the turned square
    // (|dx| + |dy| > 70.7) but inside the box around it (|dx|, |dy| < 70.7).
    EXPECT_TRUE(near(180, 200, 220, 40, 40));
    EXPECT_TRUE(near(460, 200, 220, 40, 40));
    EXPECT_TRUE(near(240, 260, 30, 40, 70)) << "stencil: the backdrop outside the turned square";
    EXPECT_TRUE(near(520, 260, 220, 40, 40)) << "scissor: the whole box around it";
    // Nothing outside the box in either case.
    EXPECT_TRUE(near(180 + 80, 200 + 80, 30, 40, 70));
    EXPECT_TRUE(near(460 + 80, 200 + 80, 30, 40, 70));

    // The stencil-clipped layout moves: its children go with it.
    Node* left = root->getChildren().at(0);
    left->setPosition(Vec2(180, 100));
    drawFrames(1, "widgets_clipping_moved.png");
    EXPECT_TRUE(near(180, 100, 220, 40, 40));
    EXPECT_TRUE(near(180, 200, 30, 40, 70));
}
