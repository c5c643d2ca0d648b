#pragma once
// Screen anchors: positions relative to the visible area, so that layouts hold on screens of any shape.
#include "math/Vec2.h"

// (x, y) offset from an anchor of the visible area: two letters, horizontal then vertical:
// "l"/"c"/"r" and "t"/"c"/"b" ("lt", "cc", "rb", ...). Another letter counts as left or bottom;
// a null anchor answers (x, y) unchanged. The visible area is taken from the director at the
// first use and kept for the rest of the process, so later resolution changes do not move anchors.
cocos2d::Vec2 cccp(float x, float y, const char* anchor);

// A point of the scene (y up) as a point of the native view over it (pixels of the frame, y down).
// Each result is stored only when its pointer is not null.
void convertCocos2dPointToView(int x, int y, int* viewX, int* viewY);
