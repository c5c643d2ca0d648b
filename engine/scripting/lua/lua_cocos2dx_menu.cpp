// Menus for scripts: cc.Menu and the cc.MenuItem family, whose taps reach a script function
// registered with registerScriptTapHandler (called with the item's tag and the item).
#include "LuaBindingMethods.h"
#include "LuaScriptCallbacks.h"
#include "LuaTypeNames.h"
#include "lua_cocos2dx_manual.h"

using namespace cocos2d;

namespace {

// The items given from slot 2 on (a nil is left out), or one table of items.
Vector<MenuItem*> menuItems(lua_State* L)
{
    // Reads the items with cc.MenuItem as the type each one must have, and "table of cc.MenuItem"
    // as the expected form for a single table argument.
    return lua_binding::readObjectArguments<MenuItem>(L, "cc.MenuItem", "table of cc.MenuItem");
}

// Menu:create([item1, item2, ...]) or Menu:create({items})
int lua_Menu_create(lua_State* L)
{
    // create, createWithArray and createWithItem are all bound to this function, so one item,
    // several items or a table of items all go through menuItems. A call with no items gives an
    // empty vector, which still makes a menu that items can be added to later.
    Vector<MenuItem*> items = menuItems(L);
    // Pushes the new menu as a cc.Menu value, which is the single result the return count below
    // reports.
    object_to_luaval<Menu>(L, "cc.Menu", Menu::createWithArray(items));
    return 1;
}

// Takes one function and stores it for this item under MENU_CLICKED. That is the same item and
// type that unregisterTapHandler removes, so the two calls pair up on the item.
int lua_MenuItem_registerScriptTapHandler(lua_State* L)
{
    MenuItem* self = lua_binding::selfOf<MenuItem>(L);
    // lua_binding_argc counts the arguments after self. Anything other than exactly one raises a
    // script error that gives "1" as the expected count.
    if (lua_binding_argc(L) != 1) {
        lua_binding::raiseArgCount(L, lua_binding_argc(L), "1");
    }
    // Reads the function from slot 2, which is reported to the script as argument 1 because slot 1
    // is the item itself.
    lua_binding::functionArg(L, 2, 1, self, ScriptHandlerMgr::HandlerType::MENU_CLICKED);
    return 0;
}

// Bound through LUA_W, so the item arrives as self and the script passes no arguments. Only the
// MENU_CLICKED handler is removed; other handler types on the item stay.
void unregisterTapHandler(MenuItem* self)
{
    ScriptHandlerMgr::getInstance()->removeObjectHandler(self, ScriptHandlerMgr::HandlerType::MENU_CLICKED);
}

// The no-argument MenuItem:create.
MenuItem* menuItemCreate() { return MenuItem::create(); }
// Two-node form: the normal look and the selected look. cc.MenuItemSprite:create lists this form
// first and the three-node form second.
MenuItemSprite* itemSpriteCreate2(Node* normal, Node* selected) { return MenuItemSprite::create(normal, selected); }
// Three-node form, where the third node is the disabled look.
MenuItemSprite* itemSpriteCreate3(Node* normal, Node* selected, Node* disabled)
{
    return MenuItemSprite::create(normal, selected, disabled);
}
// MenuItemImage:create offers three forms: no files (this one), two files or three files.
MenuItemImage* itemImageCreate0() { return MenuItemImage::create(); }
// Image file names for the normal look and the selected look.
MenuItemImage* itemImageCreate2(const std::string& normal, const std::string& selected)
{
    return MenuItemImage::create(normal, selected);
}
// Adds a third file for the disabled look.
MenuItemImage* itemImageCreate3(const std::string& normal, const std::string& selected, const std::string& disabled)
{
    return MenuItemImage::create(normal, selected, disabled);
}
// Wraps an existing label node; MenuItemLabel:create has only this one form.
MenuItemLabel* itemLabelCreate(Node* label) { return MenuItemLabel::create(label); }

} // namespace

