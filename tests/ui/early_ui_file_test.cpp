// UI files of the editor's early versions (no "version", or one below 0.2.5): their class names
// ("DragPanel", "TextButton", "TextArea", ...) and option names, read into today's widgets, and
// which reader a version text chooses.
#include <climits>
#include <typeinfo>

#include "param_name.h"
#include "ui_file_fixture.h"

using namespace cocos2d;
using namespace cocos2d::ui;
using namespace cocostudio;

namespace {

// One frame of box.png, for images an early file takes from a loaded sheet.
const std::string kSheet = fixture::plist(
    "<key>frames</key><dict><key>sheet_star.png</key><dict>"
    "<key>frame</key><string>{{0,0},{30,30}}</string><key>offset</key><string>{0,0}</string>"
    "<key>rotated</key><false/><key>sourceSize</key><string>{30,30}</string></dict></dict>"
    "<key>metadata</key><dict><key>format</key><integer>2</integer>"
    "<key>textureFileName</key><string>box.png</string></dict>");

// Adds the sheet that early files list among their textures to the shared UI-file fixture. The
// base SetUp runs first; then the plist is written into the fixture's folder, so every test here
// and in the derived parameterised fixtures finds it.
class EarlyUiFileTest : public UiFileTest {
protected:
    void SetUp() override
    {
        UiFileTest::SetUp();
        dir.write("early_sheet.plist", kSheet);
    }
};

} // namespace

