// Records of the battle core. Plain structures shared by the whole core and read by the
// presentation. What the core keeps between calls (scheduler, event bus, trace, script states)
// lives in the calling thread's battle context (context.h): the battles of one thread share it,
// battles on other threads run independently.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Constants

enum {
    BATTLE_SLOT_COUNT = 64,      // unit slots of a battle; unit id n lives in slot n % 64
    BATTLE_NAME_LEN = 32,        // char[32] names (NUL included)
    BATTLE_KING_SKILLS = 4,
    BATTLE_KING_FLAGS = 6,
    ROLE_BUFFER_IDS = 5,
    // battlefield_start attaches the buffers of only the first four ids; the fifth is carried
    // through the setup and result messages and never attached.
    ROLE_BUFFER_IDS_ATTACHED = 4,
    APPEARANCE_TEXT_LEN = 32,    // mount and weapon type texts
    SKILL_RECORD_COUNT = 64,
    SKILL_RECORD_NAME_LEN = 64,
};

// The tick length in single precision (1/60 s rounded); every seconds<->ticks conversion uses it.
#define BATTLE_TICK_SECONDS 0.016666668f
// The battle's time limit: scheduler_to_tick(120.0f).
#define BATTLE_TIME_LIMIT_TICKS 7199

// Unit states.
enum RoleState {
    ROLE_STATE_IDLE = 0,
    ROLE_STATE_MOVING = 1,
    ROLE_STATE_CASTING = 2,       // before the trigger frame
    ROLE_STATE_CAST_AFTER = 3,    // after the trigger frame
    ROLE_STATE_FROZEN = 4,
    ROLE_STATE_GONE = 5,
};

// battlefield.flag (the setup message's free flag)
enum { BATTLE_FLAG_TIMED = 1 };  // a timed battle: the HUD shows its phase countdown

// role.flags
enum { ROLE_FLAG_COPY = 1 };

// buffer.flags: never set by the core; the presentation counts a buffer with this bit in the
// title bar's first buffer count, one without it in the second.
enum { BUFFER_FLAG_FIRST_COUNT = 1 };

// skill.flags
enum {
    SKILL_FLAG_RELEASE_AT_END = 1,   // released when its cast ends
    SKILL_FLAG_NO_PLAY = 2,          // UnitPlay neither plays nor waits
    SKILL_FLAG_NO_COUNTER = 4,       // bullets made by BulletCreate suppress the hit unit's attack handlers
};

// bullet.flags
enum {
    BULLET_FLAG_NO_ATTACK_HANDLERS = 1,
    BULLET_FLAG_REAL_VALUE = 2,
    BULLET_FLAG_NO_HURT_ACTION = 4,
};

// bullet.kind
enum { BULLET_PLAIN = 0, BULLET_ARROW = 1, BULLET_FIREBALL = 2, BULLET_LIGHTNING = 3 };

// Where an effect is shown on a unit (0 to 2).
typedef int32_t effect_position;

// Hurt result bits and heal result codes.
enum {
    HURT_NORMAL = 0,
    HURT_CRITICAL = 1,
    HURT_BLOCKED = 2,
    HEAL_NORMAL = 128,
    HEAL_CRITICAL = 129,
};

// Flags argument of role_hurt / role_health: apply the amount as it is.
enum { HIT_FLAG_REAL_VALUE = 1 };

// Winner codes of battlefield_winner.
enum {
    BATTLE_RUNNING = -1,
    BATTLE_DRAW = 0,
    BATTLE_FORCE0_WINS = 1,
    BATTLE_FORCE1_WINS = 2,
};

struct battlefield;
struct role;
struct skill;
struct script_host;
struct buffer;
struct effect;
struct effect_type;
struct bullet;
struct wave;
struct timer;
struct lua_State;

// ---------------------------------------------------------------------------------------------
// Small records

// WELL512a generator state.
struct wellrng512a_state {
    uint32_t state[16];
    uint32_t index;   // 0 to 15
    uint32_t count;   // draws since seeding
};

// Attacker statistics; bullets and buffers carry a snapshot of their caster's.
struct attack_stats {
    int32_t level;
    int32_t healthsteal;   // percent of damage returned as healing
    int32_t crit_rate;     // percent
    int32_t crit_hurt;     // percent of damage on a critical hit (200 = double)
    int32_t block_rate;    // percent points
};

// The look of a unit. Texts are empty when absent; they are copied with the record.
struct Appearance {
    int32_t body_id;
    int32_t body_scale;   // percent
    int32_t mounts_id;
    char mounts_type[APPEARANCE_TEXT_LEN];
    int32_t weapon_id;
    char weapon_type[APPEARANCE_TEXT_LEN];
    int32_t flag;         // banner id
    int32_t quality;
};

// The look of a king's banner.
struct KingFlag {
    int32_t id;
    int32_t head;
    int32_t surface;
    int32_t bottom;
    int32_t pend1;
    int32_t pend2;
    int32_t pend3;
};

