// Buffers: timed bundles of effects on one unit. A buffer's script runs once per instance in one
// Lua state shared by all buffers of the battle context; it calls addEffect for each effect it wants and
// sets the global "duration" in its own environment table.
#include "alloc.h"
#include "buffer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "battlefield.h"
#include "context.h"
#include "int_convert.h"
#include "effect.h"
#include "hooks.h"
#include "ring.h"
#include "role.h"
#include "scheduler.h"
#include "skill.h"
#include "trace.h"

namespace {

// Name of the metatable that every buffer environment gets; its __index is the global table, so a
// script reads any global it has not shadowed while its own assignments, such as duration, stay in
// its environment.
const char kEnvMeta[] = "buffer_init_env";
// Registry key of a table that maps a buffer id to its loaded chunk, so each script file is read
// once per shared state and then run again for every new buffer of that id.
const char kChunks[] = "buffer_chunks";

// The buffer whose script is running (battle_context::buffer_running): addEffect accepts no
// other, so a script that kept the handle of an earlier buffer cannot reach freed memory.

int l_addEffect(lua_State* L) {
    // The first argument is the light userdata the chunk finds as env.buffer; a nil or stale
    // handle adds nothing and raises no error to the script.
    buffer* b = static_cast<buffer*>(lua_touserdata(L, 1));
    int32_t effectId = i32_from_double(luaL_checknumber(L, 2));
    int32_t params[4];
    // Missing parameters count as 0; each number goes through i32_from_double.
    for (int i = 0; i < 4; ++i) params[i] = i32_from_double(luaL_optnumber(L, 3 + i, 0));
    if (b && b == battle_ctx()->buffer_running) buffer_add_effect(b, effectId, params);
    return 0;
}

// (env) -> env.duration
int read_duration(lua_State* L) {
    // Called through lua_pcall so that an __index metamethod that errors is caught; an unset
    // duration comes back as nil, which lua_tonumber later turns into 0.
    lua_getfield(L, 1, "duration");
    return 1;
}

// Made lazily for the first buffer of the battle context and kept in buffer_state until
// buffer_state_close; a null result makes buffer_new return a buffer with no effects and a
// duration of 0.
lua_State* shared_state() {
    battle_context* c = battle_ctx();
    if (c->buffer_state) return c->buffer_state;
    lua_State* L = luaL_newstate();
    if (!L) return nullptr;
    luaL_openlibs(L);
    lua_register(L, "addEffect", l_addEffect);
    luaL_newmetatable(L, kEnvMeta);
    // The metatable's __index is the global table, so lookups in an environment fall through to
    // globals and to addEffect.
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
    // The empty chunk cache, filled by buffer_new.
    lua_newtable(L);
    lua_setfield(L, LUA_REGISTRYINDEX, kChunks);
    c->buffer_state = L;
    return L;
}

// Both buffer_new and buffer_release call this; setting env_ref to -1 makes the second call do
// nothing.
void drop_env(buffer* b) {
    lua_State* L = battle_ctx()->buffer_state;
    if (b->env_ref != -1 && L) luaL_unref(L, LUA_REGISTRYINDEX, b->env_ref);
    b->env_ref = -1;
}

// Every buffer must come from here: its entry in battle_context::buffers, with a fresh serial and
// both flags false, is what still, buffer_alive and buffer_release look up.
buffer* alloc_buffer() {
    buffer* b = alloc_zeroed<buffer>();
    b->env_ref = -1;
    battle_context* c = battle_ctx();
    c->buffers[b] = buffer_life{++c->buffer_serial, false, false};
    return b;
}

uint64_t serial_of(const buffer* b) {
    auto it = battle_ctx()->buffers.find(b);
    // 0 for a pointer that is not registered; registered serials are pre-incremented from the
    // context counter.
    return it == battle_ctx()->buffers.end() ? 0 : it->second.serial;
}

// Comparing the serial as well as the pointer means a freed buffer whose address a new buffer
// reused is not taken for the old one.
bool still(const buffer* b, uint64_t serial) {
    auto it = battle_ctx()->buffers.find(b);
    return it != battle_ctx()->buffers.end() && it->second.serial == serial && !it->second.releasing;
}

void update_cb(void* user) { buffer_update(static_cast<buffer*>(user)); }
void cleanup_cb(void* user) { buffer_cleanup(static_cast<buffer*>(user)); }

enum Slot { ATTACH, DETACH, UPDATE };

// Calls one handler of every effect of b in list order; false when a handler freed b.
bool call_all(buffer* b, Slot slot, bool* hasUpdate = nullptr) {
    // Taken before any handler runs, so a handler that frees b, even if a new buffer reuses its
    // address, is noticed.
    uint64_t serial = serial_of(b);
    for (effect* e = b->effects_head; e;) {
        effect* next = e->next;
        const effect_type* t = e->type;
        if (t) {
            void (*fn)(effect*) = slot == ATTACH ? t->attach : slot == DETACH ? t->detach : t->update;
            // Set for any effect with an update handler, whichever slot is being run; only
            // buffer_attach asks for it.
            if (hasUpdate && t->update) *hasUpdate = true;
            if (fn) {
                fn(e);
                // Stops at once without touching e or b again when the handler released b.
                if (!still(b, serial)) return false;
            }
        }
        e = next;
    }
    return true;
}

// A buffer pointer with the serial it had when the snapshot was taken.
struct snap {
    buffer* b;
    uint64_t serial;
};

// Walks the holder's ring from its head until it returns to the head or meets a null link.
std::vector<snap> snapshot(role* holder) {
    std::vector<snap> out;
    buffer* head = holder ? holder->buffers : nullptr;
    if (!head) return out;
    buffer* b = head;
    do {
        out.push_back(snap{b, serial_of(b)});
        b = b->next;
    } while (b && b != head);
    return out;
}

template <class F>
void walk(role* holder, F call) {
    for (const snap& s : snapshot(holder)) {
        // Skips a buffer released since the snapshot, or one that now sits on another unit.
        if (!still(s.b, s.serial) || s.b->holder != holder) continue;
        for (effect* e = s.b->effects_head; e;) {
            effect* next = e->next;
            // A call that returns false goes straight to the next effect without the liveness
            // check; the three callers here always return true.
            if (e->type && !call(e)) {
                e = next;
                continue;
            }
            // A handler released this buffer: the rest of its effects are gone with it.
            if (!still(s.b, s.serial)) break;
            e = next;
        }
    }
}

}  // namespace