TEST_F(EarlyUiFileTest, WidgetTreeComesOutAsTheEarlyReaderBuildsIt)
{
    // A null root stops the test at once, since every later check walks the tree from it.
    Widget* root = load("early_widgets.json");
    ASSERT_NE(root, nullptr) << "a file without a version is read with the early names";
    // The design size is kept per file name, so it is asked for by the same name the file was
    // loaded with.
    EXPECT_EQ(GUIReader::getInstance()->getFileDesignSize("early_widgets.json"), Size(480, 320));

    // One row per widget of the file: its exact dynamic type, the name of its parent (null for the
    // root), its tag, its position and its anchor.
    struct Expect {
        const char* name;
        const std::type_info& type;
        const char* parent;
        int tag;
        Vec2 position;
        Vec2 anchor;
    };
    // Children are placed from their parent's corner; an anchor the file leaves out stays the
    // widget's own (the middle for widgets, the corner for panels).
    const Expect expected[] = {
        {"root", typeid(Layout), nullptr, 1, {0, 0}, {0, 0}},
        {"list", typeid(ScrollView), "root", 2, {20, 40}, {0, 0}},
        {"row1", typeid(Button), "list", 3, {100, 350}, {0.5f, 0.5f}},
        {"row2", typeid(Text), "list", 4, {100, 300}, {0, 1}},
        {"star", typeid(ImageView), "root", 5, {300, 260}, {0.5f, 0.5f}},
        {"note", typeid(Text), "star", 6, {5, 6}, {0.5f, 0.5f}},
        {"sound", typeid(CheckBox), "root", 7, {300, 200}, {0.5f, 0.5f}},
        {"volume", typeid(Slider), "root", 8, {300, 150}, {0.5f, 0.5f}},
        {"progress", typeid(LoadingBar), "root", 9, {300, 100}, {0.5f, 0.5f}},
        {"nick", typeid(TextField), "root", 11, {300, 60}, {0.5f, 0.5f}},
        {"score", typeid(TextAtlas), "root", 12, {400, 300}, {0.5f, 0.5f}},
        {"ok", typeid(Button), "root", 13, {420, 40}, {1, 0}},
    };
    // Each widget is sought by name anywhere under the root, so these checks rely on each name in
    // the file being unique.
    for (const Expect& e : expected) {
        Widget* w = Helper::seekWidgetByName(root, e.name);
        ASSERT_NE(w, nullptr) << e.name;
        // typeid of the dereferenced pointer gives the exact dynamic type, so even a subclass of
        // the expected widget fails this check.
        EXPECT_EQ(typeid(*w), e.type) << e.name;
        EXPECT_EQ(w->getTag(), e.tag) << e.name;
        EXPECT_EQ(w->getPosition(), e.position) << e.name;
        EXPECT_EQ(w->getAnchorPoint(), e.anchor) << e.name;
        // The root has no parent row. For every other widget, the parent is found by name and
        // compared with the node that actually holds the widget.
        if (e.parent) {
            Widget* parent = Helper::seekWidgetByName(root, e.parent);
            Node* holder = w->getParent();
            // A scroll view holds its children in its inner container.
            if (auto* scroll = dynamic_cast<ScrollView*>(parent))
                EXPECT_EQ(holder, scroll->getInnerContainer()) << e.name;
            else
                EXPECT_EQ(holder, parent) << e.name;
        }
    }
    // Besides being skipped, a class the early reader doesn't know adds no widget under its name.
    EXPECT_EQ(Helper::seekWidgetByName(root, "unknown_early"), nullptr)
        << "a class the early files never had is left out";
    EXPECT_EQ(Helper::seekWidgetByName(root, "lost"), nullptr);

    // The table above has already checked that the root is exactly a Layout, so the static cast
    // matches the object's type.
    auto* panel = static_cast<Layout*>(root);
    EXPECT_EQ(panel->getActionTag(), 10);
    EXPECT_EQ(panel->getContentSize(), Size(480, 320));
    EXPECT_TRUE(panel->isClippingEnabled());
    EXPECT_EQ(panel->getBackGroundColorType(), Layout::BackGroundColorType::SOLID);
    EXPECT_EQ(panel->getBackGroundColor(), Color3B(10, 20, 30));
    EXPECT_EQ(panel->getBackGroundColorOpacity(), 200);

    auto* list = find<ScrollView>(root, "list");
    EXPECT_EQ(list->getContentSize(), Size(200, 150));
    // The inner container is 400 high against a view 150 high, so the list scrolls vertically
    // through 250 points.
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 400));
    EXPECT_EQ(list->getDirection(), ScrollView::Direction::VERTICAL);
    EXPECT_TRUE(list->isBounceEnabled());
    EXPECT_TRUE(list->isClippingEnabled()) << "a scroll view keeps its own clipping";
    EXPECT_EQ(list->getBackGroundColorType(), Layout::BackGroundColorType::GRADIENT);
    EXPECT_EQ(list->getBackGroundStartColor(), Color3B(255, 0, 0));
    EXPECT_EQ(list->getBackGroundEndColor(), Color3B(0, 0, 255));
    EXPECT_EQ(list->getBackGroundColorVector(), Vec2(0, -1));

    auto* row1 = find<Button>(root, "row1");
    EXPECT_EQ(row1->getTitleText(), "First");
    EXPECT_EQ(row1->getTitleColor(), Color3B(0, 128, 255));
    EXPECT_FLOAT_EQ(row1->getTitleFontSize(), 18);
    EXPECT_TRUE(row1->isTouchEnabled());
    EXPECT_EQ(row1->getLocalZOrder(), 4);
    EXPECT_EQ(row1->getContentSize(), Size(100, 40)) << "the size of its normal image";
    auto* row2 = find<Text>(root, "row2");
    EXPECT_EQ(row2->getString(), "Second");
    EXPECT_EQ(row2->getFontSize(), 22);
    EXPECT_EQ(row2->getColor(), Color3B(200, 100, 50));
    EXPECT_EQ(row2->getOpacity(), 128);

    auto* star = find<ImageView>(root, "star");
    EXPECT_EQ(star->getContentSize(), Size(30, 30)) << "the sheet's frame, loaded from the file's textures";
    EXPECT_FLOAT_EQ(star->getScaleX(), 2);
    EXPECT_FLOAT_EQ(star->getRotation(), 30);
    EXPECT_TRUE(star->isFlippedX());
    auto* note = find<Text>(root, "note");
    EXPECT_EQ(note->getString(), "two\nlines");
    EXPECT_EQ(note->getTextAreaSize(), Size(80, 40));
    EXPECT_EQ(note->getTextHorizontalAlignment(), TextHAlignment::CENTER);
    EXPECT_EQ(note->getTextVerticalAlignment(), TextVAlignment::BOTTOM);

    auto* sound = find<CheckBox>(root, "sound");
    EXPECT_TRUE(sound->getSelectedState());
    EXPECT_FALSE(sound->isVisible());
    EXPECT_EQ(sound->getContentSize(), Size(30, 30));
    auto* volume = find<Slider>(root, "volume");
    EXPECT_EQ(volume->getPercent(), 40);
    EXPECT_TRUE(volume->isScale9Enabled());
    EXPECT_FLOAT_EQ(volume->getContentSize().width, 160) << "a nine-slice bar takes the file's length";
    auto* progress = find<LoadingBar>(root, "progress");
    EXPECT_EQ(progress->getDirection(), LoadingBar::Direction::RIGHT);
    EXPECT_FLOAT_EQ(progress->getPercent(), 65);
    EXPECT_EQ(progress->getContentSize(), Size(100, 40));
    auto* nick = find<TextField>(root, "nick");
    EXPECT_EQ(nick->getPlaceHolder(), "your name");
    EXPECT_EQ(nick->getFontSize(), 16);
    EXPECT_TRUE(nick->isMaxLengthEnabled());
    EXPECT_EQ(nick->getMaxLength(), 8);
    EXPECT_TRUE(nick->isPasswordEnabled());
    EXPECT_STREQ(nick->getPasswordStyleText(), "#");
    EXPECT_EQ(nick->getTouchSize(), Size(120, 30));
    auto* score = find<TextAtlas>(root, "score");
    EXPECT_EQ(score->getString(), "407");
    // The three characters of "407", each in a 16 x 24 cell, give 48 x 24.
    EXPECT_EQ(score->getContentSize(), Size(3 * 16, 24));
    auto* ok = find<Button>(root, "ok");
    EXPECT_TRUE(ok->isScale9Enabled());
    EXPECT_EQ(ok->getCapInsetsNormalRenderer(), Rect(4, 4, 10, 10));
    // With nine-slice on, the button takes the 90 x 50 the file gives rather than its image's
    // size, unlike row1.
    EXPECT_EQ(ok->getContentSize(), Size(90, 50));
}

