/*
 * Builds the hook table once and installs it with the script reader.
 */
#include "battlescene/PresentationHooks.h"

namespace {

battle_hooks makeTable()
{
    battle_hooks t{};
// Each listed hook fills its slot; unlisted slots stay zero.
#define BATTLE_HOOK(name, ret, params, args) t.name = battlescene::name;
#include "battlefield/hook_list.h"
    return t;
}

}  // namespace

const battle_hooks* battlescene_hooks()
{
    static const battle_hooks table = makeTable();
    return &table;
}

void battlescene_install_hooks()
{
    battle_hooks_install(battlescene_hooks());
    lua_reader = luaReadFile;
}
