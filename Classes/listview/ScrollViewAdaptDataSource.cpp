/*
 * Forwards the list's two questions to script handlers: getCellByIndex passes the index and reads
 * back a Cell object, and getCellNumber reads back a count. The answer is null or 0 when no
 * handler is registered.
 */
#include "listview/ScrollViewAdaptDataSource.h"

#include "LuaBasicConversions.h"
#include "listview/ScrollViewAdaptCell.h"

namespace {
const char* const kCellMeta = "Cell";
}

DataSource::~DataSource()
{
    for (int& handler : _handlers) {
        listview::releaseHandler(handler);
        handler = -1;
    }
}

Cell* DataSource::getCellByIndex(int index, listview::ScriptRef* keep)
{
    Cell* cell = nullptr;
    if (_handlers[GET_CELL_BY_INDEX] == -1) return nullptr;
    listview::callHandler(
        _handlers[GET_CELL_BY_INDEX],
        [&](lua_State* L) {
            lua_pushinteger(L, index);
            return 1;
        },
        1,
        [&](lua_State* L) {
            // Only a Cell object whose native pointer is still set is accepted. The reference is
            // taken from the same stack slot while the value is still there.
            auto** held = static_cast<Cell**>(luaL_testudata(L, -1, kCellMeta));
            if (!held || !*held) return;
            cell = *held;
            if (keep) *keep = listview::ScriptRef(L, -1);
        });
    return cell;
}

int DataSource::getCellNumber()
{
    int number = 0;
    if (_handlers[GET_CELL_NUMBER] == -1) return 0;
    listview::callHandler(_handlers[GET_CELL_NUMBER], nullptr, 1,
                          [&](lua_State* L) { number = i32_from_double(lua_tonumber(L, -1)); });
    return number;
}

void DataSource::registerEvent(int kind, int handler)
{
    if (kind < 0 || kind >= kHandlerCount) return;
    // An id equal to the one held is not released, since it is about to be stored again.
    if (_handlers[kind] != handler) listview::releaseHandler(_handlers[kind]);
    _handlers[kind] = handler;
}

void DataSource::unRegisterEvent(int kind)
{
    if (kind < 0 || kind >= kHandlerCount) return;
    listview::releaseHandler(_handlers[kind]);
    _handlers[kind] = -1;
}
