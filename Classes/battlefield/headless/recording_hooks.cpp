/*
 * Records each hook call as one formatted text line in a per-thread list, then passes the call on
 * to an optional inner table, so tests can compare the sequence of lines with what they expect.
 * One shared table is built from the hook list, with a recorder for each hook. The inner table and
 * the lines live per thread. recording_hooks_install must run on the thread whose battles are
 * checked: it sets the inner table, clears the lines and installs the recorder in that thread's
 * context. Results and out-values come only from the inner table; without one, the core's
 * forwarders supply the defaults.
 */
#include "headless/recording_hooks.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "bullet.h"
#include "buffer.h"
#include "wave.h"

namespace {

// Per thread, like the installed table: battles on another thread neither forward through this
// inner table nor append to this thread's lines.
thread_local const battle_hooks* g_inner = nullptr;
thread_local std::vector<std::string> g_lines;

void line(const char* format, ...) __attribute__((format(printf, 1, 2)));
void line(const char* format, ...) {
    // A formatted line longer than 511 characters is cut to fit; vsnprintf always ends it with a
    // NUL.
    char buf[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    g_lines.emplace_back(buf);
}

// Null pointers are logged as id 0 or "(null)" rather than dereferenced; int64 values go through
// long long so that %lld matches on every platform.
int id(role* r) { return r ? r->id : 0; }
const char* text(const char* s) { return s ? s : "(null)"; }
long long ll(int64_t v) { return static_cast<long long>(v); }

// Passes the call on only when an inner table is set and has this entry; otherwise the recorder
// only logs, and any result or out-value is left to the core's forwarder.
#define FORWARD(name, ...) \
    if (g_inner && g_inner->name) g_inner->name(__VA_ARGS__)

// One recorder a hook, named after it; the table below takes them all from the hook list.
namespace record {

void roleSetPosition(role* r, int32_t x, int32_t y) { line("roleSetPosition %d %d %d", id(r), x, y); FORWARD(roleSetPosition, r, x, y); }
void roleStartMove(role* r) { line("roleStartMove %d", id(r)); FORWARD(roleStartMove, r); }
void roleStopMove(role* r) { line("roleStopMove %d", id(r)); FORWARD(roleStopMove, r); }
void roleStartFreeze(role* r) { line("roleStartFreeze %d", id(r)); FORWARD(roleStartFreeze, r); }
void roleStopFreeze(role* r) { line("roleStopFreeze %d", id(r)); FORWARD(roleStopFreeze, r); }
void roleSetHP(role* r, int64_t hp, int64_t max) { line("roleSetHP %d %lld %lld", id(r), ll(hp), ll(max)); FORWARD(roleSetHP, r, hp, max); }
// Logs the power the role holds at the time of the call, not a value passed in.
void roleChangePower(role* r) { line("roleChangePower %d %d", id(r), r ? r->power : 0); FORWARD(roleChangePower, r); }
void roleAddBuffer(role* r, buffer* b) { line("roleAddBuffer %d %d", id(r), b ? b->id : 0); FORWARD(roleAddBuffer, r, b); }
void roleRemoveBuffer(role* r, buffer* b) { line("roleRemoveBuffer %d %d", id(r), b ? b->id : 0); FORWARD(roleRemoveBuffer, r, b); }
void roleHit(role* r, bullet* b) { line("roleHit %d %d", id(r), b ? b->serial : 0); FORWARD(roleHit, r, b); }
void roleShowHurt(role* r, int64_t v, int32_t res) { line("roleShowHurt %d %lld %d", id(r), ll(v), res); FORWARD(roleShowHurt, r, v, res); }
void roleShowHealth(role* r, int64_t v, int32_t res) { line("roleShowHealth %d %lld %d", id(r), ll(v), res); FORWARD(roleShowHealth, r, v, res); }
void roleCastSpell(role* r, const char* a, float s) { line("roleCastSpell %d %s %g", id(r), text(a), static_cast<double>(s)); FORWARD(roleCastSpell, r, a, s); }
void roleScale(role* r, float s, float t) { line("roleScale %d %g %g", id(r), static_cast<double>(s), static_cast<double>(t)); FORWARD(roleScale, r, s, t); }
void roleTmpScale(role* r, float s, float t) { line("roleTmpScale %d %g %g", id(r), static_cast<double>(s), static_cast<double>(t)); FORWARD(roleTmpScale, r, s, t); }
void roleEnter(role* r) { line("roleEnter %d", id(r)); FORWARD(roleEnter, r); }
void roleLeave(role* r, int32_t dead) { line("roleLeave %d %d", id(r), dead); FORWARD(roleLeave, r, dead); }
void roleChangeDisplay(role* r, int32_t body, int32_t d) { line("roleChangeDisplay %d %d %d", id(r), body, d); FORWARD(roleChangeDisplay, r, body, d); }
// The out pointers are neither logged nor touched here; the core's roleAddEffect zeroes them
// first, so without an inner entry they stay 0.
void roleAddEffect(role* r, const char* f, const char* b, float s, int32_t p, float sc, int32_t fo, int32_t* o1, int32_t* o2) {
    line("roleAddEffect %d %s %s %g %d %g %d", id(r), text(f), text(b), static_cast<double>(s), p,
         static_cast<double>(sc), fo);
    FORWARD(roleAddEffect, r, f, b, s, p, sc, fo, o1, o2);
}
void roleRemoveEffect(role* r, int32_t a, int32_t b) { line("roleRemoveEffect %d %d %d", id(r), a, b); FORWARD(roleRemoveEffect, r, a, b); }
void roleDropReward(role* r, int32_t t, int32_t i, int32_t v) { line("roleDropReward %d %d %d %d", id(r), t, i, v); FORWARD(roleDropReward, r, t, i, v); }
void bulletFire(bullet* b, role* from, role* to, float s, int32_t p) {
    line("bulletFire %d %d %d %g %d", b ? b->serial : 0, id(from), id(to), static_cast<double>(s), p);
    FORWARD(bulletFire, b, from, to, s, p);
}
void waveCreate(battlefield* bf, wave* w) { line("waveCreate %d", w ? w->serial : 0); FORWARD(waveCreate, bf, w); }
void addStageEffect(battlefield* bf, const char* f, const char* b, float s, float sc, int32_t x, int32_t y) {
    line("addStageEffect %s %s %g %g %d %d", text(f), text(b), static_cast<double>(s), static_cast<double>(sc), x, y);
    FORWARD(addStageEffect, bf, f, b, s, sc, x, y);
}
void shakeStage(battlefield* bf) { line("shakeStage"); FORWARD(shakeStage, bf); }
void playSound(battlefield* bf, const char* n) { line("playSound %s", text(n)); FORWARD(playSound, bf, n); }
void prepareSound(const char* n) { line("prepareSound %s", text(n)); FORWARD(prepareSound, n); }
void prepareAnimation(const char* n) { line("prepareAnimation %s", text(n)); FORWARD(prepareAnimation, n); }
void fillSkillInfo(battlefield* bf, skill* s) { line("fillSkillInfo"); FORWARD(fillSkillInfo, bf, s); }
void kingSkillCooldown(battlefield* bf, int32_t i, float s) { line("kingSkillCooldown %d %g", i, static_cast<double>(s)); FORWARD(kingSkillCooldown, bf, i, s); }
void skillShowRecord(battlefield* bf, int32_t r, int32_t c, const char* n) { line("skillShowRecord %d %d %s", r, c, text(n)); FORWARD(skillShowRecord, bf, r, c, n); }
void skillUpdateRecord(battlefield* bf, int32_t r, int64_t d, int64_t h) { line("skillUpdateRecord %d %lld %lld", r, ll(d), ll(h)); FORWARD(skillUpdateRecord, bf, r, d, h); }
void skillFinishRecord(battlefield* bf, int32_t r) { line("skillFinishRecord %d", r); FORWARD(skillFinishRecord, bf, r); }
// The core's readFileData forwarder has already set *size to 0, so returning null here reports a
// missing file with size 0.
unsigned char* readFileData(const char* path, size_t* size) {
    line("readFileData %s", text(path));
    if (g_inner && g_inner->readFileData) return g_inner->readFileData(path, size);
    return nullptr;
}
// A null result makes the core's getWritableDir fall back to ".".
const char* getWritableDir() {
    line("getWritableDir");
    if (g_inner && g_inner->getWritableDir) return g_inner->getWritableDir();
    return nullptr;
}

}  // namespace record

// hook_list.h defines BATTLE_HOOK_WITH_DEFAULT as BATTLE_HOOK when it is unset, so every hook,
// out-value ones included, gets record::<name>. A hook without a recorder therefore fails to
// compile. The list undefines the macro itself afterwards.
battle_hooks make_table() {
    battle_hooks h{};
#define BATTLE_HOOK(name, ret, params, args) h.name = record::name;
#include "hook_list.h"
    return h;
}

// One constant table for all threads; it holds only function pointers, and the per-thread state
// sits in g_inner and g_lines.
const battle_hooks g_table = make_table();

}  // namespace

// Each install starts a fresh trace: the lines are cleared before the table is installed, so
// nothing from an earlier run is kept.
void recording_hooks_install(const battle_hooks* inner) {
    g_inner = inner;
    g_lines.clear();
    battle_hooks_install(&g_table);
}

const battle_hooks* recording_hooks() { return &g_table; }
const std::vector<std::string>& recording_hooks_lines() { return g_lines; }
void recording_hooks_clear() { g_lines.clear(); }

// A line matches when it begins with the name and the name is followed by a space or ends the
// line. So "roleSetHP" matches "roleSetHP 3 900 1000" but would not match a longer name such as
// "roleSetHPx 1", and "shakeStage" matches the bare line "shakeStage". hook must not be null,
// since strlen reads it.
std::vector<std::string> recording_hooks_lines_of(const char* hook) {
    std::vector<std::string> out;
    size_t n = std::strlen(hook);
    for (const std::string& l : g_lines) {
        if (l.compare(0, n, hook) == 0 && (l.size() == n || l[n] == ' ')) out.push_back(l);
    }
    return out;
}
