// Rich text: elements on one line, or broken into lines of the custom width at character
// boundaries (CJK text in a TTF font, images, custom nodes), element list changes, vertical space.
#include <malloc.h>

#include <map>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TULSK_SANITIZED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TULSK_SANITIZED_HEAP 1
#endif
#endif
#if TULSK_SANITIZED_HEAP
#include <cstddef>
// The sanitizer runtimes keep their own heap and answer for it; gcc ships no header declaring this.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "2d/CCFontAtlasCache.h"

#include "ui_fixture.h"

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {
// A text element with the outline that scripts set through the binding.
class OutlinedText : public RichElementText {
public:
    static OutlinedText* create(const std::string& s, const std::string& font, const Color4B& color, int size)
    {
        auto* e = new OutlinedText();
        e->init(0, Color3B::WHITE, 255, s, font, 20);
        e->_outlineColor = color;
        e->_outlineSize = size;
        e->_outlineEnabled = true;
        e->autorelease();
        return e;
    }
};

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
        return RichElementText::create(0, Color3B::WHITE, 255, s, fontName.empty() ? cjk : fontName, size);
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
    std::string fontName;  // the font of text(); the TTF file when empty
    RichText* rich = nullptr;
};

// Bytes the process holds on its heap.
size_t heapInUse()
{
#if TULSK_SANITIZED_HEAP
    return __sanitizer_get_current_allocated_bytes();
#else
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// A text of `chars` CJK characters, in a cycle of ten.
std::string cjkText(size_t chars)
{
    static const char* const kTen[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};
    std::string s;
    for (size_t i = 0; i < chars; ++i) s += kTen[i % 10];
    return s;
}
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
        {"the text after an over-wide custom node goes on the next line", 50,
         [this](RichText* r) {
             auto* node = Node::create();
             node->setContentSize(Size(80, 30));
             r->pushBackElement(RichElementCustomNode::create(0, Color3B::WHITE, 255, node));
             r->pushBackElement(text("一二"));
         },
         {"[80]", "一二"}},
        {"the rest of a row after a wide text part goes on", 50,
         [this](RichText* r) {
             r->pushBackElement(text("一二"));
             r->pushBackElement(text("三四五六七"));
         },
         {"一二", "三四", "五六", "七"}},
        {"empty text elements add nothing", 100,
         [this](RichText* r) {
             r->pushBackElement(text(""));
             r->pushBackElement(text("一"));
             r->pushBackElement(text(""));
         },
         {"一"}},
        {"a text that is not UTF-8 and must be cut becomes empty parts", 20,
         [this](RichText* r) { r->pushBackElement(text("ab\xff\xfe" "cdefgh")); }, {""}},
    };
    // The same face as a TTF file and as a system font (by its family name): the rows are the same.
    for (const std::string& font : {cjk, std::string("WenQuanYi Micro Hei")}) {
        fontName = font;
        for (const auto& c : cases) {
            rich->removeFromParent();
            rich = RichText::create();
            scene->addChild(rich);
            rich->ignoreContentAdaptWithSize(false);
            rich->setContentSize(Size(c.width, 100));
            c.fill(rich);
            EXPECT_EQ(c.expected, rows()) << c.name << " in " << font;
        }
    }
}

TEST_F(RichTextTest, LongTextsAreCutIntoFullRows)
{
    // 6,000 characters of 20 points in rows of 100 (long texts are measured on prefixes): every
    // row holds five characters (or four, where the share of a long rest rounds down), and the
    // rows give the text back whole.
    const std::string whole = cjkText(6000);
    for (const std::string& font : {cjk, std::string("WenQuanYi Micro Hei")}) {
        fontName = font;
        rich->removeFromParent();
        rich = RichText::create();
        scene->addChild(rich);
        rich->ignoreContentAdaptWithSize(false);
        rich->setContentSize(Size(100, 100));
        rich->pushBackElement(text(whole));
        std::vector<std::string> got = rows();
        ASSERT_GE(got.size(), 1200u) << font;
        ASSERT_LE(got.size(), 1500u) << font;
        std::string joined;
        size_t full = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            if (got[i].size() == 15) {
                ++full;
            } else if (i + 1 < got.size()) {
                EXPECT_EQ(12u, got[i].size()) << font << " row " << i;
            }
            joined += got[i];
        }
        EXPECT_GT(full, got.size() * 3 / 4) << font;
        EXPECT_TRUE(joined == whole) << font;
    }
}

TEST_F(RichTextTest, LayoutMemoryGrowsInProportionToTheText)
{
    // What a layout holds right after it (its rows, and whatever it made to measure them, which
    // the frame's autorelease pool still keeps): four times the text takes about four times the
    // memory, for a system font as for a TTF file.
    for (const std::string& font : {std::string("WenQuanYi Micro Hei"), cjk}) {
        auto heldBy = [&](size_t chars) {
            const std::string s = cjkText(chars);
            AutoreleasePool pool;
            auto* r = RichText::create();
            r->ignoreContentAdaptWithSize(false);
            r->setContentSize(Size(300, 100));
            r->pushBackElement(RichElementText::create(0, Color3B::WHITE, 255, s, font, 20));
            const size_t before = heapInUse();
            r->formatText();
            const size_t after = heapInUse();
            return after > before ? after - before : 0;
        };
        heldBy(100);  // fonts and caches are made before anything is counted
        const size_t small = heldBy(3000);
        const size_t large = heldBy(12000);
        ASSERT_GT(small, 0u) << font;
        EXPECT_LT(double(large) / double(small), 6.0) << font << ": " << small << " bytes, then " << large;
    }
}