buffer* buffer_new(int32_t bufferId, battlefield* bf, int32_t casterId, int32_t initValue) {
    buffer* b = alloc_buffer();
    b->id = bufferId;
    b->battlefield = bf;
    role* caster = bf ? battlefield_get_role(bf, casterId) : nullptr;
    // A copy's buffer counts for the copy's source; caster keeps the id of the unit that actually
    // cast it.
    b->owner = (caster && (caster->flags & ROLE_FLAG_COPY)) ? caster->source : casterId;
    b->caster = casterId;
    b->duration = 0;
    // The caster's attack_stats are copied now, so later changes to the caster do not alter this
    // buffer.
    if (caster) b->stats = caster->stats;

    lua_State* L = shared_state();
    if (!L) return b;
    int top = lua_gettop(L);
    lua_getfield(L, LUA_REGISTRYINDEX, kChunks);
    // The cache holds each script's chunk under its buffer id; anything else there means the file
    // has not been loaded yet.
    lua_rawgeti(L, -1, bufferId);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        char path[255];
        snprintf(path, sizeof path, "battlefield/script/buffer/%d.lua", bufferId);
        // On a load failure the message is recorded, the stack goes back to where it was and the
        // buffer is returned without effects.
        if (script_load_chunk(L, path) != 0) {
            const char* msg = lua_tostring(L, -1);
            _debug_record_echo("%s", msg ? msg : "(error object is not a string)");
            lua_settop(L, top);
            return b;
        }
        // With the cache table, nil popped and the chunk pushed, the cache sits at -3; one copy of
        // the chunk goes into it and the other stays on top to be run.
        lua_pushvalue(L, -1);
        lua_rawseti(L, -3, bufferId);
    }
    // The chunk is on the top; its environment for this run:
    lua_newtable(L);
    lua_pushlightuserdata(L, b);
    lua_setfield(L, -2, "buffer");
    lua_pushinteger(L, b->owner);
    lua_setfield(L, -2, "owner");
    if (role* owner = bf ? battlefield_get_role(bf, b->owner) : nullptr) {
        lua_pushinteger(L, role_get_attack(owner));
        lua_setfield(L, -2, "attack");
        lua_pushinteger(L, role_get_defense(owner));
        lua_setfield(L, -2, "defense");
        lua_pushinteger(L, static_cast<int32_t>(static_cast<uint32_t>(role_get_health(owner))));
        lua_setfield(L, -2, "hp");
        lua_pushinteger(L, static_cast<int32_t>(static_cast<uint32_t>(owner->hpMax)));
        lua_setfield(L, -2, "hpMax");
    }
    lua_pushinteger(L, initValue);
    lua_setfield(L, -2, "initValue");
    luaL_getmetatable(L, kEnvMeta);
    lua_setmetatable(L, -2);
    // One copy of the environment is kept in the registry through env_ref and the other becomes
    // the chunk's environment, which leaves the chunk on top for lua_pcall.
    lua_pushvalue(L, -1);
    b->env_ref = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_setfenv(L, -2);

    battle_context* c = battle_ctx();
    // The running buffer is saved and restored, so a buffer_new nested inside another script's run
    // hands addEffect back to the outer buffer when it finishes.
    buffer* outer = c->buffer_running;
    c->buffer_running = b;
    int status = lua_pcall(L, 0, 0, 0);
    c->buffer_running = outer;
    if (status != 0) {
        const char* msg = lua_tostring(L, -1);
        _debug_record_echo("%s", msg ? msg : "(error object is not a string)");
        // A script error keeps whatever effects it added before failing, and the duration stays 0.
        drop_env(b);
    } else {
        // Read as the script reads the name (its globals answer for one it did not set), but
        // protected: a metatable the script gave its globals may refuse it, which counts as an
        // error of the script.
        lua_pushcfunction(L, read_duration);
        lua_rawgeti(L, LUA_REGISTRYINDEX, b->env_ref);
        if (lua_pcall(L, 1, 1, 0) == 0) {
            double d = lua_tonumber(L, -1);
            // For example, a script that sets duration to 3 gives 3.1 s, and one that leaves it
            // unset gives 0.1 s.
            b->duration = static_cast<float>(d + 0.10000000149011612);
        } else {
            const char* msg = lua_tostring(L, -1);
            _debug_record_echo("%s", msg ? msg : "(error object is not a string)");
        }
        // The environment is not kept once the duration is read; later handlers never see the
        // script's table.
        drop_env(b);
    }
    lua_settop(L, top);
    return b;
}

