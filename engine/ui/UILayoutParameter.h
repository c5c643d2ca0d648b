#pragma once
// How a widget sits in a linear layout: margins and gravity. A widget keeps one parameter per
// layout kind; the layout asks for the kind it uses.
#include "base/CCRef.h"

namespace cocos2d {
namespace ui {

class Margin {
public:
    float left = 0, top = 0, right = 0, bottom = 0;

    Margin() = default;
    Margin(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
    void setMargin(float l, float t, float r, float b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    bool equals(const Margin& other) const
    {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
    static const Margin ZERO;
};

class LayoutParameter : public Ref {
public:
    enum class Type { NONE = 0, LINEAR, RELATIVE };

    static LayoutParameter* create();
    LayoutParameter() = default;

    void setMargin(const Margin& margin) { _margin = margin; }
    const Margin& getMargin() const { return _margin; }
    Type getLayoutType() const { return _layoutParameterType; }

    LayoutParameter* clone();
    virtual LayoutParameter* createCloneInstance();
    virtual void copyProperties(LayoutParameter* model);

protected:
    Margin _margin;
    Type _layoutParameterType = Type::NONE;
};

class LinearLayoutParameter : public LayoutParameter {
public:
    enum class LinearGravity { NONE, LEFT, TOP, RIGHT, BOTTOM, CENTER_VERTICAL, CENTER_HORIZONTAL };

    static LinearLayoutParameter* create();
    LinearLayoutParameter() { _layoutParameterType = Type::LINEAR; }

    void setGravity(LinearGravity gravity) { _linearGravity = gravity; }
    LinearGravity getGravity() const { return _linearGravity; }

    LayoutParameter* createCloneInstance() override;
    void copyProperties(LayoutParameter* model) override;

protected:
    LinearGravity _linearGravity = LinearGravity::NONE;
};

class LayoutParameterProtocol {
public:
    virtual ~LayoutParameterProtocol() {}
    virtual LayoutParameter* getLayoutParameter() const = 0;
};

} // namespace ui
} // namespace cocos2d
