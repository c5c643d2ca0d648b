// Rich text: elements on one line, or broken into lines of the custom width at character
// boundaries (CJK text in a TTF font, images, custom nodes), element list changes, vertical space.
#include <map>

#include "ui_fixture.h"

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {
class RichTextTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        cjk = FontFreeType::findSystemFontFile("WenQuanYi Micro Hei");
        ASSERT_FALSE(cjk.empty()) << "fonts-wqy-microhei is installed by the setup script";
        rich = RichText::create();
        scene->addChild(rich);
    }

    RichElementText* text(const std::string& s, float size = 20)
    {
        return RichElementText::create(0, Color3B::WHITE, 255, s, cjk, size);
    }

    // The rendered rows from the top: label texts as they are, images as "[w]" with their width.
    std::vector<std::string> rows()
    {
        rich->formatText();
        std::map<float, std::string, std::greater<float>> byY;
        for (Node* n : rich->getRenderersContainer()->getChildren()) {
            std::string& row = byY[n->getPositionY()];
            if (!row.empty()) row += "|";
            if (auto* l = dynamic_cast<Label*>(n)) row += l->getString();
            else row += "[" + std::to_string(int(n->getContentSize().width)) + "]";
        }
        std::vector<std::string> out;
        for (auto& r : byY) out.push_back(r.second);
        return out;
    }

    std::string cjk;
    RichText* rich = nullptr;
};
} // namespace

TEST_F(RichTextTest, CjkGlyphsAreAsWideAsTheFontSize)
{
    // The line-breaking table below relies on this.
    auto* l = Label::createWithTTF("一二三四五", cjk, 20);
    EXPECT_FLOAT_EQ(100, l->getContentSize().width);
}

TEST_F(RichTextTest, LineBreakingTable)
{
    struct Case {
        const char* name;
        float width;
        std::function<void(RichText*)> fill;
        std::vector<std::string> expected;
    } cases[] = {
        {"fits on one line", 200, [this](RichText* r) { r->pushBackElement(text("一二三四五")); }, {"一二三四五"}},
        {"twice the room: half goes first", 100,
         [this](RichText* r) { r->pushBackElement(text("一二三四五六七八九十")); }, {"一二三四五", "六七八九十"}},
        {"three lines", 60, [this](RichText* r) { r->pushBackElement(text("一二三四五六七八")); },
         {"一二三", "四五六", "七八"}},
        {"the second element continues the line", 100,
         [this](RichText* r) {
             r->pushBackElement(text("一二"));
             r->pushBackElement(text("三四五六"));
         },
         {"一二|三四五", "六"}},
        {"an image that does not fit starts a line", 100,
         [this](RichText* r) {
             r->pushBackElement(text("一二三四"));
             r->pushBackElement(RichElementImage::create(0, Color3B::WHITE, 255, "icon.png"));
             r->pushBackElement(text("五"));
         },
         {"一二三四", "[24]|五"}},
        {"an image that fits stays", 100,
         [this](RichText* r) {
             r->pushBackElement(text("一二三"));
             r->pushBackElement(RichElementImage::create(0, Color3B::WHITE, 255, "icon.png"));
             r->pushBackElement(RichElementImage::create(0, Color3B::WHITE, 255, "icon.png"));
         },
         {"一二三|[24]", "[24]"}},
        {"a missing image takes no place", 100,
         [this](RichText* r) {
             r->pushBackElement(text("一"));
             r->pushBackElement(RichElementImage::create(0, Color3B::WHITE, 255, "nothere.png"));
             r->pushBackElement(text("二"));
         },
         {"一|二"}},
        {"a custom node is placed like an image", 50,
         [this](RichText* r) {
             auto* node = Node::create();
             node->setContentSize(Size(40, 30));
             r->pushBackElement(text("一二"));
             r->pushBackElement(RichElementCustomNode::create(0, Color3B::WHITE, 255, node));
         },
         {"一二", "[40]"}},
        {"a line narrower than one character still takes one per line", 10,
         [this](RichText* r) { r->pushBackElement(text("一二三")); }, {"一", "二", "三"}},
        {"latin and CJK mixed are cut between characters", 50,
         [this](RichText* r) { r->pushBackElement(text("ab一二三")); }, {"ab一", "二三"}},
    };
    for (const auto& c : cases) {
        rich->removeFromParent();
        rich = RichText::create();
        scene->addChild(rich);
        rich->ignoreContentAdaptWithSize(false);
        rich->setContentSize(Size(c.width, 100));
        c.fill(rich);
        EXPECT_EQ(c.expected, rows()) << c.name;
    }
}

TEST_F(RichTextTest, OneLineModeSizesTheWidgetToItsElements)
{
    rich->pushBackElement(text("一二三", 20));
    rich->pushBackElement(RichElementImage::create(0, Color3B::RED, 128, "icon.png"));
    EXPECT_EQ((std::vector<std::string>{"一二三|[24]"}), rows());
    EXPECT_FLOAT_EQ(84, rich->getContentSize().width);
    EXPECT_EQ(rich->getContentSize(), rich->getRenderersContainer()->getContentSize());
    // Element colour and opacity reach the nodes.
    Node* image = rich->getRenderersContainer()->getChildren().at(1);
    EXPECT_EQ(Color3B::RED, image->getColor());
    EXPECT_EQ(128, image->getOpacity());
    EXPECT_EQ("RichText", rich->getDescription());
}

TEST_F(RichTextTest, RowsStackFromTheTopWithTheVerticalSpace)
{
    rich->ignoreContentAdaptWithSize(false);
    rich->setContentSize(Size(60, 200));
    rich->setVerticalSpace(4);
    rich->pushBackElement(text("一二三四五六"));
    rich->formatText();
    auto& children = rich->getRenderersContainer()->getChildren();
    ASSERT_EQ(2, children.size());
    float lineHeight = children.at(0)->getContentSize().height;
    EXPECT_FLOAT_EQ(200 - lineHeight - 4, children.at(0)->getPositionY());
    EXPECT_FLOAT_EQ(200 - 2 * (lineHeight + 4), children.at(1)->getPositionY());
    EXPECT_EQ(Size(60, 200), rich->getContentSize());
    EXPECT_EQ(Vec2(30, 100), rich->getRenderersContainer()->getPosition());
}

TEST_F(RichTextTest, ElementListChangesRebuildTheNodes)
{
    auto* a = text("一");
    auto* b = text("二");
    auto* c = text("三");
    rich->pushBackElement(a);
    rich->pushBackElement(c);
    rich->insertElement(b, 1);
    EXPECT_EQ((std::vector<std::string>{"一|二|三"}), rows());
    rich->removeElement(0);
    EXPECT_EQ((std::vector<std::string>{"二|三"}), rows());
    rich->removeElement(c);
    EXPECT_EQ((std::vector<std::string>{"二"}), rows());
    rich->removeElement(5);     // out of range: nothing
    rich->insertElement(a, 9);  // past the end: appended
    rich->pushBackElement(nullptr);
    EXPECT_EQ((std::vector<std::string>{"二|一"}), rows());
    // Drawing formats too; a disabled rich text is not drawn nor formatted.
    rich->pushBackElement(text("四"));
    rich->setEnabled(false);
    step();
    EXPECT_EQ(2, rich->getRenderersContainer()->getChildrenCount());
    rich->setEnabled(true);
    step();
    EXPECT_EQ(3, rich->getRenderersContainer()->getChildrenCount());
}
