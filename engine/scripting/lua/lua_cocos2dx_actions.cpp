// The actions for scripts: every interval and instant action of the engine, the easing actions,
// Speed, Follow, the progress actions, and CallFunc with a script function.
#include "LuaBindingMethods.h"
#include "LuaScriptCallbacks.h"
#include "LuaTypeNames.h"
#include "lua_cocos2dx_manual.h"

using namespace cocos2d;
using lua_binding::Method;

namespace {

// The actions given as arguments from slot 2 on (a nil is left out), or as one table of actions.
Vector<FiniteTimeAction*> actionList(lua_State* L)
{
    return lua_binding::readObjectArguments<FiniteTimeAction>(L, "cc.FiniteTimeAction", "table of cc.FiniteTimeAction");
}

// A sequence or spawn of no actions is not made: with no arguments (or an empty table) the count is
// refused, with only nils (left out) the call is refused saying so.
[[noreturn]] void noActionsGiven(lua_State* L)
{
    if (lua_binding_argc(L) == 0 || lua_istable(L, 2)) {
        lua_binding::raiseArgCount(L, lua_binding_argc(L), "1 or more");
    }
    lua_binding::rejectCall(
        L, std::string(lua_binding::boundName(L)) + ": no action among the arguments (nil is left out)");
}

// Sequence:create(a1, a2, ...) or Sequence:create({a1, a2, ...})
int lua_Sequence_create(lua_State* L)
{
    // Slot 1 holds the class table of the colon call, so the script's arguments start at slot 2;
    // an empty list means either no arguments or only nils, and noActionsGiven tells those cases
    // apart.
    Vector<FiniteTimeAction*> actions = actionList(L);
    if (actions.empty()) {
        noActionsGiven(L);
    }
    // The actions are joined in the order given, so the first argument runs first.
    object_to_luaval<Sequence>(L, "cc.Sequence", Sequence::create(actions));
    return 1;
}

// Spawn:create(a1, a2, ...) or Spawn:create({a1, a2, ...}), read and refused exactly as in
// lua_Sequence_create, but the actions are handed to Spawn::create.
int lua_Spawn_create(lua_State* L)
{
    Vector<FiniteTimeAction*> actions = actionList(L);
    if (actions.empty()) {
        noActionsGiven(L);
    }
    object_to_luaval<Spawn>(L, "cc.Spawn", Spawn::create(actions));
    return 1;
}

// BezierBy:create(t, {controlPoint1, controlPoint2, endPosition})
template <class B>
int lua_Bezier_create(lua_State* L)
{
    // Script argument n sits at slot n + 1, so argc 2 means the duration is in slot 2 and the
    // point table in slot 3; the error calls name script positions 1 and 2, not slots.
    int argc = lua_binding_argc(L);
    if (argc != 2) {
        lua_binding::raiseArgCount(L, argc, "2");
    }
    float t = 0;
    if (!luaval_to_float(L, 2, &t)) {
        lua_binding::raiseArgError(L, 1, "number");
    }
    // Only entries 1 to 3 are read, so a table with more than three entries is taken and the extra
    // entries are ignored.
    if (!lua_istable(L, 3) || lua_objlen(L, 3) < 3) {
        lua_binding::raiseArgError(L, 2, "table of three points {control1, control2, end}");
    }
    Vec2 points[3];
    for (int i = 0; i < 3; ++i) {
        // Each entry is pushed, converted from the top of the stack and popped at once, so the
        // point table stays at slot 3 for the next pass.
        lua_rawgeti(L, 3, i + 1);
        bool ok = luaval_to_vec2(L, -1, &points[i]);
        lua_pop(L, 1);
        if (!ok) {
            lua_binding::raiseArgError(L, 2, "table of three points {control1, control2, end}");
        }
    }
    ccBezierConfig config;
    config.controlPoint_1 = points[0];
    config.controlPoint_2 = points[1];
    config.endPosition = points[2];
    // The same template serves BezierBy and BezierTo; both are pushed under the shared name
    // cc.ActionInterval.
    object_to_luaval<B>(L, "cc.ActionInterval", B::create(t, config));
    return 1;
}

// CallFunc:create(function(node[, data]) ... end[, data]): the function gets the node the action
// runs on (and the data table when one was given).
int lua_CallFunc_create(lua_State* L)
{
    int argc = lua_binding_argc(L);
    // The count covers the function and the optional data table, and does not include the class
    // slot.
    if (argc < 1 || argc > 2) {
        lua_binding::raiseArgCount(L, argc, "1 or 2");
    }
    if (!lua_isfunction(L, 2)) {
        lua_binding::raiseArgError(L, 1, "function");
    }
    // A second argument that is not a table is refused, so nil cannot stand in for the data table.
    if (argc == 2 && !lua_istable(L, 3)) {
        lua_binding::raiseArgError(L, 2, "table");
    }
    if (argc == 2) {
        // Bind the data to the function: function(node) return f(node, data) end
        static const char* const binder = "local f, data = ... return function(node) return f(node, data) end";
        // The binder chunk is compiled at every call with data; a compile error is raised with its
        // message on top of the stack.
        if (luaL_loadstring(L, binder) != 0) {
            return lua_error(L);
        }
        // The original function and the data become the chunk's varargs. The call returns one
        // closure, which replaces the function in slot 2; lua_settop then drops the data table,
        // which stays alive only through the closure.
        lua_pushvalue(L, 2);
        lua_pushvalue(L, 3);
        lua_call(L, 2, 1);
        lua_replace(L, 2);
        lua_settop(L, 2);
    }
    // Slot 2 now holds either the script's own function or the binding closure, and the reference
    // taken here is what the action captures.
    int handler = toluafix_ref_function(L, 2, 0);
    CallFuncN* action = CallFuncN::create([handler](Node* node) {
        // At run time the node the action runs on is pushed onto the handler's state, and the
        // lambda reports one value pushed.
        lua_binding::callHandler(handler, [node](lua_State* state) {
            object_to_luaval<Node>(state, "cc.Node", node);
            return 1;
        });
    });
    // The function lives as long as the action.
    ScriptHandlerMgr::getInstance()->addObjectHandler(action, handler, ScriptHandlerMgr::HandlerType::CALLFUNC);
    // The CallFuncN is pushed under cc.CallFunc; that name is tied to CallFuncN at registration.
    object_to_luaval<CallFunc>(L, "cc.CallFunc", action);
    return 1;
}

// Free adapters with self first, so the member calls clone and reverse can be wrapped by LUA_W
// like the other free functions.
Action* actionReverse(Action* self) { return self->reverse(); }
Action* actionClone(Action* self) { return self->clone(); }
// Speed wraps an interval action and scales its time by `speed`.
Speed* speedCreate(ActionInterval* action, float speed) { return Speed::create(action, speed); }
Follow* followCreate(Node* node) { return Follow::create(node); }
Follow* followCreateInRect(Node* node, const Rect& rect) { return Follow::create(node, rect); }
// With no argument the cleanup flag defaults to true; the two creators are registered together as
// the overloads of RemoveSelf:create.
RemoveSelf* removeSelfCreate() { return RemoveSelf::create(true); }
RemoveSelf* removeSelfCreateWith(bool cleanup) { return RemoveSelf::create(cleanup); }
// Channels, deltas and opacities are quantities of their own widths, held at its ends.
TintTo* tintToCreate(float d, GLubyte r, GLubyte g, GLubyte b) { return TintTo::create(d, r, g, b); }
// The tint deltas are GLshort, so they may be negative, unlike the GLubyte channels of TintTo.
TintBy* tintByCreate(float d, GLshort r, GLshort g, GLshort b) { return TintBy::create(d, r, g, b); }
FadeTo* fadeToCreate(float d, GLubyte opacity) { return FadeTo::create(d, opacity); }
// The count keeps its low 32 bits, as every unsigned argument: -1 repeats as long as there can be.
Repeat* repeatCreate(FiniteTimeAction* action, double times)
{
    // For example, times = -1 keeps its low 32 bits as 4294967295.
    return Repeat::create(action, u32_bits_from_double(times));
}

// Create for eases whose only argument is the inner action.
template <class E>
E* easeCreate(ActionInterval* action)
{
    return E::create(action);
}

// Create for eases that also take a rate, such as EaseIn.
template <class E>
E* easeRateCreate(ActionInterval* action, float rate)
{
    return E::create(action, rate);
}

template <class E>
E* elasticCreate(ActionInterval* action)
{
    return E::create(action);
}

// Elastic eases take an optional period; this creator is the form that has it, and elasticCreate
// is the form without it.
template <class E>
E* elasticCreatePeriod(ActionInterval* action, float period)
{
    return E::create(action, period);
}



// Only create is defined on the ease class itself; every other method comes through the parent
// cc.ActionEase.
template <class E>
void ease(lua_State* L, const char* name, const char* luaType)
{
    lua_binding::defineClass<E>(L, name, luaType, "cc.ActionEase", {{"create", LUA_FN(&easeCreate<E>)}});
}

// The parent is cc.EaseBounce, which is registered before these classes, just as every parent in
// this file is registered before its children.
template <class E>
void easeBounce(lua_State* L, const char* name, const char* luaType)
{
    lua_binding::defineClass<E>(L, name, luaType, "cc.EaseBounce", {{"create", LUA_FN(&easeCreate<E>)}});
}

template <class E>
void easeRate(lua_State* L, const char* name, const char* luaType)
{
    // The parent cc.EaseRateAction supplies setRate and getRate.
    lua_binding::defineClass<E>(L, name, luaType, "cc.EaseRateAction", {{"create", LUA_FN(&easeRateCreate<E>)}});
}

template <class E>
void easeElastic(lua_State* L, const char* name, const char* luaType)
{
    // The two creators are registered as the overloads of create, one taking only the action and
    // one also taking the period.
    lua_binding::defineClass<E>(L, name, luaType, "cc.EaseElastic",
                                {{"create", LUA_OVERLOADS(LUA_F(&elasticCreate<E>), LUA_F(&elasticCreatePeriod<E>))}});
}

} // namespace

