/*
 * Builds battle setup messages for Lua. lua_createBattleData turns a config table and unit tables
 * into roles, createSkillTestBattle fills a fixed four-unit battle, and lua_readUserDataFromFile
 * loads stored bytes. Each builder owns a TemporaryBattle seeded from the clock, enters roles with
 * role_new and role_enter, and encodes the battle; the Lua entries push the bytes as a battle
 * slice. The table readers work on the table at the stack top, so each step pushes a table, reads
 * it and pops it again.
 */
#include "battlescene/BattleSetupBuilder.h"

#include <cstring>
#include <ctime>
#include <vector>

#include <lua.hpp>

#include "battlefield/battlefield.h"
#include "battlefield/codec.h"
#include "battlefield/role.h"
#include "battlescene/BattleScriptArgs.h"
#include "LuaBasicConversions.h"
#include "platform/CCFileUtils.h"
#include "proto/BattleSlice.h"
#include "LuaScriptAccess.h"

namespace {

// Size of the stack buffers used for encoding; each caller handles a message that needs more in
// its own way.
const int kSetupCapacity = 4096;

uint32_t nowSeconds() { return static_cast<uint32_t>(std::time(nullptr)); }

// Encodes the battle into a 4 KB stack buffer; a longer message is encoded again at its own size
// rather than handed out cut or empty. Pushes the byte block.
void pushEncoded(lua_State* L, battlefield* bf)
{
    unsigned char buffer[kSetupCapacity];
    int32_t n = battlefield_encode(bf, buffer, kSetupCapacity);
    if (n <= kSetupCapacity) {
        zw_push_battleslice(L, buffer, n);
        return;
    }
    std::vector<unsigned char> bytes = battlefield_encode_bytes(bf);
    zw_push_battleslice(L, bytes.data(), static_cast<int32_t>(bytes.size()));
}

// The temporary battle of one builder call: released on every way out, also when a Lua error
// raised by a field reader unwinds through the call.
struct TemporaryBattle {
    battlefield bf;
    explicit TemporaryBattle(uint32_t seed) { battlefield_init(&bf, 1000, seed); }
    ~TemporaryBattle() { battlefield_release(&bf); }
    TemporaryBattle(const TemporaryBattle&) = delete;
    TemporaryBattle& operator=(const TemporaryBattle&) = delete;
};

// The table at stack index idx; "attempt to index" as Lua itself would say for anything else.
void requireTable(lua_State* L, int idx, const char* what)
{
    if (!lua_istable(L, idx)) {
        luaL_error(L, "attempt to index %s (a %s value)", what, luaL_typename(L, idx));
    }
}

// One unit table (at the top of the stack) into the battle.
void enterUnitFromTable(lua_State* L, battlefield* bf)
{
    // The unit table stays at the top throughout, and the stack is left as found: each sub-table
    // pushed here is popped before the role is made.
    int32_t force = tableOptInt(L, "force", 0);
    int32_t pos = tableOptInt(L, "pos", 2);

    Appearance look;
    std::memset(&look, 0, sizeof look);
    lua_script::getField(L, -1, "appearance");
    requireTable(L, -1, "field 'appearance'");
    look.body_id = tableInt(L, "body_id");
    // body_scale is an offset over 100: a script value of 20 becomes 120, and a missing one
    // becomes 100.
    look.body_scale = tableOptInt(L, "body_scale", 0) + 100;
    look.mounts_id = tableOptInt(L, "mounts_id", 0);
    copyBattleName(look.mounts_type, sizeof look.mounts_type, tableOptText(L, "mounts_type", ""));
    look.weapon_id = tableOptInt(L, "weapon_id", 0);
    copyBattleName(look.weapon_type, sizeof look.weapon_type, tableOptText(L, "weapon_type", ""));
    look.quality = tableOptInt(L, "quality", 2);
    look.flag = 0;
    lua_pop(L, 1);

    lua_script::getField(L, -1, "property");
    requireTable(L, -1, "field 'property'");
    int32_t level = tableOptInt(L, "level", 1);
    // Read every field before the unit exists, so that a bad field leaks nothing.
    char name[BATTLE_NAME_LEN];
    copyBattleName(name, sizeof name, tableOptText(L, "name", ""));
    int64_t hp = tableOptInt64(L, "health", 0);
    int32_t attack = tableOptInt(L, "attack", 0);
    // health_max defaults to health, and below hpMax is raised to hp when smaller, so health 500
    // with health_max 300 gives 500.
    int64_t hpMax = tableOptInt64(L, "health_max", hp);
    int32_t range = tableOptInt(L, "field_of_view", 100);
    int32_t attackSpeed = tableOptInt(L, "attack_speed", 0);
    int32_t speed = tableOptInt(L, "move_speed", 200);
    bool hasX = false, hasY = false;
    // x and y are looked up only to learn whether they are present. After x is pushed, the
    // property table sits at -2 for the y lookup, and both probes are popped before the values are
    // read.
    lua_script::getField(L, -1, "x");
    hasX = !lua_isnil(L, -1);
    lua_script::getField(L, -2, "y");
    hasY = !lua_isnil(L, -1);
    lua_pop(L, 2);
    int32_t x = hasX ? tableOptInt(L, "x", 0) : 0;
    int32_t y = hasY ? tableOptInt(L, "y", 0) : 0;
    int32_t normalSkill = tableOptInt(L, "skill_normal", 5);
    int32_t specialSkill = tableOptInt(L, "skill", 0);
    int32_t critRate = tableOptInt(L, "crit_ratio", 0);
    int32_t critHurt = tableOptInt(L, "crit_hurt", 0);
    int32_t blockRate = tableOptInt(L, "disparry_ratio", 0);
    int32_t defense = tableOptInt(L, "defense", 0);
    int32_t deCrit = tableOptInt(L, "crit_immune_ratio", 0);
    int32_t deBlock = tableOptInt(L, "parry_ratio", 0);
    int32_t healthSteal = tableOptInt(L, "true_blood_ratio", 0);
    lua_pop(L, 1);

    role* r = role_new(&look, level, force, pos);
    std::memcpy(r->name, name, sizeof name);
    r->hp = hp;
    r->attack = attack;
    r->hpMax = hpMax < hp ? hp : hpMax;
    r->range = range;
    // attack_speed is read in hundredths over a base of 100, using integer division: 2500 gives
    // 125 and 150 gives 101.
    r->attack_speed = attackSpeed / 100 + 100;
    r->speed = speed;
    // Without x or y, the coordinate stays as role_new left it.
    if (hasX) r->x = x;
    if (hasY) r->y = y;
    // A zero normal skill falls back to 5, so a script cannot leave a unit without one.
    r->normal_skill.id = normalSkill == 0 ? 5 : normalSkill;
    r->special_skill.id = specialSkill;
    r->stats.crit_rate = critRate;
    // Read as a bonus over double damage; wraps like the 32-bit field it lands in.
    r->stats.crit_hurt = static_cast<int32_t>(static_cast<uint32_t>(critHurt) + 200u);
    r->stats.block_rate = blockRate;
    r->defense = defense;
    r->de_crit_rate = deCrit;
    r->de_block_rate = deBlock;
    r->stats.healthsteal = healthSteal;
    // Copies the level that role_new stored on the role.
    r->stats.level = r->level;
    role_enter(r, bf);
}

} // namespace

