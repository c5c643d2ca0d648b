/*
 * Implements the core's side of the hooks. Each forwarder looks up the table in the calling
 * thread's battle context on every call and calls its entry, or falls back to a quiet default.
 */
#include "hooks.h"

#include <type_traits>

#include "context.h"

// Null by default, so scripts load as plain files until a reader is set on this thread.
__thread lua_Reader lua_reader = nullptr;

void battle_hooks_install(const battle_hooks* hooks) { battle_ctx()->hooks = hooks; }
const battle_hooks* battle_hooks_installed() { return battle_ctx()->hooks; }

// A hook with a result needs a default of its own: BATTLE_HOOK_WITH_DEFAULT and a forwarder below.
#define BATTLE_HOOK(name, ret, params, args)                                             \
    ret name params {                                                                    \
        static_assert(std::is_void<ret>::value, #name " has a result: give it a default"); \
        const battle_hooks* h = battle_ctx()->hooks;                                     \
        if (h && h->name) h->name args;                                                  \
    }
// Hooks with out-values or a result expand to nothing here and are written out by hand below. The
// static_assert in BATTLE_HOOK stops a result-returning hook from getting a forwarder that returns
// nothing.
#define BATTLE_HOOK_WITH_DEFAULT(name, ret, params, args)
#include "hook_list.h"

void roleAddEffect(role* r, const char* front, const char* back, float seconds, int32_t position,
                   float scale, int32_t follow, int32_t* outFirst, int32_t* outSecond) {
    // The out-values are zeroed before the table is called, so an entry that never writes them, or
    // no entry at all, leaves 0.
    if (outFirst) *outFirst = 0;
    if (outSecond) *outSecond = 0;
    const battle_hooks* h = battle_ctx()->hooks;
    if (h && h->roleAddEffect) h->roleAddEffect(r, front, back, seconds, position, scale, follow, outFirst, outSecond);
}

unsigned char* readFileData(const char* path, size_t* outSize) {
    // Zeroed first for the same reason: a table entry that returns null without touching the size
    // still reports size 0.
    if (outSize) *outSize = 0;
    const battle_hooks* h = battle_ctx()->hooks;
    if (h && h->readFileData) return h->readFileData(path, outSize);
    return nullptr;
}

const char* getWritableDir() {
    const battle_hooks* h = battle_ctx()->hooks;
    if (h && h->getWritableDir) {
        const char* dir = h->getWritableDir();
        // A table entry that returns null also falls through to ".".
        if (dir) return dir;
    }
    return ".";
}