effect* buffer_add_effect(buffer* b, int32_t effectId, const int32_t* params) {
    if (!b) return nullptr;
    effect* e = alloc_zeroed<effect>();
    e->buffer = b;
    // Effect serials come from one counter per battle context, shared by all buffers.
    e->serial = ++battle_ctx()->effect_serial;
    e->type = effect_type_find(effectId);
    if (params) {
        e->p1 = params[0];
        e->p2 = params[1];
        e->p3 = params[2];
        e->p4 = params[3];
    }
    // Appended at the tail, so handlers run in the order the script added the effects.
    if (b->effects_tail) b->effects_tail->next = e;
    else b->effects_head = e;
    b->effects_tail = e;
    return e;
}

void buffer_attach(buffer* b, int32_t unitId) {
    if (!b) return;
    role* unit = b->battlefield ? battlefield_get_role(b->battlefield, unitId) : nullptr;
    if (!unit) {
        buffer_release(b);
        return;
    }
    b->holder = unit;
    bool hasUpdate = false;
    // An attach handler released the buffer, so nothing more may be done with it.
    if (!call_all(b, ATTACH, &hasUpdate)) return;
    // Updates run only for a buffer of at least 1 s that has an effect with an update handler; the
    // first comes 1 s after attaching, and buffer_release cancels it through scheduler_remove(b).
    if (b->duration >= 1.0f && hasUpdate) scheduler_add(1.0f, update_cb, b, b);
    if (b->duration > 0.0f) {
        _role_add_buffer(unit, b);
        roleAddBuffer(unit, b);
        // The duration is zeroed when the end is scheduled; if something raises it before then,
        // buffer_cleanup sees the new amount and waits that much longer. For example, 3.1 s ends
        // at 3.1 s, but with 2 s added meanwhile it ends 2 s later.
        float d = b->duration;
        b->duration = 0;
        scheduler_add(d, cleanup_cb, b, b);
    } else {
        // Marked as detaching before the handlers run, so a buffer_detach reached from one of them
        // returns at once.
        battle_ctx()->buffers[b].detaching = true;
        if (!call_all(b, DETACH)) return;
        buffer_release(b);
    }
}

