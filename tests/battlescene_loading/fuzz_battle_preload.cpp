// libFuzzer target: a battle setup message as the game server may send it, read by the loading
// scene's collector (decode into a temporary battle, the armature files of every look, the weapon
// sheet lookups) and by the script functions' message reader. Run from the build tree:
//   ./fuzz_battle_preload <source>/tests/battlescene_loading/corpus/fuzz_battle_preload
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include <lua.hpp>

#include "battlefield/hooks.h"
#include "battlescene/BattleScriptArgs.h"
#include "battlescene/BattlefieldPreload.h"
#include "battlescene/PresentationHooks.h"
#include "cocos2d.h"

namespace {

lua_State* setUp()
{
    static battle_hooks hooks{};
    hooks.readFileData = battlescene::readFileData;
    battle_hooks_install(&hooks);
    // The demo tree holds the schema, the timing files and the weapon sheets.
    cocos2d::FileUtils::getInstance()->setSearchPaths({TULSK_DEMO_RES});
    return luaL_newstate();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static lua_State* L = setUp();
    std::set<std::string> files;
    collectBattleResources(reinterpret_cast<const char*>(data), static_cast<unsigned long>(size), files);
    for (const std::string& name : files) {
        if (name.compare(0, 17, "battlefield/role/") != 0) std::abort();
    }
    // The same bytes as a byte block whose length word may lie.
    void* block = lua_newuserdata(L, size);
    if (size) std::memcpy(block, data, size);
    unsigned long length = 0;
    const char* bytes = readBinaryData(L, -1, &length);
    if (bytes && (length + 4 > size)) std::abort();
    volatile char sink = 0;
    for (unsigned long i = 0; i < length; ++i) sink = static_cast<char>(sink ^ bytes[i]);
    lua_settop(L, 0);
    return 0;
}
