/*
 * Keeps one colour and point size in file-level state. Each shape becomes a point list that
 * drawVertices sends in one call with the director's model-view matrix. Curves and circles are
 * sampled into line strips or fans first; solid polygons and rectangles pass their own colour, and
 * the rest use the shared one. A non-empty draw is counted before the GL context check, so calls
 * can be counted without a context.
 */
#include "2d/CCDrawingPrimitives.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "2d/CCActionCatmullRom.h"
#include "base/CCDirector.h"
#include "platform/CCGLContext.h"
#include "renderer/CCPrimitiveDraw.h"

namespace cocos2d {
namespace DrawPrimitives {

namespace {

Color4F s_color(1.0f, 1.0f, 1.0f, 1.0f);
float s_pointSize = 1.0f;
// Counts only non-empty point lists, with or without a context.
unsigned int s_drawCalls = 0;

// Draws the points in the current model-view matrix, all in one straight (not premultiplied)
// colour, blended with whatever blend function the last thing drawn left in force: usually the
// premultiplied one, so a translucent colour adds to what is below; after a node drawn without
// blending, the colour replaces it.
void drawVertices(const std::vector<Vec2>& points, GLenum mode, const Color4F& color)
{
    if (points.empty()) return;
    ++s_drawCalls;
    if (!isGLContextAvailable()) return;
    std::vector<Vec3> positions;
    positions.reserve(points.size());
    for (const Vec2& p : points) positions.emplace_back(p.x, p.y, 0.0f);
    // Every vertex gets the same colour.
    const std::vector<Color4F> colors(points.size(), color);
    const Mat4 modelView = Director::getInstance()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    PrimitiveDraw::colorVerticesInCurrentBlend(modelView, positions.data(), colors.data(), int(positions.size()), mode);
}

// Returns segments + 1 points, the last a full turn past the first, so a strip closes. For
// segments = 4 and angle 0, the points lie at 0, 90, 180, 270 and 360 degrees. scaleX and scaleY
// stretch the x and y offsets separately, and zero segments yield no points.
std::vector<Vec2> circlePoints(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX,
                               float scaleY)
{
    std::vector<Vec2> points;
    if (segments == 0) return points;
    const float step = 2.0f * float(M_PI) / float(segments);
    for (unsigned int i = 0; i <= segments; ++i) {
        const float rads = float(i) * step + angle;
        points.emplace_back(center.x + radius * std::cos(rads) * scaleX, center.y + radius * std::sin(rads) * scaleY);
    }
    return points;
}

} // namespace

void init() {}
void free() {}

void drawPoint(const Vec2& point)
{
    drawPoints(&point, 1);
}

void drawPoints(const Vec2* points, unsigned int numberOfPoints)
{
    if (!points || numberOfPoints == 0) return;
    // Point size is in points, scaled to pixels by the content scale factor: 2 at a factor of 2
    // gives 4-pixel points.
    if (isGLContextAvailable()) glPointSize(s_pointSize * Director::getInstance()->getContentScaleFactor());
    drawVertices(std::vector<Vec2>(points, points + numberOfPoints), GL_POINTS, s_color);
}

void drawLine(const Vec2& origin, const Vec2& destination)
{
    drawVertices({origin, destination}, GL_LINES, s_color);
}

void drawRect(Vec2 origin, Vec2 destination)
{
    // This corner order runs around the rectangle without crossing, and it also forms a valid fan
    // for drawSolidRect.
    drawVertices({origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)}, GL_LINE_LOOP,
                 s_color);
}

void drawSolidRect(Vec2 origin, Vec2 destination, Color4F color)
{
    const Vec2 corners[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    drawSolidPoly(corners, 4, color);
}

void drawPoly(const Vec2* vertices, unsigned int numOfVertices, bool closePolygon)
{
    if (!vertices || numOfVertices == 0) return;
    drawVertices(std::vector<Vec2>(vertices, vertices + numOfVertices), closePolygon ? GL_LINE_LOOP : GL_LINE_STRIP,
                 s_color);
}

void drawSolidPoly(const Vec2* poli, unsigned int numberOfPoints, Color4F color)
{
    // Fewer than three points make no triangle.
    if (!poli || numberOfPoints < 3) return;
    drawVertices(std::vector<Vec2>(poli, poli + numberOfPoints), GL_TRIANGLE_FAN, color);
}

void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                float scaleX, float scaleY)
{
    std::vector<Vec2> points = circlePoints(center, radius, angle, segments, scaleX, scaleY);
    if (points.empty()) return;
    // The last rim point equals the first, so the added centre draws a radius from the start
    // angle.
    if (drawLineToCenter) points.push_back(center);
    drawVertices(points, GL_LINE_STRIP, s_color);
}

void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter)
{
    drawCircle(center, radius, angle, segments, drawLineToCenter, 1.0f, 1.0f);
}