int lua_createBattleData(lua_State* L)
{
    // Arguments after the first are unit tables. top is taken before anything is pushed, so the
    // loop counts only the caller's arguments.
    int top = lua_gettop(L);
    TemporaryBattle tmp(nowSeconds());
    battlefield* bf = &tmp.bf;

    lua_pushvalue(L, 1);
    requireTable(L, -1, "config");
    bf->scene = tableOptInt(L, "scene", 30004);
    copyBattleName(bf->name, sizeof bf->name, tableOptText(L, "title", "战斗演示"));
    int32_t skills[BATTLE_KING_SKILLS] = {0, 0, 0, 0};
    // A missing or non-table king_skills, and any non-number entry, leave those slots at 0.
    lua_script::getField(L, -1, "king_skills");
    if (lua_istable(L, -1)) {
        for (int i = 0; i < BATTLE_KING_SKILLS; ++i) {
            lua_rawgeti(L, -1, i + 1);
            if (lua_isnumber(L, -1)) skills[i] = i32_from_double(lua_tonumber(L, -1));
            lua_pop(L, 1);
        }
    }
    // Pops king_skills and the copy of config.
    lua_pop(L, 2);
    battlefield_king_set_skill(bf, skills[0], skills[1], skills[2], skills[3]);

    // Each unit is copied to the top, checked, entered and popped. A non-table unit raises a Lua
    // error, and the TemporaryBattle destructor still releases the battle.
    for (int arg = 2; arg <= top; ++arg) {
        lua_pushvalue(L, arg);
        requireTable(L, -1, "unit");
        enterUnitFromTable(L, bf);
        lua_pop(L, 1);
    }
    pushEncoded(L, bf);
    return 1;
}

