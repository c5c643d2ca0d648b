// The moving scene transitions for scripts: cc.TransitionMoveInL/R/T/B, cc.TransitionSlideInL/R/T/B,
// cc.TransitionShrinkGrow, cc.TransitionRotoZoom and cc.TransitionJumpZoom, each create(t, scene).
#include "LuaBindingMethods.h"
#include "LuaTypeNames.h"
#include "lua_cocos2dx_manual.h"
#include "2d/CCTransitionMoves.h"

using namespace cocos2d;

namespace {

// Registers a class that offers only create. Its other methods come through the script base type
// named in base.
template <class T>
void defineTransition(lua_State* L, const char* name, const char* luaType, const char* base)
{
    lua_binding::defineClass<T>(L, name, luaType, base, {{"create", LUA_FN(&T::create)}});
}

// Adapters take the L class, so the R, T and B classes, whose script base is cc.TransitionMoveInL
// or cc.TransitionSlideInL, reach action and easeActionWithAction through that base. Only create
// is defined on each of them directly.
ActionInterval* moveInAction(TransitionMoveInL* self) { return self->action(); }
ActionInterval* moveInEase(TransitionMoveInL* self, ActionInterval* a) { return self->easeActionWithAction(a); }
ActionInterval* slideInAction(TransitionSlideInL* self) { return self->action(); }
ActionInterval* slideInEase(TransitionSlideInL* self, ActionInterval* a) { return self->easeActionWithAction(a); }
// Shared by nothing else; only cc.TransitionShrinkGrow gets easeActionWithAction this way.
ActionInterval* shrinkGrowEase(TransitionShrinkGrow* self, ActionInterval* a) { return self->easeActionWithAction(a); }

} // namespace

int lua_register_cocos2dx_Transitions(lua_State* L)
{
    using namespace lua_binding;
    // The L classes take cc.TransitionScene as base and carry the action methods for their three
    // siblings.
    defineClass<TransitionMoveInL>(L, "TransitionMoveInL", "cc.TransitionMoveInL", "cc.TransitionScene", {
        {"create", LUA_FN(&TransitionMoveInL::create)},
        {"action", LUA_OVERLOADS(LUA_W(moveInAction))},
        {"easeActionWithAction", LUA_OVERLOADS(LUA_W(moveInEase))},
    });
    defineTransition<TransitionMoveInR>(L, "TransitionMoveInR", "cc.TransitionMoveInR", "cc.TransitionMoveInL");
    defineTransition<TransitionMoveInT>(L, "TransitionMoveInT", "cc.TransitionMoveInT", "cc.TransitionMoveInL");
    defineTransition<TransitionMoveInB>(L, "TransitionMoveInB", "cc.TransitionMoveInB", "cc.TransitionMoveInL");
    defineClass<TransitionSlideInL>(L, "TransitionSlideInL", "cc.TransitionSlideInL", "cc.TransitionScene", {
        {"create", LUA_FN(&TransitionSlideInL::create)},
        {"action", LUA_OVERLOADS(LUA_W(slideInAction))},
        {"easeActionWithAction", LUA_OVERLOADS(LUA_W(slideInEase))},
    });
    defineTransition<TransitionSlideInR>(L, "TransitionSlideInR", "cc.TransitionSlideInR", "cc.TransitionSlideInL");
    defineTransition<TransitionSlideInT>(L, "TransitionSlideInT", "cc.TransitionSlideInT", "cc.TransitionSlideInL");
    defineTransition<TransitionSlideInB>(L, "TransitionSlideInB", "cc.TransitionSlideInB", "cc.TransitionSlideInL");
    defineClass<TransitionShrinkGrow>(L, "TransitionShrinkGrow", "cc.TransitionShrinkGrow", "cc.TransitionScene", {
        {"create", LUA_FN(&TransitionShrinkGrow::create)},
        {"easeActionWithAction", LUA_OVERLOADS(LUA_W(shrinkGrowEase))},
    });
    // RotoZoom and JumpZoom offer only create beyond what cc.TransitionScene gives.
    defineTransition<TransitionRotoZoom>(L, "TransitionRotoZoom", "cc.TransitionRotoZoom", "cc.TransitionScene");
    defineTransition<TransitionJumpZoom>(L, "TransitionJumpZoom", "cc.TransitionJumpZoom", "cc.TransitionScene");
    return 1;
}
