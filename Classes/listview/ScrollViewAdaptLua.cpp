// The recycling list view for scripts: the globals Boundary, Cell, DataSource and ScrollViewAdapt.
// Each script object is a full userdata holding one pointer to the native object it owns.
#include "LuaBasicConversions.h"
#include "startup/LuaModules.h"
#include "listview/ScrollViewAdapt.h"
#include "tolua_fix.h"
#include "LuaScriptAccess.h"

namespace {

const char* const kBoundaryMeta = "Boundary";
const char* const kCellMeta = "Cell";
const char* const kDataSourceMeta = "zwDataSource";
const char* const kAdapterMeta = "zwScrollViewAdpat";
// The state's main thread, kept at registration: references taken from a coroutine must be
// released through a thread that lives as long as the state.
const char* const kMainThreadKey = "zwScrollViewAdpat.mainthread";

template <class T>
T* self(lua_State* L, const char* meta)
{
    // luaL_checkudata raises a script error when argument 1 is not this kind of object. The
    // pointer it holds is null once __gc has run, which is why each method checks it.
    return *static_cast<T**>(luaL_checkudata(L, 1, meta));
}

template <class T>
void pushOwned(lua_State* L, T* object, const char* meta)
{
    // The userdata holds only the pointer. The metatable registered under meta supplies the
    // methods and the __gc that deletes the object.
    auto** slot = static_cast<T**>(lua_newuserdata(L, sizeof(T*)));
    *slot = object;
    luaL_getmetatable(L, meta);
    lua_setmetatable(L, -2);
}

float numberAt(lua_State* L, int index)
{
    // A missing or non-number argument reads as 0.
    return lua_isnumber(L, index) ? float(lua_tonumber(L, index)) : 0.0f;
}

int intAt(lua_State* L, int index) { return lua_isnumber(L, index) ? i32_from_double(lua_tonumber(L, index)) : 0; }

lua_State* mainThread(lua_State* L)
{
    lua_getfield(L, LUA_REGISTRYINDEX, kMainThreadKey);
    lua_State* main = lua_tothread(L, -1);
    lua_pop(L, 1);
    // Falls back to the calling thread when no main thread was registered.
    return main ? main : L;
}

// Boundary

int boundaryCreate(lua_State* L)
{
    // Slot 1 is skipped, because with Boundary:create(left, right, top, bottom) it holds the class
    // table. Missing margins are 0.
    auto* b = new Boundary();
    b->left = numberAt(L, 2);
    b->right = numberAt(L, 3);
    b->top = numberAt(L, 4);
    b->bottom = numberAt(L, 5);
    pushOwned(L, b, kBoundaryMeta);
    return 1;
}

int boundaryGc(lua_State* L)
{
    auto** slot = static_cast<Boundary**>(luaL_checkudata(L, 1, kBoundaryMeta));
    // Nulling the slot lets a Cell that reads this Boundary later skip it instead of reading freed
    // memory.
    delete *slot;
    *slot = nullptr;
    return 0;
}

// Cell

int cellCreate(lua_State* L)
{
    // The identity comes from argument 2 and is 0 when absent.
    pushOwned(L, new Cell(intAt(L, 2)), kCellMeta);
    return 1;
}

int cellRegisterEvent(lua_State* L)
{
    Cell* cell = self<Cell>(L, kCellMeta);
    if (!cell) return 0;
    int kind = intAt(L, 2);
    // An unknown kind stores nothing, so no function is left behind in the handler table.
    if (kind < 0 || kind >= Cell::kHandlerCount) return 0;
    // Only a positive id is stored, so a non-function argument leaves the handler held so far in
    // place.
    int handler = toluafix_ref_function(L, 3, 0);
    if (handler > 0) cell->registerEvent(kind, handler);
    return 0;
}

int cellUnRegisterEvent(lua_State* L)
{
    Cell* cell = self<Cell>(L, kCellMeta);
    if (!cell) return 0;
    int kind = intAt(L, 2);
    // Kinds with no handler, and kinds out of range, answer -1 and are left alone.
    if (cell->eventHanlder(kind) != -1) cell->unRegisterEvent(kind);
    return 0;
}

int cellGc(lua_State* L)
{
    auto** slot = static_cast<Cell**>(luaL_checkudata(L, 1, kCellMeta));
    delete *slot;
    *slot = nullptr;
    return 0;
}

// DataSource

int dataSourceCreate(lua_State* L)
{
    // As with Cell and Boundary, the native object belongs to the returned userdata and is freed
    // by its __gc.
    pushOwned(L, new DataSource(), kDataSourceMeta);
    return 1;
}

int dataSourceRegisterEvent(lua_State* L)
{
    DataSource* source = self<DataSource>(L, kDataSourceMeta);
    if (!source) return 0;
    int kind = intAt(L, 2);
    if (kind < 0 || kind >= DataSource::kHandlerCount) return 0;
    // Not a function: id 0, which drops the handler held so far.
    source->registerEvent(kind, toluafix_ref_function(L, 3, 0));
    return 0;
}

int dataSourceGc(lua_State* L)
{
    auto** slot = static_cast<DataSource**>(luaL_checkudata(L, 1, kDataSourceMeta));
    delete *slot;
    *slot = nullptr;
    return 0;
}

// ScrollViewAdapt

int adapterCreate(lua_State* L)
{
    auto* scrollView = luaval_to_object_unchecked<cocos2d::ui::ScrollView>(L, 2);
    // Answers no value, so the script gets nil, when argument 2 does not convert to a scroll view.
    if (!scrollView) return 0;
    pushOwned(L, new ScrollViewAdapt(scrollView), kAdapterMeta);
    return 1;
}

int adapterSetConfig(lua_State* L)
{
    ScrollViewAdapt* a = self<ScrollViewAdapt>(L, kAdapterMeta);
    if (!a) return 0;
    // Argument 1 is the adapter, so a second argument means a count was given. A missing gravity
    // reads as 0, which is Gravity_Top. With no arguments the list gets one cell per line and top
    // gravity.
    if (lua_gettop(L) >= 2) a->setConfig(intAt(L, 2), intAt(L, 3));
    else a->setConfig(1, ScrollViewAdapt::Gravity_Top);
    return 0;
}

int adapterScroll(lua_State* L)
{
    ScrollViewAdapt* a = self<ScrollViewAdapt>(L, kAdapterMeta);
    // The data source is checked before the adapter pointer, so a wrong argument 2 raises a script
    // error even for an adapter already collected.
    auto** source = static_cast<DataSource**>(luaL_checkudata(L, 2, kDataSourceMeta));
    if (!a) return 0;
    // The list keeps the data source's script object alive for as long as it may call it.
    a->scroll(*source, listview::ScriptRef(L, 2, mainThread(L)));
    return 0;
}

int adapterSetIndexPoint(lua_State* L)
{
    ScrollViewAdapt* a = self<ScrollViewAdapt>(L, kAdapterMeta);
    if (a) a->setIndexPoint(intAt(L, 2));
    return 0;
}

int adapterGetIndexPoint(lua_State* L)
{
    ScrollViewAdapt* a = self<ScrollViewAdapt>(L, kAdapterMeta);
    if (!a) return 0;
    lua_pushinteger(L, a->getIndexPoint());
    return 1;
}

int adapterSetIndexOffset(lua_State* L)
{
    ScrollViewAdapt* a = self<ScrollViewAdapt>(L, kAdapterMeta);
    if (a) a->setIndexOffset(numberAt(L, 2), numberAt(L, 3));
    return 0;
}

int adapterGetIndexOffset(lua_State* L)
{
    ScrollViewAdapt* a = self<ScrollViewAdapt>(L, kAdapterMeta);
    if (!a) return 0;
    // Answers x and y as two results.
    lua_pushnumber(L, a->getIndexOffset().x);
    lua_pushnumber(L, a->getIndexOffset().y);
    return 2;
}

int adapterSetAutoMoveEnable(lua_State* L)
{
    ScrollViewAdapt* a = self<ScrollViewAdapt>(L, kAdapterMeta);
    if (a) a->setAutoMoveEnable(lua_toboolean(L, 2) != 0);
    return 0;
}

int adapterGetNodeByIdentity(lua_State* L)
{
    ScrollViewAdapt* a = self<ScrollViewAdapt>(L, kAdapterMeta);
    if (!a) return 0;
    // The identity is 0 when absent, and the node is pushed as a cc.Node.
    object_to_luaval<cocos2d::Node>(L, "cc.Node", a->getNodeByIdentity(intAt(L, 2)));
    return 1;
}

int adapterGc(lua_State* L)
{
    auto** slot = static_cast<ScrollViewAdapt**>(luaL_checkudata(L, 1, kAdapterMeta));
    ScrollViewAdapt* a = *slot;
    *slot = nullptr;
    ScrollViewAdapt::destroy(a);
    return 0;
}

struct Constant {
    const char* name;
    int value;
};

void registerClass(lua_State* L, const char* meta, const luaL_Reg* methods, const char* global, lua_CFunction create,
                   std::initializer_list<Constant> constants)
{
    // The metatable is its own __index, so instance methods are looked up in it. The global table
    // built below holds only create and the constants, and neither side sees the other's fields.
    luaL_newmetatable(L, meta);
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "__index");
    for (const luaL_Reg* m = methods; m->name; ++m) {
        lua_pushcfunction(L, m->func);
        lua_setfield(L, -2, m->name);
    }
    // Pops the metatable, which stays reachable from the registry under meta.
    lua_pop(L, 1);

