#pragma once
// How a widget sits in a layout: margins, and the gravity of a linear layout or the alignment of a
// relative layout (to the layout or to a sibling known by its relative name). A widget keeps one
// parameter per layout kind; the layout asks for the kind it uses.
#include <string>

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

class RelativeLayoutParameter : public LayoutParameter {
public:
    enum class RelativeAlign {
        NONE,
        PARENT_TOP_LEFT,
        PARENT_TOP_CENTER_HORIZONTAL,
        PARENT_TOP_RIGHT,
        PARENT_LEFT_CENTER_VERTICAL,
        CENTER_IN_PARENT,
        PARENT_RIGHT_CENTER_VERTICAL,
        PARENT_LEFT_BOTTOM,
        PARENT_BOTTOM_CENTER_HORIZONTAL,
        PARENT_RIGHT_BOTTOM,
        LOCATION_ABOVE_LEFTALIGN,
        LOCATION_ABOVE_CENTER,
        LOCATION_ABOVE_RIGHTALIGN,
        LOCATION_LEFT_OF_TOPALIGN,
        LOCATION_LEFT_OF_CENTER,
        LOCATION_LEFT_OF_BOTTOMALIGN,
        LOCATION_RIGHT_OF_TOPALIGN,
        LOCATION_RIGHT_OF_CENTER,
        LOCATION_RIGHT_OF_BOTTOMALIGN,
        LOCATION_BELOW_LEFTALIGN,
        LOCATION_BELOW_CENTER,
        LOCATION_BELOW_RIGHTALIGN
    };

    static RelativeLayoutParameter* create();
    RelativeLayoutParameter() { _layoutParameterType = Type::RELATIVE; }

    void setAlign(RelativeAlign align) { _relativeAlign = align; }
    RelativeAlign getAlign() const { return _relativeAlign; }
    // The sibling that the LOCATION_ alignments place this widget next to, by its relative name.
    void setRelativeToWidgetName(const std::string& name) { _relativeWidgetName = name; }
    const std::string& getRelativeToWidgetName() const { return _relativeWidgetName; }
    // The name siblings use to be placed next to this widget.
    void setRelativeName(const std::string& name) { _relativeLayoutName = name; }
    const std::string& getRelativeName() const { return _relativeLayoutName; }

    LayoutParameter* createCloneInstance() override;
    void copyProperties(LayoutParameter* model) override;

    // Set by the layout once it has placed this widget in the current pass.
    bool _put = false;

protected:
    RelativeAlign _relativeAlign = RelativeAlign::NONE;
    std::string _relativeWidgetName;
    std::string _relativeLayoutName;
};

class LayoutParameterProtocol {
public:
    virtual ~LayoutParameterProtocol() {}
    virtual LayoutParameter* getLayoutParameter() const = 0;
};

} // namespace ui
} // namespace cocos2d
