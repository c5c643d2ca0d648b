#pragma once
// Handler ids of script functions attached to engine objects, by kind. One per object and kind: a new
// registration replaces (and releases) the previous one. An object's handlers are released when the
// object is destroyed.
#include <map>
#include <utility>
#include <vector>

struct lua_State;

namespace cocos2d {

class ScriptHandlerMgr {
public:
    enum class HandlerType : int {
        NODE = 0,
        MENU_CLICKED,
        CALLFUNC,
        SCHEDULE,
        TOUCHES,
        KEYPAD,
        ACCELEROMETER,

        CONTROL_TOUCH_DOWN,
        CONTROL_TOUCH_DRAG_INSIDE,
        CONTROL_TOUCH_DRAG_OUTSIDE,
        CONTROL_TOUCH_DRAG_ENTER,
        CONTROL_TOUCH_DRAG_EXIT,
        CONTROL_TOUCH_UP_INSIDE,
        CONTROL_TOUCH_UP_OUTSIDE,
        CONTROL_TOUCH_UP_CANCEL,
        CONTROL_VALUE_CHANGED,

        WEBSOCKET_OPEN,
        WEBSOCKET_MESSAGE,
        WEBSOCKET_CLOSE,
        WEBSOCKET_ERROR,

        GL_NODE_DRAW,

        SCROLLVIEW_SCROLL,
        SCROLLVIEW_ZOOM,

        TABLECELL_TOUCHED,
        TABLECELL_HIGHLIGHT,
        TABLECELL_UNHIGHLIGHT,
        TABLECELL_WILL_RECYCLE,
        TABLECELL_SIZE_FOR_INDEX,
        TABLECELL_AT_INDEX,
        TABLEVIEW_NUMS_OF_CELLS,

        HTTP_REQUEST,

        ASSETSMANAGER_PROGRESS,
        ASSETSMANAGER_SUCCESS,
        ASSETSMANAGER_ERROR,

        STUDIO_EVENT_LISTENER,
        ARMATURE_EVENT,

        EVENT_ACC,
        EVENT_CUSTIOM,

        EVENT_KEYBOARD_PRESSED,
        EVENT_KEYBOARD_RELEASED,

        EVENT_TOUCH_BEGAN,
        EVENT_TOUCH_MOVED,
        EVENT_TOUCH_ENDED,
        EVENT_TOUCH_CANCELLED,

        EVENT_TOUCHES_BEGAN,
        EVENT_TOUCHES_MOVED,
        EVENT_TOUCHES_ENDED,
        EVENT_TOUCHES_CANCELLED,

        EVENT_MOUSE_DOWN,
        EVENT_MOUSE_UP,
        EVENT_MOUSE_MOVE,
        EVENT_MOUSE_SCROLL,

        EVENT_SPINE,

        EVENT_PHYSICS_CONTACT_BEGIN,
        EVENT_PHYSICS_CONTACT_PRESOLVE,
        EVENT_PHYSICS_CONTACT_POSTSOLVE,
        EVENT_PHYSICS_CONTACT_SEPERATE,

        EVENT_FOCUS,

        EDITBOX,
        XMLHTTPREQUEST_READY_STATE_CHANGE,

        EVENT_CUSTOM_BEGAN = 10000,
        EVENT_CUSTOM_ENDED = 11000,
    };

    typedef int Handler;
    typedef std::pair<HandlerType, Handler> HandlerPair;
    typedef std::vector<HandlerPair> VecHandlerPairs;
    typedef std::map<void*, VecHandlerPairs> MapObjectHandlers;

    ScriptHandlerMgr() = default;
    virtual ~ScriptHandlerMgr();

    static ScriptHandlerMgr* getInstance();
    static void destroyInstance();

    void addObjectHandler(void* object, int handler, HandlerType handlerType);
    void removeObjectHandler(void* object, HandlerType handlerType);
    // 0 when the object has no handler of that kind.
    int getObjectHandler(void* object, HandlerType handlerType);
    void removeObjectAllHandlers(void* object);
    // Forgets every registration without releasing the ids: used when the Lua state that the ids
    // belong to goes away.
    void clear() { _mapObjectHandlers.clear(); }
    // Gives the handler the next free custom kind of the object and answers that kind.
    HandlerType addCustomHandler(void* object, int handler);

private:
    MapObjectHandlers _mapObjectHandlers;
};

} // namespace cocos2d

// Registers the script class "ScriptHandlerMgr" (getInstance, registerScriptHandler,
// unregisterScriptHandler, removeObjectAllHandlers).
int tolua_ScriptHandlerMgr_open(lua_State* L);
