// Sprite sheets, frames and animations without a display.
#include "headless_fixture.h"

using namespace cocos2d;

namespace {

// Builds one entry of a sheet's frames dictionary, the frame name as key and `body` as its
// dictionary; for example frameEntry("a.png", B) gives "<key>a.png</key><dict>B</dict>".
std::string frameEntry(const std::string& name, const std::string& body)
{
    return "<key>" + name + "</key><dict>" + body + "</dict>";
}

// Wraps the frame entries in a complete plist with a metadata dictionary holding `format` as an
// integer. The textureFileName key is written only when `texture` is non-empty, so passing ""
// leaves the cache to pick a texture name itself.
std::string sheet(const std::string& frames, int format, const std::string& texture)
{
    std::string meta = "<key>metadata</key><dict><key>format</key><integer>" + std::to_string(format) + "</integer>";
    if (!texture.empty()) meta += "<key>textureFileName</key><string>" + texture + "</string>";
    meta += "</dict>";
    return fixture::plist("<key>frames</key><dict>" + frames + "</dict>" + meta);
}

} // namespace

// Every sheet these tests write lives under ui/ and names "atlas.png", so the 64 x 64 white image
// written here is the texture the frames resolve to, found beside the plist.
class SheetTest : public HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        fixture::solidPng(dir, "ui/atlas.png", 64, 64, {255, 255, 255, 255});
    }
    // Each call returns the shared singleton, so frames added by one load remain visible to later
    // lookups until removeSpriteFrames or removeUnusedSpriteFrames takes them out.
    SpriteFrameCache* cache() { return SpriteFrameCache::getInstance(); }
};

TEST_F(SheetTest, EveryPlistFormatGivesRectOffsetSizeAndRotation)
{
    struct Case {
        int format;
        std::string frame;
        Rect rect;
        bool rotated;
        Vec2 offset;
        Size original;
    };
    // Format 0 reads plain numbers, and a negative originalWidth of -16 comes back as 16. In the
    // second case 1e20 is held at INT_MAX and -3e9 at INT_MIN; the absolute values, as floats,
    // both round to 2147483648. Format 3 takes the rect's origin from textureRect but its size
    // from spriteSize, so {{40,41},{7,6}} with spriteSize {6,7} gives Rect(40, 41, 6, 7).
    const Case cases[] = {
        {0,
         "<key>x</key><real>1</real><key>y</key><real>2</real><key>width</key><real>10</real><key>height</"
         "key><real>12</real>"
         "<key>offsetX</key><real>3</real><key>offsetY</key><real>-1</real><key>originalWidth</key><integer>-16</"
         "integer>"
         "<key>originalHeight</key><integer>18</integer>",
         Rect(1, 2, 10, 12), false, Vec2(3, -1), Size(16, 18)},
        // Sizes beyond int's range, as a damaged sheet may give them, are held at its ends.
        {0,
         "<key>x</key><real>0</real><key>y</key><real>0</real><key>width</key><real>4</real><key>height</key><real>4</"
         "real>"
         "<key>originalWidth</key><real>1e20</real><key>originalHeight</key><real>-3e9</real>",
         Rect(0, 0, 4, 4), false, Vec2(0, 0), Size(2147483648.0f, 2147483648.0f)},
        {1,
         "<key>frame</key><string>{{4,5},{20,10}}</string><key>offset</key><string>{1,2}</string>"
         "<key>sourceSize</key><string>{22,14}</string>",
         Rect(4, 5, 20, 10), false, Vec2(1, 2), Size(22, 14)},
        {2,
         "<key>frame</key><string>{{30,0},{8,16}}</string><key>offset</key><string>{0,0}</string>"
         "<key>rotated</key><true/><key>sourceSize</key><string>{8,16}</string>",
         Rect(30, 0, 8, 16), true, Vec2(0, 0), Size(8, 16)},
        {3,
         "<key>spriteSize</key><string>{6,7}</string><key>spriteOffset</key><string>{-1,1}</string>"
         "<key>spriteSourceSize</key><string>{8,9}</string><key>textureRect</key><string>{{40,41},{7,6}}</string>"
         "<key>textureRotated</key><true/><key>aliases</key><array><string>alias_a</string></array>",
         Rect(40, 41, 6, 7), true, Vec2(-1, 1), Size(8, 9)},
    };
    // The same plist path is rewritten for every format. The cache is emptied first, so each
    // case's frame comes from its own sheet alone.
    for (const Case& c : cases) {
        SCOPED_TRACE("format " + std::to_string(c.format));
        cache()->removeSpriteFrames();
        std::string name = "f" + std::to_string(c.format) + ".png";
        dir.write("ui/s.plist", sheet(frameEntry(name, c.frame), c.format, "atlas.png"));
        cache()->addSpriteFramesWithFile("ui/s.plist");
        SpriteFrame* f = cache()->getSpriteFrameByName(name);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->getRect().equals(c.rect));
        EXPECT_EQ(f->isRotated(), c.rotated);
        EXPECT_TRUE(f->getOffset().equals(c.offset));
        EXPECT_TRUE(f->getOriginalSize().equals(c.original));
        ASSERT_NE(f->getTexture(), nullptr);
        EXPECT_EQ(f->getTexture()->getPixelsWide(), 64);
        auto* sprite = Sprite::createWithSpriteFrameName(name);
        ASSERT_NE(sprite, nullptr);
        // A sprite made from a frame takes the frame's original size as its content size, not the
        // rect's size.
        EXPECT_TRUE(sprite->getContentSize().equals(c.original));
        EXPECT_TRUE(sprite->isFrameDisplayed(f));
    }
    // This check runs after the loop. Only the last case, format 3, is still cached, so its alias
    // must resolve to the very same SpriteFrame object as f3.png.
    EXPECT_NE(cache()->getSpriteFrameByName("alias_a"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("alias_a"), cache()->getSpriteFrameByName("f3.png"));
}

