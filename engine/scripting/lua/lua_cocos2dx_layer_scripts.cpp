// A layer's own script functions, as 3.2's scripts register them: touches
// (layer:registerScriptTouchHandler(func, isMultiTouches, priority, swallowTouches), then
// setTouchEnabled(true); func("began", x, y) claims a touch by answering true, and with
// isMultiTouches it gets ("began", {x1, y1, id1, ...})), the back and menu keys
// (registerScriptKeypadHandler, heard while setKeyboardEnabled is on) and the accelerometer.
#include "LuaBindingMethods.h"
#include "LuaScriptCallbacks.h"
#include "lua_cocos2dx_manual.h"
#include "2d/CCLayer.h"

using namespace cocos2d;

namespace {

using Kind = ScriptHandlerMgr::HandlerType;

// Stack index 1 holds the layer, so script argument n sits at index n + 1. The function is at 2,
// then the multi-touch flag, priority and swallow flag at 3 to 5. Omitted options leave
// single-touch mode, priority 0 and swallowing on.
int lua_Layer_registerScriptTouchHandler(lua_State* L)
{
    Layer* self = lua_binding::selfOf<Layer>(L);
    const int argc = lua_binding_argc(L);
    if (argc < 1 || argc > 4) lua_binding::raiseArgCount(L, argc, "1 to 4");
    bool multi = false;
    bool swallow = true;
    int priority = 0;
    // All optional arguments are checked before the handler is stored or any layer setting
    // changes.
    if (argc >= 2 && !luaval_to_boolean(L, 3, &multi)) lua_binding::raiseArgError(L, 2, "boolean");
    if (argc >= 3 && !luaval_to_int32(L, 4, &priority)) lua_binding::raiseArgError(L, 3, "number");
    if (argc >= 4 && !luaval_to_boolean(L, 5, &swallow)) lua_binding::raiseArgError(L, 4, "boolean");
    lua_binding::functionArg(L, 2, 1, self, Kind::TOUCHES);
    // Once the handler is passed on, touch script input is turned on, then the mode, swallowing
    // and priority are set. For example, (f, true) gives ALL_AT_ONCE, swallowing and priority 0.
    self->setScriptInput(Layer::ScriptInput::TOUCHES, true);
    self->setTouchMode(multi ? Layer::TouchesMode::ALL_AT_ONCE : Layer::TouchesMode::ONE_BY_ONE);
    self->setSwallowsTouches(swallow);
    self->setTouchPriority(priority);
    return 0;
}

// Shared by the keypad and accelerometer registrations. It accepts exactly one script argument,
// the function, stores it under handler kind K, then turns script input Input on.
template <Kind K, Layer::ScriptInput Input>
int lua_Layer_registerHandler(lua_State* L)
{
    Layer* self = lua_binding::selfOf<Layer>(L);
    if (lua_binding_argc(L) != 1) lua_binding::raiseArgCount(L, lua_binding_argc(L), "1");
    lua_binding::functionArg(L, 2, 1, self, K);
    self->setScriptInput(Input, true);
    return 0;
}

// Used by all three unregister functions. It accepts no script arguments, removes the layer's
// handler of kind K, and turns Input off. The touch mode, priority and swallowing set at
// registration are left as they were.
template <Kind K, Layer::ScriptInput Input>
int lua_Layer_unregisterHandler(lua_State* L)
{
    Layer* self = lua_binding::selfOf<Layer>(L);
    if (lua_binding_argc(L) != 0) lua_binding::raiseArgCount(L, lua_binding_argc(L), "0");
    ScriptHandlerMgr::getInstance()->removeObjectHandler(self, K);
    self->setScriptInput(Input, false);
    return 0;
}

} // namespace

int lua_register_cocos2dx_LayerScripts(lua_State* L)
{
    using namespace lua_binding;
    using Input = Layer::ScriptInput;
    extendClass(
        L, "Layer", "cc.Layer",
        {
            {"registerScriptTouchHandler", lua_Layer_registerScriptTouchHandler},
            {"unregisterScriptTouchHandler", lua_Layer_unregisterHandler<Kind::TOUCHES, Input::TOUCHES>},
            {"registerScriptKeypadHandler", lua_Layer_registerHandler<Kind::KEYPAD, Input::KEYPAD>},
            {"unregisterScriptKeypadHandler", lua_Layer_unregisterHandler<Kind::KEYPAD, Input::KEYPAD>},
            {"registerScriptAccelerateHandler", lua_Layer_registerHandler<Kind::ACCELEROMETER, Input::ACCELEROMETER>},
            {"unregisterScriptAccelerateHandler",
             lua_Layer_unregisterHandler<Kind::ACCELEROMETER, Input::ACCELEROMETER>},
            {"setAccelerometerEnabled", LUA_FN(&Layer::setAccelerometerEnabled)},
            {"isAccelerometerEnabled", LUA_FN(&Layer::isAccelerometerEnabled)},
            {"setAccelerometerInterval", LUA_FN(&Layer::setAccelerometerInterval)},
        });
    return 1;
}
