// The font-atlas cache: the size estimate's cache key, the distance-field size, and a purge during
// which the users of an atlas give it back for good.
#include <set>

#include "2d/CCFontAtlas.h"
#include "2d/CCFontAtlasCache.h"
#include "base/CCEventListenerCustom.h"
#include "headless_fixture.h"

using namespace cocos2d;

class FontAtlasTest : public HeadlessTest {
protected:
    void TearDown() override
    {
        Director::getInstance()->setContentScaleFactor(1.0f);
        HeadlessTest::TearDown();
    }
    std::string font = fixture::ttfFont();
};

TEST_F(FontAtlasTest, EstimateKeysSeparateOutlineSizesAndFollowTheContentScale)
{
    ASSERT_FALSE(font.empty());
    struct Case {
        const char* name;
        int size;
        bool distanceField;
        int outline;
        float contentScale;
        std::string keySuffix;
    } cases[] = {
        {"plain, no outline", 24, false, -1, 1.0f, "_DYNAMIC_24_outline_-1"},
        {"outline 2 is its own entry", 24, false, 2, 1.0f, "_DYNAMIC_24_outline_2"},
        {"distance field at scale 1", 24, true, 0, 1.0f, "_DYNAMIC_df50_outline_0"},
        {"distance field at scale 2", 24, true, 0, 2.0f, "_DYNAMIC_df25_outline_0"},
        {"an outline turns the distance field off", 24, true, 3, 2.0f, "_DYNAMIC_24_outline_3"},
    };
    for (const auto& c : cases) {
        Director::getInstance()->setContentScaleFactor(c.contentScale);
        TTFConfig config(font.c_str(), c.size, GlyphCollection::DYNAMIC, nullptr, c.distanceField, c.outline);
        const std::string key = font + c.keySuffix;
        FontAtlasCache::_sizeMap.erase(key);
        Size s = FontAtlasCache::getUtf8StringSize("ab", config);
        auto it = FontAtlasCache::_sizeMap.find(key);
        ASSERT_NE(it, FontAtlasCache::_sizeMap.end()) << c.name;
        EXPECT_FLOAT_EQ(float(int(it->second.width)), s.width) << c.name;  // two ASCII letters: one base width
        // Further estimates of the configuration use the cached base.
        it->second = Size(20, 30);
        EXPECT_TRUE(FontAtlasCache::getUtf8StringSize("ab\n\xe4\xb8\xad", config).equals(Size(40, 60))) << c.name;
        FontAtlasCache::_sizeMap.erase(key);
    }
    // The outline sizes -1 and 2 of one font really are measured apart.
    TTFConfig thin(font.c_str(), 30, GlyphCollection::DYNAMIC, nullptr, false, -1);
    TTFConfig thick(font.c_str(), 30, GlyphCollection::DYNAMIC, nullptr, false, 2);
    FontAtlasCache::getUtf8StringSize("x", thin);
    FontAtlasCache::getUtf8StringSize("x", thick);
    EXPECT_EQ(1u, FontAtlasCache::_sizeMap.count(font + "_DYNAMIC_30_outline_-1"));
    EXPECT_EQ(1u, FontAtlasCache::_sizeMap.count(font + "_DYNAMIC_30_outline_2"));
}

TEST_F(FontAtlasTest, PurgeGoesOnWhenTheAtlasBeingPurgedIsReleasedForGood)
{
    ASSERT_FALSE(font.empty());
    std::vector<FontAtlas*> ours;
    for (int size : {61, 63, 67, 71}) {
        FontAtlas* atlas = FontAtlasCache::getFontAtlasTTF(TTFConfig(font.c_str(), size));
        ASSERT_NE(nullptr, atlas);
        ours.push_back(atlas);
    }
    // Every position in the walk, the last one included, gets to be the atlas that goes.
    const size_t count = FontAtlasCache::_atlasMap.size();
    for (size_t victimIndex = 0; victimIndex < count; ++victimIndex) {
        std::vector<FontAtlas*> order;
        for (auto& e : FontAtlasCache::_atlasMap) order.push_back(e.second);
        FontAtlas* victim = order[victimIndex];
        if (std::find(ours.begin(), ours.end(), victim) == ours.end()) continue;  // another test's atlas

        std::multiset<FontAtlas*> purged;
        auto* listener = EventListenerCustom::create(FontAtlas::CMD_PURGE_FONTATLAS, [&](EventCustom* event) {
            auto* atlas = static_cast<FontAtlas*>(event->getUserData());
            purged.insert(atlas);
            if (atlas != victim) return;
            // Its users give it back: our reference, then the cache's own; it is freed here.
            EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(atlas));
            EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(atlas));
        });
        auto* dispatcher = Director::getInstance()->getEventDispatcher();
        dispatcher->addEventListenerWithFixedPriority(listener, 1);
        FontAtlasCache::purgeCachedData();
        dispatcher->removeEventListener(listener);

        EXPECT_EQ(order.size(), purged.size()) << victimIndex;
        for (FontAtlas* atlas : order) EXPECT_EQ(1u, purged.count(atlas)) << victimIndex;
        EXPECT_EQ(order.size() - 1, FontAtlasCache::_atlasMap.size()) << victimIndex;
        for (auto& e : FontAtlasCache::_atlasMap) EXPECT_NE(victim, e.second);

        // Put an atlas of that kind back for the next round.
        ours.erase(std::find(ours.begin(), ours.end(), victim));
        FontAtlas* again = FontAtlasCache::getFontAtlasTTF(TTFConfig(font.c_str(), 80 + int(victimIndex)));
        ASSERT_NE(nullptr, again);
        ours.push_back(again);
    }
    for (FontAtlas* atlas : ours) EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(atlas));
}