    lua_newtable(L);
    lua_pushcfunction(L, create);
    lua_setfield(L, -2, "create");
    for (const Constant& c : constants) {
        lua_pushinteger(L, c.value);
        lua_setfield(L, -2, c.name);
    }
    lua_script::rawSetGlobal(L, global);
}

} // namespace

void lua_register_ScrollviewAdapt_interface(lua_State* L)
{
    if (!L) return;
    // The thread this runs on is stored as the main thread that mainThread() passes to ScriptRef
    // for the data source reference.
    lua_pushthread(L);
    lua_setfield(L, LUA_REGISTRYINDEX, kMainThreadKey);

    // Each method table ends with a null entry, which stops the loop in registerClass.
    static const luaL_Reg boundary[] = {{"__gc", boundaryGc}, {nullptr, nullptr}};
    static const luaL_Reg cell[] = {
        {"registerEvent", cellRegisterEvent}, {"unRegisterEvent", cellUnRegisterEvent}, {"__gc", cellGc}, {nullptr, nullptr}};
    static const luaL_Reg dataSource[] = {
        {"registerEvent", dataSourceRegisterEvent}, {"__gc", dataSourceGc}, {nullptr, nullptr}};
    static const luaL_Reg adapter[] = {{"setConfig", adapterSetConfig},
                                       {"scroll", adapterScroll},
                                       {"setIndexPoint", adapterSetIndexPoint},
                                       {"getIndexPoint", adapterGetIndexPoint},
                                       {"setIndexOffset", adapterSetIndexOffset},
                                       {"getIndexOffset", adapterGetIndexOffset},
                                       {"setAutoMoveEnable", adapterSetAutoMoveEnable},
                                       {"getNodeByIdentity", adapterGetNodeByIdentity},
                                       {"__gc", adapterGc},
                                       {nullptr, nullptr}};

    // Boundary gets only __gc and a create factory; Cell::getBoundary reads its margins natively.
    registerClass(L, kBoundaryMeta, boundary, "Boundary", boundaryCreate, {});
    registerClass(L, kCellMeta, cell, "Cell", cellCreate,
                  {{"GET_CONTENT_SIZE", Cell::GET_CONTENT_SIZE},
                   {"GET_BOUNDARY", Cell::GET_BOUNDARY},
                   {"GET_VIEW_NODE", Cell::GET_VIEW_NODE},
                   {"SET_POSITION", Cell::SET_POSITION}});
    registerClass(L, kDataSourceMeta, dataSource, "DataSource", dataSourceCreate,
                  {{"GET_CELL_BY_INDEX", DataSource::GET_CELL_BY_INDEX}, {"GET_CELL_NUMBER", DataSource::GET_CELL_NUMBER}});
    // The gravity constants are the enum values 0 to 3 that setConfig takes.
    registerClass(L, kAdapterMeta, adapter, "ScrollViewAdapt", adapterCreate,
                  {{"Gravity_Top", ScrollViewAdapt::Gravity_Top},
                   {"Gravity_Down", ScrollViewAdapt::Gravity_Down},
                   {"Gravity_Left", ScrollViewAdapt::Gravity_Left},
                   {"Gravity_Right", ScrollViewAdapt::Gravity_Right}});
}
