/*
 * Turns key frames into engine actions. Each frame subclass builds a To action (MoveTo, ScaleTo,
 * RotateTo, FadeTo, TintTo) toward its own stored value over the given duration, and
 * getEasingAction wraps it in the ease action named by the frame's easing type. The two-argument
 * getAction ignores the previous frame except for rotation, which turns by the angle difference
 * instead. The base frame stands for no property and returns null, which callers treat as nothing
 * to animate.
 */
#include "cocostudio/CCActionFrame.h"

#include "2d/CCActionEase.h"
#include "2d/CCActionEaseCurves.h"
#include "cocostudio/DataReaderLimits.h"
#include "int_convert.h"

using namespace cocos2d;

namespace cocostudio {

void ActionFrame::setFrameIndex(int index) { _frameIndex = datareader::clampFrames(index); }

// Frames start at index 0, time 0 and linear easing; _frameType stays 0 here, the same number as
// kKeyframeMove, until a subclass constructor sets its own type.
ActionFrame::ActionFrame() : _frameType(0), _frameIndex(0), _fTime(0.0f), _easingType(FrameEaseType::LINERAR) {}

ActionFrame::~ActionFrame() {}

ActionInterval* ActionFrame::getAction(float duration)
{
    (void)duration;
    return nullptr;
}

// Move, scale, fade and tint frames ignore srcFrame: their To actions read the start value from
// the node when they start, so the previous frame adds nothing.
ActionInterval* ActionFrame::getAction(float duration, ActionFrame* srcFrame)
{
    (void)srcFrame;
    return getAction(duration);
}

ActionInterval* ActionFrame::getEasingAction(ActionInterval* action)
{
    // A null action stays null, so the base frame's null never gets an ease wrapper.
    if (!action) return nullptr;
    switch (_easingType) {
    case FrameEaseType::Custom: {
        // A custom curve without its four parameters is left linear rather than read past them.
        if (_parameter.size() < 4) return action;
        // The four parameters go to EaseBezierAction in stored order, _parameter[0] to
        // _parameter[3]; entries past the fourth are ignored.
        EaseBezierAction* eased = EaseBezierAction::create(action);
        eased->setBezierParamer(_parameter[0], _parameter[1], _parameter[2], _parameter[3]);
        return eased;
    }
    case FrameEaseType::SINE_EASEIN: return EaseSineIn::create(action);
    case FrameEaseType::SINE_EASEOUT: return EaseSineOut::create(action);
    case FrameEaseType::SINE_EASEINOUT: return EaseSineInOut::create(action);
    case FrameEaseType::QUAD_EASEIN: return EaseQuadraticActionIn::create(action);
    case FrameEaseType::QUAD_EASEOUT: return EaseQuadraticActionOut::create(action);
    case FrameEaseType::QUAD_EASEINOUT: return EaseQuadraticActionInOut::create(action);
    case FrameEaseType::CUBIC_EASEIN: return EaseCubicActionIn::create(action);
    case FrameEaseType::CUBIC_EASEOUT: return EaseCubicActionOut::create(action);
    case FrameEaseType::CUBIC_EASEINOUT: return EaseCubicActionInOut::create(action);
    case FrameEaseType::QUART_EASEIN: return EaseQuarticActionIn::create(action);
    case FrameEaseType::QUART_EASEOUT: return EaseQuarticActionOut::create(action);
    case FrameEaseType::QUART_EASEINOUT: return EaseQuarticActionInOut::create(action);
    case FrameEaseType::QUINT_EASEIN: return EaseQuinticActionIn::create(action);
    case FrameEaseType::QUINT_EASEOUT: return EaseQuinticActionOut::create(action);
    case FrameEaseType::QUINT_EASEINOUT: return EaseQuinticActionInOut::create(action);
    case FrameEaseType::EXPO_EASEIN: return EaseExponentialIn::create(action);
    case FrameEaseType::EXPO_EASEOUT: return EaseExponentialOut::create(action);
    case FrameEaseType::EXPO_EASEINOUT: return EaseExponentialInOut::create(action);
    case FrameEaseType::CIRC_EASEIN: return EaseCircleActionIn::create(action);
    case FrameEaseType::CIRC_EASEOUT: return EaseCircleActionOut::create(action);
    case FrameEaseType::CIRC_EASEINOUT: return EaseCircleActionInOut::create(action);
    case FrameEaseType::ELASTIC_EASEIN: return EaseElasticIn::create(action);
    case FrameEaseType::ELASTIC_EASEOUT: return EaseElasticOut::create(action);
    case FrameEaseType::ELASTIC_EASEINOUT: return EaseElasticInOut::create(action);
    case FrameEaseType::BACK_EASEIN: return EaseBackIn::create(action);
    case FrameEaseType::BACK_EASEOUT: return EaseBackOut::create(action);
    case FrameEaseType::BACK_EASEINOUT: return EaseBackInOut::create(action);
    case FrameEaseType::BOUNCE_EASEIN: return EaseBounceIn::create(action);
    case FrameEaseType::BOUNCE_EASEOUT: return EaseBounceOut::create(action);
    case FrameEaseType::BOUNCE_EASEINOUT: return EaseBounceInOut::create(action);
    // LINERAR, TWEEN_EASING_MAX and any number outside the enum leave the action unwrapped, so it
    // runs without easing.
    default: return action;
    }
}

// Each subclass constructor sets _frameType to its own FrameType, which ActionNode uses to pick
// the per-property list the frame joins.
ActionMoveFrame::ActionMoveFrame() : _position(Vec2::ZERO) { _frameType = kKeyframeMove; }

ActionInterval* ActionMoveFrame::getAction(float duration)
{
    // MoveTo goes to an absolute position, so the result does not depend on where earlier frames
    // left the node.
    return getEasingAction(MoveTo::create(duration, _position));
}

ActionScaleFrame::ActionScaleFrame() : _scaleX(1.0f), _scaleY(1.0f) { _frameType = kKeyframeScale; }

ActionInterval* ActionScaleFrame::getAction(float duration)
{
    return getEasingAction(ScaleTo::create(duration, _scaleX, _scaleY));
}

ActionRotationFrame::ActionRotationFrame() : _rotation(0.0f) { _frameType = kKeyframeRotate; }

ActionInterval* ActionRotationFrame::getAction(float duration)
{
    return getEasingAction(RotateTo::create(duration, _rotation));
}

ActionInterval* ActionRotationFrame::getAction(float duration, ActionFrame* srcFrame)
{
    auto* src = dynamic_cast<ActionRotationFrame*>(srcFrame);
    if (!src) return getAction(duration);
    // RotateBy adds the difference to whatever angle the node has when the action starts;
    // ActionNode::easingToFrame first puts the node at srcFrame's angle so that the turn lands on
    // this frame's angle.
    return getEasingAction(RotateBy::create(duration, _rotation - src->_rotation));
}

ActionFadeFrame::ActionFadeFrame() : _opacity(255) { _frameType = kKeyframeFade; }

ActionInterval* ActionFadeFrame::getAction(float duration)
{
    // The stored int opacity goes through held_from_double to the byte FadeTo takes.
    return getEasingAction(FadeTo::create(duration, held_from_double<GLubyte>(_opacity)));
}

ActionTintFrame::ActionTintFrame() : _color(255, 255, 255) { _frameType = kKeyframeTint; }

ActionInterval* ActionTintFrame::getAction(float duration)
{
    return getEasingAction(TintTo::create(duration, _color.r, _color.g, _color.b));
}

} // namespace cocostudio
