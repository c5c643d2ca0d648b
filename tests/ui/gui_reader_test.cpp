// The editor's UI files read into widget trees: names, tags, sizes, positions, visibility and
// z order; touches through the real dispatcher; binary twins; and files that are broken.
#include <vector>

#include "jsonbin_writer.h"
#include "param_name.h"
#include "ui_file_fixture.h"

using namespace cocos2d;
using namespace cocos2d::ui;
using namespace cocostudio;

// load reads a fixture file into a widget tree; the root is a layout with six direct children, the
// five in the table below plus the title, while badge hangs under icon and is not counted.
TEST_F(UiFileTest, PanelWithButtonsBuildsItsWidgetTree)
{
    Widget* root = load("panel_buttons.json");
    ASSERT_NE(root, nullptr);
    auto* panel = dynamic_cast<Layout*>(root);
    ASSERT_NE(panel, nullptr) << "a \"Panel\" is a layout";
    EXPECT_EQ(panel->getName(), "root");
    EXPECT_EQ(panel->getTag(), 1);
    EXPECT_EQ(panel->getActionTag(), 100);
    EXPECT_EQ(panel->getContentSize(), Size(480, 320));
    EXPECT_EQ(panel->getBackGroundColorType(), Layout::BackGroundColorType::SOLID);
    EXPECT_EQ(panel->getBackGroundColor(), Color3B(30, 40, 90));
    EXPECT_EQ(panel->getChildrenCount(), 6u);
    // The design size is kept per file name once the file has been read.
    EXPECT_EQ(GUIReader::getInstance()->getFileDesignSize("panel_buttons.json"), Size(480, 320));

    // One row per widget: the values the file sets and the tree must show.
    struct Expect {
        const char* name;
        int tag;
        Vec2 position;
        bool visible;
        int zOrder;
        Size size;
    };
    const Expect expected[] = {
        {"btn_ok", 11, {120, 80}, true, 2, {100, 40}},
        {"btn_cancel", 12, {360, 80}, true, 1, {100, 40}},
        {"btn_hidden", 13, {240, 80}, false, 3, {100, 40}},
        {"check_sound", 14, {240, 180}, true, 0, {30, 30}},
        {"icon", 16, {40, 280}, true, 0, {24, 24}},
    };
    for (const Expect& e : expected) {
        Widget* w = Helper::seekWidgetByName(root, e.name);
        // ASSERT ends the test at the first missing widget; every check carries the name so a
        // failing row is identified.
        ASSERT_NE(w, nullptr) << e.name;
        EXPECT_EQ(w->getTag(), e.tag) << e.name;
        EXPECT_EQ(w->getPosition(), e.position) << e.name;
        EXPECT_EQ(w->isVisible(), e.visible) << e.name;
        EXPECT_EQ(w->getLocalZOrder(), e.zOrder) << e.name;
        EXPECT_EQ(w->getContentSize(), e.size) << e.name;
    }

    auto* ok = find<Button>(root, "btn_ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->getTitleText(), "OK");
    EXPECT_TRUE(ok->isTouchEnabled());
    auto* cancel = find<Button>(root, "btn_cancel");
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->getTitleColor(), Color3B(255, 255, 0));
    auto* check = find<CheckBox>(root, "check_sound");
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->getSelectedState());
    auto* title = find<Text>(root, "title");
    ASSERT_NE(title, nullptr) << "a \"Label\" is a text";
    EXPECT_EQ(title->getString(), "Settings");
    EXPECT_EQ(title->getFontSize(), 28);
    EXPECT_EQ(title->getColor(), Color3B(255, 230, 120));

    auto* icon = find<ImageView>(root, "icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->isFlippedX());
    EXPECT_FALSE(icon->isFlippedY());
    EXPECT_EQ(icon->getOpacity(), 200);
    EXPECT_FLOAT_EQ(icon->getRotation(), 15);
    EXPECT_FLOAT_EQ(icon->getScaleX(), 2);
    // Inside a widget that is no container a child is placed from the parent's anchor point.
    auto* badge = find<ImageView>(root, "badge");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->getParent(), icon);
    // The file gives badge (6, -6); adding 12 on each axis, half of the 24 by 24 icon, gives (18,
    // 6).
    EXPECT_EQ(badge->getPosition(), Vec2(6 + 12, -6 + 12));
    // The action tags are what the animations find widgets by.
    EXPECT_EQ(Helper::seekActionWidgetByActionTag(root, 105), title);
}