namespace {

// One version case. The label names the test, version is pasted into the JSON exactly as written,
// and early tells which placement of the inner child to expect.
struct VersionCase {
    const char* label;
    const char* version; // the JSON value of "version"; null: no version at all
    bool early;
};

// The early fixture supplies the folder and the sheet; the parameter supplies the version case.
class UiFileVersionTest : public EarlyUiFileTest, public ::testing::WithParamInterface<VersionCase> {};

} // namespace

// The version decides the reader: below 0.2.5 (or none, or a text under seven characters, which
// reads as 0) the early one, where a non-container's child is placed from the parent's corner;
// from 0.2.5 on today's, which places it from the parent's anchor. "DragPanel" is a scroll view
// in both.
TEST_P(UiFileVersionTest, VersionChoosesTheReader)
{
    const VersionCase& c = GetParam();
    // A text version carries its own quotes in the case, so 1200 goes in as a JSON number. With a
    // null version the key is left out altogether.
    std::string version = c.version ? std::string("\"version\": ") + c.version + ", " : "";
    dir.write("v.json", "{" + version + R"("designWidth": 200, "designHeight": 100, "widgetTree": {
        "classname": "Panel", "options": {"name": "root", "width": 200, "height": 100}, "children": [
          {"classname": "DragPanel", "options": {"name": "drag", "width": 50, "height": 50}},
          {"classname": "ImageView", "options": {"name": "icon", "x": 50, "y": 50, "fileName": "icon.png",
             "fileNameData": {"path": "icon.png", "resourceType": 0}},
           "children": [{"classname": "TextButton", "options": {"name": "inner", "x": 1, "y": 2}}]}]}})");
    Widget* root = GUIReader::getInstance()->widgetFromJsonFile("v.json");
    ASSERT_NE(root, nullptr);
    EXPECT_NE(dynamic_cast<ScrollView*>(Helper::seekWidgetByName(root, "drag")), nullptr);
    auto* icon = find<ImageView>(root, "icon");
    ASSERT_NE(icon, nullptr);
    // The icon's image makes it 24 x 24, so its middle anchor lies at (12, 12) in its own space.
    EXPECT_EQ(icon->getContentSize(), Size(24, 24));
    Widget* inner = Helper::seekWidgetByName(root, "inner");
    ASSERT_NE(inner, nullptr);
    // The early reader leaves "inner" at its file position (1, 2) from the icon's corner. Today's
    // reader adds the anchor offset, giving (1 + 12, 2 + 12) = (13, 14).
    EXPECT_EQ(inner->getPosition(), c.early ? Vec2(1, 2) : Vec2(1 + 12, 2 + 12));
}

