// The grid effects for scripts: cc.GridBase, cc.Grid3D, cc.TiledGrid3D, cc.NodeGrid, the grid
// actions (cc.GridAction and its kinds, cc.StopGrid, cc.ReuseGrid), under the engine's names.
// Grid vertices travel as tables {x, y, z}; tiles as {bl = ..., br = ..., tl = ..., tr = ...}.
#include "LuaBindingMethods.h"
#include "LuaGeometryConversions.h"
#include "LuaTypeNames.h"
#include "lua_cocos2dx_manual.h"
#include "2d/CCActionGrid.h"
#include "2d/CCActionGrid3D.h"
#include "2d/CCActionTiledGrid.h"
#include "2d/CCGrid.h"
#include "2d/CCNodeGrid.h"
#include "LuaScriptAccess.h"

using namespace cocos2d;

namespace {

// Builds a table with the four corners `bl`, `br`, `tl` and `tr`, each itself a {x, y, z} table,
// and leaves it on top of the stack. Each `lua_setfield` pops the vertex just pushed and stores it
// in the table, which sits at -2 at that moment.
void pushQuad3(lua_State* L, const Quad3& q)
{
    // Reserves room for four named fields and no array part, matching the four corners set below.
    lua_createtable(L, 0, 4);
    vec3_to_luaval(L, q.bl);
    lua_setfield(L, -2, "bl");
    vec3_to_luaval(L, q.br);
    lua_setfield(L, -2, "br");
    vec3_to_luaval(L, q.tl);
    lua_setfield(L, -2, "tl");
    vec3_to_luaval(L, q.tr);
    lua_setfield(L, -2, "tr");
}

// Reads a tile table at `idx` into `out`. It returns false if `idx` is not a table or if any
// corner fails to convert. Corners run in the order bl, br, tl, tr, so on failure the corners
// before the bad one have already been written into `out`.
bool readQuad3(lua_State* L, int idx, Quad3* out)
{
    if (!lua_istable(L, idx)) return false;
    const char* keys[4] = {"bl", "br", "tl", "tr"};
    Vec3* corners[4] = {&out->bl, &out->br, &out->tl, &out->tr};
    for (int k = 0; k < 4; ++k) {
        // The field's value is converted from the stack top and popped at once. The stack
        // therefore ends at the same height whether the corner converts or not, before any early
        // return.
        lua_script::getField(L, idx, keys[k]);
        const bool ok = luaval_to_vec3(L, lua_gettop(L), corners[k], true);
        lua_pop(L, 1);
        if (!ok) return false;
    }
    return true;
}

// self:method(pos) -> vertex or tile, and self:method(pos, value), for grids and grid actions.
template <class T, class V, V (T::*Get)(const Vec2&) const>
int getAt(lua_State* L)
{
    // The stack must hold exactly self and the position. The count reported leaves self out, so
    // `grid:getVertex(p, q)` has 3 values on the stack and is reported as 2 arguments against the
    // expected "1".
    T* self = lua_binding::selfOf<T>(L);
    if (lua_gettop(L) != 2) lua_binding::raiseArgCount(L, lua_gettop(L) - 1, "1");
    Vec2 pos;
    if (!luaval_to_vec2(L, 2, &pos)) lua_binding::raiseArgError(L, 1, "point {x, y}");
    // Chosen at compile time. A `Vec3` result goes out as a vertex table, and any other value type
    // (here `Quad3`) goes out as a tile table through `pushQuad3`.
    if constexpr (std::is_same<V, Vec3>::value) {
        vec3_to_luaval(L, (self->*Get)(pos));
    } else {
        pushQuad3(L, (self->*Get)(pos));
    }
    // Exactly one value, the vertex or tile, is returned to the script.
    return 1;
}

// The setter counterpart of `getAt`. It expects self, a position and a value, so 3 stack values,
// reported as 2 arguments. The value is read as a vertex or as a tile by the same compile-time
// choice.
template <class T, class V, void (T::*Set)(const Vec2&, const V&)>
int setAt(lua_State* L)
{
    T* self = lua_binding::selfOf<T>(L);
    if (lua_gettop(L) != 3) lua_binding::raiseArgCount(L, lua_gettop(L) - 1, "2");
    Vec2 pos;
    if (!luaval_to_vec2(L, 2, &pos)) lua_binding::raiseArgError(L, 1, "point {x, y}");
    V value;
    if constexpr (std::is_same<V, Vec3>::value) {
        if (!luaval_to_vec3(L, 3, &value, true)) lua_binding::raiseArgError(L, 2, "vertex {x, y, z}");
    } else {
        if (!readQuad3(L, 3, &value)) lua_binding::raiseArgError(L, 2, "tile {bl, br, tl, tr}");
    }
    (self->*Set)(pos, value);
    // The setter returns nothing to the script.
    return 0;
}

// These wrappers give each form of `create` and `initWithSize` its own function with one
// signature: 1 argument (size) or 3 arguments (size, texture, flipped). The overload lists below
// can then hold both forms.
GridBase* gridBaseCreate(const Size& size) { return GridBase::create(size); }
GridBase* gridBaseCreateWith(const Size& size, Texture2D* texture, bool flipped)
{
    return GridBase::create(size, texture, flipped);
}
// The self-first wrappers are bound through `LUA_W`, while the plain factories are bound through
// `LUA_F`.
bool gridBaseInit(GridBase* self, const Size& size) { return self->initWithSize(size); }
bool gridBaseInitWith(GridBase* self, const Size& size, Texture2D* texture, bool flipped)
{
    return self->initWithSize(size, texture, flipped);
}
// `afterDraw` is exposed through this free function taking the grid first, not as a member
// pointer.
void gridBaseAfterDraw(GridBase* self, Node* target) { self->afterDraw(target); }
Grid3D* grid3DCreate(const Size& size) { return Grid3D::create(size); }
Grid3D* grid3DCreateWith(const Size& size, Texture2D* texture, bool flipped) { return Grid3D::create(size, texture, flipped); }
// Unlike `create`, this builds the grid with its default constructor and does not call
// `initWithSize`. It is autoreleased, so it stays alive only as long as something retains it.
Grid3D* grid3DNew()
{
    auto* grid = new Grid3D();
    grid->autorelease();
    return grid;
}
TiledGrid3D* tiledCreate(const Size& size) { return TiledGrid3D::create(size); }
TiledGrid3D* tiledCreateWith(const Size& size, Texture2D* texture, bool flipped)
{
    return TiledGrid3D::create(size, texture, flipped);
}
// Same pattern as `grid3DNew`, for tiled grids: default-constructed, not initialised with a size,
// and autoreleased.
TiledGrid3D* tiledNew()
{
    auto* grid = new TiledGrid3D();
    grid->autorelease();
    return grid;
}
// `NodeGrid::getGrid` is reached through this wrapper rather than bound as a member pointer.
GridBase* nodeGridGetGrid(NodeGrid* self) { return self->getGrid(); }

// Actions' own update, for scripts that drive an action by hand.
void actionUpdate(Action* self, float time) { self->update(time); }

// `create` takes 2 arguments (duration, size) or 3 arguments (with a seed). Each form gets its own
// function so the overload list can carry both.
TurnOffTiles* turnOffCreate(float d, const Size& size) { return TurnOffTiles::create(d, size); }
TurnOffTiles* turnOffCreateSeeded(float d, const Size& size, unsigned int seed) { return TurnOffTiles::create(d, size, seed); }
// Passes through to `testFunc`, whose position parameter is a `Size`, not a `Vec2`. The float it
// returns goes back to the script.
float fadeTest(FadeOutTRTiles* self, const Size& pos, float time) { return self->testFunc(pos, time); }
// Forwards the tile position and distance to `transformTile` and returns nothing.
void fadeTransform(FadeOutTRTiles* self, const Vec2& pos, float distance) { self->transformTile(pos, distance); }

// Builds the "clone" entry bound to `T`'s own `clone`, so each class below registers the clone of
// its own type rather than inheriting the base class entry.
template <class T>
lua_binding::Method cloneOf()
{
    return {"clone", LUA_FN(&T::clone)};
}

} // namespace