TEST_F(UiFileTest, ButtonsAndCheckBoxAnswerTouchesThroughTheDispatcher)
{
    // The tree goes into the scene and one frame runs so touches reach the widgets through the
    // dispatcher; record journals each button's began, ended and click under its name, and the
    // check box listener adds its own entries.
    Widget* root = load("panel_buttons.json");
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    step();
    for (const char* name : {"btn_ok", "btn_cancel", "btn_hidden"}) record(Helper::seekWidgetByName(root, name), name);
    auto* check = find<CheckBox>(root, "check_sound");
    check->addEventListener([this](Ref*, CheckBox::EventType type) {
        j.add(type == CheckBox::EventType::SELECTED ? "check.selected" : "check.unselected");
    });

    // Taps in order: btn_ok's position, the hidden button's place, a point 40 right of and 15
    // above btn_cancel's position, and the check box; each is followed by a frame.
    tap(Vec2(120, 80));
    step();
    tap(Vec2(240, 80));  // the hidden button's place: nobody answers
    step();
    tap(Vec2(400, 95));
    step();
    tap(Vec2(240, 180));
    step();
    // The check box was selected in the file, so the one tap on it unselects it; the hidden button
    // takes no touch and adds nothing.
    EXPECT_EQ(j.entries, (std::vector<std::string>{"btn_ok.began", "btn_ok.ended", "btn_ok.click", "btn_cancel.began",
                                                   "btn_cancel.ended", "btn_cancel.click", "check.unselected"}));
    EXPECT_FALSE(check->getSelectedState());
}

TEST_F(UiFileTest, SliderAndLoadingBarTakeTheirOptionsAndTheSliderIsDragged)
{
    Widget* root = load("forms.json");
    ASSERT_NE(root, nullptr);
    auto* slider = find<Slider>(root, "volume");
    auto* bar = find<LoadingBar>(root, "hp");
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(slider->getPercent(), 30);
    EXPECT_EQ(slider->getContentSize(), Size(100, 40)) << "the bar image sizes the slider";
    EXPECT_FLOAT_EQ(bar->getPercent(), 60);
    EXPECT_EQ(bar->getDirection(), LoadingBar::Direction::RIGHT);
    EXPECT_EQ(bar->getTag(), 22);

    scene->addChild(root);
    step();
    std::vector<int> percents;
    // percents takes the slider's value at each event, so its last entry shows where the drag
    // ended.
    slider->addEventListener([&](Ref*, Slider::EventType) { percents.push_back(slider->getPercent()); });
    // The bar spans x 190..290; the ball sits at 30 %.
    touchDown(Vec2(220, 220));
    touchMove(Vec2(270, 220));
    touchUp(Vec2(270, 220));
    step();
    EXPECT_EQ(slider->getPercent(), 80);
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), 80);
}

TEST_F(UiFileTest, TextFieldsAndCharacterMapTakeTheirOptions)
{
    Widget* root = load("forms.json");
    ASSERT_NE(root, nullptr);
    auto* nickname = find<TextField>(root, "nickname");
    auto* secret = find<TextField>(root, "secret");
    auto* score = find<TextAtlas>(root, "score");
    ASSERT_NE(nickname, nullptr);
    ASSERT_NE(secret, nullptr);
    ASSERT_NE(score, nullptr) << "a \"LabelAtlas\" is a character-map text";
    EXPECT_EQ(nickname->getPlaceHolder(), "your name");
    EXPECT_EQ(nickname->getStringValue(), "");
    EXPECT_TRUE(nickname->isMaxLengthEnabled());
    EXPECT_EQ(nickname->getMaxLength(), 8);
    EXPECT_FALSE(nickname->isPasswordEnabled());
    EXPECT_EQ(nickname->getFontSize(), 20);
    EXPECT_EQ(secret->getStringValue(), "abc");
    EXPECT_TRUE(secret->isPasswordEnabled());
    EXPECT_STREQ(secret->getPasswordStyleText(), "#");
    EXPECT_EQ(secret->getTouchSize(), Size(200, 30));
    EXPECT_EQ(score->getString(), "2048");
    // Four characters, each 16 by 24, give the character map's size.
    EXPECT_EQ(score->getContentSize(), Size(4 * 16, 24));

    // A tap on the field attaches it to the input method; typing is cut at the file's maximum.
    scene->addChild(root);
    step();
    std::vector<TextField::EventType> events;
    nickname->addEventListener([&](Ref*, TextField::EventType type) { events.push_back(type); });
    // tap takes scene coordinates, so the field's position is turned into world space through its
    // parent.
    tap(nickname->getParent()->convertToWorldSpace(nickname->getPosition()));
    step();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), TextField::EventType::ATTACH_WITH_IME);
    // Twelve characters inserted through the input dispatcher keep only the first eight, the
    // file's maximum length.
    IMEDispatcher::sharedDispatcher()->dispatchInsertText("abcdefghijkl", 12);
    EXPECT_EQ(nickname->getStringValue(), "abcdefgh");
}