void lua_action_start_with_target(Action* action, Node* target)
{
    // A null target is logged and the call returns, so startWithTarget never runs on a null node.
    if (target == nullptr) {
        CCLOG("Action::startWithTarget: the target is null; the action is not started");
        return;
    }
    action->startWithTarget(target);
}

int lua_register_cocos2dx_Actions(lua_State* L)
{
    using namespace lua_binding;
    // clone, reverse and startWithTarget go through free adapters; the remaining methods bind
    // members of Action directly.
    defineClass<Action>(L, "Action", "cc.Action", "cc.Ref",
                        {
                            {"clone", LUA_OVERLOADS(LUA_W(actionClone))},
                            {"reverse", LUA_OVERLOADS(LUA_W(actionReverse))},
                            {"isDone", LUA_FN(&Action::isDone)},
                            {"startWithTarget", LUA_OVERLOADS(LUA_W(lua_action_start_with_target))},
                            {"stop", LUA_FN(&Action::stop)},
                            {"step", LUA_FN(&Action::step)},
                            {"update", LUA_FN(&Action::update)},
                            {"getTarget", LUA_FN(&Action::getTarget)},
                            {"setTarget", LUA_FN(&Action::setTarget)},
                            {"getOriginalTarget", LUA_FN(&Action::getOriginalTarget)},
                            {"setOriginalTarget", LUA_FN(&Action::setOriginalTarget)},
                            {"getTag", LUA_FN(&Action::getTag)},
                            {"setTag", LUA_FN(&Action::setTag)},
                            {"description", LUA_FN(&Action::description)},
                        });
    defineClass<FiniteTimeAction>(L, "FiniteTimeAction", "cc.FiniteTimeAction", "cc.Action", {
        {"getDuration", LUA_FN(&FiniteTimeAction::getDuration)},
        {"setDuration", LUA_FN(&FiniteTimeAction::setDuration)},
    });
    defineClass<ActionInterval>(L, "ActionInterval", "cc.ActionInterval", "cc.FiniteTimeAction", {
        {"getElapsed", LUA_FN(&ActionInterval::getElapsed)},
        {"setAmplitudeRate", LUA_FN(&ActionInterval::setAmplitudeRate)},
        {"getAmplitudeRate", LUA_FN(&ActionInterval::getAmplitudeRate)},
    });
    defineClass<ActionInstant>(L, "ActionInstant", "cc.ActionInstant", "cc.FiniteTimeAction", {});
    // Speed is derived from cc.Action, not from cc.ActionInterval, so it does not inherit the
    // duration methods.
    defineClass<Speed>(L, "Speed", "cc.Speed", "cc.Action", {
        {"create", LUA_FN(&speedCreate)},
        {"getSpeed", LUA_FN(&Speed::getSpeed)},
        {"setSpeed", LUA_FN(&Speed::setSpeed)},
        {"getInnerAction", LUA_FN(&Speed::getInnerAction)},
        {"setInnerAction", LUA_FN(&Speed::setInnerAction)},
    });
    defineClass<Follow>(L, "Follow", "cc.Follow", "cc.Action", {
        {"create", LUA_OVERLOADS(LUA_F(&followCreate), LUA_F(&followCreateInRect))},
        {"isBoundarySet", LUA_FN(&Follow::isBoundarySet)},
        {"setBoudarySet", LUA_FN(&Follow::setBoudarySet)},
    });

    // Interval actions.
    defineClass<Sequence>(L, "Sequence", "cc.Sequence", "cc.ActionInterval", {
        {"create", lua_Sequence_create},
        {"createWithTwoActions", LUA_FN(&Sequence::createWithTwoActions)},
    });
    // create reads a list or table of actions; createWithTwoActions binds the engine's two-action
    // form.
    defineClass<Spawn>(L, "Spawn", "cc.Spawn", "cc.ActionInterval", {
        {"create", lua_Spawn_create},
        {"createWithTwoActions", LUA_FN(&Spawn::createWithTwoActions)},
    });
    // create goes through repeatCreate, so the count is read as a number and cut to 32 bits.
    defineClass<Repeat>(L, "Repeat", "cc.Repeat", "cc.ActionInterval", {
        {"create", LUA_FN(&repeatCreate)},
        {"getInnerAction", LUA_FN(&Repeat::getInnerAction)},
        {"setInnerAction", LUA_FN(&Repeat::setInnerAction)},
    });
    defineClass<RepeatForever>(L, "RepeatForever", "cc.RepeatForever", "cc.ActionInterval", {
        {"create", LUA_FN(&RepeatForever::create)},
        {"getInnerAction", LUA_FN(&RepeatForever::getInnerAction)},
        {"setInnerAction", LUA_FN(&RepeatForever::setInnerAction)},
    });
    // The create overloads take either two or three numbers.
    defineClass<RotateTo>(L, "RotateTo", "cc.RotateTo", "cc.ActionInterval", {
        {"create", LUA_OVERLOADS(LUA_S(RotateTo, create, RotateTo*(float, float)),
                                 LUA_S(RotateTo, create, RotateTo*(float, float, float)))},
    });
    defineClass<RotateBy>(L, "RotateBy", "cc.RotateBy", "cc.ActionInterval", {
        {"create", LUA_OVERLOADS(LUA_S(RotateBy, create, RotateBy*(float, float)),
                                 LUA_S(RotateBy, create, RotateBy*(float, float, float)))},
    });
    defineClass<MoveBy>(L, "MoveBy", "cc.MoveBy", "cc.ActionInterval", {{"create", LUA_FN(&MoveBy::create)}});
    // Lua types such as cc.MoveTo list the matching By type as parent, so they inherit its
    // methods.
    defineClass<MoveTo>(L, "MoveTo", "cc.MoveTo", "cc.MoveBy", {{"create", LUA_FN(&MoveTo::create)}});
    defineClass<SkewTo>(L, "SkewTo", "cc.SkewTo", "cc.ActionInterval", {{"create", LUA_FN(&SkewTo::create)}});
    defineClass<SkewBy>(L, "SkewBy", "cc.SkewBy", "cc.SkewTo", {{"create", LUA_FN(&SkewBy::create)}});
    defineClass<JumpBy>(L, "JumpBy", "cc.JumpBy", "cc.ActionInterval", {{"create", LUA_FN(&JumpBy::create)}});
    defineClass<JumpTo>(L, "JumpTo", "cc.JumpTo", "cc.JumpBy", {{"create", LUA_FN(&JumpTo::create)}});
    defineClass<BezierBy>(L, "BezierBy", "cc.BezierBy", "cc.ActionInterval", {{"create", lua_Bezier_create<BezierBy>}});
    defineClass<BezierTo>(L, "BezierTo", "cc.BezierTo", "cc.BezierBy", {{"create", lua_Bezier_create<BezierTo>}});
    // There are three create overloads, taking two, three or four numbers.
    defineClass<ScaleTo>(L, "ScaleTo", "cc.ScaleTo", "cc.ActionInterval", {
        {"create", LUA_OVERLOADS(LUA_S(ScaleTo, create, ScaleTo*(float, float)),
                                 LUA_S(ScaleTo, create, ScaleTo*(float, float, float)),
                                 LUA_S(ScaleTo, create, ScaleTo*(float, float, float, float)))},
    });
    defineClass<ScaleBy>(L, "ScaleBy", "cc.ScaleBy", "cc.ScaleTo", {
        {"create", LUA_OVERLOADS(LUA_S(ScaleBy, create, ScaleBy*(float, float)),
                                 LUA_S(ScaleBy, create, ScaleBy*(float, float, float)),
                                 LUA_S(ScaleBy, create, ScaleBy*(float, float, float, float)))},
    });
    defineClass<Blink>(L, "Blink", "cc.Blink", "cc.ActionInterval", {{"create", LUA_FN(&Blink::create)}});
    // fadeToCreate gives the opacity as GLubyte.
    defineClass<FadeTo>(L, "FadeTo", "cc.FadeTo", "cc.ActionInterval", {{"create", LUA_FN(&fadeToCreate)}});
    defineClass<FadeIn>(L, "FadeIn", "cc.FadeIn", "cc.FadeTo", {{"create", LUA_FN(&FadeIn::create)}});
    defineClass<FadeOut>(L, "FadeOut", "cc.FadeOut", "cc.FadeTo", {{"create", LUA_FN(&FadeOut::create)}});
    defineClass<TintTo>(L, "TintTo", "cc.TintTo", "cc.ActionInterval", {{"create", LUA_FN(&tintToCreate)}});
    defineClass<TintBy>(L, "TintBy", "cc.TintBy", "cc.ActionInterval", {{"create", LUA_FN(&tintByCreate)}});
    defineClass<DelayTime>(L, "DelayTime", "cc.DelayTime", "cc.ActionInterval", {{"create", LUA_FN(&DelayTime::create)}});
    defineClass<ReverseTime>(L, "ReverseTime", "cc.ReverseTime", "cc.ActionInterval",
                             {{"create", LUA_FN(&ReverseTime::create)}});
    defineClass<Animate>(L, "Animate", "cc.Animate", "cc.ActionInterval", {
        {"create", LUA_FN(&Animate::create)},
        {"setAnimation", LUA_FN(&Animate::setAnimation)},
    });
    defineClass<TargetedAction>(L, "TargetedAction", "cc.TargetedAction", "cc.ActionInterval", {
        {"create", LUA_FN(&TargetedAction::create)},
        {"getForcedTarget", LUA_FN(&TargetedAction::getForcedTarget)},
        {"setForcedTarget", LUA_FN(&TargetedAction::setForcedTarget)},
    });
    defineClass<ProgressTo>(L, "ProgressTo", "cc.ProgressTo", "cc.ActionInterval",
                            {{"create", LUA_FN(&ProgressTo::create)}});
    defineClass<ProgressFromTo>(L, "ProgressFromTo", "cc.ProgressFromTo", "cc.ActionInterval",
                                {{"create", LUA_FN(&ProgressFromTo::create)}});

    // Instant actions.
    defineClass<Show>(L, "Show", "cc.Show", "cc.ActionInstant", {{"create", LUA_FN(&Show::create)}});
    defineClass<Hide>(L, "Hide", "cc.Hide", "cc.ActionInstant", {{"create", LUA_FN(&Hide::create)}});
    defineClass<ToggleVisibility>(L, "ToggleVisibility", "cc.ToggleVisibility", "cc.ActionInstant",
                                  {{"create", LUA_FN(&ToggleVisibility::create)}});
    defineClass<RemoveSelf>(L, "RemoveSelf", "cc.RemoveSelf", "cc.ActionInstant",
                            {{"create", LUA_OVERLOADS(LUA_F(&removeSelfCreate), LUA_F(&removeSelfCreateWith))}});
    defineClass<Place>(L, "Place", "cc.Place", "cc.ActionInstant", {{"create", LUA_FN(&Place::create)}});
    defineClass<FlipX>(L, "FlipX", "cc.FlipX", "cc.ActionInstant", {{"create", LUA_FN(&FlipX::create)}});
    defineClass<FlipY>(L, "FlipY", "cc.FlipY", "cc.ActionInstant", {{"create", LUA_FN(&FlipY::create)}});
    defineClass<CallFunc>(L, "CallFunc", "cc.CallFunc", "cc.ActionInstant", {{"create", lua_CallFunc_create}});
    // lua_CallFunc_create makes CallFuncN objects, and this line ties that type to the cc.CallFunc
    // name so they are pushed under it.
    lua_binding_map_type<CallFuncN>("cc.CallFunc");

    // Easing.
    defineClass<ActionEase>(L, "ActionEase", "cc.ActionEase", "cc.ActionInterval", {
        {"getInnerAction", LUA_FN(&ActionEase::getInnerAction)},
    });
    // EaseRateAction is registered before EaseIn, EaseOut and EaseInOut, which list it as their
    // parent.
    defineClass<EaseRateAction>(L, "EaseRateAction", "cc.EaseRateAction", "cc.ActionEase", {
        {"setRate", LUA_FN(&EaseRateAction::setRate)},
        {"getRate", LUA_FN(&EaseRateAction::getRate)},
    });
    easeRate<EaseIn>(L, "EaseIn", "cc.EaseIn");
    easeRate<EaseOut>(L, "EaseOut", "cc.EaseOut");
    easeRate<EaseInOut>(L, "EaseInOut", "cc.EaseInOut");
    ease<EaseExponentialIn>(L, "EaseExponentialIn", "cc.EaseExponentialIn");
    ease<EaseExponentialOut>(L, "EaseExponentialOut", "cc.EaseExponentialOut");
    ease<EaseExponentialInOut>(L, "EaseExponentialInOut", "cc.EaseExponentialInOut");
    ease<EaseSineIn>(L, "EaseSineIn", "cc.EaseSineIn");
    ease<EaseSineOut>(L, "EaseSineOut", "cc.EaseSineOut");
    ease<EaseSineInOut>(L, "EaseSineInOut", "cc.EaseSineInOut");
    // EaseBounce defines its own clone and reverse, and these take precedence over the adapters on
    // cc.Action.
    defineClass<EaseBounce>(L, "EaseBounce", "cc.EaseBounce", "cc.ActionEase", {
        {"clone", LUA_FN(&EaseBounce::clone)},
        {"reverse", LUA_FN(&EaseBounce::reverse)},
    });
    easeBounce<EaseBounceIn>(L, "EaseBounceIn", "cc.EaseBounceIn");
    easeBounce<EaseBounceOut>(L, "EaseBounceOut", "cc.EaseBounceOut");
    easeBounce<EaseBounceInOut>(L, "EaseBounceInOut", "cc.EaseBounceInOut");
    ease<EaseBackIn>(L, "EaseBackIn", "cc.EaseBackIn");
    ease<EaseBackOut>(L, "EaseBackOut", "cc.EaseBackOut");
    ease<EaseBackInOut>(L, "EaseBackInOut", "cc.EaseBackInOut");
    // EaseElastic supplies getPeriod and setPeriod to the three elastic eases below.
    defineClass<EaseElastic>(L, "EaseElastic", "cc.EaseElastic", "cc.ActionEase", {
        {"getPeriod", LUA_FN(&EaseElastic::getPeriod)},
        {"setPeriod", LUA_FN(&EaseElastic::setPeriod)},
    });
    easeElastic<EaseElasticIn>(L, "EaseElasticIn", "cc.EaseElasticIn");
    easeElastic<EaseElasticOut>(L, "EaseElasticOut", "cc.EaseElasticOut");
    easeElastic<EaseElasticInOut>(L, "EaseElasticInOut", "cc.EaseElasticInOut");
    return 1;
}
