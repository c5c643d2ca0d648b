/*
 * Creates autoreleased layout parameters of three kinds and copies them. clone asks the virtual
 * createCloneInstance for a new object of the same kind, then the virtual copyProperties fills it
 * in: the base copies the margin, the linear kind adds its gravity, and the relative kind adds its
 * alignment and both names. If the model is of another kind, only its margin is copied. The
 * per-pass _put flag is never copied, so a clone starts unplaced.
 */
#include "ui/UILayoutParameter.h"

#include "base/CCConsole.h"

namespace cocos2d {
namespace ui {

const Margin Margin::ZERO = Margin(0, 0, 0, 0);

LayoutParameter* LayoutParameter::create()
{
    auto* p = new LayoutParameter();
    p->autorelease();
    return p;
}

// The copy comes from create, so it is autoreleased; a caller that keeps it must retain it.
LayoutParameter* LayoutParameter::clone()
{
    LayoutParameter* clonedParameter = createCloneInstance();
    clonedParameter->copyProperties(this);
    return clonedParameter;
}

LayoutParameter* LayoutParameter::createCloneInstance() { return LayoutParameter::create(); }

void LayoutParameter::copyProperties(LayoutParameter* model)
{
    // A null model leaves the copy with its default margin, and with the defaults of its own kind.
    if (model == nullptr) {
        cocos2d::log("LayoutParameter::copyProperties: the model is null");
        return;
    }
    _margin = model->_margin;
}

LinearLayoutParameter* LinearLayoutParameter::create()
{
    auto* p = new LinearLayoutParameter();
    p->autorelease();
    return p;
}

LayoutParameter* LinearLayoutParameter::createCloneInstance() { return LinearLayoutParameter::create(); }

void LinearLayoutParameter::copyProperties(LayoutParameter* model)
{
    LayoutParameter::copyProperties(model);
    // When the model is a plain or relative parameter, the copy keeps its default NONE gravity.
    if (auto* linear = dynamic_cast<LinearLayoutParameter*>(model)) {
        setGravity(linear->_linearGravity);
    }
}

RelativeLayoutParameter* RelativeLayoutParameter::create()
{
    auto* p = new RelativeLayoutParameter();
    p->autorelease();
    return p;
}

LayoutParameter* RelativeLayoutParameter::createCloneInstance() { return RelativeLayoutParameter::create(); }

void RelativeLayoutParameter::copyProperties(LayoutParameter* model)
{
    LayoutParameter::copyProperties(model);
    // When the model is not relative, the copy keeps alignment NONE and empty names.
    if (auto* relative = dynamic_cast<RelativeLayoutParameter*>(model)) {
        setAlign(relative->_relativeAlign);
        setRelativeName(relative->_relativeLayoutName);
        setRelativeToWidgetName(relative->_relativeWidgetName);
    }
}

} // namespace ui
} // namespace cocos2d