TEST_F(UiFileTest, ListViewItemsAndPageViewPagesComeFromTheirChildren)
{
    Widget* root = load("list_pages.json");
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    step();
    auto* list = find<ListView>(root, "list");
    auto* pages = find<PageView>(root, "pages");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(list->getItems().size(), 6);
    EXPECT_FLOAT_EQ(list->getItemsMargin(), 10);
    EXPECT_EQ(list->getDirection(), ScrollView::Direction::VERTICAL);
    // Six items of 40 with 10 between them: 290 points, the first at the top, centred across.
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 290));
    EXPECT_EQ(list->getItem(0)->getName(), "item0");
    // With the content 290 high, item0's centre is 290 - 20 = 270, and item1 lies one 40-point
    // item plus the 10-point margin lower, at 220; x 100 is the middle of the 200-wide container.
    EXPECT_EQ(list->getItem(0)->getPosition(), Vec2(100, 270));
    EXPECT_EQ(list->getItem(1)->getPosition(), Vec2(100, 220));

    ASSERT_EQ(pages->getPageCount(), 3);
    EXPECT_EQ(pages->getPage(1)->getName(), "page2");
    EXPECT_EQ(pages->getPage(2)->getContentSize(), Size(220, 280));
    // page1_title is searched for inside the first page only.
    EXPECT_NE(Helper::seekWidgetByName(pages->getPage(0), "page1_title"), nullptr);

    // A tap selects a list item; a drag past half a page turns the page.
    std::vector<std::string> events;
    // Only the end of a selection is recorded, so the tap yields one entry.
    list->addEventListener([&](Ref*, ListView::EventType type) {
        if (type == ListView::EventType::ON_SELECTED_ITEM_END) events.push_back("item" + std::to_string(list->getCurSelectedIndex()));
    });
    pages->addEventListener([&](Ref*, PageView::EventType) { events.push_back("page" + std::to_string(pages->getCurPageIndex())); });
    Widget* second = list->getItem(1);
    // The tap goes to item1's world position; the drag then runs 140 points to the left across the
    // page view, and the 30 frames let the page turn finish before its index is read.
    tap(second->getParent()->convertToWorldSpace(second->getPosition()));
    step();
    touchDown(Vec2(440, 160));
    touchMove(Vec2(360, 160));
    touchMove(Vec2(300, 160));
    touchUp(Vec2(300, 160));
    step(30);
    EXPECT_EQ(pages->getCurPageIndex(), 1);
    // The list entry comes first because the tap happened before the drag.
    EXPECT_EQ(events, (std::vector<std::string>{"item1", "page1"}));
}

TEST_F(UiFileTest, NestedLayoutsResolvePercentSizesAndLinearPlacement)
{
    Widget* root = load("layouts.json");
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    step();
    auto* left = find<Layout>(root, "left");
    auto* right = find<Layout>(root, "right");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(left->getContentSize(), Size(240, 320)) << "half the width, the whole height";
    EXPECT_EQ(left->getLayoutType(), Layout::Type::VERTICAL);
    EXPECT_EQ(right->getContentSize(), Size(240, 160));
    EXPECT_EQ(right->getPosition(), Vec2(240, 80)) << "placed at a percent of the parent";
    EXPECT_TRUE(right->isClippingEnabled());

    // A vertical layout stacks from the top: row1 centred with 20 above it, row2 at the left with
    // 8 beside and 10 above it.
    Widget* row1 = Helper::seekWidgetByName(root, "row1");
    Widget* row2 = Helper::seekWidgetByName(root, "row2");
    ASSERT_NE(row1, nullptr);
    ASSERT_NE(row2, nullptr);
    // Both positions are in left's space; row1's x of 120 is the middle of the 240-wide column.
    EXPECT_EQ(row1->getPosition(), Vec2(120, 280));
    EXPECT_EQ(row2->getPosition(), Vec2(58, 230));

    auto* scroll = find<ScrollView>(root, "scroll");
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->getDirection(), ScrollView::Direction::VERTICAL);
    EXPECT_EQ(scroll->getInnerContainerSize(), Size(200, 300));
    EXPECT_TRUE(scroll->isBounceEnabled());
    Widget* top = Helper::seekWidgetByName(root, "item_top");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->getParent(), scroll->getInnerContainer()) << "a scroll view's children live in its container";
    record(top, "item_top");
    // Because the scroll view's children live in its container, the world point is taken through
    // that container, so the tap lands on item_top wherever the container has scrolled.
    Vec2 world = top->getParent()->convertToWorldSpace(top->getPosition());
    tap(world);
    step();
    EXPECT_EQ(j.entries, (std::vector<std::string>{"item_top.began", "item_top.ended", "item_top.click"}));
}

