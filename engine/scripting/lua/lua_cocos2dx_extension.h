#pragma once
#include "tolua++.h"

// The extension module's scroll view and table view for scripts: cc.ScrollView, cc.TableView and
// cc.TableViewCell, with their script handlers and constants. Called inside module "cc".
int register_all_cocos2dx_extension(lua_State* L);
