// Sizes, positions and looks of widgets without touches: linear layouts, percent sizes and
// positions, images adapting to or stretched into the widget's size, texts, cloning, lookups.
#include "ui_fixture.h"

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {
// Builds an unattached widget with the given size and anchor; the anchor defaults to the middle.
Widget* sized(const Size& s, const Vec2& anchor = Vec2(0.5f, 0.5f))
{
    auto* w = Widget::create();
    w->setContentSize(s);
    w->setAnchorPoint(anchor);
    return w;
}

// Builds a linear layout parameter with the given gravity and margin; the margin defaults to none.
LinearLayoutParameter* linear(LinearLayoutParameter::LinearGravity g, const Margin& m = Margin())
{
    auto* p = LinearLayoutParameter::create();
    p->setGravity(g);
    p->setMargin(m);
    return p;
}
} // namespace

// The layout is 300 x 200 and the children are 40 x 20, anchored in the middle. A vertical layout
// stacks from the top: centres at y 190, 170 and 150. The x is 20 for NONE or LEFT, 300-20=280 for
// RIGHT and 150 for centring. With Margin(5,10,0,2), x is 5+20=25 and the first y is
// 200-10-10=180. The next y is 170-2 (bottom margin) -10 (top margin) -10 = 148, then 116.
// Horizontally, Margin(3,0,7,0) gives x 3+20=23, then 43+7+3+20=73, then 123.
TEST_F(UiTest, LinearLayoutsPlaceChildrenInOrderWithMarginsAndGravity)
{
    using G = LinearLayoutParameter::LinearGravity;
    struct Case {
        Layout::Type type;
        G gravity;
        Margin margin;
        std::vector<Vec2> expected;  // positions of three 40 x 20 children, anchor in the middle
    } cases[] = {
        {Layout::Type::VERTICAL, G::NONE, Margin(), {{20, 190}, {20, 170}, {20, 150}}},
        {Layout::Type::VERTICAL, G::RIGHT, Margin(), {{280, 190}, {280, 170}, {280, 150}}},
        {Layout::Type::VERTICAL, G::CENTER_HORIZONTAL, Margin(), {{150, 190}, {150, 170}, {150, 150}}},
        {Layout::Type::VERTICAL, G::LEFT, Margin(5, 10, 0, 2), {{25, 180}, {25, 148}, {25, 116}}},
        {Layout::Type::HORIZONTAL, G::NONE, Margin(), {{20, 190}, {60, 190}, {100, 190}}},
        {Layout::Type::HORIZONTAL, G::BOTTOM, Margin(), {{20, 10}, {60, 10}, {100, 10}}},
        {Layout::Type::HORIZONTAL, G::CENTER_VERTICAL, Margin(3, 0, 7, 0), {{23, 100}, {73, 100}, {123, 100}}},
    };
    for (const auto& c : cases) {
        auto* layout = Layout::create();
        layout->setContentSize(Size(300, 200));
        layout->setLayoutType(c.type);
        scene->addChild(layout);
        std::vector<Widget*> children;
        for (int i = 0; i < 3; ++i) {
            Widget* w = sized(Size(40, 20));
            w->setLayoutParameter(linear(c.gravity, c.margin));
            layout->addChild(w);
            children.push_back(w);
        }
        // The children are only arranged in a frame, so the positions are read after one step.
        step();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(c.expected[i], children[i]->getPosition()) << int(c.type) << " " << int(c.gravity) << " #" << i;
        }
        // Each case builds a new layout, and removing the old one keeps it out of the next case's
        // scene.
        layout->removeFromParent();
    }
}

// The children get no layout parameter, and the layout type is set after they are added; one step
// still stacks them. With 10 x 10 children anchored at the corner in a 100-high layout, they sit
// at y 100-10=90 and then 80, with x 0.
TEST_F(UiTest, LinearLayoutGivesChildrenWithoutParametersDefaultOnes)
{
    auto* layout = Layout::create();
    layout->setContentSize(Size(100, 100));
    layout->addChild(sized(Size(10, 10), Vec2::ZERO));
    layout->addChild(sized(Size(10, 10), Vec2::ZERO));
    layout->setLayoutType(Layout::Type::VERTICAL);
    scene->addChild(layout);
    step();
    EXPECT_EQ(Vec2(0, 90), layout->getChildren().at(0)->getPosition());
    EXPECT_EQ(Vec2(0, 80), layout->getChildren().at(1)->getPosition());
}

