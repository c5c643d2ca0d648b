// ccs.Armature and its kin for scripts.
#include "LuaBindingTemplates.h"
#include "lua_cocos2dx_studio.h"
#include "cocostudio/CocoStudio.h"

void register_cocos2dx_studio_armature(lua_State* L)
{
    // Until the armature runtime is bound, armatures reach scripts as nodes of this class.
    tolua_usertype(L, "ccs.Armature");
    tolua_cclass(L, "Armature", "ccs.Armature", "cc.Node", nullptr);
    g_typeCast["Armature"] = "ccs.Armature";
}
