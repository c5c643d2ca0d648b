// Values and constants for scripts: the cc.p / cc.size / cc.rect / cc.c3b / cc.c4b / cc.c4f
// table makers and the constants 3.2 scripts compare against (handler kinds, event listener
// types, touch modes, alignments, key codes, progress timer types).
#include "LuaBindingMethods.h"
#include "LuaScriptHandlerMgr.h"
#include "LuaTypeNames.h"
#include "lua_cocos2dx_manual.h"

using namespace cocos2d;

namespace {

// Pairs a Lua field name with an integer value. setConstants copies an array of these into
// whichever Lua table is on top of the stack.
struct Constant {
    // Used as the field key in that Lua table. Each entry points to a string literal.
    const char* name;
    // Enum-class values are cast to int when the tables are built, and pushed as Lua integers.
    int value;
};

// Becomes cc.KeyCode. Each row copies an EventKeyboard::KeyCode enumerator under its own name, so
// a script's cc.KeyCode.KEY_A is the same number keyboard events carry, however the enum is
// numbered. To add a key, add a row. Row order only changes the order fields are set in; if a name
// appears twice, the later row wins.
const Constant kKeyCodes[] = {
    {"KEY_NONE", static_cast<int>(EventKeyboard::KeyCode::KEY_NONE)},
    {"KEY_PAUSE", static_cast<int>(EventKeyboard::KeyCode::KEY_PAUSE)},
    {"KEY_SCROLL_LOCK", static_cast<int>(EventKeyboard::KeyCode::KEY_SCROLL_LOCK)},
    {"KEY_PRINT", static_cast<int>(EventKeyboard::KeyCode::KEY_PRINT)},
    {"KEY_SYSREQ", static_cast<int>(EventKeyboard::KeyCode::KEY_SYSREQ)},
    {"KEY_BREAK", static_cast<int>(EventKeyboard::KeyCode::KEY_BREAK)},
    {"KEY_ESCAPE", static_cast<int>(EventKeyboard::KeyCode::KEY_ESCAPE)},
    {"KEY_BACK", static_cast<int>(EventKeyboard::KeyCode::KEY_BACK)},
    {"KEY_BACKSPACE", static_cast<int>(EventKeyboard::KeyCode::KEY_BACKSPACE)},
    {"KEY_TAB", static_cast<int>(EventKeyboard::KeyCode::KEY_TAB)},
    {"KEY_BACK_TAB", static_cast<int>(EventKeyboard::KeyCode::KEY_BACK_TAB)},
    {"KEY_RETURN", static_cast<int>(EventKeyboard::KeyCode::KEY_RETURN)},
    {"KEY_CAPS_LOCK", static_cast<int>(EventKeyboard::KeyCode::KEY_CAPS_LOCK)},
    {"KEY_SHIFT", static_cast<int>(EventKeyboard::KeyCode::KEY_SHIFT)},
    {"KEY_LEFT_SHIFT", static_cast<int>(EventKeyboard::KeyCode::KEY_LEFT_SHIFT)},
    {"KEY_RIGHT_SHIFT", static_cast<int>(EventKeyboard::KeyCode::KEY_RIGHT_SHIFT)},
    {"KEY_CTRL", static_cast<int>(EventKeyboard::KeyCode::KEY_CTRL)},
    {"KEY_LEFT_CTRL", static_cast<int>(EventKeyboard::KeyCode::KEY_LEFT_CTRL)},
    {"KEY_RIGHT_CTRL", static_cast<int>(EventKeyboard::KeyCode::KEY_RIGHT_CTRL)},
    {"KEY_ALT", static_cast<int>(EventKeyboard::KeyCode::KEY_ALT)},
    {"KEY_LEFT_ALT", static_cast<int>(EventKeyboard::KeyCode::KEY_LEFT_ALT)},
    {"KEY_RIGHT_ALT", static_cast<int>(EventKeyboard::KeyCode::KEY_RIGHT_ALT)},
    {"KEY_MENU", static_cast<int>(EventKeyboard::KeyCode::KEY_MENU)},
    {"KEY_HYPER", static_cast<int>(EventKeyboard::KeyCode::KEY_HYPER)},
    {"KEY_INSERT", static_cast<int>(EventKeyboard::KeyCode::KEY_INSERT)},
    {"KEY_HOME", static_cast<int>(EventKeyboard::KeyCode::KEY_HOME)},
    {"KEY_PG_UP", static_cast<int>(EventKeyboard::KeyCode::KEY_PG_UP)},
    {"KEY_DELETE", static_cast<int>(EventKeyboard::KeyCode::KEY_DELETE)},
    {"KEY_END", static_cast<int>(EventKeyboard::KeyCode::KEY_END)},
    {"KEY_PG_DOWN", static_cast<int>(EventKeyboard::KeyCode::KEY_PG_DOWN)},
    {"KEY_LEFT_ARROW", static_cast<int>(EventKeyboard::KeyCode::KEY_LEFT_ARROW)},
    {"KEY_RIGHT_ARROW", static_cast<int>(EventKeyboard::KeyCode::KEY_RIGHT_ARROW)},
    {"KEY_UP_ARROW", static_cast<int>(EventKeyboard::KeyCode::KEY_UP_ARROW)},
    {"KEY_DOWN_ARROW", static_cast<int>(EventKeyboard::KeyCode::KEY_DOWN_ARROW)},
    {"KEY_NUM_LOCK", static_cast<int>(EventKeyboard::KeyCode::KEY_NUM_LOCK)},
    {"KEY_KP_PLUS", static_cast<int>(EventKeyboard::KeyCode::KEY_KP_PLUS)},
    {"KEY_KP_MINUS", static_cast<int>(EventKeyboard::KeyCode::KEY_KP_MINUS)},
    {"KEY_KP_MULTIPLY", static_cast<int>(EventKeyboard::KeyCode::KEY_KP_MULTIPLY)},
    {"KEY_KP_DIVIDE", static_cast<int>(EventKeyboard::KeyCode::KEY_KP_DIVIDE)},
    {"KEY_KP_ENTER", static_cast<int>(EventKeyboard::KeyCode::KEY_KP_ENTER)},
    {"KEY_KP_HOME", static_cast<int>(EventKeyboard::KeyCode::KEY_KP_HOME)},
    {"KEY_KP_UP", static_cast<int>(EventKeyboard::KeyCode::KEY_KP_UP)},
    {"KEY_KP_PG_UP", static_cast<int>(EventKeyboard::KeyCode::KEY_KP_PG_UP)},
    {"KEY_KP_LEFT", static_cast<int>(EventKeyboard::KeyCode::KEY_KP_LEFT)},
    {"KEY_KP_FIVE", static_cast<int>(EventKeyboard::KeyCode::KEY_KP_FIVE)},
    {"KEY_KP_RIGHT", static_cast<int>(EventKeyboard::KeyCode::KEY_KP_RIGHT)},
    {"KEY_KP_END", static_cast<int>(EventKeyboard::KeyCode::KEY_KP_END)},
    {"KEY_KP_DOWN", static_cast<int>(EventKeyboard::KeyCode::KEY_KP_DOWN)},
    {"KEY_KP_PG_DOWN", static_cast<int>(EventKeyboard::KeyCode::KEY_KP_PG_DOWN)},
    {"KEY_KP_INSERT", static_cast<int>(EventKeyboard::KeyCode::KEY_KP_INSERT)},
    {"KEY_KP_DELETE", static_cast<int>(EventKeyboard::KeyCode::KEY_KP_DELETE)},
    {"KEY_F1", static_cast<int>(EventKeyboard::KeyCode::KEY_F1)},
    {"KEY_F2", static_cast<int>(EventKeyboard::KeyCode::KEY_F2)},
    {"KEY_F3", static_cast<int>(EventKeyboard::KeyCode::KEY_F3)},
    {"KEY_F4", static_cast<int>(EventKeyboard::KeyCode::KEY_F4)},
    {"KEY_F5", static_cast<int>(EventKeyboard::KeyCode::KEY_F5)},
    {"KEY_F6", static_cast<int>(EventKeyboard::KeyCode::KEY_F6)},
    {"KEY_F7", static_cast<int>(EventKeyboard::KeyCode::KEY_F7)},
    {"KEY_F8", static_cast<int>(EventKeyboard::KeyCode::KEY_F8)},
    {"KEY_F9", static_cast<int>(EventKeyboard::KeyCode::KEY_F9)},
    {"KEY_F10", static_cast<int>(EventKeyboard::KeyCode::KEY_F10)},
    {"KEY_F11", static_cast<int>(EventKeyboard::KeyCode::KEY_F11)},
    {"KEY_F12", static_cast<int>(EventKeyboard::KeyCode::KEY_F12)},
    {"KEY_SPACE", static_cast<int>(EventKeyboard::KeyCode::KEY_SPACE)},
    {"KEY_EXCLAM", static_cast<int>(EventKeyboard::KeyCode::KEY_EXCLAM)},
    {"KEY_QUOTE", static_cast<int>(EventKeyboard::KeyCode::KEY_QUOTE)},
    {"KEY_NUMBER", static_cast<int>(EventKeyboard::KeyCode::KEY_NUMBER)},
    {"KEY_DOLLAR", static_cast<int>(EventKeyboard::KeyCode::KEY_DOLLAR)},
    {"KEY_PERCENT", static_cast<int>(EventKeyboard::KeyCode::KEY_PERCENT)},
    {"KEY_CIRCUMFLEX", static_cast<int>(EventKeyboard::KeyCode::KEY_CIRCUMFLEX)},
    {"KEY_AMPERSAND", static_cast<int>(EventKeyboard::KeyCode::KEY_AMPERSAND)},
    {"KEY_APOSTROPHE", static_cast<int>(EventKeyboard::KeyCode::KEY_APOSTROPHE)},
    {"KEY_LEFT_PARENTHESIS", static_cast<int>(EventKeyboard::KeyCode::KEY_LEFT_PARENTHESIS)},
    {"KEY_RIGHT_PARENTHESIS", static_cast<int>(EventKeyboard::KeyCode::KEY_RIGHT_PARENTHESIS)},
    {"KEY_ASTERISK", static_cast<int>(EventKeyboard::KeyCode::KEY_ASTERISK)},
    {"KEY_PLUS", static_cast<int>(EventKeyboard::KeyCode::KEY_PLUS)},
    {"KEY_COMMA", static_cast<int>(EventKeyboard::KeyCode::KEY_COMMA)},
    {"KEY_MINUS", static_cast<int>(EventKeyboard::KeyCode::KEY_MINUS)},
    {"KEY_PERIOD", static_cast<int>(EventKeyboard::KeyCode::KEY_PERIOD)},
    {"KEY_SLASH", static_cast<int>(EventKeyboard::KeyCode::KEY_SLASH)},
    {"KEY_0", static_cast<int>(EventKeyboard::KeyCode::KEY_0)},
    {"KEY_1", static_cast<int>(EventKeyboard::KeyCode::KEY_1)},
    {"KEY_2", static_cast<int>(EventKeyboard::KeyCode::KEY_2)},
    {"KEY_3", static_cast<int>(EventKeyboard::KeyCode::KEY_3)},
    {"KEY_4", static_cast<int>(EventKeyboard::KeyCode::KEY_4)},
    {"KEY_5", static_cast<int>(EventKeyboard::KeyCode::KEY_5)},
    {"KEY_6", static_cast<int>(EventKeyboard::KeyCode::KEY_6)},
    {"KEY_7", static_cast<int>(EventKeyboard::KeyCode::KEY_7)},
    {"KEY_8", static_cast<int>(EventKeyboard::KeyCode::KEY_8)},
    {"KEY_9", static_cast<int>(EventKeyboard::KeyCode::KEY_9)},
    {"KEY_COLON", static_cast<int>(EventKeyboard::KeyCode::KEY_COLON)},
    {"KEY_SEMICOLON", static_cast<int>(EventKeyboard::KeyCode::KEY_SEMICOLON)},
    {"KEY_LESS_THAN", static_cast<int>(EventKeyboard::KeyCode::KEY_LESS_THAN)},
    {"KEY_EQUAL", static_cast<int>(EventKeyboard::KeyCode::KEY_EQUAL)},
    {"KEY_GREATER_THAN", static_cast<int>(EventKeyboard::KeyCode::KEY_GREATER_THAN)},
    {"KEY_QUESTION", static_cast<int>(EventKeyboard::KeyCode::KEY_QUESTION)},
    {"KEY_AT", static_cast<int>(EventKeyboard::KeyCode::KEY_AT)},
    {"KEY_CAPITAL_A", static_cast<int>(EventKeyboard::KeyCode::KEY_CAPITAL_A)},
    {"KEY_CAPITAL_B", static_cast<int>(EventKeyboard::KeyCode::KEY_CAPITAL_B)},
    {"KEY_CAPITAL_C", static_cast<int>(EventKeyboard::KeyCode::KEY_CAPITAL_C)},
    {"KEY_CAPITAL_D", static_cast<int>(EventKeyboard::KeyCode::KEY_CAPITAL_D)},
    {"KEY_CAPITAL_E", static_cast<int>(EventKeyboard::KeyCode::KEY_CAPITAL_E)},
    {"KEY_CAPITAL_F", static_cast<int>(EventKeyboard::KeyCode::KEY_CAPITAL_F)},
    {"KEY_CAPITAL_G", static_cast<int>(EventKeyboard::KeyCode::KEY_CAPITAL_G)},
    {"KEY_CAPITAL_H", static_cast<int>(EventKeyboard::KeyCode::KEY_CAPITAL_H)},
    {"KEY_CAPITAL_I", static_cast<int>(EventKeyboard::KeyCode::KEY_CAPITAL_I)},
    {"KEY_CAPITAL_J", static_cast<int>(EventKeyboard::KeyCode::KEY_CAPITAL_J)},
    {"KEY_CAPITAL_K", static_cast<int>(EventKeyboard::KeyCode::KEY_CAPITAL_K)},
    {"KEY_CAPITAL_L", static_cast<int>(EventKeyboard::KeyCode::KEY_CAPITAL_L)},
    {"KEY_CAPITAL_M", static_cast<int>(EventKeyboard::KeyCode::KEY_CAPITAL_M)},
    {"KEY_CAPITAL_N", static_cast<int>(EventKeyboard::KeyCode::KEY_CAPITAL_N)},
    {"KEY_CAPITAL_O", static_cast<int>(EventKeyboard::KeyCode::KEY_CAPITAL_O)},
    {"KEY_CAPITAL_P", static_cast<int>(EventKeyboard::KeyCode::KEY_CAPITAL_P)},
    {"KEY_CAPITAL_Q", static_cast<int>(EventKeyboard::KeyCode::KEY_CAPITAL_Q)},
    {"KEY_CAPITAL_R", static_cast<int>(EventKeyboard::KeyCode::KEY_CAPITAL_R)},
    {"KEY_CAPITAL_S", static_cast<int>(EventKeyboard::KeyCode::KEY_CAPITAL_S)},
    {"KEY_CAPITAL_T", static_cast<int>(EventKeyboard::KeyCode::KEY_CAPITAL_T)},
    {"KEY_CAPITAL_U", static_cast<int>(EventKeyboard::KeyCode::KEY_CAPITAL_U)},
    {"KEY_CAPITAL_V", static_cast<int>(EventKeyboard::KeyCode::KEY_CAPITAL_V)},
    {"KEY_CAPITAL_W", static_cast<int>(EventKeyboard::KeyCode::KEY_CAPITAL_W)},
    {"KEY_CAPITAL_X", static_cast<int>(EventKeyboard::KeyCode::KEY_CAPITAL_X)},
    {"KEY_CAPITAL_Y", static_cast<int>(EventKeyboard::KeyCode::KEY_CAPITAL_Y)},
    {"KEY_CAPITAL_Z", static_cast<int>(EventKeyboard::KeyCode::KEY_CAPITAL_Z)},
    {"KEY_LEFT_BRACKET", static_cast<int>(EventKeyboard::KeyCode::KEY_LEFT_BRACKET)},
    {"KEY_BACK_SLASH", static_cast<int>(EventKeyboard::KeyCode::KEY_BACK_SLASH)},
    {"KEY_RIGHT_BRACKET", static_cast<int>(EventKeyboard::KeyCode::KEY_RIGHT_BRACKET)},
    {"KEY_UNDERSCORE", static_cast<int>(EventKeyboard::KeyCode::KEY_UNDERSCORE)},
    {"KEY_GRAVE", static_cast<int>(EventKeyboard::KeyCode::KEY_GRAVE)},
    {"KEY_A", static_cast<int>(EventKeyboard::KeyCode::KEY_A)},
    {"KEY_B", static_cast<int>(EventKeyboard::KeyCode::KEY_B)},
    {"KEY_C", static_cast<int>(EventKeyboard::KeyCode::KEY_C)},
    {"KEY_D", static_cast<int>(EventKeyboard::KeyCode::KEY_D)},
    {"KEY_E", static_cast<int>(EventKeyboard::KeyCode::KEY_E)},
    {"KEY_F", static_cast<int>(EventKeyboard::KeyCode::KEY_F)},
    {"KEY_G", static_cast<int>(EventKeyboard::KeyCode::KEY_G)},
    {"KEY_H", static_cast<int>(EventKeyboard::KeyCode::KEY_H)},
    {"KEY_I", static_cast<int>(EventKeyboard::KeyCode::KEY_I)},
    {"KEY_J", static_cast<int>(EventKeyboard::KeyCode::KEY_J)},
    {"KEY_K", static_cast<int>(EventKeyboard::KeyCode::KEY_K)},
    {"KEY_L", static_cast<int>(EventKeyboard::KeyCode::KEY_L)},
    {"KEY_M", static_cast<int>(EventKeyboard::KeyCode::KEY_M)},
    {"KEY_N", static_cast<int>(EventKeyboard::KeyCode::KEY_N)},
    {"KEY_O", static_cast<int>(EventKeyboard::KeyCode::KEY_O)},
    {"KEY_P", static_cast<int>(EventKeyboard::KeyCode::KEY_P)},
    {"KEY_Q", static_cast<int>(EventKeyboard::KeyCode::KEY_Q)},
    {"KEY_R", static_cast<int>(EventKeyboard::KeyCode::KEY_R)},
    {"KEY_S", static_cast<int>(EventKeyboard::KeyCode::KEY_S)},
    {"KEY_T", static_cast<int>(EventKeyboard::KeyCode::KEY_T)},
    {"KEY_U", static_cast<int>(EventKeyboard::KeyCode::KEY_U)},
    {"KEY_V", static_cast<int>(EventKeyboard::KeyCode::KEY_V)},
    {"KEY_W", static_cast<int>(EventKeyboard::KeyCode::KEY_W)},
    {"KEY_X", static_cast<int>(EventKeyboard::KeyCode::KEY_X)},
    {"KEY_Y", static_cast<int>(EventKeyboard::KeyCode::KEY_Y)},
    {"KEY_Z", static_cast<int>(EventKeyboard::KeyCode::KEY_Z)},
    {"KEY_LEFT_BRACE", static_cast<int>(EventKeyboard::KeyCode::KEY_LEFT_BRACE)},
    {"KEY_BAR", static_cast<int>(EventKeyboard::KeyCode::KEY_BAR)},
    {"KEY_RIGHT_BRACE", static_cast<int>(EventKeyboard::KeyCode::KEY_RIGHT_BRACE)},
    {"KEY_TILDE", static_cast<int>(EventKeyboard::KeyCode::KEY_TILDE)},
    {"KEY_EURO", static_cast<int>(EventKeyboard::KeyCode::KEY_EURO)},
    {"KEY_POUND", static_cast<int>(EventKeyboard::KeyCode::KEY_POUND)},
    {"KEY_YEN", static_cast<int>(EventKeyboard::KeyCode::KEY_YEN)},
    {"KEY_MIDDLE_DOT", static_cast<int>(EventKeyboard::KeyCode::KEY_MIDDLE_DOT)},
    {"KEY_SEARCH", static_cast<int>(EventKeyboard::KeyCode::KEY_SEARCH)},
    {"KEY_DPAD_LEFT", static_cast<int>(EventKeyboard::KeyCode::KEY_DPAD_LEFT)},
    {"KEY_DPAD_RIGHT", static_cast<int>(EventKeyboard::KeyCode::KEY_DPAD_RIGHT)},
    {"KEY_DPAD_UP", static_cast<int>(EventKeyboard::KeyCode::KEY_DPAD_UP)},
    {"KEY_DPAD_DOWN", static_cast<int>(EventKeyboard::KeyCode::KEY_DPAD_DOWN)},
    {"KEY_DPAD_CENTER", static_cast<int>(EventKeyboard::KeyCode::KEY_DPAD_CENTER)},
    {"KEY_ENTER", static_cast<int>(EventKeyboard::KeyCode::KEY_ENTER)},
    {"KEY_PLAY", static_cast<int>(EventKeyboard::KeyCode::KEY_PLAY)},
};

// Becomes cc.Handler. Every value is taken from ScriptHandlerMgr::HandlerType, so the numbers
// follow that enum. The last row makes cc.Handler.EVENT_CUSTIOM and cc.Handler.EVENT_CUSTOM equal.
const Constant kHandlers[] = {
    {"NODE", static_cast<int>(ScriptHandlerMgr::HandlerType::NODE)},
    {"MENU_CLICKED", static_cast<int>(ScriptHandlerMgr::HandlerType::MENU_CLICKED)},
    {"CALLFUNC", static_cast<int>(ScriptHandlerMgr::HandlerType::CALLFUNC)},
    {"SCHEDULE", static_cast<int>(ScriptHandlerMgr::HandlerType::SCHEDULE)},
    {"TOUCHES", static_cast<int>(ScriptHandlerMgr::HandlerType::TOUCHES)},
    {"KEYPAD", static_cast<int>(ScriptHandlerMgr::HandlerType::KEYPAD)},
    {"ACCELEROMETER", static_cast<int>(ScriptHandlerMgr::HandlerType::ACCELEROMETER)},
    {"CONTROL_TOUCH_DOWN", static_cast<int>(ScriptHandlerMgr::HandlerType::CONTROL_TOUCH_DOWN)},
    {"CONTROL_TOUCH_DRAG_INSIDE", static_cast<int>(ScriptHandlerMgr::HandlerType::CONTROL_TOUCH_DRAG_INSIDE)},
    {"CONTROL_TOUCH_DRAG_OUTSIDE", static_cast<int>(ScriptHandlerMgr::HandlerType::CONTROL_TOUCH_DRAG_OUTSIDE)},
    {"CONTROL_TOUCH_DRAG_ENTER", static_cast<int>(ScriptHandlerMgr::HandlerType::CONTROL_TOUCH_DRAG_ENTER)},
    {"CONTROL_TOUCH_DRAG_EXIT", static_cast<int>(ScriptHandlerMgr::HandlerType::CONTROL_TOUCH_DRAG_EXIT)},
    {"CONTROL_TOUCH_UP_INSIDE", static_cast<int>(ScriptHandlerMgr::HandlerType::CONTROL_TOUCH_UP_INSIDE)},
    {"CONTROL_TOUCH_UP_OUTSIDE", static_cast<int>(ScriptHandlerMgr::HandlerType::CONTROL_TOUCH_UP_OUTSIDE)},
    {"CONTROL_TOUCH_UP_CANCEL", static_cast<int>(ScriptHandlerMgr::HandlerType::CONTROL_TOUCH_UP_CANCEL)},
    {"CONTROL_VALUE_CHANGED", static_cast<int>(ScriptHandlerMgr::HandlerType::CONTROL_VALUE_CHANGED)},
    {"WEBSOCKET_OPEN", static_cast<int>(ScriptHandlerMgr::HandlerType::WEBSOCKET_OPEN)},
    {"WEBSOCKET_MESSAGE", static_cast<int>(ScriptHandlerMgr::HandlerType::WEBSOCKET_MESSAGE)},
    {"WEBSOCKET_CLOSE", static_cast<int>(ScriptHandlerMgr::HandlerType::WEBSOCKET_CLOSE)},
    {"WEBSOCKET_ERROR", static_cast<int>(ScriptHandlerMgr::HandlerType::WEBSOCKET_ERROR)},
    {"GL_NODE_DRAW", static_cast<int>(ScriptHandlerMgr::HandlerType::GL_NODE_DRAW)},
    {"SCROLLVIEW_SCROLL", static_cast<int>(ScriptHandlerMgr::HandlerType::SCROLLVIEW_SCROLL)},
    {"SCROLLVIEW_ZOOM", static_cast<int>(ScriptHandlerMgr::HandlerType::SCROLLVIEW_ZOOM)},
    {"TABLECELL_TOUCHED", static_cast<int>(ScriptHandlerMgr::HandlerType::TABLECELL_TOUCHED)},
    {"TABLECELL_HIGHLIGHT", static_cast<int>(ScriptHandlerMgr::HandlerType::TABLECELL_HIGHLIGHT)},
    {"TABLECELL_UNHIGHLIGHT", static_cast<int>(ScriptHandlerMgr::HandlerType::TABLECELL_UNHIGHLIGHT)},
    {"TABLECELL_WILL_RECYCLE", static_cast<int>(ScriptHandlerMgr::HandlerType::TABLECELL_WILL_RECYCLE)},
    {"TABLECELL_SIZE_FOR_INDEX", static_cast<int>(ScriptHandlerMgr::HandlerType::TABLECELL_SIZE_FOR_INDEX)},
    {"TABLECELL_AT_INDEX", static_cast<int>(ScriptHandlerMgr::HandlerType::TABLECELL_AT_INDEX)},
    {"TABLEVIEW_NUMS_OF_CELLS", static_cast<int>(ScriptHandlerMgr::HandlerType::TABLEVIEW_NUMS_OF_CELLS)},
    {"HTTP_REQUEST", static_cast<int>(ScriptHandlerMgr::HandlerType::HTTP_REQUEST)},
    {"ASSETSMANAGER_PROGRESS", static_cast<int>(ScriptHandlerMgr::HandlerType::ASSETSMANAGER_PROGRESS)},
    {"ASSETSMANAGER_SUCCESS", static_cast<int>(ScriptHandlerMgr::HandlerType::ASSETSMANAGER_SUCCESS)},
    {"ASSETSMANAGER_ERROR", static_cast<int>(ScriptHandlerMgr::HandlerType::ASSETSMANAGER_ERROR)},
    {"STUDIO_EVENT_LISTENER", static_cast<int>(ScriptHandlerMgr::HandlerType::STUDIO_EVENT_LISTENER)},
    {"ARMATURE_EVENT", static_cast<int>(ScriptHandlerMgr::HandlerType::ARMATURE_EVENT)},
    {"EVENT_ACC", static_cast<int>(ScriptHandlerMgr::HandlerType::EVENT_ACC)},
    {"EVENT_CUSTIOM", static_cast<int>(ScriptHandlerMgr::HandlerType::EVENT_CUSTIOM)},
    {"EVENT_KEYBOARD_PRESSED", static_cast<int>(ScriptHandlerMgr::HandlerType::EVENT_KEYBOARD_PRESSED)},
    {"EVENT_KEYBOARD_RELEASED", static_cast<int>(ScriptHandlerMgr::HandlerType::EVENT_KEYBOARD_RELEASED)},
    {"EVENT_TOUCH_BEGAN", static_cast<int>(ScriptHandlerMgr::HandlerType::EVENT_TOUCH_BEGAN)},
    {"EVENT_TOUCH_MOVED", static_cast<int>(ScriptHandlerMgr::HandlerType::EVENT_TOUCH_MOVED)},
    {"EVENT_TOUCH_ENDED", static_cast<int>(ScriptHandlerMgr::HandlerType::EVENT_TOUCH_ENDED)},
    {"EVENT_TOUCH_CANCELLED", static_cast<int>(ScriptHandlerMgr::HandlerType::EVENT_TOUCH_CANCELLED)},
    {"EVENT_TOUCHES_BEGAN", static_cast<int>(ScriptHandlerMgr::HandlerType::EVENT_TOUCHES_BEGAN)},
    {"EVENT_TOUCHES_MOVED", static_cast<int>(ScriptHandlerMgr::HandlerType::EVENT_TOUCHES_MOVED)},
    {"EVENT_TOUCHES_ENDED", static_cast<int>(ScriptHandlerMgr::HandlerType::EVENT_TOUCHES_ENDED)},
    {"EVENT_TOUCHES_CANCELLED", static_cast<int>(ScriptHandlerMgr::HandlerType::EVENT_TOUCHES_CANCELLED)},
    {"EVENT_MOUSE_DOWN", static_cast<int>(ScriptHandlerMgr::HandlerType::EVENT_MOUSE_DOWN)},
    {"EVENT_MOUSE_UP", static_cast<int>(ScriptHandlerMgr::HandlerType::EVENT_MOUSE_UP)},
    {"EVENT_MOUSE_MOVE", static_cast<int>(ScriptHandlerMgr::HandlerType::EVENT_MOUSE_MOVE)},
    {"EVENT_MOUSE_SCROLL", static_cast<int>(ScriptHandlerMgr::HandlerType::EVENT_MOUSE_SCROLL)},
    {"EVENT_SPINE", static_cast<int>(ScriptHandlerMgr::HandlerType::EVENT_SPINE)},
    {"EVENT_PHYSICS_CONTACT_BEGIN", static_cast<int>(ScriptHandlerMgr::HandlerType::EVENT_PHYSICS_CONTACT_BEGIN)},
    {"EVENT_PHYSICS_CONTACT_PRESOLVE", static_cast<int>(ScriptHandlerMgr::HandlerType::EVENT_PHYSICS_CONTACT_PRESOLVE)},
    {"EVENT_PHYSICS_CONTACT_POSTSOLVE", static_cast<int>(ScriptHandlerMgr::HandlerType::EVENT_PHYSICS_CONTACT_POSTSOLVE)},
    {"EVENT_PHYSICS_CONTACT_SEPERATE", static_cast<int>(ScriptHandlerMgr::HandlerType::EVENT_PHYSICS_CONTACT_SEPERATE)},
    {"EVENT_FOCUS", static_cast<int>(ScriptHandlerMgr::HandlerType::EVENT_FOCUS)},
    {"EVENT_CUSTOM_BEGAN", static_cast<int>(ScriptHandlerMgr::HandlerType::EVENT_CUSTOM_BEGAN)},
    {"EVENT_CUSTOM_ENDED", static_cast<int>(ScriptHandlerMgr::HandlerType::EVENT_CUSTOM_ENDED)},
    // The engine spells this kind "EVENT_CUSTIOM"; scripts use EVENT_CUSTOM.
    {"EVENT_CUSTOM", static_cast<int>(ScriptHandlerMgr::HandlerType::EVENT_CUSTIOM)},
};

// Written straight into cc. EVENT_UNKNOWN to EVENT_CUSTOM (0 to 6), PARTICLE_DURATION_INFINITY
// (-1) and the two SCROLLVIEW_SCRIPT values are literals, not taken from an engine enum, so they
// do not follow any change in the engine. The other rows are cast from engine enums.
// cc.EVENT_CUSTOM (6) is a different field from cc.Handler.EVENT_CUSTOM.
const Constant kConstants[] = {
    {"EVENT_UNKNOWN", 0},
    {"EVENT_TOUCH_ONE_BY_ONE", 1},
    {"EVENT_TOUCH_ALL_AT_ONCE", 2},
    {"EVENT_KEYBOARD", 3},
    {"EVENT_MOUSE", 4},
    {"EVENT_ACCELERATION", 5},
    {"EVENT_CUSTOM", 6},
    {"TOUCHES_ALL_AT_ONCE", static_cast<int>(Layer::TouchesMode::ALL_AT_ONCE)},
    {"TOUCHES_ONE_BY_ONE", static_cast<int>(Layer::TouchesMode::ONE_BY_ONE)},
    {"TEXT_ALIGNMENT_LEFT", static_cast<int>(TextHAlignment::LEFT)},
    {"TEXT_ALIGNMENT_CENTER", static_cast<int>(TextHAlignment::CENTER)},
    {"TEXT_ALIGNMENT_RIGHT", static_cast<int>(TextHAlignment::RIGHT)},
    {"VERTICAL_TEXT_ALIGNMENT_TOP", static_cast<int>(TextVAlignment::TOP)},
    {"VERTICAL_TEXT_ALIGNMENT_CENTER", static_cast<int>(TextVAlignment::CENTER)},
    {"VERTICAL_TEXT_ALIGNMENT_BOTTOM", static_cast<int>(TextVAlignment::BOTTOM)},
    {"PROGRESS_TIMER_TYPE_RADIAL", static_cast<int>(ProgressTimer::Type::RADIAL)},
    {"PROGRESS_TIMER_TYPE_BAR", static_cast<int>(ProgressTimer::Type::BAR)},
    {"POSITION_TYPE_FREE", static_cast<int>(ParticleSystem::PositionType::FREE)},
    {"POSITION_TYPE_RELATIVE", static_cast<int>(ParticleSystem::PositionType::RELATIVE)},
    {"POSITION_TYPE_GROUPED", static_cast<int>(ParticleSystem::PositionType::GROUPED)},
    {"PARTICLE_DURATION_INFINITY", -1},
    {"SCROLLVIEW_SCRIPT_SCROLL", 0},
    {"SCROLLVIEW_SCRIPT_ZOOM", 1},
};

// Value tables as 3.2's script helpers make them; a table passed where a number is expected is
// copied (cc.p(other) copies a point).
const char* const kValueHelpers = R"(
local cc = ...
function cc.p(x, y)
    if y == nil and type(x) == "table" then return {x = x.x, y = x.y} end
    return {x = x or 0, y = y or 0}
end
function cc.size(width, height) return {width = width or 0, height = height or 0} end
function cc.rect(x, y, width, height) return {x = x or 0, y = y or 0, width = width or 0, height = height or 0} end
function cc.c3b(r, g, b) return {r = r or 0, g = g or 0, b = b or 0} end
function cc.c4b(r, g, b, a) return {r = r or 0, g = g or 0, b = b or 0, a = a or 0} end
function cc.c4f(r, g, b, a) return {r = r or 0, g = g or 0, b = b or 0, a = a or 0} end
function cc.pAdd(a, b) return {x = a.x + b.x, y = a.y + b.y} end
function cc.pSub(a, b) return {x = a.x - b.x, y = a.y - b.y} end
function cc.pMul(a, s) return {x = a.x * s, y = a.y * s} end
function cc.pGetDistance(a, b) return math.sqrt((a.x - b.x) ^ 2 + (a.y - b.y) ^ 2) end
function cc.rectContainsPoint(r, p)
    return p.x >= r.x and p.x <= r.x + r.width and p.y >= r.y and p.y <= r.y + r.height
end
function cc.rectIntersectsRect(a, b)
    return not (a.x + a.width < b.x or b.x + b.width < a.x or a.y + a.height < b.y or b.y + b.height < a.y)
end
)";

