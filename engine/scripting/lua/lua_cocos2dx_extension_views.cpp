// The rest of 3.2's script methods of the extension's table view and edit box: the table's touch
// and scroll callbacks and content sizing, and an edit box made in two steps (new, then
// initWithSizeAndBackgroundSprite).
#include "lua_cocos2dx_controls.h"

#include "LuaBindingMethods.h"
#include "LuaTypeNames.h"
#include "extensions/GUI/CCEditBox.h"
#include "extensions/GUI/CCScale9Sprite.h"
#include "extensions/GUI/CCTableView.h"

using namespace cocos2d;
using cocos2d::extension::EditBox;
using cocos2d::extension::Scale9Sprite;
using cocos2d::extension::ScrollView;
using cocos2d::extension::TableView;

namespace {

void tableDidScroll(TableView* t, ScrollView* view) { t->scrollViewDidScroll(view); }
void tableDidZoom(TableView* t, ScrollView* view) { t->scrollViewDidZoom(view); }

EditBox* boxNew()
{
    auto* box = new EditBox();
    box->autorelease();
    return box;
}

// A box is made once: a second call leaves it as it is and answers false.
bool boxInit(EditBox* box, const Size& size, Scale9Sprite* background)
{
    if (box->getImpl() != nullptr) return false;
    return box->initWithSizeAndBackgroundSprite(size, background);
}

} // namespace

void register_cocos2dx_extension_views(lua_State* L)
{
    lua_binding::extendClass(L, "TableView", "cc.TableView", {
        {"_updateContentSize", LUA_FN(&TableView::_updateContentSize)},
        {"scrollViewDidScroll", LUA_OVERLOADS(LUA_W(tableDidScroll))},
        {"scrollViewDidZoom", LUA_OVERLOADS(LUA_W(tableDidZoom))},
        {"onTouchBegan", LUA_FN(&TableView::onTouchBegan)},
        {"onTouchMoved", LUA_FN(&TableView::onTouchMoved)},
        {"onTouchEnded", LUA_FN(&TableView::onTouchEnded)},
        {"onTouchCancelled", LUA_FN(&TableView::onTouchCancelled)},
    });
    lua_binding::extendClass(L, "EditBox", "cc.EditBox", {
        {"new", LUA_FN(&boxNew)},
        {"initWithSizeAndBackgroundSprite", LUA_OVERLOADS(LUA_W(boxInit))},
    });
}
