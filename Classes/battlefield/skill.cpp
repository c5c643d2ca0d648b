// Skills and the skill script host. Every skill owns one LuaJIT state in which its script's chunk
// is loaded once; each cast runs that chunk as a fresh coroutine whose globals table is a small
// environment {[1] = host, [2] = the coroutine's registry reference} that falls back to the real
// globals. The native script functions find their skill through that environment.
#include "alloc.h"
#include "skill.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "context.h"
#include "hooks.h"
#include "role.h"
#include "scheduler.h"
#include "script_arena.h"
#include "script_libraries.h"
#include "skill_api.h"
#include "skill_record.h"
#include "trace.h"

// The compiled chunks of the skill scripts of a context, by path.
struct chunk_cache {
    std::unordered_map<std::string, std::string> compiled;
};

namespace {

const char kThreadMeta[] = "__thread_metatable__";
// The state's own host, kept where scripts cannot reach it: a script that rewrites its
// environment table cannot make the native functions take another pointer for their skill.
const char kHostKey[] = "tulsk.skill_host";

char* dup_text(const char* s) {
    if (!s) return nullptr;
    size_t n = strlen(s);
    char* out = static_cast<char*>(malloc(n + 1));
    if (out) memcpy(out, s, n + 1);
    return out;
}

void report_error(lua_State* L) {
    const char* msg = lua_tostring(L, -1);
    if (!msg) msg = "(error object is not a string)";
    _debug_record_echo("%s", msg);
}

// Drops the host's coroutine. Its registry reference is also in slot [2] of its environment,
// but a script may write anything there: the host's own copy is the one that is dropped.
void release_coroutine(script_host* host) {
    lua_State* co = host->co;
    if (!co) return;
    int ref = host->co_ref;
    host->co = nullptr;
    host->co_ref = LUA_NOREF;
    host->nargs = 0;
    if (ref != LUA_NOREF && ref != LUA_REFNIL) luaL_unref(host->L, LUA_REGISTRYINDEX, ref);
}

void free_skill(skill* s) {
    script_close(&s->host);
    free(s->desc_owned);
    free(s->name_owned);
    free(s);
    --battle_ctx()->skill_live;
}

// The end of a cast (normal, failed or cancelled): give back the cast's use of its record and
// forget the slot, so a later bullet of this skill never counts on a slot another skill owns.
void end_cast(skill* s) {
    int32_t record = s->record;
    s->record = -1;
    record_reduce(record, 0, 0);
}

// Runs one resume of the skill's coroutine and applies what must follow it.
int32_t run(skill* s) {
    int32_t r = script_call(&s->host);
    if (r <= 0) {
        end_cast(s);
        if (s->flags & SKILL_FLAG_RELEASE_AT_END) s->release_pending = 1;
    }
    if (s->release_pending && !s->host.running) free_skill(s);
    return r;
}

}  // namespace

int script_load_chunk(lua_State* L, const char* path) {
    if (lua_reader) {
        lua_reader_data data;
        memset(&data, 0, sizeof data);
        data.done = 0;
        snprintf(data.path, sizeof data.path, "%s", path);
        return lua_load(L, lua_reader, &data, path);
    }
    return luaL_loadfile(L, path);
}

namespace {

int collect_dump(lua_State*, const void* p, size_t size, void* user) {
    static_cast<std::string*>(user)->append(static_cast<const char*>(p), size);
    return 0;
}

// Loads a skill script: the first time a path is asked for (while battles exist) through the
// reader, whose chunk is then kept compiled; afterwards each new state gets that compiled chunk,
// so a script shared by many units is read and parsed once. Failures are not kept: every skill
// whose script cannot be loaded reports it.
int load_skill_chunk(lua_State* L, const char* path) {
    battle_context* c = battle_ctx();
    if (c->chunks) {
        auto it = c->chunks->compiled.find(path);
        if (it != c->chunks->compiled.end())
            return luaL_loadbuffer(L, it->second.data(), it->second.size(), path);
    }
    int status = script_load_chunk(L, path);
    if (status != 0) return status;
    std::string bytes;
    if (lua_dump(L, collect_dump, &bytes) == 0 && !bytes.empty()) {
        if (!c->chunks) c->chunks = new chunk_cache();
        c->chunks->compiled.emplace(path, std::move(bytes));
    }
    return 0;
}

}  // namespace

int script_init(script_host* host, const char* path) {
    host->L = nullptr;
    host->chunk_ref = LUA_NOREF;
    host->co = nullptr;
    host->co_ref = LUA_NOREF;
    host->nargs = 0;
    lua_State* L = script_arena_newstate();
    if (!L) return -1;
    script_open_libraries(L);
    if (load_skill_chunk(L, path) != 0) {
        report_error(L);
        script_arena_close(L);
        return -1;
    }
    host->chunk_ref = luaL_ref(L, LUA_REGISTRYINDEX);
    host->L = L;
    return 0;
}

void script_close(script_host* host) {
    if (!host->L) return;
    script_arena_close(host->L);
    host->L = nullptr;
    host->co = nullptr;
    host->co_ref = LUA_NOREF;
    host->chunk_ref = LUA_NOREF;
    host->nargs = 0;
}

void script_prepare(script_host* host) {
    if (!host->L) {
        host->co = nullptr;
        return;
    }
    lua_State* L = host->L;
    lua_State* co = lua_newthread(L);
    lua_pushvalue(L, -1);
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_createtable(L, 2, 0);
    lua_pushlightuserdata(L, host);
    lua_rawseti(L, -2, 1);
    lua_pushinteger(L, ref);
    lua_rawseti(L, -2, 2);
    if (luaL_newmetatable(L, kThreadMeta)) {
        lua_pushvalue(L, LUA_GLOBALSINDEX);
        lua_setfield(L, -2, "__index");
    }
    lua_setmetatable(L, -2);
    lua_setfenv(L, -2);   // the coroutine's globals
    lua_pop(L, 1);        // the coroutine
    lua_rawgeti(L, LUA_REGISTRYINDEX, host->chunk_ref);
    lua_xmove(L, co, 1);
    if (host->co) release_coroutine(host);
    host->co = co;
    host->co_ref = ref;
    host->nargs = 0;
}

