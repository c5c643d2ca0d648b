// cc.Node, cc.Scene, cc.Layer, cc.Director and cc.Scheduler for scripts: the scene graph, the basic node
// setters and getters, node event handlers and per-frame script functions.
#include "CCLuaEngine.h"
#include "LuaBindingMethods.h"
#include "LuaScriptCallbacks.h"
#include "LuaTypeNames.h"
#include "lua_cocos2dx_manual.h"
#include "2d/CCLayer.h"
#include "2d/CCNode.h"
#include "2d/CCProtectedNode.h"
#include "2d/CCScene.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"

using namespace cocos2d;


namespace {

// Reads slot lo as a cc.Node. On failure the error names argument lo-1, because slot 1 holds self.
// A successful read can still give null, which is why addChild checks for it.
Node* nodeArg(lua_State* L, int lo)
{
    Node* node = nullptr;
    if (!luaval_to_object<Node>(L, lo, "cc.Node", &node)) {
        lua_binding::raiseArgError(L, lo - 1, "cc.Node");
    }
    return node;
}

// Reads (x, y) or a {x, y} table starting at lo; answers the slots used (0 on failure).
int vec2Args(lua_State* L, int lo, Vec2* out)
{
    // Two numbers are tried first, which needs slot lo+1 to exist. For example,
    // setAnchorPoint(0.5, 1) uses slots 2 and 3 and answers 2, while setAnchorPoint({x = 0.5, y =
    // 1}) falls through to the table read and answers 1.
    if (lua_gettop(L) >= lo + 1 && lua_isnumber(L, lo) && lua_isnumber(L, lo + 1)) {
        out->x = static_cast<float>(lua_tonumber(L, lo));
        out->y = static_cast<float>(lua_tonumber(L, lo + 1));
        return 2;
    }
    return luaval_to_vec2(L, lo, out) ? 1 : 0;
}

int lua_Node_create(lua_State* L)
{
    // Takes no arguments; any arguments the script passes are not read.
    object_to_luaval<Node>(L, "cc.Node", Node::create());
    return 1;
}

int lua_Node_addChild(lua_State* L)
{
    // Argument forms: the child; the child and a z-order; or the child, a z-order and a name or
    // tag.
    Node* self = lua_binding_self<Node>(L, "cc.Node", "addChild");
    int argc = lua_binding_argc(L);
    if (argc < 1 || argc > 3) {
        return lua_binding_argc_error(L, "cc.Node:addChild", argc, "1 to 3");
    }
    Node* child = nodeArg(L, 2);
    if (child == nullptr) {
        // The engine 3.2 asserts on a null child; here the call is refused.
        lua_binding::raiseArgError(L, 1, "cc.Node");
    }
    // Refuses a child that is the node itself or that already sits under any parent, including
    // this one. A script must remove the child before adding it again.
    if (child == self || child->getParent()) {
        // Adding a node to itself or to a second parent would corrupt the tree.
        return luaL_error(L, "cc.Node:addChild: the child already has a parent or is the node itself");
    }
    // Without a z argument, the child keeps the local z-order it already has.
    int z = child->getLocalZOrder();
    if (argc >= 2 && !luaval_to_int32(L, 3, &z)) {
        return lua_binding_args_error(L, "cc.Node:addChild");
    }
    if (argc == 3) {
        // A string third argument becomes the child's name, and anything else must convert to an
        // integer tag. For example, addChild(s, 2, "7") names the child "7", while addChild(s, 2,
        // 7) gives it tag 7.
        if (lua_type(L, 4) == LUA_TSTRING) {
            self->addChild(child, z, std::string(lua_tostring(L, 4)));
            return 0;
        }
        int tag = 0;
        if (!luaval_to_int32(L, 4, &tag)) {
            return lua_binding_args_error(L, "cc.Node:addChild");
        }
        self->addChild(child, z, tag);
        return 0;
    }
    self->addChild(child, z);
    return 0;
}

int lua_Node_removeChild(lua_State* L)
{
    Node* self = lua_binding_self<Node>(L, "cc.Node", "removeChild");
    int argc = lua_binding_argc(L);
    if (argc < 1 || argc > 2) {
        return lua_binding_argc_error(L, "cc.Node:removeChild", argc, "1 or 2");
    }
    // If the child is given but is not a child of this node, the engine call decides what happens.
    Node* child = nodeArg(L, 2);
    // Cleanup defaults to true, so the removed child's actions and schedules stop unless the
    // script passes false.
    bool cleanup = true;
    if (argc == 2 && !luaval_to_boolean(L, 3, &cleanup)) {
        return lua_binding_args_error(L, "cc.Node:removeChild");
    }
    self->removeChild(child, cleanup);
    return 0;
}

int lua_Node_removeChildByTag(lua_State* L)
{
    Node* self = lua_binding_self<Node>(L, "cc.Node", "removeChildByTag");
    int argc = lua_binding_argc(L);
    int tag = 0;
    bool cleanup = true;
    // All the checks run in one condition. With no arguments, a non-integer tag, or a second
    // argument that is not a boolean, the call fails before anything is removed.
    if (argc < 1 || argc > 2 || !luaval_to_int32(L, 2, &tag) || (argc == 2 && !luaval_to_boolean(L, 3, &cleanup))) {
        return lua_binding_args_error(L, "cc.Node:removeChildByTag");
    }
    self->removeChildByTag(tag, cleanup);
    return 0;
}

int lua_Node_removeChildByName(lua_State* L)
{
    Node* self = lua_binding_self<Node>(L, "cc.Node", "removeChildByName");
    int argc = lua_binding_argc(L);
    std::string name;
    bool cleanup = true;
    // Works like removeChildByTag, except that the first argument must convert to a string name.
    if (argc < 1 || argc > 2 || !luaval_to_std_string(L, 2, &name) ||
        (argc == 2 && !luaval_to_boolean(L, 3, &cleanup))) {
        return lua_binding_args_error(L, "cc.Node:removeChildByName");
    }
    self->removeChildByName(name, cleanup);
    return 0;
}

int lua_Node_removeAllChildren(lua_State* L)
{
    Node* self = lua_binding_self<Node>(L, "cc.Node", "removeAllChildren");
    bool cleanup = true;
    // Both removeAllChildren and removeAllChildrenWithCleanup land here. Only the first argument
    // is read; a missing flag means cleanup, and any further arguments are ignored.
    if (lua_binding_argc(L) >= 1 && !luaval_to_boolean(L, 2, &cleanup)) {
        return lua_binding_args_error(L, "cc.Node:removeAllChildren");
    }
    self->removeAllChildrenWithCleanup(cleanup);
    return 0;
}

int lua_Node_removeFromParent(lua_State* L)
{
    Node* self = lua_binding_self<Node>(L, "cc.Node", "removeFromParent");
    bool cleanup = true;
    // Both removeFromParent and removeFromParentAndCleanup land here. The flag is optional,
    // defaults to true, and only the first argument is read.
    if (lua_binding_argc(L) >= 1 && !luaval_to_boolean(L, 2, &cleanup)) {
        return lua_binding_args_error(L, "cc.Node:removeFromParent");
    }
    self->removeFromParentAndCleanup(cleanup);
    return 0;
}

int lua_Node_getChildByTag(lua_State* L)
{
    Node* self = lua_binding_self<Node>(L, "cc.Node", "getChildByTag");
    int tag = 0;
    // Exactly one integer argument is accepted.
    if (lua_binding_argc(L) != 1 || !luaval_to_int32(L, 2, &tag)) {
        return lua_binding_args_error(L, "cc.Node:getChildByTag");
    }
    object_to_luaval<Node>(L, "cc.Node", self->getChildByTag(tag));
    return 1;
}

int lua_Node_getChildByName(lua_State* L)
{
    Node* self = lua_binding_self<Node>(L, "cc.Node", "getChildByName");
    std::string name;
    if (lua_binding_argc(L) != 1 || !luaval_to_std_string(L, 2, &name)) {
        // Exactly one argument that converts to a string is accepted.
        return lua_binding_args_error(L, "cc.Node:getChildByName");
    }
    object_to_luaval<Node>(L, "cc.Node", self->getChildByName(name));
    return 1;
}

int lua_Node_getChildren(lua_State* L)
{
    Node* self = lua_binding_self<Node>(L, "cc.Node", "getChildren");
    // Builds a new array table with indexes starting at 1, in the engine's child order. Each child
    // is pushed and then stored into the table at -2, which leaves only the table on the stack. A
    // node with no children answers an empty table.
    lua_newtable(L);
    int index = 1;
    for (Node* child : self->getChildren()) {
        object_to_luaval<Node>(L, "cc.Node", child);
        lua_rawseti(L, -2, index++);
    }
    return 1;
}

int lua_Node_getChildrenCount(lua_State* L)
{
    Node* self = lua_binding_self<Node>(L, "cc.Node", "getChildrenCount");
    // Answers the count as a Lua integer.
    lua_pushinteger(L, static_cast<lua_Integer>(self->getChildrenCount()));
    return 1;
}

int lua_Node_getParent(lua_State* L)
{
    Node* self = lua_binding_self<Node>(L, "cc.Node", "getParent");
    // A node with no parent answers the pushed null pointer.
    object_to_luaval<Node>(L, "cc.Node", self->getParent());
    return 1;
}

int lua_Node_getScene(lua_State* L)
{
    Node* self = lua_binding_self<Node>(L, "cc.Node", "getScene");
    // Answers the node's scene as a cc.Scene.
    object_to_luaval<Scene>(L, "cc.Scene", self->getScene());
    return 1;
}

// Answers x and y as two numbers.
int lua_Node_getPosition(lua_State* L)
{
    // getPositionTable answers the same position as one table, for callers that want a single
    // value.
    Node* self = lua_binding_self<Node>(L, "cc.Node", "getPosition");
    const Vec2& position = self->getPosition();
    lua_pushnumber(L, position.x);
    lua_pushnumber(L, position.y);
    return 2;
}

int lua_Node_setAnchorPoint(lua_State* L)
{
    Node* self = lua_binding_self<Node>(L, "cc.Node", "setAnchorPoint");
    Vec2 anchor;
    // Accepts either (x, y) or a table. Only a read of zero slots is refused, so extra arguments
    // after those are not checked.
    if (vec2Args(L, 2, &anchor) == 0) {
        return lua_binding_args_error(L, "cc.Node:setAnchorPoint");
    }
    self->setAnchorPoint(anchor);
    return 0;
}

int lua_Node_setContentSize(lua_State* L)
{
    Node* self = lua_binding_self<Node>(L, "cc.Node", "setContentSize");
    Size size;
    // The two-number form needs exactly two arguments. For example, setContentSize(100, 50)
    // becomes Size(100, 50); any other call must give a size table in slot 2.
    if (lua_binding_argc(L) == 2 && lua_isnumber(L, 2) && lua_isnumber(L, 3)) {
        size = Size(static_cast<float>(lua_tonumber(L, 2)), static_cast<float>(lua_tonumber(L, 3)));
    } else if (!luaval_to_size(L, 2, &size)) {
        return lua_binding_args_error(L, "cc.Node:setContentSize");
    }
    self->setContentSize(size);
    return 0;
}

int lua_Node_setScale(lua_State* L)
{
    Node* self = lua_binding_self<Node>(L, "cc.Node", "setScale");
    int argc = lua_binding_argc(L);
    float sx = 0, sy = 0;
    // One number scales both axes equally.
    if (argc == 1 && luaval_to_float(L, 2, &sx)) {
        self->setScale(sx);
        return 0;
    }
    // Two numbers set the x scale and the y scale separately. Any other count or type, including
    // three numbers, is an error.
    if (argc == 2 && luaval_to_float(L, 2, &sx) && luaval_to_float(L, 3, &sy)) {
        self->setScale(sx, sy);
        return 0;
    }
    return lua_binding_args_error(L, "cc.Node:setScale");
}

int lua_Node_convertToWorldSpace(lua_State* L)
{
    // Takes (x, y) or a table like vec2Args does, but always answers one table.
    Node* self = lua_binding_self<Node>(L, "cc.Node", "convertToWorldSpace");
    Vec2 point;
    if (vec2Args(L, 2, &point) == 0) {
        return lua_binding_args_error(L, "cc.Node:convertToWorldSpace");
    }
    vec2_to_luaval(L, self->convertToWorldSpace(point));
    return 1;
}

int lua_Node_convertToNodeSpace(lua_State* L)
{
    // The reverse of convertToWorldSpace, with the same argument forms and a table as the result.
    Node* self = lua_binding_self<Node>(L, "cc.Node", "convertToNodeSpace");
    Vec2 point;
    if (vec2Args(L, 2, &point) == 0) {
        return lua_binding_args_error(L, "cc.Node:convertToNodeSpace");
    }
    vec2_to_luaval(L, self->convertToNodeSpace(point));
    return 1;
}

// registerScriptHandler(function(event) ... end): called with "enter", "exit", "enterTransitionFinish",
// "exitTransitionStart" and "cleanup".
int lua_Node_registerScriptHandler(lua_State* L)
{
    Node* self = lua_binding_self<Node>(L, "cc.Node", "registerScriptHandler");
    tolua_Error err;
    // Exactly one function argument is accepted.
    if (lua_binding_argc(L) != 1 || !toluafix_isfunction(L, 2, "LUA_FUNCTION", 0, &err)) {
        return lua_binding_args_error(L, "cc.Node:registerScriptHandler");
    }
    // toluafix_ref_function stores the function and returns the id under which the manager keeps
    // it for this node as a NODE handler.
    int handler = toluafix_ref_function(L, 2, 0);
    ScriptHandlerMgr::getInstance()->addObjectHandler(self, handler, ScriptHandlerMgr::HandlerType::NODE);
    return 0;
}

int lua_Node_unregisterScriptHandler(lua_State* L)
{
    Node* self = lua_binding_self<Node>(L, "cc.Node", "unregisterScriptHandler");
    // Removes only the NODE handler. Tap handlers and schedules on the same node stay.
    ScriptHandlerMgr::getInstance()->removeObjectHandler(self, ScriptHandlerMgr::HandlerType::NODE);
    return 0;
}

// scheduleUpdateWithPriorityLua(function(dt) ... end, priority): the node's per-frame update, paused
// and resumed with the node; the node releases the function when unscheduled or destroyed.
int lua_Node_scheduleUpdateWithPriorityLua(lua_State* L)
{
    Node* self = lua_binding_self<Node>(L, "cc.Node", "scheduleUpdateWithPriorityLua");
    tolua_Error err;
    int priority = 0;
    // Both the function and an integer priority are required. A missing priority is an error
    // rather than 0.
    if (lua_binding_argc(L) != 2 || !toluafix_isfunction(L, 2, "LUA_FUNCTION", 0, &err) ||
        !luaval_to_int32(L, 3, &priority)) {
        return lua_binding_args_error(L, "cc.Node:scheduleUpdateWithPriorityLua");
    }
    self->scheduleUpdateWithPriorityLua(toluafix_ref_function(L, 2, 0), priority);
    return 0;
}

int lua_Node_unscheduleUpdate(lua_State* L)
{
    Node* self = lua_binding_self<Node>(L, "cc.Node", "unscheduleUpdate");
    // Stops the node's per-frame update, whether it was started from script or not.
    self->unscheduleUpdate(); // releases the script function too
    return 0;
}

int lua_Node_getDescription(lua_State* L)
{
    Node* self = lua_binding_self<Node>(L, "cc.Node", "getDescription");
    std::string text = self->getDescription();
    // Passing the length keeps the whole text, including any zero bytes.
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

int lua_Scene_create(lua_State* L)
{
    object_to_luaval<Scene>(L, "cc.Scene", Scene::create());
    return 1;
}

int lua_Layer_create(lua_State* L)
{
    object_to_luaval<Layer>(L, "cc.Layer", Layer::create());
    return 1;
}

Director* directorSelf(lua_State* L)
{
    // The director methods below read their target from slot 1 through this one helper.
    return lua_binding::selfOf<Director>(L);
}

int lua_Director_getInstance(lua_State* L)
{
    // Bound like every engine object, so a script's director value dies with the director.
    object_to_luaval<Director>(L, "cc.Director", Director::getInstance());
    return 1;
}

int lua_Director_getRunningScene(lua_State* L)
{
    // Answers whatever scene is running now; before runWithScene there may be none.
    object_to_luaval<Scene>(L, "cc.Scene", directorSelf(L)->getRunningScene());
    return 1;
}

Scene* sceneArg(lua_State* L)
{
    Scene* scene = nullptr;
    if (lua_binding_argc(L) != 1) {
        lua_binding::raiseArgCount(L, lua_binding_argc(L), "1");
    }
    if (!luaval_to_object<Scene>(L, 2, "cc.Scene", &scene)) {
        lua_binding::raiseArgError(L, 1, "cc.Scene");
    }
    return scene;
}

int lua_Director_runWithScene(lua_State* L)
{
    Director* self = directorSelf(L);
    self->runWithScene(sceneArg(L));
    return 0;
}

int lua_Director_replaceScene(lua_State* L)
{
    Director* self = directorSelf(L);
    self->replaceScene(sceneArg(L));
    return 0;
}

int lua_Director_pushScene(lua_State* L)
{
    Director* self = directorSelf(L);
    self->pushScene(sceneArg(L));
    return 0;
}

int lua_Director_popScene(lua_State* L)
{
    // popScene takes no arguments, and any that are passed are not read.
    directorSelf(L)->popScene();
    return 0;
}

int lua_Director_endToLua(lua_State* L)
{
    // Named endToLua on the script side; it calls the director's end.
    directorSelf(L)->end();
    return 0;
}

int lua_Director_pause(lua_State* L)
{
    directorSelf(L)->pause();
    return 0;
}

int lua_Director_resume(lua_State* L)
{
    directorSelf(L)->resume();
    return 0;
}

int lua_Director_isPaused(lua_State* L)
{
    // Answers the director's paused state as a boolean.
    lua_pushboolean(L, directorSelf(L)->isPaused());
    return 1;
}

int lua_Director_getScheduler(lua_State* L)
{
    // Answers the director's scheduler as a cc.Scheduler, the object scheduleScriptFunc is called
    // on.
    object_to_luaval<Scheduler>(L, "cc.Scheduler", directorSelf(L)->getScheduler());
    return 1;
}

int lua_Director_getVisibleSize(lua_State* L)
{
    // Answers the visible size as a size table.
    size_to_luaval(L, directorSelf(L)->getVisibleSize());
    return 1;
}

int lua_Director_getVisibleOrigin(lua_State* L)
{
    // Answers the visible origin as a table {x, y}.
    vec2_to_luaval(L, directorSelf(L)->getVisibleOrigin());
    return 1;
}

int lua_Director_getWinSize(lua_State* L)
{
    size_to_luaval(L, directorSelf(L)->getWinSize());
    return 1;
}

int lua_Director_getAnimationInterval(lua_State* L)
{
    lua_pushnumber(L, directorSelf(L)->getAnimationInterval());
    return 1;
}

int lua_Director_setAnimationInterval(lua_State* L)
{
    Director* self = directorSelf(L);
    double interval = 0;
    // Exactly one number, which is passed on as a double.
    if (lua_binding_argc(L) != 1 || !luaval_to_number(L, 2, &interval)) {
        return lua_binding_args_error(L, "cc.Director:setAnimationInterval");
    }
    self->setAnimationInterval(interval);
    return 0;
}

// scheduleScriptFunc(function(dt) ... end, interval, paused) -> entry id
int lua_Scheduler_scheduleScriptFunc(lua_State* L)
{
    Scheduler* self = lua_binding_self<Scheduler>(L, "cc.Scheduler", "scheduleScriptFunc");
    tolua_Error err;
    float interval = 0;
    bool paused = false;
    // All three arguments are required, and paused must be a boolean, not just any value.
    if (lua_binding_argc(L) != 3 || !toluafix_isfunction(L, 2, "LUA_FUNCTION", 0, &err) ||
        !luaval_to_float(L, 3, &interval) || !luaval_to_boolean(L, 4, &paused)) {
        return lua_binding_args_error(L, "cc.Scheduler:scheduleScriptFunc");
    }
    // The scheduler sends each tick to the script engine and releases the handler when unscheduled.
    int handler = toluafix_ref_function(L, 2, 0);
    // The script keeps the returned entry id and passes it to unscheduleScriptEntry to stop the
    // function.
    unsigned int entry = self->scheduleScriptFunc(static_cast<unsigned int>(handler), interval, paused);
    lua_pushinteger(L, static_cast<lua_Integer>(entry));
    return 1;
}

int lua_Scheduler_unscheduleScriptEntry(lua_State* L)
{
    Scheduler* self = lua_binding_self<Scheduler>(L, "cc.Scheduler", "unscheduleScriptEntry");
    unsigned int entry = 0;
    // The entry id must convert to an unsigned 32-bit integer, the same kind scheduleScriptFunc
    // answered.
    if (lua_binding_argc(L) != 1 || !luaval_to_uint32(L, 2, &entry)) {
        return lua_binding_args_error(L, "cc.Scheduler:unscheduleScriptEntry");
    }
    self->unscheduleScriptEntry(entry);
    return 0;
}


// node:schedule(function(dt) ... end, interval): a repeating script function of the node, paused
// and resumed with it, released with the node. Answers the schedule's key.
int lua_Node_schedule(lua_State* L)
{
    Node* self = lua_binding::selfOf<Node>(L);
    int argc = lua_binding_argc(L);
    if (argc < 1 || argc > 2) {
        lua_binding::raiseArgCount(L, argc, "1 or 2");
    }
    // The interval defaults to 0 when only the function is given.
    float interval = 0;
    if (argc == 2 && !luaval_to_float(L, 3, &interval)) {
        lua_binding::raiseArgError(L, 2, "number");
    }
    // Reads the function from slot 2, reported as argument 1, and ties the handler to this node.
    int handler = lua_binding::customFunctionArg(L, 2, 1, self);
    // The key is built from the handler id. For example, handler 12 gives "lua_schedule_12", which
    // is returned so the script can pass it to unschedule.
    std::string key = "lua_schedule_" + std::to_string(handler);
    // The lambda holds the node pointer and the handler id. Each tick calls the script function
    // with two arguments: the elapsed time dt, then the node.
    self->schedule([handler, self](float dt) {
        lua_binding::callHandler(handler, [self, dt](lua_State* state) {
            lua_pushnumber(state, dt);
            object_to_luaval<Node>(state, "cc.Node", self);
            return 2;
        });
    }, interval, key);
    lua_pushlstring(L, key.data(), key.size());
    return 1;
}

int lua_Node_unschedule(lua_State* L)
{
    Node* self = lua_binding::selfOf<Node>(L);
    std::string key;
    // Takes exactly one argument, the key that node:schedule answered.
    if (lua_binding_argc(L) != 1) {
        lua_binding::raiseArgCount(L, lua_binding_argc(L), "1");
    }
    if (!luaval_to_std_string(L, 2, &key)) {
        lua_binding::raiseArgError(L, 1, "string (the key node:schedule answered)");
    }
    self->unschedule(key);
    return 0;
}

// node:enumerateChildren(name, function(child) return stop end)
int lua_Node_enumerateChildren(lua_State* L)
{
    Node* self = lua_binding::selfOf<Node>(L);
    std::string name;
    if (lua_binding_argc(L) != 2) {
        lua_binding::raiseArgCount(L, lua_binding_argc(L), "2");
    }
    if (!luaval_to_std_string(L, 2, &name)) {
        lua_binding::raiseArgError(L, 1, "string");
    }
    // The function is read again from slot 3 on every visit instead of being copied out.
    if (!lua_isfunction(L, 3)) {
        lua_binding::raiseArgError(L, 2, "function");
    }
    // The lambda captures L and uses slot 3 directly. Each visit pushes two values, and lua_call
    // takes both and leaves one result, which is popped, so slot 3 stays where it was.
    self->enumerateChildren(name, [L](Node* child) {
        LuaBindingCall::SetAside scriptRuns;
        lua_pushvalue(L, 3);
        object_to_luaval<Node>(L, "cc.Node", child);
        // The call is not protected, so an error in the script function propagates out of the
        // enumeration.
        lua_call(L, 1, 1);
        // Any truthy result stops the walk; nil or false goes on to the next matching child.
        bool stop = lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
        return stop;
    });
    return 0;
}

int lua_Node_getPositionTable(lua_State* L)
{
    Node* self = lua_binding::selfOf<Node>(L);
    // Answers the position as one table {x, y}.
    vec2_to_luaval(L, self->getPosition());
    return 1;
}

// Bound with LUA_W so stopAction takes the node as self and one action.
void nodeStopAction(Node* self, Action* action) { self->stopAction(action); }

// node:setParent(parent): only for a parent that holds the node among its children. Any other parent
// would leave the node pointing at a node that does not own it (and may die first) or make a loop.
int lua_Node_setParent(lua_State* L)
{
    Node* self = lua_binding::selfOf<Node>(L);
    if (lua_binding_argc(L) != 1) {
        lua_binding::raiseArgCount(L, lua_binding_argc(L), "1");
    }
    // nil leaves the node without a parent pointer, as the engine 3.2 does (its parent, if any,
    // still lists it).
    if (lua_isnil(L, 2)) {
        // This only clears the node's own parent pointer; the former parent's child list is left
        // unchanged.
        self->setParent(nullptr);
        return 0;
    }
    // A value that does not convert to a node, or converts to null, is refused as "cc.Node or
    // nil".
    auto* parent = luaval_to_object_unchecked<Node>(L, 2);
    if (parent == nullptr) {
        lua_binding::raiseArgError(L, 1, "cc.Node or nil");
    }
    // For example, after p:addChild(a), a:setParent(p) is accepted, while a:setParent(q) is
    // refused for any q that does not list a among its children.
    if (!parent->getChildren().contains(self)) {
        // The engine 3.2 would keep a pointer to a parent that does not hold the node.
        lua_binding::rejectCall(
            L, std::string(lua_binding::boundName(L)) + ": the node is no child of that parent; use addChild");
    }
    self->setParent(parent);
    return 0;
}

// These three wrappers take a Node as the target, so scripts can pause, resume and query only node
// targets.
void schedulerPauseTarget(Scheduler* self, Node* target) { self->pauseTarget(target); }
void schedulerResumeTarget(Scheduler* self, Node* target) { self->resumeTarget(target); }
bool schedulerIsTargetPaused(Scheduler* self, Node* target) { return self->isTargetPaused(target); }

} // namespace

int lua_register_cocos2dx_Node(lua_State* L)
{
    using namespace lua_binding;
    // cc.Node is based on cc.Ref. Several names are aliases: removeAllChildrenWithCleanup,
    // removeFromParentAndCleanup, pauseSchedulerAndActions and resumeSchedulerAndActions share the
    // functions of their shorter twins, and setPosition accepts both two numbers and a vector.
    defineClass<Node>(L, "Node", "cc.Node", "cc.Ref", {
        {"create", lua_Node_create},
        {"addChild", lua_Node_addChild},
        {"removeChild", lua_Node_removeChild},
        {"removeChildByTag", lua_Node_removeChildByTag},
        {"removeChildByName", lua_Node_removeChildByName},
        {"removeAllChildren", lua_Node_removeAllChildren},
        {"removeAllChildrenWithCleanup", lua_Node_removeAllChildren},
        {"removeFromParent", lua_Node_removeFromParent},
        {"removeFromParentAndCleanup", lua_Node_removeFromParent},
        {"getChildByTag", lua_Node_getChildByTag},
        {"getChildByName", lua_Node_getChildByName},
        {"getChildren", lua_Node_getChildren},
        {"getChildrenCount", lua_Node_getChildrenCount},
        {"enumerateChildren", lua_Node_enumerateChildren},
        {"reorderChild", LUA_FN(&Node::reorderChild)},
        {"sortAllChildren", LUA_FN(&Node::sortAllChildren)},
        {"getParent", lua_Node_getParent},
        {"setParent", lua_Node_setParent},
        {"getScene", lua_Node_getScene},
        {"setPosition", LUA_OVERLOADS(LUA_M(Node, setPosition, void(float, float)),
                                      LUA_M(Node, setPosition, void(const Vec2&)))},
        {"getPosition", lua_Node_getPosition},
        {"getPositionTable", lua_Node_getPositionTable},
        {"setPositionX", LUA_FN(&Node::setPositionX)},
        {"setPositionY", LUA_FN(&Node::setPositionY)},
        {"getPositionX", LUA_FN(&Node::getPositionX)},
        {"getPositionY", LUA_FN(&Node::getPositionY)},
        {"setPositionZ", LUA_FN(&Node::setPositionZ)},
        {"getPositionZ", LUA_FN(&Node::getPositionZ)},
        {"setVertexZ", LUA_FN(&Node::setVertexZ)},
        {"getVertexZ", LUA_FN(&Node::getVertexZ)},
        {"setNormalizedPosition", LUA_FN(&Node::setNormalizedPosition)},
        {"getNormalizedPosition", LUA_FN(&Node::getNormalizedPosition)},
        {"setAnchorPoint", lua_Node_setAnchorPoint},
        {"getAnchorPoint", LUA_FN(&Node::getAnchorPoint)},
        {"getAnchorPointInPoints", LUA_FN(&Node::getAnchorPointInPoints)},
        {"setContentSize", lua_Node_setContentSize},
        {"getContentSize", LUA_FN(&Node::getContentSize)},
        {"setScale", lua_Node_setScale},
        {"getScale", LUA_FN(&Node::getScale)},
        {"setScaleX", LUA_FN(&Node::setScaleX)},
        {"getScaleX", LUA_FN(&Node::getScaleX)},
        {"setScaleY", LUA_FN(&Node::setScaleY)},
        {"getScaleY", LUA_FN(&Node::getScaleY)},
        {"setScaleZ", LUA_FN(&Node::setScaleZ)},
        {"getScaleZ", LUA_FN(&Node::getScaleZ)},
        {"setRotation", LUA_FN(&Node::setRotation)},
        {"getRotation", LUA_FN(&Node::getRotation)},
        {"setRotationSkewX", LUA_FN(&Node::setRotationSkewX)},
        {"getRotationSkewX", LUA_FN(&Node::getRotationSkewX)},
        {"setRotationSkewY", LUA_FN(&Node::setRotationSkewY)},
        {"getRotationSkewY", LUA_FN(&Node::getRotationSkewY)},
        {"setSkewX", LUA_FN(&Node::setSkewX)},
        {"getSkewX", LUA_FN(&Node::getSkewX)},
        {"setSkewY", LUA_FN(&Node::setSkewY)},
        {"getSkewY", LUA_FN(&Node::getSkewY)},
        {"setVisible", LUA_FN(&Node::setVisible)},
        {"isVisible", LUA_FN(&Node::isVisible)},
        {"setLocalZOrder", LUA_FN(&Node::setLocalZOrder)},
        {"getLocalZOrder", LUA_FN(&Node::getLocalZOrder)},
        {"setZOrder", LUA_FN(&Node::setZOrder)},
        {"getZOrder", LUA_FN(&Node::getZOrder)},
        {"setGlobalZOrder", LUA_FN(&Node::setGlobalZOrder)},
        {"getGlobalZOrder", LUA_FN(&Node::getGlobalZOrder)},
        {"setOrderOfArrival", LUA_FN(&Node::setOrderOfArrival)},
        {"getOrderOfArrival", LUA_FN(&Node::getOrderOfArrival)},
        {"setTag", LUA_FN(&Node::setTag)},
        {"getTag", LUA_FN(&Node::getTag)},
        {"setName", LUA_FN(&Node::setName)},
        {"getName", LUA_FN(&Node::getName)},
        {"setUserObject", LUA_FN(&Node::setUserObject)},
        {"getUserObject", LUA_OVERLOADS(LUA_M(Node, getUserObject, Ref*()))},
        {"setOpacity", LUA_FN(&Node::setOpacity)},
        {"getOpacity", LUA_FN(&Node::getOpacity)},
        {"getDisplayedOpacity", LUA_FN(&Node::getDisplayedOpacity)},
        {"updateDisplayedOpacity", LUA_FN(&Node::updateDisplayedOpacity)},
        {"setColor", LUA_FN(&Node::setColor)},
        {"getColor", LUA_FN(&Node::getColor)},
        {"getDisplayedColor", LUA_FN(&Node::getDisplayedColor)},
        {"updateDisplayedColor", LUA_FN(&Node::updateDisplayedColor)},
        {"setCascadeOpacityEnabled", LUA_FN(&Node::setCascadeOpacityEnabled)},
        {"isCascadeOpacityEnabled", LUA_FN(&Node::isCascadeOpacityEnabled)},
        {"setCascadeColorEnabled", LUA_FN(&Node::setCascadeColorEnabled)},
        {"isCascadeColorEnabled", LUA_FN(&Node::isCascadeColorEnabled)},
        {"setOpacityModifyRGB", LUA_FN(&Node::setOpacityModifyRGB)},
        {"isOpacityModifyRGB", LUA_FN(&Node::isOpacityModifyRGB)},
        {"ignoreAnchorPointForPosition", LUA_FN(&Node::ignoreAnchorPointForPosition)},
        {"isIgnoreAnchorPointForPosition", LUA_FN(&Node::isIgnoreAnchorPointForPosition)},
        {"isRunning", LUA_FN(&Node::isRunning)},
        {"onEnter", LUA_FN(&Node::onEnter)},
        {"onExit", LUA_FN(&Node::onExit)},
        {"onEnterTransitionDidFinish", LUA_FN(&Node::onEnterTransitionDidFinish)},
        {"onExitTransitionDidStart", LUA_FN(&Node::onExitTransitionDidStart)},
        {"cleanup", LUA_FN(&Node::cleanup)},
        {"getBoundingBox", LUA_FN(&Node::getBoundingBox)},
        {"convertToWorldSpace", lua_Node_convertToWorldSpace},
        {"convertToNodeSpace", lua_Node_convertToNodeSpace},
        {"convertToWorldSpaceAR", LUA_FN(&Node::convertToWorldSpaceAR)},
        {"convertToNodeSpaceAR", LUA_FN(&Node::convertToNodeSpaceAR)},
        {"convertTouchToNodeSpace", LUA_FN(&Node::convertTouchToNodeSpace)},
        {"convertTouchToNodeSpaceAR", LUA_FN(&Node::convertTouchToNodeSpaceAR)},
        {"runAction", LUA_FN(&Node::runAction)},
        {"stopAction", LUA_OVERLOADS(LUA_W(nodeStopAction))},
        {"stopActionByTag", LUA_FN(&Node::stopActionByTag)},
        {"stopAllActions", LUA_FN(&Node::stopAllActions)},
        {"getActionByTag", LUA_FN(&Node::getActionByTag)},
        {"getNumberOfRunningActions", LUA_FN(&Node::getNumberOfRunningActions)},
        {"getActionManager", LUA_OVERLOADS(LUA_M(Node, getActionManager, ActionManager*()))},
        {"setActionManager", LUA_FN(&Node::setActionManager)},
        {"getScheduler", LUA_OVERLOADS(LUA_M(Node, getScheduler, Scheduler*()))},
        {"setScheduler", LUA_FN(&Node::setScheduler)},
        {"getEventDispatcher", LUA_FN(&Node::getEventDispatcher)},
        {"setEventDispatcher", LUA_FN(&Node::setEventDispatcher)},
        {"getGLProgram", LUA_FN(&Node::getGLProgram)},
        {"setGLProgram", LUA_FN(&Node::setGLProgram)},
        {"pause", LUA_FN(&Node::pause)},
        {"resume", LUA_FN(&Node::resume)},
        {"pauseSchedulerAndActions", LUA_FN(&Node::pause)},
        {"resumeSchedulerAndActions", LUA_FN(&Node::resume)},
        {"update", LUA_FN(&Node::update)},
        {"schedule", lua_Node_schedule},
        {"unschedule", lua_Node_unschedule},
        {"unscheduleAllSelectors", LUA_FN(&Node::unscheduleAllSelectors)},
        {"unscheduleAllCallbacks", LUA_FN(&Node::unscheduleAllCallbacks)},
        {"registerScriptHandler", lua_Node_registerScriptHandler},
        {"unregisterScriptHandler", lua_Node_unregisterScriptHandler},
        {"scheduleUpdateWithPriorityLua", lua_Node_scheduleUpdateWithPriorityLua},
        {"unscheduleUpdate", lua_Node_unscheduleUpdate},
        {"getDescription", lua_Node_getDescription},
    });
    return 1;
}

int lua_register_cocos2dx_ProtectedNode(lua_State* L)
{
    // cc.ProtectedNode is based on cc.Node and adds no names of its own, so scripts reach only
    // what cc.Node offers.
    lua_binding_begin_class<ProtectedNode>(L, "ProtectedNode", "cc.ProtectedNode", "cc.Node");
    tolua_endmodule(L);
    return 1;
}

int lua_register_cocos2dx_Scene(lua_State* L)
{
    using namespace lua_binding;
    // Scene adds only create; everything else comes through cc.Node.
    defineClass<Scene>(L, "Scene", "cc.Scene", "cc.Node", {{"create", lua_Scene_create}});
    return 1;
}

int lua_register_cocos2dx_Layer(lua_State* L)
{
    using namespace lua_binding;
    // cc.Layer is based on cc.Node and adds create plus the touch and keyboard switches.
    defineClass<Layer>(L, "Layer", "cc.Layer", "cc.Node", {
        {"create", lua_Layer_create},
        {"setTouchEnabled", LUA_FN(&Layer::setTouchEnabled)},
        {"isTouchEnabled", LUA_FN(&Layer::isTouchEnabled)},
        {"setTouchMode", LUA_FN(&Layer::setTouchMode)},
        {"getTouchMode", LUA_FN(&Layer::getTouchMode)},
        {"setSwallowsTouches", LUA_FN(&Layer::setSwallowsTouches)},
        {"isSwallowsTouches", LUA_FN(&Layer::isSwallowsTouches)},
        {"setKeyboardEnabled", LUA_FN(&Layer::setKeyboardEnabled)},
        {"isKeyboardEnabled", LUA_FN(&Layer::isKeyboardEnabled)},
    });
    return 1;
}

int lua_register_cocos2dx_Director(lua_State* L)
{
    using namespace lua_binding;
    // getInstance is the entry point. The other methods read the director from slot 1 through
    // directorSelf or the bound member functions.
    defineClass<Director>(L, "Director", "cc.Director", "cc.Ref", {
        {"getInstance", lua_Director_getInstance},
        {"getRunningScene", lua_Director_getRunningScene},
        {"runWithScene", lua_Director_runWithScene},
        {"replaceScene", lua_Director_replaceScene},
        {"pushScene", lua_Director_pushScene},
        {"popScene", lua_Director_popScene},
        {"popToRootScene", LUA_FN(&Director::popToRootScene)},
        {"popToSceneStackLevel", LUA_FN(&Director::popToSceneStackLevel)},
        {"endToLua", lua_Director_endToLua},
        {"pause", lua_Director_pause},
        {"resume", lua_Director_resume},
        {"isPaused", lua_Director_isPaused},
        {"stopAnimation", LUA_FN(&Director::stopAnimation)},
        {"startAnimation", LUA_FN(&Director::startAnimation)},
        {"getScheduler", lua_Director_getScheduler},
        {"setScheduler", LUA_FN(&Director::setScheduler)},
        {"getActionManager", LUA_FN(&Director::getActionManager)},
        {"setActionManager", LUA_FN(&Director::setActionManager)},
        {"getEventDispatcher", LUA_FN(&Director::getEventDispatcher)},
        {"setEventDispatcher", LUA_FN(&Director::setEventDispatcher)},
        {"getTextureCache", LUA_FN(&Director::getTextureCache)},
        {"getVisibleSize", lua_Director_getVisibleSize},
        {"getVisibleOrigin", lua_Director_getVisibleOrigin},
        {"getWinSize", lua_Director_getWinSize},
        {"getWinSizeInPixels", LUA_FN(&Director::getWinSizeInPixels)},
        {"convertToGL", LUA_FN(&Director::convertToGL)},
        {"convertToUI", LUA_FN(&Director::convertToUI)},
        {"getZEye", LUA_FN(&Director::getZEye)},
        {"getAnimationInterval", lua_Director_getAnimationInterval},
        {"setAnimationInterval", lua_Director_setAnimationInterval},
        {"isDisplayStats", LUA_FN(&Director::isDisplayStats)},
        {"setDisplayStats", LUA_FN(&Director::setDisplayStats)},
        {"getSecondsPerFrame", LUA_FN(&Director::getSecondsPerFrame)},
        {"getTotalFrames", LUA_FN(&Director::getTotalFrames)},
        {"getDeltaTime", LUA_FN(&Director::getDeltaTime)},
        {"getFrameRate", LUA_FN(&Director::getFrameRate)},
        {"isNextDeltaTimeZero", LUA_FN(&Director::isNextDeltaTimeZero)},
        {"setNextDeltaTimeZero", LUA_FN(&Director::setNextDeltaTimeZero)},
        {"isSendCleanupToScene", LUA_FN(&Director::isSendCleanupToScene)},
        {"getNotificationNode", LUA_FN(&Director::getNotificationNode)},
        {"setNotificationNode", LUA_FN(&Director::setNotificationNode)},
        {"getContentScaleFactor", LUA_FN(&Director::getContentScaleFactor)},
        {"setContentScaleFactor", LUA_FN(&Director::setContentScaleFactor)},
        {"getProjection", LUA_FN(&Director::getProjection)},
        {"setProjection", LUA_FN(&Director::setProjection)},
        {"setDepthTest", LUA_FN(&Director::setDepthTest)},
        {"setAlphaBlending", LUA_FN(&Director::setAlphaBlending)},
        {"setDefaultValues", LUA_FN(&Director::setDefaultValues)},
        {"purgeCachedData", LUA_FN(&Director::purgeCachedData)},
    });
    return 1;
}

int lua_register_cocos2dx_Scheduler(lua_State* L)
{
    using namespace lua_binding;
    // The script function calls pair up: scheduleScriptFunc answers the entry id that
    // unscheduleScriptEntry takes.
    defineClass<Scheduler>(L, "Scheduler", "cc.Scheduler", "cc.Ref", {
        {"scheduleScriptFunc", lua_Scheduler_scheduleScriptFunc},
        {"unscheduleScriptEntry", lua_Scheduler_unscheduleScriptEntry},
        {"setTimeScale", LUA_FN(&Scheduler::setTimeScale)},
        {"getTimeScale", LUA_FN(&Scheduler::getTimeScale)},
        {"pauseTarget", LUA_OVERLOADS(LUA_W(schedulerPauseTarget))},
        {"resumeTarget", LUA_OVERLOADS(LUA_W(schedulerResumeTarget))},
        {"isTargetPaused", LUA_OVERLOADS(LUA_W(schedulerIsTargetPaused))},
    });
    // cc.ActionManager is based on cc.Ref. Each name calls the engine member function of the same
    // name.
    defineClass<ActionManager>(L, "ActionManager", "cc.ActionManager", "cc.Ref", {
        {"addAction", LUA_FN(&ActionManager::addAction)},
        {"removeAllActions", LUA_FN(&ActionManager::removeAllActions)},
        {"removeAllActionsFromTarget", LUA_FN(&ActionManager::removeAllActionsFromTarget)},
        {"removeAction", LUA_FN(&ActionManager::removeAction)},
        {"removeActionByTag", LUA_FN(&ActionManager::removeActionByTag)},
        {"getActionByTag", LUA_FN(&ActionManager::getActionByTag)},
        {"getNumberOfRunningActionsInTarget", LUA_FN(&ActionManager::getNumberOfRunningActionsInTarget)},
        {"pauseTarget", LUA_FN(&ActionManager::pauseTarget)},
        {"resumeTarget", LUA_FN(&ActionManager::resumeTarget)},
        {"update", LUA_FN(&ActionManager::update)},
    });
    return 1;
}
