/*
 * Wraps one list cell whose size, margins, view node and placement come from script handlers when
 * those are registered, and from the kept view node otherwise. Handler ids are -1 when unset.
 * Registering a new id releases the one held before, and the destructor releases all of them
 * before dropping its reference to the node.
 */
#include "listview/ScrollViewAdaptCell.h"

#include "listview/ScrollViewAdaptScript.h"
#include "tolua_fix.h"
#include "LuaBasicConversions.h"

using cocos2d::Node;
using cocos2d::Size;

namespace {
const char* const kBoundaryMeta = "Boundary";
}

Cell::Cell(int identity) : _identity(identity) {}

Cell::~Cell()
{
    for (int& handler : _handlers) {
        listview::releaseHandler(handler);
        handler = -1;
    }
    keepViewNode(nullptr);
}

Size Cell::getContentSize()
{
    Size size;
    if (_handlers[GET_CONTENT_SIZE] != -1) {
        // The handler takes no arguments and answers width then height, so the width sits at -2
        // and the height at the top of the stack.
        listview::callHandler(_handlers[GET_CONTENT_SIZE], nullptr, 2, [&](lua_State* L) {
            size = Size(float(lua_tonumber(L, -2)), float(lua_tonumber(L, -1)));
        });
    } else if (_viewNode) {
        size = _viewNode->getContentSize();
    }
    // Margins add to both sides: a 100x40 node with left 5, right 5, top 2 and bottom 3 reports
    // 110x45.
    Boundary m = getBoundary();
    return Size(size.width + m.left + m.right, size.height + m.top + m.bottom);
}

Boundary Cell::getBoundary()
{
    Boundary margins;
    if (_handlers[GET_BOUNDARY] != -1) {
        listview::callHandler(_handlers[GET_BOUNDARY], nullptr, 1, [&](lua_State* L) {
            // Anything but a Boundary object leaves the margins at zero. A Boundary already
            // collected holds a null pointer and is skipped too.
            auto** boundary = static_cast<Boundary**>(luaL_testudata(L, -1, kBoundaryMeta));
            if (boundary && *boundary) margins = **boundary;
        });
    }
    return margins;
}

Node* Cell::getViewNode()
{
    if (_handlers[GET_VIEW_NODE] != -1) {
        Node* node = nullptr;
        if (listview::callHandler(_handlers[GET_VIEW_NODE], nullptr, 1, [&](lua_State* L) {
                node = luaval_to_object_unchecked<Node>(L, -1);
            })) {
            // Only a call that succeeds replaces the kept node, and it does so even when the
            // conversion yields null.
            keepViewNode(node);
        }
    }
    return _viewNode;
}

void Cell::setPosition(float x, float y)
{
    if (_handlers[SET_POSITION] != -1) {
        listview::callHandler(
            _handlers[SET_POSITION],
            [&](lua_State* L) {
                lua_pushnumber(L, x);
                lua_pushnumber(L, y);
                return 2;
            },
            0, nullptr);
    } else if (_viewNode) {
        _viewNode->setPosition(x, y);
    }
}

void Cell::registerEvent(int kind, int handler)
{
    if (kind < 0 || kind >= kHandlerCount) return;
    if (_handlers[kind] != handler) listview::releaseHandler(_handlers[kind]);
    _handlers[kind] = handler;
}

void Cell::unRegisterEvent(int kind)
{
    if (kind < 0 || kind >= kHandlerCount) return;
    listview::releaseHandler(_handlers[kind]);
    _handlers[kind] = -1;
}

int Cell::eventHanlder(int kind) const
{
    return kind >= 0 && kind < kHandlerCount ? _handlers[kind] : -1;
}

void Cell::keepViewNode(Node* node)
{
    if (node == _viewNode) return;
    if (node) node->retain();
    if (_viewNode) _viewNode->release();
    _viewNode = node;
}