int lua_register_cocos2dx_Menu(lua_State* L)
{
    using namespace lua_binding;
    defineClass<Menu>(L, "Menu", "cc.Menu", "cc.Layer", {
        {"create", lua_Menu_create},
        {"createWithArray", lua_Menu_create},
        {"createWithItem", lua_Menu_create},
        {"alignItemsVertically", LUA_FN(&Menu::alignItemsVertically)},
        {"alignItemsVerticallyWithPadding", LUA_FN(&Menu::alignItemsVerticallyWithPadding)},
        {"alignItemsHorizontally", LUA_FN(&Menu::alignItemsHorizontally)},
        {"alignItemsHorizontallyWithPadding", LUA_FN(&Menu::alignItemsHorizontallyWithPadding)},
        {"isEnabled", LUA_FN(&Menu::isEnabled)},
        {"setEnabled", LUA_FN(&Menu::setEnabled)},
    });
    // cc.MenuItem is based on cc.Node. Its tap handler is set with registerScriptTapHandler and
    // cleared with unregisterScriptTapHandler, and both use the MENU_CLICKED type.
    defineClass<MenuItem>(L, "MenuItem", "cc.MenuItem", "cc.Node", {
        {"create", LUA_FN(&menuItemCreate)},
        {"registerScriptTapHandler", lua_MenuItem_registerScriptTapHandler},
        {"unregisterScriptTapHandler", LUA_OVERLOADS(LUA_W(unregisterTapHandler))},
        {"activate", LUA_FN(&MenuItem::activate)},
        {"selected", LUA_FN(&MenuItem::selected)},
        {"unselected", LUA_FN(&MenuItem::unselected)},
        {"isEnabled", LUA_FN(&MenuItem::isEnabled)},
        {"setEnabled", LUA_FN(&MenuItem::setEnabled)},
        {"isSelected", LUA_FN(&MenuItem::isSelected)},
        {"rect", LUA_FN(&MenuItem::rect)},
    });
    // create is bound to both the two-node and the three-node factory.
    defineClass<MenuItemSprite>(L, "MenuItemSprite", "cc.MenuItemSprite", "cc.MenuItem", {
        {"create", LUA_OVERLOADS(LUA_F(&itemSpriteCreate2), LUA_F(&itemSpriteCreate3))},
        {"getNormalImage", LUA_FN(&MenuItemSprite::getNormalImage)},
        {"setNormalImage", LUA_FN(&MenuItemSprite::setNormalImage)},
        {"getSelectedImage", LUA_FN(&MenuItemSprite::getSelectedImage)},
        {"setSelectedImage", LUA_FN(&MenuItemSprite::setSelectedImage)},
        {"getDisabledImage", LUA_FN(&MenuItemSprite::getDisabledImage)},
        {"setDisabledImage", LUA_FN(&MenuItemSprite::setDisabledImage)},
    });
    // cc.MenuItemImage is based on cc.MenuItemSprite, so the normal, selected and disabled image
    // getters and setters above also work on it.
    defineClass<MenuItemImage>(L, "MenuItemImage", "cc.MenuItemImage", "cc.MenuItemSprite", {
        {"create", LUA_OVERLOADS(LUA_F(&itemImageCreate0), LUA_F(&itemImageCreate2), LUA_F(&itemImageCreate3))},
        {"setNormalSpriteFrame", LUA_FN(&MenuItemImage::setNormalSpriteFrame)},
        {"setSelectedSpriteFrame", LUA_FN(&MenuItemImage::setSelectedSpriteFrame)},
        {"setDisabledSpriteFrame", LUA_FN(&MenuItemImage::setDisabledSpriteFrame)},
    });
    // cc.MenuItemLabel is based on cc.MenuItem; cc.MenuItemFont builds on it in turn.
    defineClass<MenuItemLabel>(L, "MenuItemLabel", "cc.MenuItemLabel", "cc.MenuItem", {
        {"create", LUA_FN(&itemLabelCreate)},
        {"getLabel", LUA_FN(&MenuItemLabel::getLabel)},
        {"setLabel", LUA_FN(&MenuItemLabel::setLabel)},
        {"setString", LUA_FN(&MenuItemLabel::setString)},
    });
    return 1;
}
