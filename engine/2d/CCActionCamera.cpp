/*
 * Camera actions keep an eye, a centre and an up vector. Every setter rebuilds a look-at matrix,
 * wraps it in translations about the target's anchor point, and stores the result as the target's
 * additional transform. The base camera changes nothing over time, and its clone and reverse copy
 * only the duration, not the eye. OrbitCamera, once started, fills any NaN start radius or angle
 * from the eye's current spherical position. On each update it then moves radius and both angles
 * linearly with progress and places the eye there.
 */
#include "2d/CCActionCamera.h"

#include <cfloat>
#include <cmath>

#include "2d/CCNode.h"
#include "base/ccMacros.h"
#include "math/Mat4.h"

namespace cocos2d {

// ---- ActionCamera

// The eye starts a hair in front of the centre: the view changes nothing until the eye moves.
ActionCamera::ActionCamera() : _center(0, 0, 0), _eye(0, 0, FLT_EPSILON), _up(0, 1, 0) {}

ActionCamera* ActionCamera::create()
{
    auto* action = new ActionCamera();
    action->initWithDuration(0);
    action->autorelease();
    return action;
}

void ActionCamera::startWithTarget(Node* target) { ActionInterval::startWithTarget(target); }

ActionCamera* ActionCamera::clone() const
{
    auto* action = new ActionCamera();
    action->initWithDuration(_duration);
    action->autorelease();
    return action;
}

// The reverse plays a fresh copy backwards in time through ReverseTime.
ActionInterval* ActionCamera::reverse() const { return ReverseTime::create(clone()); }

void ActionCamera::restore()
{
    _center = Vec3(0, 0, 0);
    _eye = Vec3(0, 0, FLT_EPSILON);
    _up = Vec3(0, 1, 0);
}

void ActionCamera::setEye(const Vec3& eye)
{
    _eye = eye;
    updateTransform();
}

void ActionCamera::setEye(float x, float y, float z) { setEye(Vec3(x, y, z)); }

void ActionCamera::setCenter(const Vec3& center)
{
    _center = center;
    updateTransform();
}

void ActionCamera::setUp(const Vec3& up)
{
    _up = up;
    updateTransform();
}

void ActionCamera::updateTransform()
{
    // Without a target (set before the action runs) there is nothing to look at yet.
    if (!_target) return;
    Mat4 lookAt;
    Mat4::createLookAt(_eye, _center, _up, &lookAt);
    // The product is T(anchor) * view * T(-anchor), so the anchor is moved to the origin, the view
    // is applied, and the anchor is moved back. The node therefore turns about its anchor point.
    const Vec2 anchor = _target->getAnchorPointInPoints();
    Mat4 mv = Mat4::IDENTITY;
    // With the anchor at the origin both translations are skipped, since they would be identity.
    const bool translate = !anchor.equals(Vec2::ZERO);
    if (translate) {
        Mat4 t;
        Mat4::createTranslation(anchor.x, anchor.y, 0, &t);
        mv = mv * t;
    }
    mv = mv * lookAt;
    if (translate) {
        Mat4 t;
        Mat4::createTranslation(-anchor.x, -anchor.y, 0, &t);
        mv = mv * t;
    }
    _target->setAdditionalTransform(&mv);
}

// ---- OrbitCamera

OrbitCamera::OrbitCamera()
: _radius(0), _deltaRadius(0), _angleZ(0), _deltaAngleZ(0), _angleX(0), _deltaAngleX(0), _radZ(0), _radDeltaZ(0),
  _radX(0), _radDeltaX(0)
{
}

OrbitCamera* OrbitCamera::create(float t, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                 float angleX, float deltaAngleX)
{
    auto* action = new OrbitCamera();
    if (action->initWithDuration(t, radius, deltaRadius, angleZ, deltaAngleZ, angleX, deltaAngleX)) {
        action->autorelease();
        return action;
    }
    delete action;
    return nullptr;
}

bool OrbitCamera::initWithDuration(float t, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                   float angleX, float deltaAngleX)
{
    if (!ActionInterval::initWithDuration(t)) return false;
    _radius = radius;
    _deltaRadius = deltaRadius;
    _angleZ = angleZ;
    _deltaAngleZ = deltaAngleZ;
    _angleX = angleX;
    _deltaAngleX = deltaAngleX;
    // Only the deltas are converted here. The start angles may still be NaN until startWithTarget
    // fills them, so their radians are computed there.
    _radDeltaZ = CC_DEGREES_TO_RADIANS(deltaAngleZ);
    _radDeltaX = CC_DEGREES_TO_RADIANS(deltaAngleX);
    return true;
}

OrbitCamera* OrbitCamera::clone() const
{
    return create(_duration, _radius, _deltaRadius, _angleZ, _deltaAngleZ, _angleX, _deltaAngleX);
}

void OrbitCamera::startWithTarget(Node* target)
{
    ActionCamera::startWithTarget(target);
    float r, zenith, azimuth;
    sphericalRadius(&r, &zenith, &azimuth);
    // NaN marks a start value to be read from the current eye. With the default eye (0, 0,
    // FLT_EPSILON), the radius becomes 1 and the zenith and azimuth 0.
    if (std::isnan(_radius)) _radius = r;
    if (std::isnan(_angleZ)) _angleZ = CC_RADIANS_TO_DEGREES(zenith);
    if (std::isnan(_angleX)) _angleX = CC_RADIANS_TO_DEGREES(azimuth);
    _radZ = CC_DEGREES_TO_RADIANS(_angleZ);
    _radX = CC_DEGREES_TO_RADIANS(_angleX);
}

void OrbitCamera::update(float time)
{
    // Radii are in units of FLT_EPSILON, so radius 1 puts the eye back at the default eye's
    // distance from the centre.
    const float r = (_radius + _deltaRadius * time) * FLT_EPSILON;
    const float za = _radZ + _radDeltaZ * time;
    const float xa = _radX + _radDeltaX * time;
    // Spherical to Cartesian about the centre: za is measured from the z axis, and xa goes around
    // that axis starting from x.
    const float i = std::sin(za) * std::cos(xa) * r + _center.x;
    const float j = std::sin(za) * std::sin(xa) * r + _center.y;
    const float k = std::cos(za) * r + _center.z;
    setEye(i, j, k);
}

void OrbitCamera::sphericalRadius(float* newRadius, float* zenith, float* azimuth)
{
    const float x = _eye.x - _center.x;
    const float y = _eye.y - _center.y;
    const float z = _eye.z - _center.z;
    float r = std::sqrt(x * x + y * y + z * z);
    float s = std::sqrt(x * x + y * y);
    // Zero lengths become FLT_EPSILON so the divisions below stay finite. An eye on the z axis
    // then has s = FLT_EPSILON and y = 0, which gives azimuth 0.
    if (s == 0.0f) s = FLT_EPSILON;
    if (r == 0.0f) r = FLT_EPSILON;
    *zenith = std::acos(z / r);
    *azimuth = x < 0 ? float(M_PI) - std::asin(y / s) : std::asin(y / s);
    *newRadius = r / FLT_EPSILON;
}

} // namespace cocos2d
