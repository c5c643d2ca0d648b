#pragma once
// Small helpers shared by the client: screen anchors, native view coordinates and events posted to
// the scripts from any thread.
#include "math/Vec2.h"

// A position at (x, y) from one of the visible area's anchors: "lt", "ct", "rt", "lc", "cc", "rc",
// "lb", "cb", "rb" (first letter horizontal l/c/r, second vertical t/c/b; any other letter counts as
// left or bottom). The visible area is taken from the director at the first call and kept for the
// rest of the process. A null anchor answers (x, y) unchanged.
cocos2d::Vec2 cccp(float x, float y, const char* anchor);

// Forgets the kept visible area (for tests).
void cccp_reset();

// A point of the scene as a point of the native view (y pointing down), cut toward zero.
void convertCocos2dPointToView(int x, int y, int* viewX, int* viewY);

// A malloc'd copy of text (with its terminator), null for null; the owner frees it.
char* copyChar(const char* text);

// Posts a call of the scripts' EventManager.dispatch(name, value, text1, text2) to the main thread;
// callable from any thread, returns before the event is delivered. A missing EventManager or dispatch
// function drops the event; an error raised by the handler is dropped.
void _dispatch_lua_event(const char* name, int value, const char* text1, const char* text2);
