/*
 * Keeps registration functions in one process-wide list, ignoring null and repeated entries, and
 * runs them on a given Lua state in the order they were added.
 */
#include "LuaBindingExtensions.h"

#include <algorithm>
#include <vector>

namespace cocos2d {

namespace {
std::vector<LuaBindingExtension>& extensions()
{
    // A function-local static, so the list exists before the first caller adds to it.
    static std::vector<LuaBindingExtension> list;
    return list;
}
} // namespace

void lua_binding_add_extension(LuaBindingExtension extension)
{
    auto& list = extensions();
    if (extension && std::find(list.begin(), list.end(), extension) == list.end()) list.push_back(extension);
}

void lua_binding_run_extensions(lua_State* L)
{
    for (LuaBindingExtension extension : extensions()) extension(L);
}

} // namespace cocos2d