void buffer_update(buffer* b) {
    if (!b) return;
    if (!call_all(b, UPDATE)) return;
    // Each update schedules the next one, 1 s later, until release cancels it.
    scheduler_add(1.0f, update_cb, b, b);
}

void buffer_cleanup(buffer* b) {
    if (!b) return;
    if (b->duration <= 0.0f) {
        buffer_detach(b);
        return;
    }
    float d = b->duration;
    b->duration = 0;
    scheduler_add(d, cleanup_cb, b, b);
}

void buffer_detach(buffer* b) {
    if (!b) return;
    auto it = battle_ctx()->buffers.find(b);
    // A detach handler may reach the buffer being detached (a skill it casts removes buffers):
    // the detach in progress finishes the job.
    if (it == battle_ctx()->buffers.end() || it->second.detaching || it->second.releasing) return;
    it->second.detaching = true;
    // When a detach handler released b, the release already happened and nothing remains to do.
    if (!call_all(b, DETACH)) return;
    if (b->holder) roleRemoveBuffer(b->holder, b);
    buffer_release(b);
}

void buffer_release(buffer* b) {
    if (!b) return;
    auto it = battle_ctx()->buffers.find(b);
    if (it == battle_ctx()->buffers.end() || it->second.releasing) return;
    // Set first, so that a nested release, and still() as seen by the walkers, treat the buffer as
    // gone while release handlers run.
    it->second.releasing = true;
    scheduler_remove(b);
    // A non-null link means the buffer is still in its holder's ring.
    if (b->holder && b->next) _role_remove_buffer(b->holder, b);
    for (effect* e = b->effects_head; e;) {
        effect* next = e->next;
        // Each effect's release handler runs before that effect is freed.
        if (e->type && e->type->release) e->type->release(e);
        free(e);
        e = next;
    }
    b->effects_head = b->effects_tail = nullptr;
    drop_env(b);
    // The map entry goes before the memory, so every later lookup by pointer or serial fails.
    battle_ctx()->buffers.erase(b);
    free(b);
}

// The copy gets a new serial, no holder and no environment; its effects get new serials and zeroed
// added amounts, with the type pointer copied directly rather than looked up by id.
buffer* buffer_clone(buffer* src) {
    if (!src) return nullptr;
    buffer* b = alloc_buffer();
    b->id = src->id;
    b->battlefield = src->battlefield;
    b->owner = src->owner;
    b->caster = src->caster;
    b->flags = src->flags;
    b->duration = src->duration;
    b->stats = src->stats;
    for (effect* e = src->effects_head; e; e = e->next) {
        int32_t params[4] = {e->p1, e->p2, e->p3, e->p4};
        effect* c = buffer_add_effect(b, 0, params);
        if (c) c->type = e->type;
    }
    return b;
}

int buffer_alive(const buffer* b) {
    auto it = battle_ctx()->buffers.find(b);
    return it != battle_ctx()->buffers.end() && !it->second.releasing;
}

int32_t buffer_live_count() { return static_cast<int32_t>(battle_ctx()->buffers.size()); }

void buffers_pre_hit(role* holder, bullet* bl) {
    // Every handler returns true, so each effect gets its handler whatever earlier ones did,
    // unless its buffer was released.
    walk(holder, [&](effect* e) {
        if (e->type->pre_hit) e->type->pre_hit(e, bl);
        return true;
    });
}

void buffers_attack(role* holder, int32_t attacker, bullet* bl, int32_t result) {
    walk(holder, [&](effect* e) {
        if (e->type->attack) e->type->attack(e, attacker, holder, bl, result);
        return true;
    });
}

void buffers_dead(role* holder) {
    walk(holder, [&](effect* e) {
        if (e->type->dead) e->type->dead(e);
        return true;
    });
}

// Closing the state drops the chunk cache with it; the next buffer_new builds a fresh state.
void buffer_state_close(battle_context* c) {
    if (!c->buffer_state) return;
    lua_close(c->buffer_state);
    c->buffer_state = nullptr;
}
