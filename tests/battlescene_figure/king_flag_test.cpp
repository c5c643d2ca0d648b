// The kings' banner: its pieces as nested armatures that play the banner's movements.
#include "figure_fixture.h"

#include "armature_writer.h"
#include "battlescene/KingFlagSprite.h"

using namespace cocos2d;
using namespace cocostudio;

namespace {

// Banner bone names, in the order of Case::pieces and of the six per-part numbers that follow the
// first value of a KingFlag.
const char* const kParts[6] = {"head", "surface", "bottom", "pend1", "pend2", "pend3"};

// The armature a banner bone shows, or NULL.
Armature* piece(KingFlagSprite* banner, const char* part)
{
    Bone* bone = banner->getBone(part);
    return bone ? dynamic_cast<Armature*>(bone->getDisplayRenderNode()) : nullptr;
}

}  // namespace

TEST_F(FigureTest, BannerPieces)
{
    // In each KingFlag the six numbers after the first pick a piece per part, with 0 for none: a
    // surface of 2 names btflag_surface_0002. Piece 9 has no file, so that part keeps the banner's
    // own display. A zero first value, all-zero pieces, or the pieces 1 and -1 give no banner.
    // Huge numbers give a banner with no nested pieces.
    struct Case {
        const char* what;
        KingFlag flag;
        bool made;
        const char* pieces[6];  // the nested armature of each part, "" for the banner's own display
    } cases[] = {
        {"all pieces", {1, 1, 1, 1, 1, 1, 1}, true,
         {"btflag_head_0001", "btflag_surface_0001", "btflag_bottom_0001", "btflag_pend1_0001", "btflag_pend2_0001",
          "btflag_pend3_0001"}},
        {"the other surface", {2, 1, 2, 1, 0, 0, 0}, true,
         {"btflag_head_0001", "btflag_surface_0002", "btflag_bottom_0001", "", "", ""}},
        {"a missing piece file keeps the banner's own", {3, 1, 9, 1, 1, 1, 1}, true,
         {"btflag_head_0001", "", "btflag_bottom_0001", "btflag_pend1_0001", "btflag_pend2_0001", "btflag_pend3_0001"}},
        {"no pieces", {5, 0, 0, 0, 0, 0, 0}, false, {}},
        {"no id", {0, 1, 1, 1, 1, 1, 1}, false, {}},
        {"pieces that cancel out", {4, 1, -1, 0, 0, 0, 0}, false, {}},
        {"huge ids", {6, INT32_MAX, INT32_MAX, 0, 0, 0, 0}, true, {"", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // create takes a pointer, so each case hands it a copy.
        KingFlag flag = c.flag;
        KingFlagSprite* banner = KingFlagSprite::create(&flag);
        if (!c.made) {
            EXPECT_EQ(banner, nullptr);
            continue;
        }
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(banner->getName(), "btflag");
        EXPECT_EQ(banner->getAnimation()->getCurrentMovementID(), "idle1");
        size_t nested = 0;
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(kParts[i]);
            Armature* shown = piece(banner, kParts[i]);
            // An empty name means the part shows no nested armature and is absent from
            // getArmatureBones.
            if (!*c.pieces[i]) {
                EXPECT_EQ(shown, nullptr);
                EXPECT_EQ(banner->getArmatureBones().count(kParts[i]), 0u);
                continue;
            }
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->getName(), c.pieces[i]);
            EXPECT_EQ(shown->getAnimation()->getCurrentMovementID(), "idle1");
            EXPECT_EQ(banner->getArmatureBones().count(kParts[i]), 1u);
            ++nested;
        }
        // getArmatureBones holds exactly the parts that show a nested armature.
        EXPECT_EQ(banner->getArmatureBones().size(), nested);
    }
}

TEST_F(FigureTest, BannerWithoutItsFilesIsNotMade)
{
    // Without the banner's own export document, create fails. The purge keeps a cached lookup from
    // hiding the removal.
    FileUtils::getInstance()->removeFile(dir.path() + "battlefield/flag/mode/btflag/btflag.ExportJson");
    FileUtils::getInstance()->purgeCachedEntries();
    KingFlag flag{1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(KingFlagSprite::create(&flag), nullptr);
    EXPECT_EQ(KingFlagSprite::create(nullptr), nullptr);
}

TEST_F(FigureTest, BannerMovementsReachThePiecesThatHaveThem)
{
    // A pend2 piece that has no movement of its own.
    armature_gen::ArmatureDef still;
    // A one-bone piece without movements. The flag below uses it as pend2 through the 7 in its
    // sixth value.
    still.name = "btflag_pend2_0007";
    armature_gen::Frame f;
    f.name = "btflag_pend2_0007.png";
    f.w = 10;
    f.h = 20;
    still.frames = {f};
    armature_gen::BoneDef bone;
    bone.name = "piece";
    bone.displays = {f.name};
    still.bones = {bone};
    const std::string folder = dir.path() + "battlefield/flag/piece/btflag_pend2_0007";
    ASSERT_TRUE(armature_gen::makeFolders(folder));
    std::string error;
    ASSERT_TRUE(armature_gen::writeArmature(folder, still, &error)) << error;

    KingFlag flag{1, 1, 1, 1, 1, 7, 1};
    KingFlagSprite* banner = KingFlagSprite::create(&flag);
    ASSERT_NE(banner, nullptr);
    scene->addChild(banner);
    Armature* pend2 = piece(banner, "pend2");
    ASSERT_NE(pend2, nullptr);
    EXPECT_EQ(pend2->getAnimation()->getCurrentMovementID(), "");
    // After ten steps the surface has left frame 0, so any restart would show as a changed index.
    step(10);
    Armature* surface = piece(banner, "surface");
    const int frame = surface->getAnimation()->getCurrentFrameIndex();
    ASSERT_GT(frame, 0);
    // The movement already playing: nothing restarts.
    banner->play("idle1", -1);
    EXPECT_EQ(surface->getAnimation()->getCurrentFrameIndex(), frame);
    // A movement the banner lacks: nothing changes.
    banner->play("fly1", -1);
    EXPECT_EQ(banner->getAnimation()->getCurrentMovementID(), "idle1");
    // A movement the banner has reaches every piece that has it too. pend2, which lacks it, stays
    // without a movement.
    banner->play("win1", -1);
    EXPECT_EQ(banner->getAnimation()->getCurrentMovementID(), "win1");
    EXPECT_EQ(surface->getAnimation()->getCurrentMovementID(), "win1");
    EXPECT_EQ(piece(banner, "head")->getAnimation()->getCurrentMovementID(), "win1");
    EXPECT_EQ(pend2->getAnimation()->getCurrentMovementID(), "");
}

TEST_F(FigureTest, ChangeBoneDisplayIgnoresWhatItCannotShow)
{
    // Only the head piece is set, so one nested armature exists before the calls below.
    KingFlag flag{1, 1, 0, 0, 0, 0, 0};
    KingFlagSprite* banner = KingFlagSprite::create(&flag);
    ASSERT_NE(banner, nullptr);
    // A null display and an unknown bone are both ignored, and the count stays at one.
    banner->changeBoneDisplay("surface", nullptr, 0);
    banner->changeBoneDisplay("nosuchbone", Sprite::create(), 0);
    EXPECT_EQ(banner->getArmatureBones().size(), 1u);
    // A plain node shows, but is not a nested armature.
    Sprite* plain = Sprite::create();
    banner->changeBoneDisplay("surface", plain, 1);
    EXPECT_EQ(banner->getBone("surface")->getDisplayRenderNode(), plain);
    EXPECT_EQ(banner->getArmatureBones().count("surface"), 0u);
}
