#pragma once
// More easing curves: quadratic, cubic, quartic, quintic and circular ones, and a cubic Bezier
// of the progress. As in the engine, reversing one of these keeps its curve and reverses only the
// inner action.
#include "2d/CCActionEase.h"

namespace cocos2d {

#define CC_DECLARE_EASE_CURVE(CLASS)                                                                       \
    class CLASS : public ActionEase {                                                                      \
    public:                                                                                                \
        static CLASS* create(ActionInterval* action);                                                      \
        virtual void update(float time) override;                                                          \
        virtual CLASS* clone() const override;                                                             \
        virtual CLASS* reverse() const override;                                                           \
                                                                                                           \
    protected:                                                                                             \
        CLASS() {}                                                                                         \
    }

CC_DECLARE_EASE_CURVE(EaseQuadraticActionIn);
CC_DECLARE_EASE_CURVE(EaseQuadraticActionOut);
CC_DECLARE_EASE_CURVE(EaseQuadraticActionInOut);
CC_DECLARE_EASE_CURVE(EaseCubicActionIn);
CC_DECLARE_EASE_CURVE(EaseCubicActionOut);
CC_DECLARE_EASE_CURVE(EaseCubicActionInOut);
CC_DECLARE_EASE_CURVE(EaseQuarticActionIn);
CC_DECLARE_EASE_CURVE(EaseQuarticActionOut);
CC_DECLARE_EASE_CURVE(EaseQuarticActionInOut);
CC_DECLARE_EASE_CURVE(EaseQuinticActionIn);
CC_DECLARE_EASE_CURVE(EaseQuinticActionOut);
CC_DECLARE_EASE_CURVE(EaseQuinticActionInOut);
CC_DECLARE_EASE_CURVE(EaseCircleActionIn);
CC_DECLARE_EASE_CURVE(EaseCircleActionOut);
CC_DECLARE_EASE_CURVE(EaseCircleActionInOut);

#undef CC_DECLARE_EASE_CURVE

// Progress along a cubic Bezier whose four values are set with setBezierParamer (the engine's
// spelling); until then the curve is 0, 0, 0, 0. Reversing also reverses the four values.
class EaseBezierAction : public ActionEase {
public:
    static EaseBezierAction* create(ActionInterval* action);
    void setBezierParamer(float p0, float p1, float p2, float p3);
    virtual void update(float time) override;
    virtual EaseBezierAction* clone() const override;
    virtual EaseBezierAction* reverse() const override;

protected:
    EaseBezierAction() : _p0(0), _p1(0), _p2(0), _p3(0) {}
    float _p0, _p1, _p2, _p3;
};

namespace tweenfunc {
float quadraticIn(float time);
float quadraticOut(float time);
float quadraticInOut(float time);
float cubicEaseIn(float time);
float cubicEaseOut(float time);
float cubicEaseInOut(float time);
float quartEaseIn(float time);
float quartEaseOut(float time);
float quartEaseInOut(float time);
float quintEaseIn(float time);
float quintEaseOut(float time);
float quintEaseInOut(float time);
float circEaseIn(float time);
float circEaseOut(float time);
float circEaseInOut(float time);
float bezieratFunction(float a, float b, float c, float d, float t);
} // namespace tweenfunc

} // namespace cocos2d