// Percent size (0.5,0.25) of a 400 x 200 parent is 200 x 50, and percent position (0.5,1.0) is
// (200,200). Resizing the parent to 800 x 400 updates both at once, without a step: 400 x 100 at
// (400,400).
TEST_F(UiTest, PercentSizeAndPositionFollowTheParent)
{
    auto* parent = Layout::create();
    parent->setContentSize(Size(400, 200));
    scene->addChild(parent);
    Widget* child = sized(Size(10, 10));
    child->ignoreContentAdaptWithSize(false);
    child->setSizeType(Widget::SizeType::PERCENT);
    child->setSizePercent(Vec2(0.5f, 0.25f));
    child->setPositionType(Widget::PositionType::PERCENT);
    child->setPositionPercent(Vec2(0.5f, 1.0f));
    parent->addChild(child);
    EXPECT_EQ(Size(200, 50), child->getContentSize());
    EXPECT_EQ(Vec2(200, 200), child->getPosition());
    parent->setContentSize(Size(800, 400));
    EXPECT_EQ(Size(400, 100), child->getContentSize());
    EXPECT_EQ(Vec2(400, 400), child->getPosition());

    // An absolute child keeps its size and point, and its percents follow them.
    Widget* fixed = sized(Size(80, 40));
    // In the 800 x 400 parent, position (200,100) is 200/800 and 100/400, both 0.25. Size 80 x 40
    // is 80/800 and 40/400, both 0.1.
    fixed->ignoreContentAdaptWithSize(false);
    fixed->setPosition(Vec2(200, 100));
    parent->addChild(fixed);
    EXPECT_EQ(Vec2(0.25f, 0.25f), fixed->getPositionPercent());
    EXPECT_EQ(Vec2(0.1f, 0.1f), fixed->getSizePercent());
}

// Boundaries are in the parent's space, without its scale. Left is 10-0.25*40=0 and right is 40;
// bottom is 10-0.5*20=0 and top is 20. The world position applies the parent's offset and scale:
// (100+2*10, 50+2*10) = (120,70).
TEST_F(UiTest, BoundariesAndWorldPosition)
{
    auto* parent = Layout::create();
    parent->setPosition(Vec2(100, 50));
    parent->setScale(2.0f);
    scene->addChild(parent);
    Widget* w = sized(Size(40, 20), Vec2(0.25f, 0.5f));
    w->ignoreContentAdaptWithSize(false);
    w->setPosition(Vec2(10, 10));
    parent->addChild(w);
    EXPECT_FLOAT_EQ(0, w->getLeftBoundary());
    EXPECT_FLOAT_EQ(40, w->getRightBoundary());
    EXPECT_FLOAT_EQ(0, w->getBottomBoundary());
    EXPECT_FLOAT_EQ(20, w->getTopBoundary());
    EXPECT_EQ(Vec2(120, 70), w->getWorldPosition());
}

TEST_F(UiTest, ImagesAdaptToTheirTextureOrStretchIntoTheWidget)
{
    // red.png gives 100 x 40, which the button and layout tests below rely on as well.
    auto* image = ImageView::create("red.png");
    scene->addChild(image);
    EXPECT_EQ(Size(100, 40), image->getContentSize());
    EXPECT_EQ(Size(100, 40), image->getVirtualRendererSize());

    image->ignoreContentAdaptWithSize(false);
    // Stretching 100 x 40 into 200 x 20 scales the renderer by 2 and 0.5 and places it at the
    // widget's centre, (100,10).
    image->setContentSize(Size(200, 20));
    step();
    Node* renderer = image->getVirtualRenderer();
    EXPECT_FLOAT_EQ(2.0f, renderer->getScaleX());
    EXPECT_FLOAT_EQ(0.5f, renderer->getScaleY());
    EXPECT_EQ(Vec2(100, 10), renderer->getPosition());

    // Nine-slice: the image is resized instead of scaled, and the widget cannot go back to the
    // texture's size while it is a nine-slice image.
    image->setScale9Enabled(true);
    image->setCapInsets(Rect(10, 10, 80, 20));
    step();
    renderer = image->getVirtualRenderer();
    EXPECT_EQ(Size(200, 20), renderer->getContentSize());
    EXPECT_FLOAT_EQ(1.0f, renderer->getScaleX());
    // This request is ignored while nine-slice is on, and turning nine-slice off afterwards does
    // not bring it back.
    image->ignoreContentAdaptWithSize(true);
    EXPECT_FALSE(image->isIgnoreContentAdaptWithSize());
    image->setScale9Enabled(false);
    EXPECT_FALSE(image->isIgnoreContentAdaptWithSize());

    // A missing file leaves an empty image, not a crash.
    auto* missing = ImageView::create("nothere.png");
    ASSERT_NE(nullptr, missing);
    EXPECT_EQ(Size::ZERO, missing->getContentSize());
}

