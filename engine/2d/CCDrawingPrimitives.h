#pragma once
#include "base/ccTypes.h"
#include "math/CCGeometry.h"

namespace cocos2d {

class PointArray;

// Immediate drawing of points, lines, polygons, circles and curves in the current model-view
// matrix (the director's), for nodes that draw in their own draw handler. One colour and point size
// hold for every call until changed; the solid shapes that take a colour use it for that call only.
// Without a GL context every call does nothing.
namespace DrawPrimitives {
void init();
void free();

void drawPoint(const Vec2& point);
void drawPoints(const Vec2* points, unsigned int numberOfPoints);
void drawLine(const Vec2& origin, const Vec2& destination);
void drawRect(Vec2 origin, Vec2 destination);
void drawSolidRect(Vec2 origin, Vec2 destination, Color4F color);
void drawPoly(const Vec2* vertices, unsigned int numOfVertices, bool closePolygon);
void drawSolidPoly(const Vec2* poli, unsigned int numberOfPoints, Color4F color);
// A circle through `segments` points starting at `angle` (radians), stretched by scaleX/scaleY;
// with drawLineToCenter a radius closes it.
void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                float scaleX, float scaleY);
void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter);
void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX,
                     float scaleY);
void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments);
void drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination, unsigned int segments);
void drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2, const Vec2& destination,
                     unsigned int segments);
void drawCatmullRom(PointArray* arrayOfControlPoints, unsigned int segments);
void drawCardinalSpline(PointArray* config, float tension, unsigned int segments);

void setDrawColor4B(GLubyte r, GLubyte g, GLubyte b, GLubyte a);
void setDrawColor4F(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
void setPointSize(GLfloat pointSize);

// The colour and point size in force (for tests).
Color4F getDrawColor();
float getPointSize();
// How many draw calls were made since the last reset (for tests, also without a GL context).
unsigned int getDrawCallCount();
void resetDrawCallCount();
} // namespace DrawPrimitives

} // namespace cocos2d