void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX,
                     float scaleY)
{
    std::vector<Vec2> points = circlePoints(center, radius, angle, segments, scaleX, scaleY);
    // The fan is rooted at the first rim point, which still covers the convex polygon of rim
    // points.
    drawVertices(points, GL_TRIANGLE_FAN, s_color);
}

void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments)
{
    drawSolidCircle(center, radius, angle, segments, 1.0f, 1.0f);
}

void drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination, unsigned int segments)
{
    if (segments == 0) return;
    std::vector<Vec2> points;
    // Samples t = i/segments below 1, then appends destination exactly: for segments = 2, t is 0
    // and 0.5, then the end.
    for (unsigned int i = 0; i < segments; ++i) {
        const float t = float(i) / float(segments);
        const float u = 1.0f - t;
        points.emplace_back(u * u * origin.x + 2.0f * u * t * control.x + t * t * destination.x,
                            u * u * origin.y + 2.0f * u * t * control.y + t * t * destination.y);
    }
    points.push_back(destination);
    drawVertices(points, GL_LINE_STRIP, s_color);
}

void drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2, const Vec2& destination,
                     unsigned int segments)
{
    if (segments == 0) return;
    std::vector<Vec2> points;
    for (unsigned int i = 0; i < segments; ++i) {
        const float t = float(i) / float(segments);
        const float u = 1.0f - t;
        const float a = u * u * u, b = 3.0f * u * u * t, c = 3.0f * u * t * t, d = t * t * t;
        points.emplace_back(a * origin.x + b * control1.x + c * control2.x + d * destination.x,
                            a * origin.y + b * control1.y + c * control2.y + d * destination.y);
    }
    points.push_back(destination);
    drawVertices(points, GL_LINE_STRIP, s_color);
}

void drawCatmullRom(PointArray* points, unsigned int segments)
{
    drawCardinalSpline(points, 0.5f, segments);
}

void drawCardinalSpline(PointArray* config, float tension, unsigned int segments)
{
    if (!config || config->count() < 2 || segments == 0) return;
    const ssize_t last = config->count() - 1;
    // Each of the last pieces spans deltaT of the curve: 5 control points give last = 4 and deltaT
    // = 0.25.
    const float deltaT = 1.0f / float(last);
    std::vector<Vec2> points;
    for (unsigned int i = 0; i <= segments; ++i) {
        const float dt = float(i) / float(segments);
        // The piece of the curve dt falls in, and where in it; the last point ends the last piece.
        ssize_t p = dt >= 1.0f ? last : ssize_t(dt / deltaT);
        // With deltaT = 0.25, dt = 0.6 gives p = 2 and lt = (0.6 - 0.5) / 0.25 = 0.4.
        float lt = dt >= 1.0f ? 1.0f : (dt - deltaT * float(p)) / deltaT;
        // Piece last has no following point, so it becomes the end (lt = 1) of piece last - 1.
        if (p == last) {
            p = last - 1;
            lt = 1.0f;
        }
        // Indices outside the control points are clamped, so the end pieces reuse their end points
        // as outer neighbours.
        auto at = [&](ssize_t index) { return config->getControlPointAtIndex(std::clamp<ssize_t>(index, 0, last)); };
        points.push_back(ccCardinalSplineAt(at(p - 1), at(p), at(p + 1), at(p + 2), tension, lt));
    }
    drawVertices(points, GL_LINE_STRIP, s_color);
}

void setDrawColor4B(GLubyte r, GLubyte g, GLubyte b, GLubyte a)
{
    // Each 0..255 channel is divided by 255, so 255 becomes 1.
    s_color = Color4F(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

void setDrawColor4F(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    s_color = Color4F(r, g, b, a);
}

void setPointSize(GLfloat pointSize)
{
    s_pointSize = pointSize;
}

Color4F getDrawColor() { return s_color; }
float getPointSize() { return s_pointSize; }
unsigned int getDrawCallCount() { return s_drawCalls; }
void resetDrawCallCount() { s_drawCalls = 0; }

} // namespace DrawPrimitives
} // namespace cocos2d
