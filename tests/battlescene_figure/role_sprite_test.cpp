// The unit sprite: looks assembled from the demo art, the action priorities, facing, points and
// the title-bar forwarding.
#include "figure_fixture.h"

#include "battlescene/RoleSprite.h"
#include "battlescene/TitleBar.h"

using namespace cocos2d;
using namespace cocostudio;

TEST_F(FigureTest, LooksAssembleTheirArmatures)
{
    struct Case {
        const char* what;
        Appearance look;
        const char* armature;  // "" for none
        float facing;
        const char* body;      // display of bone "body"
        const char* weapon1;
        const char* weapon2;
        const char* flag;
    } cases[] = {
        {"sword", look(101001, "dao", 301), "Bones_dao", 0.5f, "101001_body.png", "301.png", "301_0.png", "Bones_dao_none.png"},
        {"numbered sheet", look(101001, "dao", 302), "Bones_dao", 0.5f, "101001_body.png", "302.png", "302_0.png", ""},
        {"bow and banner", look(101002, "gong", 311, "", 0, 402), "Bones_gong", 0.5f, "101002_body.png", "311.png", "311_0.png", "402.png"},
        {"spear without second piece", look(101003, "qiang", 321), "Bones_qiang", 0.5f, "101003_body.png", "321.png", "Bones_qiang_none.png", ""},
        {"no weapon", look(101005), "Bones_kongshou", 0.5f, "101005_body.png", "Bones_kongshou_none.png", "", ""},
        {"unknown weapon id", look(101001, "dao", 399), "Bones_dao", 0.5f, "101001_body.png", "Bones_dao_none.png", "", ""},
        {"unknown banner", look(101001, "dao", 301, "", 0, 499), "Bones_dao", 0.5f, "101001_body.png", "301.png", "", "Bones_dao_none.png"},
        {"king", look(105901), "105901", 1.0f, "105901_body.png", "105901_none.png", "", "105901_cape.png"},
        {"named body at half size", look(106001), "106001", 0.5f, "106001_body.png", "106001_none.png", "", ""},
        {"missing armature", look(101001, "axe", 1), "", 0, "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Appearance a = c.look;
        RoleSprite* sprite = RoleSprite::create(&a, 0);
        ASSERT_NE(sprite, nullptr);
        Armature* armature = sprite->getArmature();
        if (!*c.armature) {
            EXPECT_EQ(armature, nullptr);
            continue;
        }
        ASSERT_NE(armature, nullptr);
        EXPECT_EQ(armature->getName(), c.armature);
        EXPECT_EQ(armature->getParent(), sprite->getBaseNode());
        EXPECT_FLOAT_EQ(armature->getScaleX(), c.facing);
        EXPECT_FLOAT_EQ(armature->getScaleY(), c.facing);
        EXPECT_EQ(shownDisplay(armature, "body"), c.body);
        EXPECT_EQ(shownDisplay(armature, "weapon1"), c.weapon1);
        if (*c.weapon2) {
            EXPECT_EQ(shownDisplay(armature, "weapon2"), c.weapon2);
        }
        if (*c.flag) {
            EXPECT_EQ(shownDisplay(armature, "flag"), c.flag);
        }
        EXPECT_EQ(sprite->getBaseAction(), "idle1");
        EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "idle1");
        EXPECT_EQ(sprite->getCurrentPriority(), -100);
    }
}

TEST_F(FigureTest, MountIsASkinOverTheRider)
{
    Appearance a = look(101004, "qiang", 322, "ma", 201001);
    RoleSprite* sprite = RoleSprite::create(&a, 1);
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->getArmature(), nullptr);
    EXPECT_EQ(sprite->getArmature()->getName(), "Bones_qiang_ma");
    EXPECT_EQ(shownDisplay(sprite->getArmature(), "mount_body"), "201001_body.png");
    EXPECT_EQ(shownDisplay(sprite->getArmature(), "mount_head"), "201001_head.png");
    EXPECT_EQ(shownDisplay(sprite->getArmature(), "body"), "101004_body.png");
    EXPECT_EQ(shownDisplay(sprite->getArmature(), "weapon1"), "322.png");
}

TEST_F(FigureTest, TextsOfTheLookAreCopied)
{
    Appearance a = look(101001, "dao", 301, "ma", 201001);
    RoleSprite* sprite = RoleSprite::create(&a, 0);
    ASSERT_NE(sprite, nullptr);
    std::snprintf(a.weapon_type, sizeof a.weapon_type, "changed");
    std::snprintf(a.mounts_type, sizeof a.mounts_type, "changed");
    EXPECT_STREQ(sprite->getAppearance().weapon_type, "dao");
    EXPECT_STREQ(sprite->getAppearance().mounts_type, "ma");
}

TEST_F(FigureTest, WithoutTitleBarTheForwardersAnswerDefaults)
{
    Appearance a = look(105901);
    RoleSprite* sprite = RoleSprite::create(&a, -1);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTitleBar(), nullptr);
    sprite->setHP(10, 100);
    sprite->setPower(50);
    sprite->setName("king");
    sprite->hideName(true);
    EXPECT_EQ(sprite->getHP(), 0);
    EXPECT_EQ(sprite->getHPMax(), 1);
    EXPECT_EQ(sprite->getPower(), 0);
    EXPECT_EQ(sprite->getName(), "");
    EXPECT_EQ(sprite->getQuality(), 0);
}