// One entry of the battle's statistics table (index = unit id - 1).
struct unit_statistics {
    int64_t heal;
    int64_t damage;
    int32_t hits;
    int32_t crits;
};

// A king skill operation: queued, waiting for a target, or carried out.
struct king_operation {
    king_operation* next;
    int32_t tick;
    int32_t n;        // king skill index 0 to 3
    int32_t target;   // unit id, 0 = none yet
};

// A reward of the battle or a drop of a unit.
struct battle_reward {
    battle_reward* next;
    int32_t type;
    int32_t id;
    int32_t value;
    int32_t rate;    // percent chance of a drop; 100 = always
    int32_t flag;
};

// One unit slot.
struct battle_slot {
    int32_t id;
    role* unit;
};

// Either a skill id (before battlefield_start) or a skill (afterwards).
union skill_ref {
    intptr_t id;
    struct skill* skill;
};

// The enemies of one force as the units' own nearest-enemy search sees them in one tick: the
// candidates' positions sorted by x (then slot order), made at the first search of a tick and
// kept while nothing that could change them has happened (battlefield::layout_version).
struct nearest_snapshot {
    int32_t tick;
    uint32_t version;
    int32_t valid;
    int32_t count;
    int32_t exact_only;         // coordinates too large for the sorted search: search them all
    int32_t x[BATTLE_SLOT_COUNT];
    int32_t y[BATTLE_SLOT_COUNT];
    int32_t order[BATTLE_SLOT_COUNT];   // position in slot order
    role* unit[BATTLE_SLOT_COUNT];
};

// ---------------------------------------------------------------------------------------------
// The battle

struct battlefield {
    int32_t version;            // rule version; selects the block rule
    int64_t id;                 // battle id
    uint32_t seed;
    wellrng512a_state rng;      // every draw of the core
    wellrng512a_state rng2;     // seeded with ~seed, never drawn from by the core
    int32_t flag;
    int32_t start_tick;         // -1 before battlefield_start
    int32_t end_tick;           // 0 while running
    int32_t width;
    int32_t scene;
    char name[BATTLE_NAME_LEN];
    bullet* bullets;            // ring
    wave* waves;                // ring
    battle_slot slots[BATTLE_SLOT_COUNT];
    int32_t alive[2];
    unit_statistics statistics[BATTLE_SLOT_COUNT];   // by unit id 1..64
    Appearance king_appearance[2];
    KingFlag king_flags[BATTLE_KING_FLAGS];
    skill_ref king_skills[BATTLE_KING_SKILLS];
    int32_t casting;            // king skill index being cast, -1 none
    int32_t mode;               // 0 manual; else automatic, rotating counter 1..64
    char king_names[2][BATTLE_NAME_LEN];
    battle_reward* rewards;     // newest first
    void* presentation;         // the presentation's back-pointer; never touched by the core
    king_operation* done_head;
    king_operation* done_tail;
    king_operation* pending_head;
    king_operation* pending_tail;
    int32_t paused;
    int32_t started;            // battlefield_start ran (king_skills hold skills)
    int32_t end_done;           // the end step ran (timers cancelled, bullets and waves freed)
    int32_t cancel_casting;     // automatic mode found no target: cancel the king skill's cast
    role* refused;              // units refused a slot, waiting for their timer to release them
    struct battle_context* ctx; // the context of the thread that initialised the battle
    uint32_t layout_version;    // grows whenever units enter, leave, die or are put elsewhere
    nearest_snapshot nearest[2];   // the enemies of force 0 and of force 1
};

// ---------------------------------------------------------------------------------------------
// A unit

struct role {
    struct battlefield* battlefield;
    buffer* buffers;            // ring
    int32_t inputSlot;          // -1 by default
    int32_t id;
    int32_t source;             // for a copy: the id it was copied from (or that unit's source)
    int32_t force;              // 0 or 1
    int32_t flags;              // ROLE_FLAG_COPY
    int32_t freeze_count;
    int32_t invincible_count;
    int32_t level;
    char name[BATTLE_NAME_LEN];
    Appearance appearance;
    int32_t state;              // RoleState
    int64_t hp;
    int64_t hpMax;
    int32_t x, y;               // base position
    int32_t speed;              // pixels per second
    int32_t move_start_tick;    // -1 when not moving
    int32_t target;
    int32_t cache_tick, cache_x, cache_y;   // position cache
    int32_t attack;
    int32_t range;
    int32_t power;              // 0 to 100
    int32_t attack_speed;       // percent
    attack_stats stats;
    skill_ref normal_skill;
    skill_ref special_skill;
    skill* casting_skill;
    int32_t trigger_ticks;
    int32_t total_ticks;
    int32_t cast_start_tick;
    int32_t defense;
    int32_t de_crit_rate;
    int32_t de_block_rate;
    battle_reward* drops;
    int32_t buffer_ids[ROLE_BUFFER_IDS];
    void* sprite;               // the presentation's; never touched by the core
    int32_t skills_made;        // normal_skill / special_skill hold skills, not ids
    int32_t dead_done;          // death steps have run (a unit dies once)
    role* refused_next;         // link of the battle's refused units
};
