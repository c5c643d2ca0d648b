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

skill* skill_new(int32_t id, role* caster, int32_t owner);
void skill_release(skill* s);
int32_t skill_cast(skill* s, role* caster, int32_t arg);
int32_t skill_resume(skill* s, int32_t value);
void skill_cancel(skill* s);
void skill_set_cd(skill* s, int32_t ticks);
int32_t skill_get_cd(skill* s);
int32_t skill_get_icon(skill* s);
const char* skill_get_desc(skill* s);
const char* skill_get_name(skill* s);
// Number of skills alive (for tests: every skill made is released exactly once).
int32_t skill_live_count();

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
