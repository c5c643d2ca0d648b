#include "hooks.h"

#include "context.h"

__thread lua_Reader lua_reader = nullptr;

void battle_hooks_install(const battle_hooks* hooks) { battle_ctx()->hooks = hooks; }
const battle_hooks* battle_hooks_installed() { return battle_ctx()->hooks; }

#define HOOK_CALL(name, ...)                                        \
    do {                                                            \
        const battle_hooks* h = battle_ctx()->hooks;          \
        if (h && h->name) h->name(__VA_ARGS__);   \
    } while (0)

void roleSetPosition(role* r, int32_t x, int32_t y) { HOOK_CALL(roleSetPosition, r, x, y); }
void roleStartMove(role* r) { HOOK_CALL(roleStartMove, r); }
void roleStopMove(role* r) { HOOK_CALL(roleStopMove, r); }
void roleStartFreeze(role* r) { HOOK_CALL(roleStartFreeze, r); }
void roleStopFreeze(role* r) { HOOK_CALL(roleStopFreeze, r); }
void roleSetHP(role* r, int64_t hp, int64_t hpMax) { HOOK_CALL(roleSetHP, r, hp, hpMax); }
void roleChangePower(role* r) { HOOK_CALL(roleChangePower, r); }
void roleAddBuffer(role* r, buffer* b) { HOOK_CALL(roleAddBuffer, r, b); }
void roleRemoveBuffer(role* r, buffer* b) { HOOK_CALL(roleRemoveBuffer, r, b); }
void roleHit(role* r, bullet* b) { HOOK_CALL(roleHit, r, b); }
void roleShowHurt(role* r, int64_t value, int32_t result) { HOOK_CALL(roleShowHurt, r, value, result); }
void roleShowHealth(role* r, int64_t value, int32_t result) {
    HOOK_CALL(roleShowHealth, r, value, result);
}
void roleCastSpell(role* r, const char* action, float speed) { HOOK_CALL(roleCastSpell, r, action, speed); }
void roleScale(role* r, float scale, float seconds) { HOOK_CALL(roleScale, r, scale, seconds); }
void roleTmpScale(role* r, float factor, float seconds) { HOOK_CALL(roleTmpScale, r, factor, seconds); }
void roleEnter(role* r) { HOOK_CALL(roleEnter, r); }
void roleLeave(role* r, int32_t dead) { HOOK_CALL(roleLeave, r, dead); }
void roleChangeDisplay(role* r, int32_t body, int32_t scaleDelta) {
    HOOK_CALL(roleChangeDisplay, r, body, scaleDelta);
}
void roleAddEffect(role* r, const char* front, const char* back, float seconds, int32_t position,
                   float scale, int32_t follow, int32_t* outFirst, int32_t* outSecond) {
    if (outFirst) *outFirst = 0;
    if (outSecond) *outSecond = 0;
    HOOK_CALL(roleAddEffect, r, front, back, seconds, position, scale, follow, outFirst, outSecond);
}
void roleRemoveEffect(role* r, int32_t first, int32_t second) { HOOK_CALL(roleRemoveEffect, r, first, second); }
void roleDropReward(role* r, int32_t type, int32_t id, int32_t value) {
    HOOK_CALL(roleDropReward, r, type, id, value);
}
void bulletFire(bullet* b, role* from, role* to, float seconds, int32_t position) {
    HOOK_CALL(bulletFire, b, from, to, seconds, position);
}
void waveCreate(battlefield* bf, wave* w) { HOOK_CALL(waveCreate, bf, w); }
void addStageEffect(battlefield* bf, const char* front, const char* back, float seconds,
                    float scale, int32_t x, int32_t y) {
    HOOK_CALL(addStageEffect, bf, front, back, seconds, scale, x, y);
}
void shakeStage(battlefield* bf) { HOOK_CALL(shakeStage, bf); }
void playSound(battlefield* bf, const char* name) { HOOK_CALL(playSound, bf, name); }
void prepareSound(const char* name) { HOOK_CALL(prepareSound, name); }
void prepareAnimation(const char* name) { HOOK_CALL(prepareAnimation, name); }
void fillSkillInfo(battlefield* bf, skill* s) { HOOK_CALL(fillSkillInfo, bf, s); }
void kingSkillCooldown(battlefield* bf, int32_t index, float seconds) {
    HOOK_CALL(kingSkillCooldown, bf, index, seconds);
}
void skillShowRecord(battlefield* bf, int32_t record, int32_t caster, const char* name) {
    HOOK_CALL(skillShowRecord, bf, record, caster, name);
}
void skillUpdateRecord(battlefield* bf, int32_t record, int64_t damage, int64_t heal) {
    HOOK_CALL(skillUpdateRecord, bf, record, damage, heal);
}
void skillFinishRecord(battlefield* bf, int32_t record) { HOOK_CALL(skillFinishRecord, bf, record); }

unsigned char* readFileData(const char* path, size_t* outSize) {
    if (outSize) *outSize = 0;
    const battle_hooks* h = battle_ctx()->hooks;
    if (h && h->readFileData) return h->readFileData(path, outSize);
    return nullptr;
}

const char* getWritableDir() {
    const battle_hooks* h = battle_ctx()->hooks;
    if (h && h->getWritableDir) {
        const char* dir = h->getWritableDir();
        if (dir) return dir;
    }
    return ".";
}
