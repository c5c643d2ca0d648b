/*
 * Sets the default scroll-bar images of the engine's extension scroll views and registers the
 * additions' Lua bindings as an engine extension.
 */
#include "EngineAdditions.h"

#include "LuaBindingExtensions.h"
#include "extensions/GUI/CCScrollView.h"
#include "lua_cocos2dx_additions.h"

void install_engine_additions()
{
    cocos2d::extension::ScrollView::setDefaultScrollerBar("gui_common_scroll_bar_03.png",
                                                          "gui_common_scroll_bar_04.png");
    cocos2d::lua_binding_add_extension(register_lua_cocos2dx_additions);
}