TEST_F(UiFileTest, RelativeLayoutPlacesWidgetsByTheirAlignmentsAndMargins)
{
    Widget* root = load("relative.json");
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    step();
    EXPECT_EQ(static_cast<Layout*>(root)->getLayoutType(), Layout::Type::RELATIVE);
    Widget* cancel = Helper::seekWidgetByName(root, "cancel");
    ASSERT_NE(cancel, nullptr);
    auto* parameter = dynamic_cast<RelativeLayoutParameter*>(cancel->getLayoutParameter());
    ASSERT_NE(parameter, nullptr);
    EXPECT_EQ(parameter->getAlign(), RelativeLayoutParameter::RelativeAlign::LOCATION_LEFT_OF_CENTER);
    // The relative name is the widget's own name, while the relative-to name points to the sibling
    // it is placed by.
    EXPECT_EQ(parameter->getRelativeName(), "cancel");
    EXPECT_EQ(parameter->getRelativeToWidgetName(), "ok");
    EXPECT_FLOAT_EQ(parameter->getMargin().right, 10);

    // Aligned to the parent: the bottom-right corner less the margins, the centre, the top centre.
    Widget* ok = Helper::seekWidgetByName(root, "ok");
    EXPECT_EQ(ok->getPosition(), Vec2(480 - 50 - 20, 20 + 20));
    EXPECT_EQ(Helper::seekWidgetByName(root, "icon")->getPosition(), Vec2(240, 160));
    Widget* title = Helper::seekWidgetByName(root, "title");
    EXPECT_FLOAT_EQ(title->getPositionX(), 240);
    EXPECT_FLOAT_EQ(title->getBoundingBox().getMaxY(), 310);
    // Placed next to a sibling: left of "ok" on its centre line, below the title.
    EXPECT_LE(cancel->getBoundingBox().getMaxX(), ok->getBoundingBox().getMinX() - 10 + 0.01f);
    EXPECT_FLOAT_EQ(cancel->getPositionY(), ok->getPositionY());
    Widget* note = Helper::seekWidgetByName(root, "note");
    EXPECT_FLOAT_EQ(note->getPositionX(), 240);
    // note must end at least 5 points below the title's bottom edge.
    EXPECT_LE(note->getBoundingBox().getMaxY(), title->getBoundingBox().getMinY() - 5 + 0.01f);
    // A nested relative panel: its corner widget sits in its own top-right corner.
    Widget* box = Helper::seekWidgetByName(root, "box");
    EXPECT_EQ(box->getPosition(), Vec2(20, 20));
    EXPECT_EQ(Helper::seekWidgetByName(root, "dot")->getPosition(), Vec2(100 - 10, 80 - 10));

    record(cancel, "cancel");
    // The tap uses cancel's position as a scene point, which matches only while root sits at the
    // scene origin.
    tap(cancel->getPosition());
    step();
    EXPECT_EQ(j.entries, (std::vector<std::string>{"cancel.began", "cancel.ended", "cancel.click"}));
}

