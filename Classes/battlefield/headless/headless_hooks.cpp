/*
 * Supplies a battle_hooks table for running without graphics. Files are read from a per-thread
 * data directory, effects only receive increasing ids, and skill info is blanked. The Lua reader
 * hands out a whole script file in a single chunk. The directories, the effect counter and the
 * script buffer are thread_local, while the table itself is one shared constant. Install sets the
 * directories, then installs the table and the reader.
 */
#include "headless/headless_hooks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "skill.h"

namespace {

thread_local std::string g_data_dir = ".";
thread_local std::string g_writable_dir = ".";
thread_local int32_t g_effect_id = 0;

// A path starting with '/' is kept as it is; any other path is joined to the data dir, so "a.lua"
// with dir "res" becomes "res/a.lua".
std::string data_path(const char* path) {
    if (!path) return std::string();
    if (path[0] == '/') return path;
    return g_data_dir + "/" + path;
}

// On any failure this returns nullptr with *outSize left at 0. The buffer gets one extra NUL byte
// and comes from malloc, so the caller frees it.
unsigned char* read_file(const char* path, size_t* outSize) {
    if (outSize) *outSize = 0;
    std::string full = data_path(path);
    FILE* f = std::fopen(full.c_str(), "rb");
    if (!f) return nullptr;
    std::string bytes;
    char chunk[16384];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return nullptr;
    unsigned char* buf = static_cast<unsigned char*>(std::malloc(bytes.size() + 1));
    if (!buf) return nullptr;
    std::memcpy(buf, bytes.data(), bytes.size());
    buf[bytes.size()] = 0;
    if (outSize) *outSize = bytes.size();
    return buf;
}

const char* writable_dir() { return g_writable_dir.c_str(); }

void add_effect(role*, const char* front, const char* back, float, int32_t, float, int32_t,
                int32_t* outFirst, int32_t* outSecond) {
    // Ids start at 1 per thread; a null or empty name gets 0, and front takes its id before back.
    if (outFirst) *outFirst = (front && front[0]) ? ++g_effect_id : 0;
    if (outSecond) *outSecond = (back && back[0]) ? ++g_effect_id : 0;
}

void fill_skill_info(battlefield*, skill* s) {
    s->icon = 0;
    s->desc = "";
    s->name = "";
}

battle_hooks make_table() {
    battle_hooks h{};
    h.roleAddEffect = add_effect;
    h.fillSkillInfo = fill_skill_info;
    h.readFileData = read_file;
    h.getWritableDir = writable_dir;
    return h;
}

const battle_hooks g_table = make_table();
thread_local std::string g_script;  // the chunk handed out by the reader

}  // namespace

const battle_hooks* headless_hooks() { return &g_table; }

void headless_hooks_set_dirs(const char* dataDir, const char* writableDir) {
    // A null or empty directory falls back to ".".
    g_data_dir = (dataDir && dataDir[0]) ? dataDir : ".";
    g_writable_dir = (writableDir && writableDir[0]) ? writableDir : ".";
}

void headless_hooks_install(const char* dataDir, const char* writableDir) {
    headless_hooks_set_dirs(dataDir, writableDir);
    battle_hooks_install(&g_table);
    lua_reader = headless_lua_reader;
}

// The done flag makes the first call return the whole file and every later call return nullptr,
// which ends the load; an empty or unreadable file ends it at once.
const char* headless_lua_reader(lua_State*, void* data, size_t* size) {
    lua_reader_data* d = static_cast<lua_reader_data*>(data);
    *size = 0;
    if (d->done) return nullptr;
    d->done = 1;
    // The path is copied with a terminator added, in case the field fills its array without one.
    char path[sizeof d->path + 1];
    std::memcpy(path, d->path, sizeof d->path);
    path[sizeof d->path] = '\0';
    size_t n = 0;
    unsigned char* buf = read_file(path, &n);
    if (!buf) return nullptr;
    // The chunk is kept in g_script, so the returned pointer stays valid until this thread's next
    // read.
    g_script.assign(reinterpret_cast<const char*>(buf), n);
    std::free(buf);
    *size = g_script.size();
    return g_script.empty() ? nullptr : g_script.data();
}