// The button's size comes from its 100 x 40 image, and its title sits at the image's centre
// (50,20). A button with only a title takes the title label's size. With the pressed action on,
// the shown image is the pressed one at 0.9 while held and is back at 1.0 after release. As
// nine-slice, the button keeps 300 x 60 and centres its title at (150,30).
TEST_F(UiTest, ButtonSizesTitlesAndPressedZoom)
{
    Button* b = button(scene, Vec2(200, 200));
    EXPECT_EQ(Size(100, 40), b->getContentSize());
    b->setTitleText("OK");
    b->setTitleFontSize(20);
    b->setTitleColor(Color3B(1, 2, 3));
    EXPECT_EQ("OK", b->getTitleText());
    EXPECT_EQ(Color3B(1, 2, 3), b->getTitleColor());
    EXPECT_FLOAT_EQ(20, b->getTitleFontSize());
    EXPECT_EQ(Vec2(50, 20), b->getTitleRenderer()->getPosition());
    EXPECT_EQ(Size(100, 40), b->getContentSize());  // the image decides the size

    // This button is never added to the scene; only its sizes are read.
    auto* titleOnly = Button::create();
    titleOnly->setTitleFontSize(24);
    titleOnly->setTitleText("Only a title");
    EXPECT_GT(titleOnly->getContentSize().width, 0);
    EXPECT_EQ(titleOnly->getTitleRenderer()->getContentSize(), titleOnly->getContentSize());

    // The pressed image sinks by 0.1 while pressed with the action on, and comes back.
    b->setPressedActionEnabled(true);
    touchDown(Vec2(200, 200));
    step(5);
    Node* pressed = b->getVirtualRenderer();
    EXPECT_FLOAT_EQ(0.9f, pressed->getScaleX());
    touchUp(Vec2(200, 200));
    step(5);
    EXPECT_FLOAT_EQ(1.0f, b->getVirtualRenderer()->getScaleX());

    // Nine-slice button: the widget keeps its custom size.
    b->setScale9Enabled(true);
    b->setContentSize(Size(300, 60));
    step();
    EXPECT_EQ(Size(300, 60), b->getVirtualRenderer()->getContentSize());
    EXPECT_EQ(Vec2(150, 30), b->getTitleRenderer()->getPosition());
}

TEST_F(UiTest, TextSizesToItsStringAndSwitchesToTtfForAFontFile)
{
    // A font given by name makes a system-font label. Setting the fixture's font file switches it
    // to TTF and keeps the size of 20.
    auto* text = Text::create("Hello", "Arial", 20);
    scene->addChild(text);
    EXPECT_EQ(Text::Type::SYSTEM, text->getType());
    Size oneWord = text->getContentSize();
    EXPECT_GT(oneWord.width, 0);
    text->setString("Hello Hello");
    EXPECT_GT(text->getContentSize().width, oneWord.width);
    // The length counts every character of "Hello Hello", the space too: 11.
    EXPECT_EQ(11, text->getStringLength());
    EXPECT_EQ("Label", text->getDescription());

    std::string font = fixture::ttfFont();
    ASSERT_FALSE(font.empty());
    text->setFontName(font);
    EXPECT_EQ(Text::Type::TTF, text->getType());
    EXPECT_EQ(20, text->getFontSize());
    EXPECT_GT(text->getContentSize().width, 0);

    // A custom size scales the label into it.
    text->ignoreContentAdaptWithSize(false);
    text->setContentSize(Size(400, 100));
    step();
    EXPECT_EQ(Vec2(200, 50), text->getVirtualRenderer()->getPosition());
}

// The clone copies the layout's properties and its child tree, and the copied button gets the
// original's click callback. Only the copy is in the scene, so the tap at (60,30) reaches the
// copied button. It still raises the same clicks counter, because the callback captures it by
// reference.
TEST_F(UiTest, CloneCopiesPropertiesChildrenAndCallbacks)
{
    auto* layout = Layout::create();
    layout->setContentSize(Size(300, 200));
    layout->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    layout->setBackGroundColor(Color3B(10, 20, 30));
    layout->setClippingEnabled(true);
    layout->setTag(7);
    layout->setName("panel");
    Button* b = button(layout, Vec2(60, 30), "ok");
    b->setTitleText("OK");
    b->setScale9Enabled(true);
    b->setContentSize(Size(120, 50));
    int clicks = 0;
    b->addClickEventListener([&](Ref*) { ++clicks; });
    auto* copy = static_cast<Layout*>(layout->clone());
    scene->addChild(copy);
    EXPECT_EQ(Size(300, 200), copy->getContentSize());
    EXPECT_EQ(Color3B(10, 20, 30), copy->getBackGroundColor());
    EXPECT_EQ(Layout::BackGroundColorType::SOLID, copy->getBackGroundColorType());
    EXPECT_TRUE(copy->isClippingEnabled());
    EXPECT_EQ(7, copy->getTag());
    EXPECT_EQ("panel", copy->getName());
    auto* copiedButton = dynamic_cast<Button*>(Helper::seekWidgetByName(copy, "ok"));
    ASSERT_NE(nullptr, copiedButton);
    EXPECT_NE(b, copiedButton);
    EXPECT_EQ("OK", copiedButton->getTitleText());
    EXPECT_TRUE(copiedButton->isScale9Enabled());
    EXPECT_EQ(Size(120, 50), copiedButton->getContentSize());
    EXPECT_EQ(Vec2(60, 30), copiedButton->getPosition());
    EXPECT_TRUE(copiedButton->isTouchEnabled());
    tap(Vec2(60, 30));
    EXPECT_EQ(1, clicks);
}