TEST_F(RichTextTest, OneLineModeKeepsEmptyTexts)
{
    rich->pushBackElement(text(""));
    rich->pushBackElement(text("一"));
    rich->formatText();
    ASSERT_EQ(2, rich->getRenderersContainer()->getChildrenCount());
    EXPECT_EQ("", static_cast<Label*>(rich->getRenderersContainer()->getChildren().at(0))->getString());
}

TEST(Utf8SubstrTest, CutsAtCharacterBoundaries)
{
    const unsigned long all = static_cast<unsigned long>(-1);
    struct Case {
        std::string text;
        unsigned long start, length;
        std::string expected;
    } cases[] = {
        {"abc", 0, 2, "ab"},
        {"一二三四", 1, 2, "二三"},
        {"a一b二", 1, all, "一b二"},
        {"一二", 0, 10, "一二"},           // clipped at the end
        {"一二", 2, 1, ""},                // start at the end
        {"一二", 5, all, ""},              // start past the end
        {"一二", 0, 0, ""},
        {"\xf0\x9f\x98\x80x", 0, 1, "\xf0\x9f\x98\x80"},  // a 4-byte character is one
        {"ab\x80" "cd", 0, 2, ""},          // a stray continuation byte anywhere: nothing
        {"ab\xf8" "cd", 0, 2, ""},
        {"", 0, all, ""},
        {"abc", 1, all - 0, "bc"},
        {"abc", 2, all - 1, "c"},           // start + length would overflow
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, utf8_substr(c.text, c.start, c.length)) << c.text << " " << c.start << " " << c.length;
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
    // The widget is as tall as its rows; the space lies between them.
    const float height = 2 * lineHeight;
    EXPECT_FLOAT_EQ(lineHeight, children.at(0)->getPositionY());
    EXPECT_FLOAT_EQ(-4, children.at(1)->getPositionY());
    EXPECT_EQ(Size(60, height), rich->getContentSize());
    EXPECT_EQ(Size(60, height), rich->getRenderersContainer()->getContentSize());
    EXPECT_EQ(Vec2(30, height / 2), rich->getRenderersContainer()->getPosition());
}

TEST_F(RichTextTest, TheVerticalSpaceDoesNotAddToTheHeight)
{
    // Rows of 23 with a space of 5: two rows are 46 high, three 69.
    auto box = [](float h) {
        auto* n = Node::create();
        n->setContentSize(Size(40, h));
        return RichElementCustomNode::create(0, Color3B::WHITE, 255, n);
    };
    struct Case {
        int rows;
        float height;
        std::vector<float> ys;
    } cases[] = {
        {1, 23, {0}},
        {2, 46, {23, -5}},
        {3, 69, {46, 18, -10}},
    };
    for (const Case& c : cases) {
        rich->removeFromParent();
        rich = RichText::create();
        scene->addChild(rich);
        rich->ignoreContentAdaptWithSize(false);
        rich->setContentSize(Size(50, 300));
        rich->setVerticalSpace(5);
        for (int i = 0; i < c.rows; ++i) rich->pushBackElement(box(23));
        rich->formatText();
        EXPECT_EQ(Size(50, c.height), rich->getContentSize()) << c.rows;
        EXPECT_EQ(Size(40, c.height), rich->getRenderersContainer()->getContentSize()) << c.rows;
        std::vector<float> ys;
        for (Node* n : rich->getRenderersContainer()->getChildren()) ys.push_back(n->getPositionY());
        EXPECT_EQ(c.ys, ys) << c.rows;
    }
}