// Requires a table on top of the stack and leaves the stack as it found it. An empty range writes
// nothing. A name that is already set, whether in this range or earlier, is overwritten.
void setConstants(lua_State* L, const Constant* begin, const Constant* end)
{
    // [begin, end) is half-open, so end is never read. Callers pass std::begin and std::end of a
    // whole array.
    for (const Constant* c = begin; c != end; ++c) {
        // The value goes on top, which moves the target table to -2.
        lua_pushinteger(L, c->value);
        // lua_setfield pops the value, so each pass through the loop leaves the stack unchanged.
        lua_setfield(L, -2, c->name);
    }
}

} // namespace

// Called with the "cc" table on top of the stack.
int lua_register_cocos2dx_Constants(lua_State* L)
{
    // The constants go into the cc table itself, which is on top of the stack on entry.
    setConstants(L, std::begin(kConstants), std::end(kConstants));
    // The new table is now on top, so setConstants fills it rather than cc.
    lua_newtable(L);
    setConstants(L, std::begin(kHandlers), std::end(kHandlers));
    // cc is at -2 here. Storing pops the new table, leaving cc on top again for the next group.
    // KeyCode and EventCode follow the same push, fill and store steps.
    lua_setfield(L, -2, "Handler");
    lua_newtable(L);
    setConstants(L, std::begin(kKeyCodes), std::end(kKeyCodes));
    lua_setfield(L, -2, "KeyCode");
    lua_newtable(L);
    // The four literal values 0 to 3 become cc.EventCode.BEGAN to CANCELLED. The local array only
    // has to live until setConstants has copied it, since Lua keeps its own copies of the keys.
    const Constant eventCodes[] = {{"BEGAN", 0}, {"MOVED", 1}, {"ENDED", 2}, {"CANCELLED", 3}};
    setConstants(L, std::begin(eventCodes), std::end(eventCodes));
    lua_setfield(L, -2, "EventCode");

    // Compiles kValueHelpers. On success the chunk is pushed as a function and cc moves to -2.
    if (luaL_loadstring(L, kValueHelpers) == 0) {
        // The copy of cc becomes the chunk's only argument, so `local cc = ...` binds it and each
        // `function cc.x` becomes a field of cc. Examples of the helpers: cc.p(3) gives {x = 3, y
        // = 0}; cc.p({x = 1, y = 2}) gives a copy; cc.pGetDistance({x = 0, y = 0}, {x = 3, y = 4})
        // gives 5. cc.rectContainsPoint counts points on the edges, so {x = 10, y = 5} is inside
        // {x = 0, y = 0, width = 10, height = 10}.
        lua_pushvalue(L, -2);
        // The call takes one argument and returns no results. It pops the chunk and its argument,
        // leaving cc on top, as after the constants.
        lua_call(L, 1, 0);
    } else {
        // A compile failure leaves an error message on top. Popping it restores the stack, and cc
        // is left without the helper functions; no error is raised.
        lua_pop(L, 1);
    }
    // cc is still on top, as on entry. The caller's module code goes on using it.
    return 1;
}
