#pragma once
// Native events for the scripts: `EventManager.dispatch(name, value, text1, text2)` on the main
// thread, posted from any thread.

// A heap copy (malloc) of the text with its terminator, for the owner to free; null for null.
char* copyChar(const char* text);

// Posts the event and returns at once. On the main thread, in a later frame, the scripts' global
// table "EventManager" gets its function "dispatch" called with the name, the value and the two
// texts (a null text arrives as nil). A missing table or function drops the event; an error raised
// by the handler is dropped; the Lua stack keeps its height.
void _dispatch_lua_event(const char* name, int value, const char* text1, const char* text2);