TEST_F(UiFileTest, BinaryTwinOfAnExportIsReadAndPreferred)
{
    std::vector<unsigned char> bytes;
    std::string error;
    // The fixture text is converted to the binary form and written only under the .ExportJsonBin
    // name, so reading by the .ExportJson name must find the twin.
    ASSERT_TRUE(jsonbin::convertJsonText(fixtureText("panel_buttons.json"), bytes, error)) << error;
    dir.write("ui/menu.ExportJsonBin", std::string(bytes.begin(), bytes.end()));

    Widget* root = GUIReader::getInstance()->widgetFromJsonFile("ui/menu.ExportJson");
    ASSERT_NE(root, nullptr) << "an export shipped only as its binary twin";
    EXPECT_EQ(root->getName(), "root");
    EXPECT_NE(Helper::seekWidgetByName(root, "btn_ok"), nullptr);
    // getFilePath reports the directory of the file just read.
    EXPECT_EQ(GUIReader::getInstance()->getFilePath(), "ui/");
    EXPECT_EQ(GUIReader::getInstance()->getFileDesignSize("ui/menu.ExportJson"), Size(480, 320));

    // With both present the twin wins; a ".json" name has no twin.
    dir.write("ui/menu.ExportJson", "{\"version\": \"1.2.0.0\", \"widgetTree\": 5}");
    root = GUIReader::getInstance()->widgetFromJsonFile("ui/menu.ExportJson");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "root");
    dir.write("ui/menu.jsonBin", std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(GUIReader::getInstance()->widgetFromJsonFile("ui/menu.json"), nullptr);
}

namespace {

// One broken input per case; name is also the generated test's name.
struct BadFile {
    const char* name;
    std::string content;  // empty: the file is not written
};

std::vector<BadFile> badFiles()
{
    // The cases cover a missing file, unfinished JSON, a document that is no object, a missing or
    // non-object widget tree, a root of unknown class or with none, and two files without a
    // version field.
    return {
        {"Missing", ""},
        {"NotJson", "{\"version\": \"1.2.0.0\", "},
        {"Array", "[1, 2, 3]"},
        {"NoWidgetTree", "{\"version\": \"1.2.0.0\"}"},
        {"TreeNotObject", "{\"version\": \"1.2.0.0\", \"widgetTree\": [1]}"},
        {"UnknownRootClass", "{\"version\": \"1.2.0.0\", \"widgetTree\": {\"classname\": \"Gizmo\", \"options\": {}}}"},
        {"RootWithoutClass", "{\"version\": \"1.2.0.0\", \"widgetTree\": {\"options\": {}}}"},
        {"EarlyUnknownRoot", "{\"widgetTree\": {\"classname\": \"Widget\", \"options\": {}}}"},
        {"EarlyNoWidgetTree", "{\"designWidth\": 480, \"designHeight\": 320}"},
    };
}

class GuiReaderBadFileTest : public UiFileTest, public ::testing::WithParamInterface<BadFile> {};

} // namespace

TEST_P(GuiReaderBadFileTest, GivesNullWithoutCrashing)
{
    const BadFile& bad = GetParam();
    // The Missing case has empty content, so no file is written and the read finds nothing.
    if (!bad.content.empty()) dir.write("bad.json", bad.content);
    EXPECT_EQ(GUIReader::getInstance()->widgetFromJsonFile("bad.json"), nullptr);
}