void script_push_integer(script_host* host, int32_t v) {
    if (!host->co) return;
    lua_pushinteger(host->co, v);
    ++host->nargs;
}

void script_push_nil(script_host* host) {
    if (!host->co) return;
    lua_pushnil(host->co);
    ++host->nargs;
}

int script_call(script_host* host) {
    lua_State* co = host->co;
    if (!co) return -1;
    // A coroutine cannot be resumed from inside itself (a script that reached its own skill).
    if (host->running) return -1;
    int n = host->nargs;
    host->nargs = 0;
    ++host->running;
    int status = lua_resume(co, n);
    --host->running;
    if (host->cancel_pending && !host->running) {
        host->cancel_pending = 0;
        if (status == LUA_YIELD) status = 0;
    }
    if (status == LUA_YIELD && host->co == co) return 1;
    int result = 0;
    if (status != 0 && status != LUA_YIELD) {
        const char* msg = lua_tostring(co, -1);
        if (!msg) msg = "(error object is not a string)";
        _debug_record_echo("%s", msg);
        printf("%s\n", msg);
        lua_settop(co, 0);
        result = -1;
    }
    if (host->co == co) release_coroutine(host);
    return result;
}

int script_resume(script_host* host) { return script_call(host); }

void script_cancel(script_host* host) {
    if (!host->co) return;
    if (host->running) {
        // Dropping a running coroutine would pull its stack from under it; finish it afterwards.
        host->cancel_pending = 1;
        return;
    }
    release_coroutine(host);
}

script_host* script_from_state(lua_State* L) {
    lua_rawgeti(L, LUA_GLOBALSINDEX, 1);
    void* p = lua_islightuserdata(L, -1) ? lua_touserdata(L, -1) : nullptr;
    lua_pop(L, 1);
    if (!p) return nullptr;
    lua_getfield(L, LUA_REGISTRYINDEX, kHostKey);
    void* own = lua_touserdata(L, -1);
    lua_pop(L, 1);
    return p == own ? static_cast<script_host*>(p) : nullptr;
}

skill* skill_new(int32_t id, role* caster, int32_t owner) {
    if (id == 0) return nullptr;
    skill* s = alloc_zeroed<skill>();
    battle_context* c = battle_ctx();
    ++c->skill_live;
    s->serial = ++c->skill_serial;
    s->id = id;
    s->record = -1;
    s->battlefield = caster ? caster->battlefield : nullptr;
    s->owner = owner ? owner : (caster ? caster->id : 0);
    s->caster = caster ? caster->id : 0;
    s->host.chunk_ref = LUA_NOREF;
    s->host.co_ref = LUA_NOREF;
    char path[256];
    snprintf(path, sizeof path, "battlefield/script/skill/%d.lua", id);
    if (script_init(&s->host, path) != 0) return s;
    s->host.owner = s;
    lua_pushlightuserdata(s->host.L, &s->host);
    lua_setfield(s->host.L, LUA_REGISTRYINDEX, kHostKey);
    skill_api_register(s->host.L);
    fillSkillInfo(s->battlefield, s);
    // The presentation's texts may live in storage it recycles; keep copies of our own.
    s->desc_owned = dup_text(s->desc);
    s->name_owned = dup_text(s->name);
    s->desc = s->desc_owned;
    s->name = s->name_owned;
    return s;
}

void skill_release(skill* s) {
    if (!s) return;
    if (s->host.running) {
        s->release_pending = 1;
        return;
    }
    free_skill(s);
}

int32_t skill_cast(skill* s, role* caster, int32_t arg) {
    // A skill whose script is running right now cannot start another cast of itself.
    if (!s || s->host.running) return -1;
    if (caster) {
        s->battlefield = caster->battlefield;
        s->caster = caster->id;
    } else {
        s->caster = 0;
    }
    script_prepare(&s->host);
    script_push_integer(&s->host, s->caster);
    script_push_integer(&s->host, s->caster);
    script_push_integer(&s->host, arg);
    if (s->target) script_push_integer(&s->host, s->target);
    else script_push_nil(&s->host);
    return run(s);
}

int32_t skill_resume(skill* s, int32_t value) {
    if (!s || s->host.running) return -1;
    script_push_integer(&s->host, value);
    return run(s);
}

void skill_cancel(skill* s) {
    if (!s) return;
    script_cancel(&s->host);
    end_cast(s);
}

void skill_set_cd(skill* s, int32_t ticks) {
    if (s) s->cooldown_end = scheduler_tick_after(ticks);
}

int32_t skill_get_cd(skill* s) {
    if (!s) return 0;
    int64_t left = static_cast<int64_t>(s->cooldown_end) - scheduler_tick();
    return left > 0 ? static_cast<int32_t>(left) : 0;
}

int32_t skill_get_icon(skill* s) { return s ? s->icon : 0; }
const char* skill_get_desc(skill* s) { return s ? s->desc : nullptr; }
const char* skill_get_name(skill* s) { return s ? s->name : nullptr; }
int32_t skill_live_count() { return battle_ctx()->skill_live; }

void chunk_cache_free(chunk_cache* cache) { delete cache; }

void skill_chunk_cache_clear() {
    battle_context* c = battle_ctx();
    chunk_cache_free(c->chunks);
    c->chunks = nullptr;
}
