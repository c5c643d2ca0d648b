// More of the menu for scripts: cc.MenuItemFont (with its class-wide font defaults),
// cc.MenuItemToggle, and cc.Menu's alignment in columns and rows.
#include "LuaBindingMethods.h"
#include "LuaTypeNames.h"
#include "lua_cocos2dx_manual.h"
#include "2d/CCMenuItemFont.h"
#include "2d/CCMenuItemToggle.h"

using namespace cocos2d;

namespace {

// MenuItemFont:create with no text.
MenuItemFont* itemFontCreate0() { return MenuItemFont::create(); }
// MenuItemFont:create with one string, which is shown using the class-wide font name and size.
MenuItemFont* itemFontCreate1(const std::string& value) { return MenuItemFont::create(value); }

// MenuItemToggle:create(item1, item2, ...) or MenuItemToggle:create({items}); the first item is shown
// (a nil is left out).
int lua_MenuItemToggle_create(lua_State* L)
{
    // Reads the items the same way Menu:create does: several arguments or one table, with nil
    // values left out.
    Vector<MenuItem*> items = lua_binding::readObjectArguments<MenuItem>(L, "cc.MenuItem", "table of cc.MenuItem");
    // The C++ callback given to the toggle is empty, so a tap reaches a script only through a tap
    // handler registered on the toggle.
    object_to_luaval<MenuItemToggle>(L, "cc.MenuItemToggle", MenuItemToggle::createWithCallback(ccMenuCallback(), items));
    return 1;
}

// menu:alignItemsInColumns(3, 2, ...) or menu:alignItemsInColumns({3, 2}); the same for rows.
ValueVector counts(lua_State* L)
{
    // Collects the per-row or per-column counts in argument order, for both the table form and the
    // list form.
    ValueVector values;
    const int argc = lua_binding_argc(L);
    // A single table argument is read as an array. For example, alignItemsInColumns({3, 2}) gives
    // argc 1 and n 2, which yields the values 3 and 2. Entries beyond the array's length are not
    // read.
    if (argc == 1 && lua_istable(L, 2)) {
        const int n = int(lua_objlen(L, 2));
        for (int i = 1; i <= n; ++i) {
            // lua_rawgeti pushes the entry without calling metamethods. The pop at the end of each
            // pass keeps the table at slot 2 for the next index.
            lua_rawgeti(L, 2, i);
            // Any non-number entry is reported as a fault in argument 1, the table itself.
            if (!lua_isnumber(L, -1)) lua_binding::raiseArgError(L, 1, "table of numbers");
            values.push_back(Value(i32_from_double(lua_tonumber(L, -1))));
            lua_pop(L, 1);
        }
        return values;
    }
    // The list form reads slots 2 through argc+1. For example, alignItemsInColumns(3, 2) reads
    // slots 2 and 3, and a bad slot i is reported as argument i-1. With no arguments the vector is
    // empty.
    for (int i = 2; i <= argc + 1; ++i) {
        if (!lua_isnumber(L, i)) lua_binding::raiseArgError(L, i - 1, "number");
        values.push_back(Value(i32_from_double(lua_tonumber(L, i))));
    }
    return values;
}

int lua_Menu_alignItemsInColumns(lua_State* L)
{
    // Both alignItemsInColumns and alignItemsInColumnsWithArray are bound here, so either call
    // accepts either argument form.
    Menu* self = lua_binding::selfOf<Menu>(L);
    self->alignItemsInColumnsWithArray(counts(L));
    return 0;
}

int lua_Menu_alignItemsInRows(lua_State* L)
{
    // The row version uses the same counts reading as the column version.
    Menu* self = lua_binding::selfOf<Menu>(L);
    self->alignItemsInRowsWithArray(counts(L));
    return 0;
}

} // namespace

// cc.MenuItemFont is based on cc.MenuItemLabel. setFontSize, getFontSize, setFontName and
// getFontName work on the class-wide defaults that later items start from, while the names ending
// in Obj act on one item.
int lua_register_cocos2dx_MenuItems(lua_State* L)
{
    using namespace lua_binding;
    defineClass<MenuItemFont>(L, "MenuItemFont", "cc.MenuItemFont", "cc.MenuItemLabel", {
        {"create", LUA_OVERLOADS(LUA_F(&itemFontCreate0), LUA_F(&itemFontCreate1))},
        {"setFontSize", LUA_FN(&MenuItemFont::setFontSize)},
        {"getFontSize", LUA_FN(&MenuItemFont::getFontSize)},
        {"setFontName", LUA_FN(&MenuItemFont::setFontName)},
        {"getFontName", LUA_FN(&MenuItemFont::getFontName)},
        {"setFontSizeObj", LUA_FN(&MenuItemFont::setFontSizeObj)},
        {"getFontSizeObj", LUA_FN(&MenuItemFont::getFontSizeObj)},
        {"setFontNameObj", LUA_FN(&MenuItemFont::setFontNameObj)},
        {"getFontNameObj", LUA_FN(&MenuItemFont::getFontNameObj)},
    });
    // create takes any number of sub-items. addSubItem and setSubItems can change the list
    // afterwards, and the selected index chooses which sub-item is shown.
    defineClass<MenuItemToggle>(L, "MenuItemToggle", "cc.MenuItemToggle", "cc.MenuItem", {
        {"create", lua_MenuItemToggle_create},
        {"addSubItem", LUA_FN(&MenuItemToggle::addSubItem)},
        {"getSelectedIndex", LUA_FN(&MenuItemToggle::getSelectedIndex)},
        {"setSelectedIndex", LUA_FN(&MenuItemToggle::setSelectedIndex)},
        {"getSelectedItem", LUA_FN(&MenuItemToggle::getSelectedItem)},
        {"getSubItems", LUA_FN(&MenuItemToggle::getSubItems)},
        {"setSubItems", LUA_FN(&MenuItemToggle::setSubItems)},
    });
    // Adds the alignment names to the cc.Menu class rather than defining it anew. Each WithArray
    // name shares the function of its plain twin.
    extendClass(L, "Menu", "cc.Menu", {
        {"alignItemsInColumns", lua_Menu_alignItemsInColumns},
        {"alignItemsInColumnsWithArray", lua_Menu_alignItemsInColumns},
        {"alignItemsInRows", lua_Menu_alignItemsInRows},
        {"alignItemsInRowsWithArray", lua_Menu_alignItemsInRows},
    });
    return 1;
}