namespace {

struct TestUnit {
    int32_t force, pos, level;
    int32_t bodyId, bodyScale, mountsId;
    const char* mountsType;
    int32_t weaponId;
    const char* weaponType;
    int32_t range, attack;
    int64_t hp;
    int32_t normalSkill, specialSkill, bufferId;
};

// Three force-0 units against one force-1 unit with higher level, attack and health; the fields
// follow TestUnit's order.
const TestUnit kTestUnits[4] = {
    {0, 3, 80, 102005, 120, 1202009, "cat", 1101006, "changbing", 150, 500000, 20000000, 26, 25, 0},
    {0, 2, 80, 102004, 120, 1201004, "horse", 1104008, "faqiu", 350, 500000, 20000000, 22, 20, 3},
    {0, 4, 80, 102002, 120, 1202007, "cat", 1103012, "gongjian", 550, 500000, 20000000, 24, 23, 0},
    {1, 3, 100, 104001, 180, 1201002, "horse", 1101002, "changbing", 150, 1000000, 80000000, 9, 10, 8},
};

} // namespace

int createSkillTestBattle(const char* title, const char* name1, const char* name2, const char* name3,
                          const char* name4, char* out, unsigned long size)
{
    TemporaryBattle tmp(nowSeconds());
    battlefield* bf = &tmp.bf;
    copyBattleName(bf->name, sizeof bf->name, title);
    battlefield_king_set_skill(bf, 0, 0, 0, 0);
    const char* names[4] = {name1, name2, name3, name4};
    for (int i = 0; i < 4; ++i) {
        const TestUnit& u = kTestUnits[i];
        Appearance look;
        std::memset(&look, 0, sizeof look);
        look.body_id = u.bodyId;
        look.body_scale = u.bodyScale;
        look.mounts_id = u.mountsId;
        copyBattleName(look.mounts_type, sizeof look.mounts_type, u.mountsType);
        look.weapon_id = u.weaponId;
        copyBattleName(look.weapon_type, sizeof look.weapon_type, u.weaponType);
        look.quality = 5;
        look.flag = 0;
        role* r = role_new(&look, u.level, u.force, u.pos);
        copyBattleName(r->name, sizeof r->name, names[i]);
        r->range = u.range;
        r->attack = u.attack;
        r->hp = r->hpMax = u.hp;
        r->normal_skill.id = u.normalSkill;
        r->special_skill.id = u.specialSkill;
        r->buffer_ids[0] = u.bufferId;
        // Fixed double damage on a crit and no crit chance, unlike the script builder, which adds
        // 200 to a bonus.
        r->stats.crit_hurt = 200;
        r->stats.crit_rate = 0;
        role_enter(r, bf);
    }
    bf->scene = 30013;
    // The encoder takes a 32-bit capacity, so larger sizes are capped at INT32_MAX. An n above the
    // capacity means the message did not fit.
    const int32_t capacity = size > 0x7fffffffUL ? 0x7fffffff : static_cast<int32_t>(size);
    int32_t n = battlefield_encode(bf, reinterpret_cast<unsigned char*>(out), capacity);
    return n <= capacity ? n : 0;
}

int lua_createSkillTestBattleData(lua_State* L)
{
    // A non-string title, including a number, becomes empty. The names, by contrast, accept
    // numbers through luaL_optstring and raise an error for other types.
    const char* title = lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : "";
    const char* name1 = luaL_optstring(L, 2, "甲将");
    const char* name2 = luaL_optstring(L, 3, "乙将");
    const char* name3 = luaL_optstring(L, 4, "丙将");
    const char* name4 = luaL_optstring(L, 5, "丁将");
    char buffer[kSetupCapacity];
    int n = createSkillTestBattle(title, name1, name2, name3, name4, buffer, sizeof buffer);
    // When the message does not fit, n is 0 and that length is what gets pushed.
    zw_push_battleslice(L, buffer, n);
    return 1;
}

int lua_readUserDataFromFile(lua_State* L)
{
    const char* path = luaL_checkstring(L, 1);
    // luaL_checkstring raises a Lua error for a missing path. A file that cannot be read gives
    // zero bytes and so an empty userdata.
    cocos2d::Data data = cocos2d::FileUtils::getInstance()->getDataFromFile(path);
    // Exactly the file's bytes: a stored message file already begins with its length word.
    void* block = lua_newuserdata(L, static_cast<size_t>(data.getSize()));
    // The copy is skipped for an empty file, where getBytes has nothing to give.
    if (data.getSize() > 0) std::memcpy(block, data.getBytes(), static_cast<size_t>(data.getSize()));
    return 1;
}
