// Skills and their script host: each skill owns a Lua state in which its script is loaded once;
// a cast runs the script's chunk as a coroutine that yields for trigger frames and targets.
#pragma once

#include "battle_types.h"

struct script_host {
    lua_State* L;             // owned
    int chunk_ref;            // registry reference of the loaded chunk
    lua_State* co;            // running coroutine, or NULL
    int co_ref;               // registry reference of co (also in slot [2] of its environment,
                              // where scripts can overwrite it: the core only trusts this one)
    int nargs;                // arguments pushed for the next resume
    skill* owner;
    int running;              // resumes in progress (a script may reach its own skill)
    int cancel_pending;       // cancelled while running: drop the coroutine when it returns
};

struct skill {
    int32_t serial;           // counted per battle context, 1 first
    int32_t id;               // script number
    int32_t record;           // skill damage record slot, -1 none
    int32_t flags;            // SKILL_FLAG_*
    struct battlefield* battlefield;
    int32_t cooldown_end;     // tick
    int32_t owner;            // unit the skill acts for; 0 for a king skill
    int32_t caster;           // casting unit; 0 for a king skill
    int32_t target;           // given before a cast, 0 none
    int32_t extra[3];
    script_host host;
    int32_t icon;
    const char* desc;
    const char* name;
    // Copies of the texts fillSkillInfo gave, owned by the skill (desc and name point here).
    char* desc_owned;
    char* name_owned;
    int32_t release_pending;  // released while its script ran: freed when the script returns
};

// A new skill running script "battlefield/script/skill/<id>.lua", owned by the caller (its unit,
// the battle for king skills) and freed with skill_release. NULL only for id 0; a script that
// cannot be loaded still gives a skill, whose casts then do nothing. The caster (may be NULL)
// gives the battle and the caster id; owner 0 means the caster.
skill* skill_new(int32_t id, role* caster, int32_t owner);
// Frees the skill and its Lua state (NULL is fine); while its own script runs, the skill is
// freed as soon as that script returns.
void skill_release(skill* s);
// Starts a cast: a new coroutine of the script with (caster id, caster id, arg); caster NULL is a
// king skill. Returns 1 when the script yielded (waiting for a trigger frame or a target), 0 when
// it ended, -1 on a script error, no script, or a cast of a skill whose script is running now.
// A skill with SKILL_FLAG_RELEASE_AT_END is freed when its cast ends (0 or -1).
int32_t skill_cast(skill* s, role* caster, int32_t arg);
// Resumes the yielded cast with value; the same results as skill_cast.
int32_t skill_resume(skill* s, int32_t value);
// Drops the cast in progress, if any (after the script returns when it is running now).
void skill_cancel(skill* s);
// Cooldown: ends `ticks` from now (held at the ends of int32); skill_get_cd gives the ticks left,
// 0 when off cooldown or for NULL.
void skill_set_cd(skill* s, int32_t ticks);
int32_t skill_get_cd(skill* s);
// The texts and icon fillSkillInfo gave (NULL texts and icon 0 for NULL or none); the texts are
// the skill's own copies, valid until it is released.
int32_t skill_get_icon(skill* s);
const char* skill_get_desc(skill* s);
const char* skill_get_name(skill* s);
// Number of skills alive (for tests: every skill made is released exactly once).
int32_t skill_live_count();

// The script host. script_init makes the Lua state (owned by the host, closed by script_close)
// and loads the chunk: 0, or -1 when the state cannot be made or the script cannot be loaded
// (the error is written to the trace). script_prepare makes a new coroutine of the chunk (the
// previous one is dropped); the push functions add its arguments; script_call / script_resume
// run it: 1 yielded, 0 ended, -1 error or nothing to run. script_cancel drops the coroutine.
// script_from_state gives the host of a skill's Lua state, or NULL for any other state.
int script_init(script_host* host, const char* path);
void script_close(script_host* host);
void script_prepare(script_host* host);
void script_push_integer(script_host* host, int32_t v);
void script_push_nil(script_host* host);
int script_call(script_host* host);
int script_resume(script_host* host);
void script_cancel(script_host* host);
script_host* script_from_state(lua_State* L);

// Forgets the compiled skill scripts of the calling thread (done when its last battle is
// released, so that scripts changed between battles are read again).
void skill_chunk_cache_clear();

// Loads the chunk of path onto L's stack (through lua_reader when set, else as a plain file).
// Returns 0, or a Lua error code with the message on the stack.
int script_load_chunk(lua_State* L, const char* path);