// Parent classes are defined before the classes that name them. For example, cc.GridBase comes
// before cc.Grid3D, cc.FlipX3D before cc.FlipY3D, and cc.FadeOutTRTiles before cc.FadeOutUpTiles,
// which comes before cc.FadeOutDownTiles. cc.Ref, cc.Node, cc.ActionInterval and cc.ActionInstant
// are used as parents here without being defined in this function.
int lua_register_cocos2dx_Grid(lua_State* L)
{
    using namespace lua_binding;
    // `create` and `initWithSize` each take either a size alone or a size, texture and flip flag.
    // `afterDraw` goes through the wrapper, and the remaining entries bind `GridBase` members
    // directly.
    defineClass<GridBase>(L, "GridBase", "cc.GridBase", "cc.Ref", {
        {"create", LUA_OVERLOADS(LUA_F(&gridBaseCreate), LUA_F(&gridBaseCreateWith))},
        {"initWithSize", LUA_OVERLOADS(LUA_W(gridBaseInit), LUA_W(gridBaseInitWith))},
        {"isActive", LUA_FN(&GridBase::isActive)},
        {"setActive", LUA_FN(&GridBase::setActive)},
        {"getReuseGrid", LUA_FN(&GridBase::getReuseGrid)},
        {"setReuseGrid", LUA_FN(&GridBase::setReuseGrid)},
        {"getGridSize", LUA_FN(&GridBase::getGridSize)},
        {"setGridSize", LUA_FN(&GridBase::setGridSize)},
        {"getStep", LUA_FN(&GridBase::getStep)},
        {"setStep", LUA_FN(&GridBase::setStep)},
        {"isTextureFlipped", LUA_FN(&GridBase::isTextureFlipped)},
        {"setTextureFlipped", LUA_FN(&GridBase::setTextureFlipped)},
        {"beforeDraw", LUA_FN(&GridBase::beforeDraw)},
        {"afterDraw", LUA_OVERLOADS(LUA_W(gridBaseAfterDraw))},
        {"set2DProjection", LUA_FN(&GridBase::set2DProjection)},
        {"blit", LUA_FN(&GridBase::blit)},
        {"reuse", LUA_FN(&GridBase::reuse)},
        {"calculateVertexPoints", LUA_FN(&GridBase::calculateVertexPoints)},
    });
    // Vertex access goes through the `getAt` and `setAt` templates, so positions are {x, y} tables
    // and vertices are {x, y, z} tables. `new` gives an uninitialised grid, and `create` gives a
    // sized one.
    defineClass<Grid3D>(L, "Grid3D", "cc.Grid3D", "cc.GridBase", {
        {"create", LUA_OVERLOADS(LUA_F(&grid3DCreate), LUA_F(&grid3DCreateWith))},
        {"new", LUA_FN(&grid3DNew)},
        {"getVertex", &getAt<Grid3D, Vec3, &Grid3D::getVertex>},
        {"getOriginalVertex", &getAt<Grid3D, Vec3, &Grid3D::getOriginalVertex>},
        {"setVertex", &setAt<Grid3D, Vec3, &Grid3D::setVertex>},
    });
    // Tile access uses the same templates with `Quad3`, so tiles travel as {bl, br, tl, tr} tables
    // of vertices.
    defineClass<TiledGrid3D>(L, "TiledGrid3D", "cc.TiledGrid3D", "cc.GridBase", {
        {"create", LUA_OVERLOADS(LUA_F(&tiledCreate), LUA_F(&tiledCreateWith))},
        {"new", LUA_FN(&tiledNew)},
        {"getTile", &getAt<TiledGrid3D, Quad3, &TiledGrid3D::getTile>},
        {"getOriginalTile", &getAt<TiledGrid3D, Quad3, &TiledGrid3D::getOriginalTile>},
        {"setTile", &setAt<TiledGrid3D, Quad3, &TiledGrid3D::setTile>},
    });
    // Only `getGrid` goes through a wrapper. The other NodeGrid members are bound directly.
    defineClass<NodeGrid>(L, "NodeGrid", "cc.NodeGrid", "cc.Node", {
        {"create", LUA_FN(&NodeGrid::create)},
        {"getGrid", LUA_OVERLOADS(LUA_W(nodeGridGetGrid))},
        {"setGrid", LUA_FN(&NodeGrid::setGrid)},
        {"setTarget", LUA_FN(&NodeGrid::setTarget)},
        {"getTarget", LUA_FN(&NodeGrid::getTarget)},
    });

    // `startWithTarget` shares `lua_action_start_with_target` with the instant grid actions below.
    // `update` goes through `actionUpdate` and so runs the virtual update of whatever action the
    // script holds.
    defineClass<GridAction>(L, "GridAction", "cc.GridAction", "cc.ActionInterval",
                            {
                                {"getGrid", LUA_FN(&GridAction::getGrid)},
                                {"clone", LUA_FN(&GridAction::clone)},
                                {"reverse", LUA_FN(&GridAction::reverse)},
                                {"startWithTarget", LUA_OVERLOADS(LUA_W(lua_action_start_with_target))},
                                {"update", LUA_OVERLOADS(LUA_W(actionUpdate))},
                            });
    // Redeclares `clone` and `getGrid` on the subclass and adds vertex access with the same table
    // formats as cc.Grid3D, applied to the action's grid.
    defineClass<Grid3DAction>(L, "Grid3DAction", "cc.Grid3DAction", "cc.GridAction", {
        cloneOf<Grid3DAction>(),
        {"getGrid", LUA_FN(&Grid3DAction::getGrid)},
        {"getVertex", &getAt<Grid3DAction, Vec3, &Grid3DAction::getVertex>},
        {"getOriginalVertex", &getAt<Grid3DAction, Vec3, &Grid3DAction::getOriginalVertex>},
        {"setVertex", &setAt<Grid3DAction, Vec3, &Grid3DAction::setVertex>},
    });
    // The tile counterpart of cc.Grid3DAction: its own `clone` and `getGrid` plus tile get and set
    // through the `Quad3` templates.
    defineClass<TiledGrid3DAction>(L, "TiledGrid3DAction", "cc.TiledGrid3DAction", "cc.GridAction", {
        cloneOf<TiledGrid3DAction>(),
        {"getGrid", LUA_FN(&TiledGrid3DAction::getGrid)},
        {"getTile", &getAt<TiledGrid3DAction, Quad3, &TiledGrid3DAction::getTile>},
        {"getOriginalTile", &getAt<TiledGrid3DAction, Quad3, &TiledGrid3DAction::getOriginalTile>},
        {"setTile", &setAt<TiledGrid3DAction, Quad3, &TiledGrid3DAction::setTile>},
    });
    // An instant action with its own `create`, `clone` and `reverse`, and the shared
    // `startWithTarget` binding.
    defineClass<StopGrid>(L, "StopGrid", "cc.StopGrid", "cc.ActionInstant",
                          {
                              {"create", LUA_FN(&StopGrid::create)},
                              cloneOf<StopGrid>(),
                              {"reverse", LUA_FN(&StopGrid::reverse)},
                              {"startWithTarget", LUA_OVERLOADS(LUA_W(lua_action_start_with_target))},
                          });
    // Registered the same way as cc.StopGrid, under its own class.
    defineClass<ReuseGrid>(L, "ReuseGrid", "cc.ReuseGrid", "cc.ActionInstant",
                           {
                               {"create", LUA_FN(&ReuseGrid::create)},
                               cloneOf<ReuseGrid>(),
                               {"reverse", LUA_FN(&ReuseGrid::reverse)},
                               {"startWithTarget", LUA_OVERLOADS(LUA_W(lua_action_start_with_target))},
                           });

    // Effects on the shared vertices.
#define CC_AMPLITUDE_METHODS(T)                                                                            \
    {"getAmplitude", LUA_FN(&T::getAmplitude)}, {"setAmplitude", LUA_FN(&T::setAmplitude)},                  \
        {"getAmplitudeRate", LUA_FN(&T::getAmplitudeRate)}, {"setAmplitudeRate", LUA_FN(&T::setAmplitudeRate)}
    // `CC_AMPLITUDE_METHODS` adds four entries: get and set for the amplitude and for the
    // amplitude rate.
    defineClass<Waves3D>(L, "Waves3D", "cc.Waves3D", "cc.Grid3DAction", {
        {"create", LUA_FN(&Waves3D::create)}, cloneOf<Waves3D>(), CC_AMPLITUDE_METHODS(Waves3D),
    });
    defineClass<FlipX3D>(L, "FlipX3D", "cc.FlipX3D", "cc.Grid3DAction", {
        {"create", LUA_FN(&FlipX3D::create)}, cloneOf<FlipX3D>(),
    });
    // cc.FlipY3D is given cc.FlipX3D as its parent rather than cc.Grid3DAction.
    defineClass<FlipY3D>(L, "FlipY3D", "cc.FlipY3D", "cc.FlipX3D", {
        {"create", LUA_FN(&FlipY3D::create)}, cloneOf<FlipY3D>(),
    });
    // Adds lens effect, concave and position accessors on top of `create` and `clone`.
    defineClass<Lens3D>(L, "Lens3D", "cc.Lens3D", "cc.Grid3DAction", {
        {"create", LUA_FN(&Lens3D::create)}, cloneOf<Lens3D>(),
        {"getLensEffect", LUA_FN(&Lens3D::getLensEffect)},
        {"setLensEffect", LUA_FN(&Lens3D::setLensEffect)},
        {"setConcave", LUA_FN(&Lens3D::setConcave)},
        {"getPosition", LUA_FN(&Lens3D::getPosition)},
        {"setPosition", LUA_FN(&Lens3D::setPosition)},
    });
    defineClass<Ripple3D>(L, "Ripple3D", "cc.Ripple3D", "cc.Grid3DAction", {
        {"create", LUA_FN(&Ripple3D::create)}, cloneOf<Ripple3D>(), CC_AMPLITUDE_METHODS(Ripple3D),
        {"getPosition", LUA_FN(&Ripple3D::getPosition)},
        {"setPosition", LUA_FN(&Ripple3D::setPosition)},
    });
    defineClass<Shaky3D>(L, "Shaky3D", "cc.Shaky3D", "cc.Grid3DAction", {
        {"create", LUA_FN(&Shaky3D::create)}, cloneOf<Shaky3D>(),
    });
    defineClass<Liquid>(L, "Liquid", "cc.Liquid", "cc.Grid3DAction", {
        {"create", LUA_FN(&Liquid::create)}, cloneOf<Liquid>(), CC_AMPLITUDE_METHODS(Liquid),
    });
    defineClass<Waves>(L, "Waves", "cc.Waves", "cc.Grid3DAction", {
        {"create", LUA_FN(&Waves::create)}, cloneOf<Waves>(), CC_AMPLITUDE_METHODS(Waves),
    });
    defineClass<Twirl>(L, "Twirl", "cc.Twirl", "cc.Grid3DAction", {
        {"create", LUA_FN(&Twirl::create)}, cloneOf<Twirl>(), CC_AMPLITUDE_METHODS(Twirl),
        {"getPosition", LUA_FN(&Twirl::getPosition)},
        {"setPosition", LUA_FN(&Twirl::setPosition)},
    });
    defineClass<PageTurn3D>(L, "PageTurn3D", "cc.PageTurn3D", "cc.Grid3DAction", {
        {"create", LUA_FN(&PageTurn3D::create)}, cloneOf<PageTurn3D>(),
    });

    // Effects on tiles.
    defineClass<ShakyTiles3D>(L, "ShakyTiles3D", "cc.ShakyTiles3D", "cc.TiledGrid3DAction", {
        {"create", LUA_FN(&ShakyTiles3D::create)}, cloneOf<ShakyTiles3D>(),
    });
    defineClass<ShatteredTiles3D>(L, "ShatteredTiles3D", "cc.ShatteredTiles3D", "cc.TiledGrid3DAction", {
        {"create", LUA_FN(&ShatteredTiles3D::create)}, cloneOf<ShatteredTiles3D>(),
    });
    defineClass<ShuffleTiles>(L, "ShuffleTiles", "cc.ShuffleTiles", "cc.TiledGrid3DAction", {
        {"create", LUA_FN(&ShuffleTiles::create)}, cloneOf<ShuffleTiles>(),
        {"getDelta", LUA_FN(&ShuffleTiles::getDelta)},
    });
    // `testFunc` and `transformTile` go through the wrappers above, while `turnOnTile` and
    // `turnOffTile` bind the members directly. The three classes below inherit these through
    // cc.FadeOutTRTiles.
    defineClass<FadeOutTRTiles>(L, "FadeOutTRTiles", "cc.FadeOutTRTiles", "cc.TiledGrid3DAction", {
        {"create", LUA_FN(&FadeOutTRTiles::create)}, cloneOf<FadeOutTRTiles>(),
        {"testFunc", LUA_OVERLOADS(LUA_W(fadeTest))},
        {"transformTile", LUA_OVERLOADS(LUA_W(fadeTransform))},
        {"turnOnTile", LUA_FN(&FadeOutTRTiles::turnOnTile)},
        {"turnOffTile", LUA_FN(&FadeOutTRTiles::turnOffTile)},
    });
    defineClass<FadeOutBLTiles>(L, "FadeOutBLTiles", "cc.FadeOutBLTiles", "cc.FadeOutTRTiles", {
        {"create", LUA_FN(&FadeOutBLTiles::create)}, cloneOf<FadeOutBLTiles>(),
    });
    defineClass<FadeOutUpTiles>(L, "FadeOutUpTiles", "cc.FadeOutUpTiles", "cc.FadeOutTRTiles", {
        {"create", LUA_FN(&FadeOutUpTiles::create)}, cloneOf<FadeOutUpTiles>(),
    });
    // cc.FadeOutDownTiles is given cc.FadeOutUpTiles as its parent.
    defineClass<FadeOutDownTiles>(L, "FadeOutDownTiles", "cc.FadeOutDownTiles", "cc.FadeOutUpTiles", {
        {"create", LUA_FN(&FadeOutDownTiles::create)}, cloneOf<FadeOutDownTiles>(),
    });
    // `create` accepts the 2-argument form or the 3-argument seeded form.
    defineClass<TurnOffTiles>(L, "TurnOffTiles", "cc.TurnOffTiles", "cc.TiledGrid3DAction", {
        {"create", LUA_OVERLOADS(LUA_F(&turnOffCreate), LUA_F(&turnOffCreateSeeded))}, cloneOf<TurnOffTiles>(),
        {"turnOnTile", LUA_FN(&TurnOffTiles::turnOnTile)},
        {"turnOffTile", LUA_FN(&TurnOffTiles::turnOffTile)},
    });
    defineClass<WavesTiles3D>(L, "WavesTiles3D", "cc.WavesTiles3D", "cc.TiledGrid3DAction", {
        {"create", LUA_FN(&WavesTiles3D::create)}, cloneOf<WavesTiles3D>(), CC_AMPLITUDE_METHODS(WavesTiles3D),
    });
    defineClass<JumpTiles3D>(L, "JumpTiles3D", "cc.JumpTiles3D", "cc.TiledGrid3DAction", {
        {"create", LUA_FN(&JumpTiles3D::create)}, cloneOf<JumpTiles3D>(), CC_AMPLITUDE_METHODS(JumpTiles3D),
    });
    defineClass<SplitRows>(L, "SplitRows", "cc.SplitRows", "cc.TiledGrid3DAction", {
        {"create", LUA_FN(&SplitRows::create)}, cloneOf<SplitRows>(),
    });
    defineClass<SplitCols>(L, "SplitCols", "cc.SplitCols", "cc.TiledGrid3DAction", {
        {"create", LUA_FN(&SplitCols::create)}, cloneOf<SplitCols>(),
    });
#undef CC_AMPLITUDE_METHODS
    // Reports one result to the caller, as the other register functions here do.
    return 1;
}
