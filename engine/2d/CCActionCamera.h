#pragma once
// Actions that look at their target through a camera of their own: the camera's view (an eye
// looking at a centre, with an up direction, about the target's anchor point) becomes the target's
// additional transform. OrbitCamera moves the eye on a sphere, which turns the node about its
// anchor in depth (the flip transitions use it).
#include "2d/CCActionInterval.h"
#include "math/Vec3.h"

namespace cocos2d {

class ActionCamera : public ActionInterval {
public:
    ActionCamera();
    static ActionCamera* create();

    void setEye(const Vec3& eye);
    void setEye(float x, float y, float z);
    const Vec3& getEye() const { return _eye; }
    void setCenter(const Vec3& center);
    const Vec3& getCenter() const { return _center; }
    void setUp(const Vec3& up);
    const Vec3& getUp() const { return _up; }

    virtual void startWithTarget(Node* target) override;
    virtual ActionCamera* clone() const override;
    virtual ActionInterval* reverse() const override;

protected:
    void restore();
    // Puts the camera's view, about the anchor point, into the target's additional transform.
    void updateTransform();

    Vec3 _center;
    Vec3 _eye;
    Vec3 _up;
};

// Orbits the eye from (radius, angleZ, angleX) by (deltaRadius, deltaAngleZ, deltaAngleX), angles
// in degrees: angleZ from the z axis, angleX about it from the x axis. A NaN start value is taken
// from where the eye is when the action starts.
class OrbitCamera : public ActionCamera {
public:
    static OrbitCamera* create(float t, float radius, float deltaRadius, float angleZ, float deltaAngleZ, float angleX,
                               float deltaAngleX);
    bool initWithDuration(float t, float radius, float deltaRadius, float angleZ, float deltaAngleZ, float angleX,
                          float deltaAngleX);
    // The eye's spherical coordinates: radius (in units of FLT_EPSILON), zenith and azimuth in radians.
    void sphericalRadius(float* newRadius, float* zenith, float* azimuth);

    virtual OrbitCamera* clone() const override;
    virtual void startWithTarget(Node* target) override;
    virtual void update(float time) override;

    OrbitCamera();

protected:
    float _radius;
    float _deltaRadius;
    float _angleZ;
    float _deltaAngleZ;
    float _angleX;
    float _deltaAngleX;
    float _radZ;
    float _radDeltaZ;
    float _radX;
    float _radDeltaX;
};

} // namespace cocos2d
