// The setup messages that scripts build on the device: from tables, the fixed test battle, and a
// stored message read from a file. Every message is decoded again and its units compared.
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "battle_lua_fixture.h"
#include "battlefield/battlefield.h"
#include "battlescene/BattleSetupBuilder.h"

namespace {

// Registers the builder's Lua functions under their script names, plus two probes that read the
// raw userdata block a builder returns.
class SetupBuilderTest : public BattleLuaTest {
protected:
    void SetUp() override
    {
        BattleLuaTest::SetUp();
        registerFunction("createBattleData", lua_createBattleData);
        registerFunction("createSkillTestBattleData", lua_createSkillTestBattleData);
        registerFunction("readUserDataFromFile", lua_readUserDataFromFile);
        // The full byte size of the userdata block.
        registerFunction("blockSize", [](lua_State* L) -> int {
            lua_pushinteger(L, lua_Integer(lua_objlen(L, 1)));
            return 1;
        });
        // Reads the block's first four bytes as an int32 length word; the stored file below gives
        // 3.
        registerFunction("blockLength", [](lua_State* L) -> int {
            lua_pushinteger(L, *static_cast<const int32_t*>(lua_touserdata(L, 1)));
            return 1;
        });
    }
};

// An empty config gives scene 30004, the default title, no units, zero king skill ids and no king
// bodies.
TEST_F(SetupBuilderTest, EmptyConfigGivesTheDefaultBattle)
{
    DecodedBattle battle(messageOf("return createBattleData({})"));
    ASSERT_EQ(battle.decodeResult, 0);
    EXPECT_EQ(battle.bf.scene, 30004);
    EXPECT_STREQ(battle.bf.name, "战斗演示");
    EXPECT_TRUE(battle.units().empty());
    for (int i = 0; i < BATTLE_KING_SKILLS; ++i) EXPECT_EQ(battle.bf.king_skills[i].id, 0) << i;
    EXPECT_EQ(battle.bf.king_appearance[0].body_id, 0) << "no kings";
    // A message block holds its length, the bytes and one spare byte.
    EXPECT_EQ(eval("local m = createBattleData({}) return tostring(blockSize(m) == blockLength(m) + 5)"), "true");
}

// Missing config fields keep their defaults. A shorter king_skills list fills slots from the front
// and leaves the rest at 0, and a non-table value sets no skills.
TEST_F(SetupBuilderTest, ConfigFieldsAndKingSkills)
{
    struct Case {
        const char* config;
        int scene;
        const char* title;
        int skills[4];
    };
    const Case cases[] = {
        {"{scene = 30081, title = 'x', king_skills = {101, 102, 103, 104}}", 30081, "x", {101, 102, 103, 104}},
        {"{king_skills = {7}}", 30004, "战斗演示", {7, 0, 0, 0}},
        // Numbers in place of a table are no skill list.
        {"{king_skills = 5}", 30004, "战斗演示", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        // The config text is spliced straight into the Lua call.
        DecodedBattle battle(messageOf(std::string("return createBattleData(") + c.config + ")"));
        ASSERT_EQ(battle.decodeResult, 0);
        EXPECT_EQ(battle.bf.scene, c.scene);
        EXPECT_STREQ(battle.bf.name, c.title);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(battle.bf.king_skills[i].id, c.skills[i]) << i;
    }
}

// Most unit fields arrive unchanged, but some are remapped or derived. body_scale 20 becomes 120,
// and crit_hurt 50 becomes 250, against defaults of 100 and 200. attack_speed 250 becomes 100 +
// 250/100 = 102, and pos 3 puts the unit at y 90. field_of_view becomes range, move_speed becomes
// speed, true_blood_ratio becomes healthsteal, disparry_ratio becomes block_rate, parry_ratio
// becomes de_block_rate and crit_immune_ratio becomes de_crit_rate.
TEST_F(SetupBuilderTest, UnitTableFieldsReachTheUnit)
{
    DecodedBattle battle(messageOf(R"(
        return createBattleData({}, {
            force = 1, pos = 3,
            appearance = {body_id = 102005, body_scale = 20, mounts_id = 1202009, mounts_type = 'cat',
                          weapon_id = 1101006, weapon_type = 'changbing', quality = 4},
            property = {level = 12, name = '张三', health = 900, attack = 77, health_max = 1200,
                        field_of_view = 250, attack_speed = 250, move_speed = 0, x = 640,
                        skill_normal = 9, skill = 11, crit_ratio = 15, crit_hurt = 50,
                        disparry_ratio = 5, defense = 33, crit_immune_ratio = 6, parry_ratio = 7,
                        true_blood_ratio = 8}})
    )"));
    ASSERT_EQ(battle.decodeResult, 0);
    auto units = battle.units();
    ASSERT_EQ(units.size(), 1u);
    role* r = units[0];
    EXPECT_EQ(r->force, 1);
    EXPECT_EQ(r->level, 12);
    EXPECT_STREQ(r->name, "张三");
    EXPECT_EQ(r->appearance.body_id, 102005);
    EXPECT_EQ(r->appearance.body_scale, 120);
    EXPECT_EQ(r->appearance.mounts_id, 1202009);
    EXPECT_STREQ(r->appearance.mounts_type, "cat");
    EXPECT_EQ(r->appearance.weapon_id, 1101006);
    EXPECT_STREQ(r->appearance.weapon_type, "changbing");
    EXPECT_EQ(r->appearance.quality, 4);
    EXPECT_EQ(r->appearance.flag, 0);
    EXPECT_EQ(r->hp, 900);
    EXPECT_EQ(r->hpMax, 1200);
    EXPECT_EQ(r->attack, 77);
    EXPECT_EQ(r->range, 250);
    EXPECT_EQ(r->attack_speed, 102);
    EXPECT_EQ(r->speed, 0);
    EXPECT_EQ(r->x, 640) << "a unit that does not move keeps its x";
    EXPECT_EQ(r->y, 90);
    EXPECT_EQ(r->normal_skill.id, 9);
    EXPECT_EQ(r->special_skill.id, 11);
    EXPECT_EQ(r->stats.crit_rate, 15);
    EXPECT_EQ(r->stats.crit_hurt, 250);
    EXPECT_EQ(r->stats.block_rate, 5);
    EXPECT_EQ(r->stats.healthsteal, 8);
    EXPECT_EQ(r->stats.level, 12);
    EXPECT_EQ(r->defense, 33);
    EXPECT_EQ(r->de_crit_rate, 6);
    EXPECT_EQ(r->de_block_rate, 7);
}

TEST_F(SetupBuilderTest, UnitDefaultsAndCorrections)
{
    struct Case {
        const char* property;
        int64_t hp, hpMax;
        int attackSpeed, normalSkill, range, speed;
    };
    // With an empty property table: hp 0, attack speed 100, normal skill 5, range 100 and speed
    // 200. skill_normal = 0 still gives 5. attack_speed -150 gives 100 + (-1) = 99, not 98. A
    // health of 6000000000 exceeds 32 bits and is kept whole.
    const Case cases[] = {
        {"{}", 0, 0, 100, 5, 100, 200},
        {"{health = 500}", 500, 500, 100, 5, 100, 200},
        // A maximum below the hit points is raised to them.
        {"{health = 500, health_max = 100}", 500, 500, 100, 5, 100, 200},
        {"{health = 6000000000}", 6000000000LL, 6000000000LL, 100, 5, 100, 200},
        // Attack speed bonus in hundredths, divided toward zero.
        {"{attack_speed = -150}", 0, 0, 99, 5, 100, 200},
        {"{attack_speed = 250}", 0, 0, 102, 5, 100, 200},
        {"{skill_normal = 0}", 0, 0, 100, 5, 100, 200},
        {"{field_of_view = 30, move_speed = 90}", 0, 0, 100, 5, 30, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        DecodedBattle battle(messageOf(std::string("return createBattleData({}, {appearance = {}, property = ") +
                                       c.property + "})"));
        ASSERT_EQ(battle.decodeResult, 0);
        auto units = battle.units();
        ASSERT_EQ(units.size(), 1u);
        role* r = units[0];
        EXPECT_EQ(r->force, 0);
        EXPECT_EQ(r->level, 1);
        EXPECT_EQ(r->y, 60) << "pos defaults to 2";
        EXPECT_EQ(r->appearance.body_scale, 100);
        EXPECT_EQ(r->appearance.quality, 2);
        EXPECT_EQ(r->hp, c.hp);
        EXPECT_EQ(r->hpMax, c.hpMax);
        EXPECT_EQ(r->attack_speed, c.attackSpeed);
        EXPECT_EQ(r->normal_skill.id, c.normalSkill);
        EXPECT_EQ(r->range, c.range);
        EXPECT_EQ(r->speed, c.speed);
        EXPECT_EQ(r->stats.crit_rate, 0);
        EXPECT_EQ(r->stats.crit_hurt, 200);
        EXPECT_EQ(r->defense, 0);
    }
}

// Units are stored in the order they are passed, whatever their force, so a force-1 unit can sit
// between two force-0 units.
TEST_F(SetupBuilderTest, UnitsTakeSlotsInArgumentOrder)
{
    DecodedBattle battle(messageOf(R"(
        local function unit(force, name)
            return {force = force, appearance = {body_id = 102001}, property = {name = name, health = 10}}
        end
        return createBattleData({}, unit(0, 'a'), unit(1, 'b'), unit(0, 'c'))
    )"));
    ASSERT_EQ(battle.decodeResult, 0);
    auto units = battle.units();
    ASSERT_EQ(units.size(), 3u);
    EXPECT_STREQ(units[0]->name, "a");
    EXPECT_STREQ(units[1]->name, "b");
    EXPECT_STREQ(units[2]->name, "c");
    EXPECT_EQ(units[1]->force, 1);
}

// Both the title and unit names are limited to 31 bytes and are cut only at a character boundary.
// Eleven three-byte characters (33 bytes) keep ten (30 bytes), while 40 ASCII letters keep 31.
TEST_F(SetupBuilderTest, LongNamesAreCutWithoutSplittingACharacter)
{
    // Eleven three-byte characters (33 bytes) do not fit 31 bytes: ten whole ones remain.
    const std::string longName = "一二三四五六七八九十百";
    DecodedBattle battle(messageOf("return createBattleData({title = '" + longName +
                                   "'}, {appearance = {}, property = {name = '" + longName + "'}})"));
    ASSERT_EQ(battle.decodeResult, 0);
    EXPECT_STREQ(battle.bf.name, "一二三四五六七八九十");
    auto units = battle.units();
    ASSERT_EQ(units.size(), 1u);
    EXPECT_STREQ(units[0]->name, "一二三四五六七八九十");
    const std::string ascii(40, 'a');
    DecodedBattle plain(messageOf("return createBattleData({title = '" + ascii + "'})"));
    EXPECT_EQ(std::string(plain.bf.name), std::string(31, 'a'));
}

// Each call passes a wrong kind of value: no config, a number as config, a unit without
// appearance, an appearance that is a number, a unit without property, a string as unit, and a
// table as health.
TEST_F(SetupBuilderTest, TablesOfTheWrongKindRaiseErrors)
{
    const char* calls[] = {
        "createBattleData()",
        "createBattleData(5)",
        "createBattleData({}, {property = {}})",
        "createBattleData({}, {appearance = 3, property = {}})",
        "createBattleData({}, {appearance = {}})",
        "createBattleData({}, 'unit')",
        "createBattleData({}, {appearance = {}, property = {health = {}}})",
    };
    for (const char* call : calls) {
        EXPECT_NE(errorOf(call), "") << call;
    }
    // The temporary battles of the failed calls are gone: a new one builds normally.
    DecodedBattle battle(messageOf("return createBattleData({}, {appearance = {}, property = {health = 3}})"));
    EXPECT_EQ(battle.units().size(), 1u);
    // battlefield_count shows that every failed call freed its temporary battle and only this
    // test's decoded one remains.
    EXPECT_EQ(battlefield_count(), 1) << "only the decoded battle of this test is alive";
}

// The fixed battle uses scene 30013 and four preset units. All of them share quality 5, crit_hurt
// 200 and hpMax equal to hp.
TEST_F(SetupBuilderTest, SkillTestBattleHasItsFourFixedUnits)
{
    DecodedBattle battle(messageOf("return createSkillTestBattleData()"));
    ASSERT_EQ(battle.decodeResult, 0);
    EXPECT_EQ(battle.bf.scene, 30013);
    // An empty title is not written; readers of the message show the default name.
    EXPECT_STREQ(battle.bf.name, "战斗");
    auto units = battle.units();
    ASSERT_EQ(units.size(), 4u);
    struct Expect {
        int force, level, body, scale, mount;
        const char* mountType;
        int weapon;
        const char* weaponType;
        const char* name;
        int range, attack;
        int64_t hp;
        int normal, special, buffer;
    };
    // Fields follow Expect's order: force, level, body, scale, mount, mount type, weapon, weapon
    // type, name, range, attack, hp, normal skill, special skill and first buffer id.
    const Expect expected[4] = {
        {0, 80, 102005, 120, 1202009, "cat", 1101006, "changbing", "甲将", 150, 500000, 20000000, 26, 25, 0},
        {0, 80, 102004, 120, 1201004, "horse", 1104008, "faqiu", "乙将", 350, 500000, 20000000, 22, 20, 3},
        {0, 80, 102002, 120, 1202007, "cat", 1103012, "gongjian", "丙将", 550, 500000, 20000000, 24, 23, 0},
        {1, 100, 104001, 180, 1201002, "horse", 1101002, "changbing", "丁将", 150, 1000000, 80000000, 9, 10, 8},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Expect& e = expected[i];
        role* r = units[size_t(i)];
        EXPECT_EQ(r->force, e.force);
        EXPECT_EQ(r->level, e.level);
        EXPECT_EQ(r->appearance.body_id, e.body);
        EXPECT_EQ(r->appearance.body_scale, e.scale);
        EXPECT_EQ(r->appearance.mounts_id, e.mount);
        EXPECT_STREQ(r->appearance.mounts_type, e.mountType);
        EXPECT_EQ(r->appearance.weapon_id, e.weapon);
        EXPECT_STREQ(r->appearance.weapon_type, e.weaponType);
        EXPECT_EQ(r->appearance.quality, 5);
        EXPECT_STREQ(r->name, e.name);
        EXPECT_EQ(r->range, e.range);
        EXPECT_EQ(r->attack, e.attack);
        EXPECT_EQ(r->hp, e.hp);
        EXPECT_EQ(r->hpMax, e.hp);
        EXPECT_EQ(r->normal_skill.id, e.normal);
        EXPECT_EQ(r->special_skill.id, e.special);
        EXPECT_EQ(r->buffer_ids[0], e.buffer);
        EXPECT_EQ(r->stats.crit_hurt, 200);
        EXPECT_EQ(r->stats.crit_rate, 0);
    }
}

TEST_F(SetupBuilderTest, SkillTestBattleTakesTitleAndNames)
{
    // Arguments are the title, then one name per slot. A nil name keeps that slot's preset name,
    // here 乙将.
    DecodedBattle battle(messageOf("return createSkillTestBattleData('试炼', 'a', nil, 'c', 'd')"));
    ASSERT_EQ(battle.decodeResult, 0);
    EXPECT_STREQ(battle.bf.name, "试炼");
    auto units = battle.units();
    ASSERT_EQ(units.size(), 4u);
    EXPECT_STREQ(units[0]->name, "a");
    EXPECT_STREQ(units[1]->name, "乙将");
    EXPECT_STREQ(units[2]->name, "c");
    EXPECT_STREQ(units[3]->name, "d");
    // A title that is not text is no title.
    DecodedBattle untitled(messageOf("return createSkillTestBattleData(12)"));
    EXPECT_STREQ(untitled.bf.name, "战斗");
}

// The C entry point writes into the caller's buffer and returns the byte count. A 16-byte buffer
// gets 0, while 4096 bytes take the whole message, which decodes to the four units.
TEST_F(SetupBuilderTest, SkillTestBattleRefusesABufferTooSmall)
{
    char small[16];
    EXPECT_EQ(createSkillTestBattle("", "a", "b", "c", "d", small, sizeof small), 0);
    char buffer[4096];
    int n = createSkillTestBattle("", "a", "b", "c", "d", buffer, sizeof buffer);
    EXPECT_GT(n, 16);
    // The raw bytes are decoded directly, with no Lua block around them.
    DecodedBattle battle(std::string(buffer, size_t(n)));
    EXPECT_EQ(battle.units().size(), 4u);
}

TEST_F(SetupBuilderTest, ReadUserDataFromFileGivesTheFileUnchanged)
{
    const std::string dir = ::testing::TempDir();
    // Named for this process: other checkouts on the machine may run this test at once.
    const std::string path = dir + "stored_setup_" + std::to_string(getpid()) + ".bin";
    // Nine bytes: a length word of 3, then "abc", a zero byte and a stray 'z' that the length word
    // does not count.
    const std::string bytes("\x03\x00\x00\x00" "abc\x00z", 9);
    {
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    // The message read through the block is only the 3 bytes its length word counts.
    EXPECT_EQ(messageOf("return readUserDataFromFile('" + path + "')"), "abc");
    // The block itself holds the whole file, all 9 bytes, as userdata.
    EXPECT_EQ(eval("local u = readUserDataFromFile('" + path + "') return type(u) .. ' ' .. blockSize(u)"),
              "userdata 9");
    // A missing file gives an empty block rather than an error.
    EXPECT_EQ(eval("return blockSize(readUserDataFromFile('" + dir + "no_such_file.bin'))"), "0");
    // A missing or non-text path raises a Lua error.
    EXPECT_NE(errorOf("readUserDataFromFile()"), "");
    EXPECT_NE(errorOf("readUserDataFromFile({})"), "");
    // Removes the per-process file so repeated runs leave nothing behind.
    std::remove(path.c_str());
}

} // namespace
