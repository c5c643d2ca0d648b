// Skills without a script host yet: a skill exists, keeps its cooldown and its record use, and
// every cast of it ends at once (as a skill whose script cannot be loaded).
#include "skill.h"

#include <cstdlib>

#include "scheduler.h"
#include "skill_record.h"

namespace {
int32_t g_skill_serial = 0;
}

skill* skill_new(int32_t id, role* caster, int32_t owner) {
    if (id == 0) return nullptr;
    skill* s = static_cast<skill*>(std::calloc(1, sizeof(skill)));
    if (!s) std::abort();
    s->serial = ++g_skill_serial;
    s->id = id;
    s->record = -1;
    s->battlefield = caster ? caster->battlefield : nullptr;
    int32_t casterId = caster ? caster->id : 0;
    s->owner = owner != 0 ? owner : casterId;
    s->caster = casterId;
    s->host.owner = s;
    s->host.chunk_ref = -1;
    return s;
}

void skill_release(skill* s) {
    if (!s) return;
    script_close(&s->host);
    std::free(s);
}

static int32_t end_of_cast(skill* s, int32_t result) {
    if (result <= 0) {
        record_reduce(s->record, 0, 0);
        if (s->flags & SKILL_FLAG_RELEASE_AT_END) skill_release(s);
    }
    return result;
}

int32_t skill_cast(skill* s, role* caster, int32_t arg) {
    if (!s) return -1;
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
    return end_of_cast(s, script_call(&s->host));
}

int32_t skill_resume(skill* s, int32_t value) {
    if (!s) return -1;
    script_push_integer(&s->host, value);
    return end_of_cast(s, script_resume(&s->host));
}

void skill_cancel(skill* s) {
    if (!s) return;
    script_cancel(&s->host);
    record_reduce(s->record, 0, 0);
}

void skill_set_cd(skill* s, int32_t ticks) {
    if (s) s->cooldown_end = scheduler_tick() + ticks;
}

int32_t skill_get_cd(skill* s) {
    if (!s) return 0;
    int32_t left = s->cooldown_end - scheduler_tick();
    return left > 0 ? left : 0;
}

int32_t skill_get_icon(skill* s) { return s ? s->icon : 0; }
const char* skill_get_desc(skill* s) { return s ? s->desc : nullptr; }
const char* skill_get_name(skill* s) { return s ? s->name : nullptr; }

int script_init(script_host* host, const char*) {
    host->L = nullptr;
    host->co = nullptr;
    return -1;
}
void script_close(script_host* host) {
    host->L = nullptr;
    host->co = nullptr;
}
void script_prepare(script_host* host) {
    host->co = nullptr;
    host->nargs = 0;
}
void script_push_integer(script_host* host, int32_t) {
    if (host->co) host->nargs++;
}
void script_push_nil(script_host* host) {
    if (host->co) host->nargs++;
}
int script_call(script_host* host) {
    host->nargs = 0;
    return host->co ? 0 : -1;
}
int script_resume(script_host* host) { return script_call(host); }
void script_cancel(script_host* host) { host->co = nullptr; }
script_host* script_from_state(lua_State*) { return nullptr; }
