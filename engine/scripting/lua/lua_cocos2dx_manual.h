#pragma once
// Registration of the engine's classes into a Lua state, and the engine's plain script loader.
#include "tolua++.h"

// Registers the module "cc" with the engine's bound classes. Called by every new `LuaStack`.
int register_all_cocos2dx(lua_State* L);

// Package searcher: the module name with "." as "/", tried as ".luac" then ".lua" after each
// package.path prefix, read through the file utilities (so archives and the resource root apply).
// Answers 1 with the loaded chunk (or the load error) or 0 when no file is found.
int cocos2dx_engine_lua_loader(lua_State* L);

namespace cocos2d {
class Action;
class Node;
} // namespace cocos2d
// action:startWithTarget(target) for scripts. Every action reads its target when it starts, so no
// target (nil, where the engine 3.2 would crash) is refused with a log line and nothing is done.
void lua_action_start_with_target(cocos2d::Action* action, cocos2d::Node* target);

// Each binding class file registers itself through one of these, called by register_all_cocos2dx.
int lua_register_cocos2dx_Ref(lua_State* L);
int lua_register_cocos2dx_FileUtils(lua_State* L);
int lua_register_cocos2dx_UserDefault(lua_State* L);
int lua_register_cocos2dx_Node(lua_State* L);
int lua_register_cocos2dx_Scene(lua_State* L);
int lua_register_cocos2dx_Layer(lua_State* L);
int lua_register_cocos2dx_Director(lua_State* L);
int lua_register_cocos2dx_GLView(lua_State* L);
int lua_register_cocos2dx_Scheduler(lua_State* L);
int lua_register_cocos2dx_ProtectedNode(lua_State* L);
int lua_register_cocos2dx_Sprite(lua_State* L);
int lua_register_cocos2dx_Label(lua_State* L);
int lua_register_cocos2dx_Labels(lua_State* L);
int lua_register_cocos2dx_ActionsMore(lua_State* L);
int lua_register_cocos2dx_ParticleExamples(lua_State* L);
int lua_register_cocos2dx_RenderTexture(lua_State* L);
int lua_register_cocos2dx_Shaders(lua_State* L);
int lua_register_cocos2dx_DrawPrimitives(lua_State* L);
int lua_register_cocos2dx_LayersMore(lua_State* L);
int lua_register_cocos2dx_ParticlesMore(lua_State* L);
int lua_register_cocos2dx_NodeMore(lua_State* L);
// cc.TextureAtlas, cc.AtlasNode and the atlas methods of cc.Sprite and cc.SpriteBatchNode.
int lua_register_cocos2dx_Atlas(lua_State* L);
int lua_register_cocos2dx_LabelTTF(lua_State* L);
int lua_register_cocos2dx_Transforms(lua_State* L);
int lua_register_cocos2dx_Transitions(lua_State* L);
int lua_register_cocos2dx_Grid(lua_State* L);
int lua_register_cocos2dx_TransitionsMore(lua_State* L);
int lua_register_cocos2dx_Cameras(lua_State* L);
int lua_register_cocos2dx_LayerColor(lua_State* L);
int lua_register_cocos2dx_Menu(lua_State* L);
int lua_register_cocos2dx_MenuItems(lua_State* L);
int lua_register_cocos2dx_Actions(lua_State* L);
int lua_register_cocos2dx_Effects(lua_State* L);
int lua_register_cocos2dx_Events(lua_State* L);
int lua_register_cocos2dx_Textures(lua_State* L);
int lua_register_cocos2dx_TextureString(lua_State* L);
// cc.Image, and what textures, their cache and the frame cache offer for image files.
int lua_register_cocos2dx_Images(lua_State* L);
int lua_register_cocos2dx_Services(lua_State* L);
// cc.XMLHttpRequest and its response-type constants.
int lua_register_cocos2dx_XMLHttpRequest(lua_State* L);
// Mouse, focus and accelerometer events, event and dispatcher constructors, script timers, components.
int lua_register_cocos2dx_InputEvents(lua_State* L);
// The rest of cc.FileUtils, cc.UserDefault and cc.TextureCache.
int lua_register_cocos2dx_FilesMore(lua_State* L);
// Script functions for cc.EventListenerFocus (after the ui module registered the class).
int register_cc_focus_listener_scripts(lua_State* L);
// The last names of 3.2's bindings on classes registered before (cc, then ccs).
int lua_register_cocos2dx_NamesRest(lua_State* L);
// A layer's touch, keypad and accelerometer script functions.
int lua_register_cocos2dx_LayerScripts(lua_State* L);
// The table cc.utils (a screenshot of the next frame, finding children by name).
int lua_register_cocos2dx_utils(lua_State* L);
// The module gl (in the global table gl), and that table pushed (made when missing).
int lua_register_gl(lua_State* L);
void lua_push_gl_table(lua_State* L);
// After a script drew with the gl module: the attribute arrays off and the engine's GL caches
// forgotten, so that the renderer sets up its own state again (nothing when no gl call was made).
void lua_gl_restoreEngineState();
// Before a script's draw handler: every attribute array off, so that a draw reads only the arrays
// the handler enables.
void lua_gl_prepareDrawHandler();
int lua_register_cocos2dx_studio_NamesRest(lua_State* L);
// Sets the constants and value helpers (cc.p, cc.Handler...) in the "cc" table on top of the stack.
int lua_register_cocos2dx_Constants(lua_State* L);
int lua_register_cocos2dx_TileMaps(lua_State* L);
