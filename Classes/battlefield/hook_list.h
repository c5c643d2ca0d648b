// The list of presentation hooks, one line each, in the table's order:
//   BATTLE_HOOK(name, return type, (parameters), (arguments))
// It is expanded for the table's fields (hooks.h), the core's forwarders (hooks.cpp) and the
// presentation's and the recorder's tables, so a new hook is one line here, and a table that
// lacks its entry does not build. BATTLE_HOOK_WITH_DEFAULT marks the hooks whose forwarder, written
// by hand in hooks.cpp, also sets their out-values or their fallback; elsewhere it is BATTLE_HOOK.
// No include guard: include it where BATTLE_HOOK is defined; it undefines both macros itself.
#ifndef BATTLE_HOOK_WITH_DEFAULT
#define BATTLE_HOOK_WITH_DEFAULT BATTLE_HOOK
#endif

// Units
BATTLE_HOOK(roleSetPosition, void, (role* r, int32_t x, int32_t y), (r, x, y))
BATTLE_HOOK(roleStartMove, void, (role* r), (r))
BATTLE_HOOK(roleStopMove, void, (role* r), (r))
BATTLE_HOOK(roleStartFreeze, void, (role* r), (r))
BATTLE_HOOK(roleStopFreeze, void, (role* r), (r))
BATTLE_HOOK(roleSetHP, void, (role* r, int64_t hp, int64_t hpMax), (r, hp, hpMax))
BATTLE_HOOK(roleChangePower, void, (role* r), (r))
BATTLE_HOOK(roleAddBuffer, void, (role* r, buffer* b), (r, b))
BATTLE_HOOK(roleRemoveBuffer, void, (role* r, buffer* b), (r, b))
BATTLE_HOOK(roleHit, void, (role* r, bullet* b), (r, b))
BATTLE_HOOK(roleShowHurt, void, (role* r, int64_t value, int32_t result), (r, value, result))
BATTLE_HOOK(roleShowHealth, void, (role* r, int64_t value, int32_t result), (r, value, result))
BATTLE_HOOK(roleCastSpell, void, (role* r, const char* action, float speed), (r, action, speed))
BATTLE_HOOK(roleScale, void, (role* r, float scale, float seconds), (r, scale, seconds))
BATTLE_HOOK(roleTmpScale, void, (role* r, float factor, float seconds), (r, factor, seconds))
BATTLE_HOOK(roleEnter, void, (role* r), (r))
BATTLE_HOOK(roleLeave, void, (role* r, int32_t dead), (r, dead))
BATTLE_HOOK(roleChangeDisplay, void, (role* r, int32_t body, int32_t scaleDelta), (r, body, scaleDelta))
// The out pointers, when given, receive the ids of the effect nodes made (0 for none).
BATTLE_HOOK_WITH_DEFAULT(roleAddEffect, void,
                         (role* r, const char* front, const char* back, float seconds, int32_t position,
                          float scale, int32_t follow, int32_t* outFirst, int32_t* outSecond),
                         (r, front, back, seconds, position, scale, follow, outFirst, outSecond))
BATTLE_HOOK(roleRemoveEffect, void, (role* r, int32_t first, int32_t second), (r, first, second))
BATTLE_HOOK(roleDropReward, void, (role* r, int32_t type, int32_t id, int32_t value), (r, type, id, value))
// Bullets, waves and the stage
BATTLE_HOOK(bulletFire, void, (bullet* b, role* from, role* to, float seconds, int32_t position),
            (b, from, to, seconds, position))
BATTLE_HOOK(waveCreate, void, (battlefield* bf, wave* w), (bf, w))
BATTLE_HOOK(addStageEffect, void,
            (battlefield* bf, const char* front, const char* back, float seconds, float scale, int32_t x,
             int32_t y),
            (bf, front, back, seconds, scale, x, y))
BATTLE_HOOK(shakeStage, void, (battlefield* bf), (bf))
BATTLE_HOOK(playSound, void, (battlefield* bf, const char* name), (bf, name))
BATTLE_HOOK(prepareSound, void, (const char* name), (name))
BATTLE_HOOK(prepareAnimation, void, (const char* name), (name))
// Skills and records
BATTLE_HOOK(fillSkillInfo, void, (battlefield* bf, skill* s), (bf, s))
BATTLE_HOOK(kingSkillCooldown, void, (battlefield* bf, int32_t index, float seconds), (bf, index, seconds))
BATTLE_HOOK(skillShowRecord, void, (battlefield* bf, int32_t record, int32_t caster, const char* name),
            (bf, record, caster, name))
BATTLE_HOOK(skillUpdateRecord, void, (battlefield* bf, int32_t record, int64_t damage, int64_t heal),
            (bf, record, damage, heal))
BATTLE_HOOK(skillFinishRecord, void, (battlefield* bf, int32_t record), (bf, record))
// Files: a malloc'd buffer the core frees and its size, or NULL (size 0) when missing; the
// writable directory, "." when the table gives none.
BATTLE_HOOK_WITH_DEFAULT(readFileData, unsigned char*, (const char* path, size_t* outSize), (path, outSize))
BATTLE_HOOK_WITH_DEFAULT(getWritableDir, const char*, (), ())

#undef BATTLE_HOOK_WITH_DEFAULT
#undef BATTLE_HOOK