// The lambda turns each case's name into the test's suffix, which must be a valid identifier, as
// every name above is.
INSTANTIATE_TEST_SUITE_P(Files, GuiReaderBadFileTest, ::testing::ValuesIn(badFiles()),
                         [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

TEST_F(UiFileTest, DamagedPartsAreLeftOutAndTheRestLoads)
{
    // Options of the wrong kinds read as defaults, an unknown class is left out with its children,
    // entries that are no objects are skipped, and a tree nested far too deep is cut.
    std::string deep = R"({"classname": "Widget", "options": {"name": "leaf"}})";
    // The leaf is wrapped 300 times, so it sits 301 levels under the root, past the depth the
    // reader builds.
    for (int i = 0; i < 300; ++i) deep = R"({"classname": "Widget", "options": {}, "children": [)" + deep + "]}";
    std::string text = R"({"version": "1.2.0.0", "designWidth": "wide", "designHeight": 200,
        "textures": [5, "missing.plist"], "texturesPng": [null],
        "animation": {"actionlist": [3, {"name": 7, "actionnodelist": "x"}, {"name": "a", "actionnodelist": [
            {"ActionTag": "t", "actionframelist": [1, {"frameid": "x", "positionx": "y", "tweenType": -1,
             "tweenParameter": [1]}]}]}]},
        "widgetTree": {"classname": "Panel", "options": {"name": "root", "width": "abc", "height": 50,
            "tag": [1], "visible": "yes", "layoutType": 99, "colorType": -4, "layoutParameter": 3},
          "children": [
            {"classname": "Gizmo", "options": {"name": "unknown"}, "children": [{"classname": "Button", "options": {"name": "lost"}}]},
            7, "text", null,
            {"classname": "Button", "options": {"name": "kept", "normalData": "red.png", "fontSize": "big",
              "layoutParameter": {"type": 1, "gravity": 77}}},
            {"classname": "ImageView", "options": {"name": "img", "fileNameData": {"path": 4, "resourceType": 9}}},
            {"classname": "TextField", "options": {"name": "field", "areaWidth": -889192000, "areaHeight": 1e30,
              "touchSizeWidth": -5, "touchSizeHeight": 20}},
            {"classname": "Label", "options": {"name": "label", "areaWidth": -1, "areaHeight": 4e9}},
            )" + deep + R"(
          ]}})";
    dir.write("damaged.json", text);
    // Each damaged part listed above must fail on its own; the reader still returns the root.
    Widget* root = GUIReader::getInstance()->widgetFromJsonFile("damaged.json");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "root");
    // width "abc" reads as 0 while height 50 is kept, and tag [1] reads as the default 0.
    EXPECT_EQ(root->getContentSize(), Size(0, 50));
    EXPECT_EQ(root->getTag(), 0);
    EXPECT_EQ(Helper::seekWidgetByName(root, "unknown"), nullptr);
    // lost is dropped with its unknown parent Gizmo, though Button itself is a known class.
    EXPECT_EQ(Helper::seekWidgetByName(root, "lost"), nullptr);
    EXPECT_NE(Helper::seekWidgetByName(root, "kept"), nullptr);
    EXPECT_NE(Helper::seekWidgetByName(root, "img"), nullptr);
    auto* field = dynamic_cast<TextField*>(Helper::seekWidgetByName(root, "field"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getTouchSize(), Size(0, 20)) << "an area side out of any screen's range reads as 0";
    EXPECT_EQ(Helper::seekWidgetByName(root, "leaf"), nullptr) << "nesting beyond the reader's depth is cut";
    // Action list entries that are no objects or have a number for a name are skipped, but the
    // well-formed action "a" is registered under the file name.
    EXPECT_NE(ActionManagerEx::getInstance()->getActionByName("damaged.json", "a"), nullptr);
    scene->addChild(root);
    step(3);
    // Playing the action with its damaged frames and running frames must go through; no result is
    // checked afterwards.
    ActionManagerEx::getInstance()->playActionByName("damaged.json", "a");
    step(3);
}

// Opacities and colour channels are bytes: a file's number beyond one is held at its ends.
TEST_F(UiFileTest, ByteOptionsAreHeldAtTheEndsOfAByte)
{
    dir.write("bytes.json", R"({"version": "1.2.0.0", "designWidth": 100, "designHeight": 100,
        "widgetTree": {"classname": "Panel", "options": {"name": "root", "width": 100, "height": 100,
            "bgColorR": 300, "bgColorG": -1, "bgColorB": 7},
          "children": [{"classname": "ImageView", "options": {"name": "img", "opacity": 300,
              "colorR": -5, "colorG": 1000, "colorB": 7}}]}})");
    Widget* root = GUIReader::getInstance()->widgetFromJsonFile("bytes.json");
    ASSERT_NE(root, nullptr);
    auto* panel = dynamic_cast<Layout*>(root);
    ASSERT_NE(panel, nullptr);
    // bgColorR 300 is held at 255, bgColorG -1 at 0, and 7 passes unchanged.
    EXPECT_EQ(panel->getBackGroundColor(), Color3B(255, 0, 7));
    Widget* img = Helper::seekWidgetByName(root, "img");
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->getOpacity(), 255);
    // The image's opacity 300 gives 255, colorR -5 gives 0 and colorG 1000 gives 255.
    EXPECT_EQ(img->getColor(), Color3B(0, 255, 7));
}

TEST_F(UiFileTest, VersionTextsBecomeIntegers)
{
    struct Case {
        const char* text;
        int value;
    };
    const Case cases[] = {
        {"1.2.0.0", 1200}, {"1.3.0.1", 1301}, {"0.2.5.0", 250}, {"1.0.0", 0},  // shorter than 7 characters
        {"2.10.0.0", 3000}, {"1.2.0.0.9", 1200}, {"1.2.3", 0}, {"a.b.c.d", 0}, {"1234567", 1234567 * 1111}, {"99999999999", 0}, {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(GUIReader::getInstance()->getVersionInteger(c.text), c.value) << c.text;
    // A null pointer gives 0, like the empty text.
    EXPECT_EQ(GUIReader::getInstance()->getVersionInteger(nullptr), 0);
}