INSTANTIATE_TEST_SUITE_P(
    Versions, UiFileVersionTest,
    ::testing::Values(VersionCase{"none", nullptr, true}, VersionCase{"early", "\"0.2.0.0\"", true},
                      VersionCase{"short", "\"1.0\"", true}, VersionCase{"number", "1200", true},
                      VersionCase{"first current", "\"0.2.5.0\"", false}, VersionCase{"current", "\"1.2.0.0\"", false}),
    [](const ::testing::TestParamInfo<VersionCase>& info) { return testnames::fromLabel(info.param.label); });

// A root panel whose options give no width or height is sized to the file's design size, here 300
// x 200.
TEST_F(EarlyUiFileTest, EarlyRootWithoutSizeTakesTheDesignSize)
{
    dir.write("bare.json", R"({"designWidth": 300, "designHeight": 200,
        "widgetTree": {"classname": "Panel", "options": {"name": "bare"}}})");
    Widget* root = GUIReader::getInstance()->widgetFromJsonFile("bare.json");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getContentSize(), Size(300, 200));
}

// Numbers no int holds, in an early file: a character cell of 2^31 - 1 pixels (2^31 as a float),
// a scroll direction of 1e30 and font sizes of 3e9 are held or refused, never cast as they are.
struct WildChildCase {
    // The label becomes the test name.
    const char* label;
    const char* child; // the JSON of the root panel's one child, named "child"
    // A pointer, because a type_info can't be copied into the case.
    const std::type_info* type;
};

class EarlyWildNumberTest : public EarlyUiFileTest, public ::testing::WithParamInterface<WildChildCase> {};

TEST_P(EarlyWildNumberTest, NumberBeyondIntIsHeldOrRefused)
{
    const WildChildCase& c = GetParam();
    dir.write("wild.json", std::string(R"({"designWidth": 200, "designHeight": 100, "widgetTree": {
        "classname": "Panel", "options": {"name": "root", "width": 200, "height": 100}, "children": [)") +
                               c.child + "]}}");
    Widget* root = GUIReader::getInstance()->widgetFromJsonFile("wild.json");
    ASSERT_NE(root, nullptr);
    Widget* child = Helper::seekWidgetByName(root, "child");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(typeid(*child), *c.type);
    // A direction of 1e30 fits no enum value; the view is expected to read it as vertical.
    if (auto* drag = dynamic_cast<ScrollView*>(child)) {
        EXPECT_EQ(drag->getDirection(), ScrollView::Direction::VERTICAL);
    }
    if (auto* text = dynamic_cast<Text*>(child)) {
        // 3e9 is above INT_MAX (2147483647), and the label holds the largest int instead. The
        // button case is checked only for its type and for drawing.
        EXPECT_EQ(text->getFontSize(), INT_MAX);
    }
    // It is laid out and drawn without fault.
    scene->addChild(root);
    step(2);
}

// Each case is one child's JSON, with its test name made from the label.
INSTANTIATE_TEST_SUITE_P(
    Options, EarlyWildNumberTest,
    ::testing::Values(WildChildCase{"character cell",
                                    R"({"classname": "LabelAtlas", "options": {"name": "child", "stringValue": "407",
                                        "charMapFile": "digits.png", "itemWidth": 2147483647, "itemHeight": 2147483647,
                                        "startCharMap": "0"}})",
                                    &typeid(TextAtlas)},
                      WildChildCase{"scroll direction",
                                    R"({"classname": "DragPanel", "options": {"name": "child", "width": 50,
                                        "height": 50, "direction": 1e30}})",
                                    &typeid(ScrollView)},
                      WildChildCase{"label font size",
                                    R"({"classname": "Label", "options": {"name": "child", "text": "x",
                                        "fontSize": 3e9}})",
                                    &typeid(Text)},
                      WildChildCase{"button font size",
                                    R"({"classname": "TextButton", "options": {"name": "child", "text": "x",
                                        "fontSize": 3e9}})",
                                    &typeid(Button)}),
    [](const ::testing::TestParamInfo<WildChildCase>& info) { return testnames::fromLabel(info.param.label); });