TEST_F(SheetTest, TextureNameDefaultsToThePlistNameAndLoadsOnce)
{
    fixture::solidPng(dir, "ui/icons.png", 8, 8, {0, 0, 255, 255});
    // The empty texture argument omits textureFileName, so the texture name comes from the plist's
    // own path: ui/icons.plist leads to ui/icons.png.
    dir.write("ui/icons.plist", sheet(frameEntry("i.png", "<key>frame</key><string>{{0,0},{8,8}}</string>"
                                                          "<key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{8,8}</string>"),
                                      1, ""));
    cache()->addSpriteFramesWithFile("ui/icons.plist");
    ASSERT_NE(cache()->getSpriteFrameByName("i.png"), nullptr);
    EXPECT_TRUE(cache()->isSpriteFramesWithFileLoaded("ui/icons.plist"));
    // Adding the same image to the texture cache returns the texture the sheet already loaded,
    // which shows the image was loaded only once.
    EXPECT_EQ(cache()->getSpriteFrameByName("i.png")->getTexture(), TextureCache::getInstance()->addImage("ui/icons.png"));
}

TEST_F(SheetTest, BrokenSheetsAddNothing)
{
    const std::pair<std::string, std::string> cases[] = {
        {"missing.plist", ""},
        {"ui/notexture.plist", sheet(frameEntry("n.png", "<key>frame</key><string>{{0,0},{8,8}}</string>"), 1, "nothere.png")},
        {"ui/garbage.plist", "this is not a property list"},
        {"ui/noframes.plist", fixture::plist("<key>metadata</key><dict><key>format</key><integer>2</integer></dict>")},
        {"ui/badformat.plist", sheet(frameEntry("b.png", "<key>frame</key><string>{{0,0},{8,8}}</string>"), 9, "atlas.png")},
    };
    for (const auto& c : cases) {
        // The missing.plist case has empty content, so no file is written and the load meets an
        // absent file. The other cases cover a missing texture, text that is no plist, no frames
        // dictionary, and an unknown format (9).
        if (!c.second.empty()) dir.write(c.first, c.second);
        cache()->addSpriteFramesWithFile(c.first);
        // The count is checked after every load. A sheet that fails anywhere, even one whose
        // frames would parse, must leave no frames behind.
        EXPECT_EQ(cache()->getSpriteFrameCount(), 0u) << c.first;
    }
    EXPECT_EQ(cache()->getSpriteFrameByName("n.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("n.png"), nullptr);
}

TEST_F(SheetTest, RemoveUnusedFramesKeepsFramesInUseAndAllowsReloading)
{
    std::string frames = frameEntry("a.png", "<key>frame</key><string>{{0,0},{8,8}}</string><key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{8,8}</string>") +
                         frameEntry("b.png", "<key>frame</key><string>{{8,0},{8,8}}</string><key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{8,8}</string>");
    dir.write("ui/ab.plist", sheet(frames, 1, "atlas.png"));
    cache()->addSpriteFramesWithFile("ui/ab.plist");
    auto* sprite = Sprite::createWithSpriteFrameName("a.png");
    SpriteFrame* a = cache()->getSpriteFrameByName("a.png");
    a->retain();  // what a sprite showing the frame over time does
    step();       // the frames' autoreleased references go at the end of the frame
    // Frame b is held only by the cache, so it goes; frame a survives through the extra retain.
    // The sheet is then no longer marked loaded, which lets the load below run again.
    cache()->removeUnusedSpriteFrames();
    EXPECT_EQ(cache()->getSpriteFrameByName("a.png"), a);
    EXPECT_EQ(cache()->getSpriteFrameByName("b.png"), nullptr);
    EXPECT_FALSE(cache()->isSpriteFramesWithFileLoaded("ui/ab.plist"));
    cache()->addSpriteFramesWithFile("ui/ab.plist");
    EXPECT_NE(cache()->getSpriteFrameByName("b.png"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("a.png"), a);  // frames still cached are not replaced
    a->release();
    ASSERT_NE(sprite, nullptr);
}

TEST_F(SheetTest, HooksSeeSheetLoadsNewFramesAndMisses)
{
    std::vector<std::string> journal;
    SpriteFrameCache::Hooks hooks;
    hooks.sheetBegin = [&](const std::string& plist, const std::string& tex) { journal.push_back("begin " + plist + " " + tex); };
    hooks.sheetEnd = [&] { journal.push_back("end"); };
    hooks.frameAdded = [&](const std::string& name) { journal.push_back("add " + name); };
    hooks.frameMissing = [&](const std::string& name) {
        journal.push_back("miss " + name);
        // The missing-frame hook may add the frame itself. The lookup of late.png therefore
        // succeeds after reporting the miss, while never.png stays null.
        if (name == "late.png") cache()->addSpriteFrame(SpriteFrame::create("ui/atlas.png", Rect(0, 0, 4, 4)), "late.png");
    };
    SpriteFrameCache::setHooks(hooks);
    dir.write("ui/h.plist", sheet(frameEntry("h.png", "<key>frame</key><string>{{0,0},{8,8}}</string>"), 1, "atlas.png"));
    cache()->addSpriteFramesWithFile("ui/h.plist", "ui/atlas.png");
    // The repeated load still reports begin and end, but it adds no frame, as the expected journal
    // shows.
    cache()->addSpriteFramesWithFile("ui/h.plist", "ui/atlas.png");  // already cached: nothing added
    EXPECT_NE(cache()->getSpriteFrameByName("late.png"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("never.png"), nullptr);
    // The hooks are set through a static setter and capture `journal` by reference. Resetting them
    // here keeps later code from calling lambdas whose locals are gone.
    SpriteFrameCache::setHooks(SpriteFrameCache::Hooks());
    const std::vector<std::string> expected = {"begin ui/h.plist ui/atlas.png", "add h.png", "end",
                                               "begin ui/h.plist ui/atlas.png", "end", "miss late.png", "miss never.png"};
    EXPECT_EQ(journal, expected);
}

TEST_F(SheetTest, AnimateShowsFramesInTimeAndRestoresTheOriginal)
{
    Vector<SpriteFrame*> frames;
    for (int i = 0; i < 4; ++i) frames.pushBack(SpriteFrame::create("ui/atlas.png", Rect(float(i * 8), 0, 8, 8)));
    // Four frames of 0.1 s each, played once, give the 0.4 s duration checked below.
    auto* animation = Animation::createWithSpriteFrames(frames, 0.1f, 1);
    animation->setRestoreOriginalFrame(true);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.4f);
    auto* sprite = Sprite::create("ui/atlas.png", Rect(0, 32, 8, 8));
    scene->addChild(sprite);
    sprite->runAction(Animate::create(animation));
    std::vector<float> shown;
    for (int i = 0; i < 30; ++i) {
        step();
        // Each rect origin is packed into one number as x + 100 * y. The animation frames have y =
        // 0 and give 0, 8, 16 and 24, while the original rect at (0, 32) gives 3200.
        shown.push_back(sprite->getTextureRect().origin.x + sprite->getTextureRect().origin.y * 100);
    }
    // Frames at 0, 0.1, 0.2, 0.3 s; after 0.4 s the original (0, 32) comes back.
    EXPECT_EQ(shown[2], 0);
    EXPECT_EQ(shown[8], 8);
    EXPECT_EQ(shown[14], 16);
    EXPECT_EQ(shown[20], 24);
    EXPECT_EQ(shown[29], 3200);
}