// b and c both have tag 2; b is found first because it sits under a, which was added before c. A
// null root gives null rather than a crash.
TEST_F(UiTest, HelperFindsWidgetsDepthFirst)
{
    auto* root = Layout::create();
    auto* a = Layout::create();
    auto* b = Widget::create();
    auto* c = Widget::create();
    a->setTag(1);
    a->setName("a");
    b->setTag(2);
    b->setName("b");
    c->setTag(2);
    c->setName("c");
    c->setActionTag(9);
    root->addChild(a);
    a->addChild(b);
    root->addChild(c);
    EXPECT_EQ(b, Helper::seekWidgetByTag(root, 2));
    EXPECT_EQ(c, Helper::seekWidgetByName(root, "c"));
    EXPECT_EQ(a, Helper::seekWidgetByName(root, "a"));
    EXPECT_EQ(c, Helper::seekActionWidgetByActionTag(root, 9));
    EXPECT_EQ(nullptr, Helper::seekWidgetByName(root, "none"));
    EXPECT_EQ(nullptr, Helper::seekWidgetByTag(nullptr, 2));
    EXPECT_EQ(b, root->getChildByName("a")->getChildByName("b"));
}

TEST_F(UiTest, LayoutBackgroundsFollowTheLayoutSize)
{
    auto* layout = Layout::create();
    layout->setContentSize(Size(200, 100));
    layout->setBackGroundImage("red.png");
    // The background image takes its texture's size (100 x 40) and sits at the layout's centre
    // (100,50). Once it is nine-slice, it is resized with the layout to 300 x 150.
    EXPECT_EQ(Size(100, 40), layout->getBackGroundImageTextureSize());
    EXPECT_EQ(Vec2(100, 50), layout->getBackGroundImage()->getPosition());
    layout->setBackGroundImageScale9Enabled(true);
    layout->setContentSize(Size(300, 150));
    EXPECT_EQ(Size(300, 150), layout->getBackGroundImage()->getContentSize());
    layout->setBackGroundColorType(Layout::BackGroundColorType::GRADIENT);
    layout->setBackGroundColor(Color3B::RED, Color3B::BLUE);
    layout->setBackGroundColorOpacity(128);
    EXPECT_EQ(Color3B::RED, layout->getBackGroundStartColor());
    EXPECT_EQ(128, layout->getBackGroundColorOpacity());
    layout->removeBackGroundImage();
    EXPECT_EQ(nullptr, layout->getBackGroundImage());
    // The layout is added and stepped once, so a frame runs with the gradient background and no
    // image.
    scene->addChild(layout);
    step();
}

TEST_F(UiTest, ImagesComeFromSpriteFramesToo)
{
    // The frame is the 50 x 20 corner of red.png, registered under a name. PLIST resource types
    // look the name up in the sprite frame cache instead of loading a file.
    auto* texture = TextureCache::getInstance()->addImage("red.png");
    ASSERT_NE(nullptr, texture);
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, 50, 20)),
                                                    "half_red");
    auto* b = Button::create("half_red", "half_red", "", Widget::TextureResType::PLIST);
    EXPECT_EQ(Size(50, 20), b->getContentSize());
    auto* image = ImageView::create("half_red", Widget::TextureResType::PLIST);
    EXPECT_EQ(Size(50, 20), image->getContentSize());
    auto* box = CheckBox::create("half_red", "half_red", "half_red", "half_red", "half_red",
                                 Widget::TextureResType::PLIST);
    EXPECT_EQ(Size(50, 20), box->getContentSize());
    auto* layout = Layout::create();
    layout->setBackGroundImage("half_red", Widget::TextureResType::PLIST);
    EXPECT_EQ(Size(50, 20), layout->getBackGroundImageTextureSize());
    // An unknown frame name leaves the image empty.
    auto* missing = ImageView::create("no_such_frame", Widget::TextureResType::PLIST);
    ASSERT_NE(nullptr, missing);
    // The frame cache is a shared singleton, so the frame is removed to keep it from other tests.
    SpriteFrameCache::getInstance()->removeSpriteFrames();
}