TEST_F(RichTextTest, HeightFollowsTheRowsAndNarrowBlocksAreCentred)
{
    // Three rows of custom nodes 20, 24 and 20 high in a 50 wide widget; then fewer rows.
    auto box = [](float w, float h) {
        auto* n = Node::create();
        n->setContentSize(Size(w, h));
        return RichElementCustomNode::create(0, Color3B::WHITE, 255, n);
    };
    rich->ignoreContentAdaptWithSize(false);
    rich->setContentSize(Size(50, 300));
    rich->pushBackElement(box(40, 20));
    rich->pushBackElement(box(40, 24));
    rich->pushBackElement(box(30, 20));
    rich->formatText();
    Node* container = rich->getRenderersContainer();
    EXPECT_EQ(Size(50, 64), rich->getContentSize());
    EXPECT_EQ(Size(40, 64), container->getContentSize());
    EXPECT_EQ(Vec2(25, 32), container->getPosition());  // the 40 wide block sits in the middle
    std::vector<float> ys;
    for (Node* n : container->getChildren()) ys.push_back(n->getPositionY());
    EXPECT_EQ((std::vector<float>{44, 20, 0}), ys);

    // A shorter text shrinks the widget, and its rows still start at its top.
    rich->removeElement(2);
    rich->removeElement(1);
    rich->formatText();
    EXPECT_EQ(Size(50, 20), rich->getContentSize());
    EXPECT_FLOAT_EQ(0, container->getChildren().at(0)->getPositionY());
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

TEST_F(RichTextTest, OutlinesReachTtfLabelsAndTheEstimate)
{
    struct Case {
        const char* name;
        int outline;
        int labelOutline;  // the label's TTF outline size afterwards
    } cases[] = {
        {"outline 2", 2, 2},
        {"outline 0 draws none", 0, 0},
    };
    for (const auto& c : cases) {
        for (bool wrapped : {false, true}) {
            rich->removeFromParent();
            rich = RichText::create();
            scene->addChild(rich);
            rich->ignoreContentAdaptWithSize(!wrapped);
            if (wrapped) rich->setContentSize(Size(60, 100));
            rich->pushBackElement(OutlinedText::create("一二三四五", cjk, Color4B(255, 0, 0, 255), c.outline));
            rich->formatText();
            for (Node* n : rich->getRenderersContainer()->getChildren()) {
                auto* label = dynamic_cast<Label*>(n);
                ASSERT_NE(nullptr, label);
                EXPECT_EQ(c.labelOutline, label->getTTFConfig().outlineSize) << c.name << wrapped;
            }
        }
        // Wrapping measured with the element's outline size.
        EXPECT_EQ(1u, FontAtlasCache::_sizeMap.count(cjk + "_DYNAMIC_20_outline_" + std::to_string(c.outline))) << c.name;
    }
    // Without an outline the estimate is keyed with -1, and labels get none.
    rich->pushBackElement(text("六"));
    rich->formatText();
    EXPECT_EQ(1u, FontAtlasCache::_sizeMap.count(cjk + "_DYNAMIC_20_outline_-1"));
}

namespace {
// A rich text with touch enabled at (480, 320): "一二" with a tap callback, "三四" without.
class RichTextTapTest : public RichTextTest {
protected:
    void SetUp() override
    {
        RichTextTest::SetUp();
        rich->setTouchEnabled(true);
        rich->setPosition(Vec2(480, 320));
        tappable = text("一二");
        tappable->addTapEvent([this] { j.add("tap"); });
        rich->pushBackElement(tappable);
        rich->pushBackElement(text("三四"));
        step();
        ASSERT_EQ(2, rich->getRenderersContainer()->getChildrenCount());
    }
    // The world point at the middle of the node of element i.
    Vec2 middleOf(int i)
    {
        Node* n = rich->getRenderersContainer()->getChildren().at(i);
        return n->convertToWorldSpace(Vec2(n->getContentSize().width / 2, n->getContentSize().height / 2));
    }
    RichElementText* tappable = nullptr;
};
} // namespace

TEST_F(RichTextTapTest, TapsOnElementsWithACallback)
{
    auto* below = Button::create("red.png");  // under the whole text
    below->setPosition(Vec2(480, 320));
    scene->addChild(below, -1);
    record(below, "below");
    step();  // touches go to nodes in the order of the last drawing
    struct Case {
        const char* name;
        int downOn;  // element index, or -1 for a point outside the text
        int upOn;
        const char* expected;
    } cases[] = {
        {"tap on the element", 0, 0, "tap"},
        {"released on the other element", 0, 1, ""},
        {"an element without a callback is not claimed", 1, 1, "below.began,below.ended,below.click"},
    };
    for (const auto& c : cases) {
        j.entries.clear();
        touchDown(middleOf(c.downOn));
        touchUp(middleOf(c.upOn));
        EXPECT_EQ(c.expected, j.joined()) << c.name;
    }
    // The node carries its element.
    EXPECT_EQ(tappable, rich->getRenderersContainer()->getChildren().at(0)->getUserData());
}

TEST_F(RichTextTapTest, AHiddenRichTextStillClaimsTaps)
{
    rich->setVisible(false);
    touchDown(middleOf(0));
    touchUp(middleOf(0));
    EXPECT_EQ("tap", j.joined());
}

TEST_F(RichTextTapTest, ALayoutRebuiltDuringATouchCallsNothing)
{
    Vec2 p = middleOf(0);
    touchDown(p);
    rich->pushBackElement(text("五"));
    step();  // the nodes are made again
    touchUp(p);
    EXPECT_EQ("", j.joined());
    // The next tap works on the new nodes.
    touchDown(middleOf(0));
    touchUp(middleOf(0));
    EXPECT_EQ("tap", j.joined());
}

TEST_F(RichTextTapTest, ACallbackMayRemoveItsOwnElement)
{
    tappable->addTapEvent([this] {
        j.add("tap");
        rich->removeElement(tappable);
    });
    touchDown(middleOf(0));
    touchUp(middleOf(0));
    step();
    EXPECT_EQ("tap", j.joined());
    EXPECT_EQ(1, rich->getRenderersContainer()->getChildrenCount());
}
