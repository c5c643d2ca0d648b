// A table view drawn offscreen mid-scroll, with its scroll bar showing: rows of alternating colours
// with their numbers, clipped to the view. The frame is kept as "ext_table_view.png" in the build
// folder for a developer to look at; the checks below are what can be computed from the pixels.
#include "../render/render_fixture.h"
#include "offscreen_director.h"
#include "cocos2d.h"

using namespace cocos2d;
using cocos2d::extension::TableView;
using cocos2d::extension::TableViewCell;

namespace {
constexpr int kWidth = 640;
constexpr int kHeight = 400;

class Rows : public extension::TableViewDataSource {
public:
    explicit Rows(std::string font) : _font(std::move(font)) {}
    Size tableCellSizeForIndex(TableView*, ssize_t) override { return Size(300, 50); }
    ssize_t numberOfCellsInTableView(TableView*) override { return 40; }
    TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) override
    {
        TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            auto* bg = LayerColor::create(Color4B(0, 0, 0, 255), 300, 48);
            bg->setTag(1);
            cell->addChild(bg);
            auto* label = Label::createWithTTF("", _font, 24);
            label->setTag(2);
            label->setPosition(Vec2(120, 24));
            cell->addChild(label);
        }
        auto* bg = static_cast<LayerColor*>(cell->getChildByTag(1));
        bg->setColor(idx % 2 ? Color3B(60, 110, 200) : Color3B(40, 160, 90));
        static_cast<Label*>(cell->getChildByTag(2))->setString("Row " + std::to_string(idx));
        return cell;
    }

private:
    std::string _font;
};

class ExtTableOffscreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = makeOffscreenDirector("table", kWidth, kHeight);
        ASSERT_NE(view, nullptr) << "SDL's offscreen driver gave no GL context";
        auto* director = Director::getInstance();
        view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::EXACT_FIT);
        FileUtils::setResourceRoot(dir.path());
        scene = Scene::create();
        director->runWithScene(scene);
        director->mainLoop(1.0f / 60);
        director->mainLoop(1.0f / 60);
    }
    void TearDown() override
    {
        Director::destroyInstance();
        TextureCache::getInstance()->removeAllTextures();
    }
    void touch(int kind, float x, float y)
    {
        intptr_t id = 1;
        float vy = kHeight - y;
        if (kind == 0) view->handleTouchesBegin(1, &id, &x, &vy);
        else if (kind == 1) view->handleTouchesMove(1, &id, &x, &vy);
        else view->handleTouchesEnd(1, &id, &x, &vy);
    }
    fixture::RGBA pixel(int x, int y) const
    {
        const unsigned char* p = &view->getCapturedPixels()[(size_t(kHeight - 1 - y) * kWidth + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    TempFolder dir;
    GLViewSDL* view = nullptr;
    Scene* scene = nullptr;
};
} // namespace

TEST_F(ExtTableOffscreenTest, TableMidScrollWithItsBar)
{
    // Track: a dark rounded bar; thumb: a light one.
    fixture::writePng(dir, "gui_common_scroll_bar_03.png", 18, 30, [](int x, int y) {
        bool corner = (x < 2 || x >= 16) && (y < 2 || y >= 28);
        return corner ? fixture::RGBA{0, 0, 0, 0} : fixture::RGBA{70, 70, 80, 200};
    });
    fixture::writePng(dir, "gui_common_scroll_bar_04.png", 18, 30, [](int x, int y) {
        bool corner = (x < 2 || x >= 16) && (y < 2 || y >= 28);
        return corner ? fixture::RGBA{0, 0, 0, 0} : fixture::RGBA{240, 220, 120, 255};
    });
    const std::string font = FontFreeType::findSystemFontFile("WenQuanYi Micro Hei");
    ASSERT_FALSE(font.empty());
    scene->addChild(LayerColor::create(Color4B(30, 30, 40, 255)));
    Rows rows(font);
    TableView* table = TableView::create(&rows, Size(300, 300));
    table->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
    table->setPosition(Vec2(170, 50));
    scene->addChild(table);
    table->reloadData();

    // Scroll down by 715 points, then hold the finger still so the bar stays shown.
    table->setContentOffset(Vec2(0, table->getContentOffset().y + 700));
    touch(0, 320, 150);
    touch(1, 320, 160);
    touch(1, 320, 175);
    for (int i = 0; i < 20; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    view->captureNextFrame();
    view->requestScreenshot(std::string(TULSK_BINARY_DIR) + "/ext_table_view.png");
    Director::getInstance()->mainLoop(1.0f / 60);
    ASSERT_EQ(int(view->getCapturedPixels().size()), kWidth * kHeight * 4);

    // Content offset -985 of 2000 in a 300 high view: the thumb is 45 high, about half-way down.
    const float thumbY = table->getBarThumb()->getPositionY();
    EXPECT_TRUE(table->getBarTrack()->isVisible());
    EXPECT_NEAR(thumbY, 22.5f + 300 * 985.0f / 2000, 1.0f);
    // Outside the view only the background shows: the rows are clipped.
    fixture::RGBA above = pixel(250, 360);
    EXPECT_EQ(above.r, 30);
    EXPECT_EQ(above.b, 40);
    fixture::RGBA below = pixel(250, 40);
    EXPECT_EQ(below.r, 30);
    // Inside, a row colour; at the bar's place, the thumb's colour.
    fixture::RGBA row = pixel(180, 200);
    EXPECT_TRUE((row.g == 160 && row.r == 40) || (row.b == 200 && row.r == 60)) << int(row.r) << "," << int(row.g);
    fixture::RGBA thumb = pixel(170 + 286, 50 + int(thumbY));
    EXPECT_EQ(thumb.r, 240);
    EXPECT_EQ(thumb.g, 220);
    touch(2, 320, 175);
}
