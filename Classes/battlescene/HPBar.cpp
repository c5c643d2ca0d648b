#include "HPBar.h"

#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCSpriteBatchNode.h"

#include "ContentSizeTo.h"

using namespace cocos2d;
using cocos2d::extension::Scale9Sprite;

namespace {

// One slice of the gauge: the left 44 x 10 of the image, stretched between 5-point caps. A missing
// image gives an empty nine-slice sprite, which draws nothing.
Scale9Sprite* makeSlice(const char* image)
{
    auto* slice = new (std::nothrow) Scale9Sprite();
    if (!slice) return nullptr;
    SpriteBatchNode* batch = SpriteBatchNode::create(image ? image : "", 29);
    if (!batch || !slice->initWithBatchNode(batch, Rect(0, 0, 44, 10), false, Rect(5, 5, 34, 1))) {
        log("HPBar: no gauge image \"%s\"", image ? image : "");
        slice->init();
    }
    slice->autorelease();
    return slice;
}

}  // namespace

HPBar* HPBar::createWithImageName(const char* image, bool trail)
{
    auto* bar = new (std::nothrow) HPBar();
    if (bar && bar->initWithImageName(image, trail)) {
        bar->autorelease();
        return bar;
    }
    delete bar;
    return nullptr;
}

bool HPBar::initWithImageName(const char* image, bool trail)
{
    if (!Node::init()) return false;
    _value = 0;
    _max = 100;

    _background = makeSlice("battlefield/bar/gui_common_bg_hp_06.png");
    addChild(_background);
    _background->setContentSize(Size(kWidth, kHeight));

    if (trail) {
        _trail = makeSlice(image);
        _trail->setOpacity(150);
        addChild(_trail, 1);
        _trail->setAnchorPoint(Vec2(0, 0.5f));
        _trail->setPosition(Vec2(-kWidth / 2, 0));
        _trail->setContentSize(Size(0, kHeight));
    }

    _fill = makeSlice(image);
    addChild(_fill, 2);
    _fill->setAnchorPoint(Vec2(0, 0.5f));
    _fill->setPosition(Vec2(-kWidth / 2, 0));
    _fill->setContentSize(Size(kWidth, kHeight));
    return true;
}

void HPBar::setValue(int64_t value, int64_t max)
{
    _value = value;
    if (max > 0) _max = max;
    // A value outside 0..maximum draws as the nearest end: never a negative or overlong gauge.
    double ratio = double(_value) / double(_max);
    if (ratio < 0) ratio = 0;
    if (ratio > 1) ratio = 1;
    const float r = float(ratio);
    const float width = float(62.0 * (0.2 + 0.8 * double(r)));

    _fill->setContentSize(Size(width, kHeight));
    _fill->setVisible(value > 0);

    if (!_trail) {
        _background->setVisible(value > 0);
        return;
    }
    _background->setVisible(true);
    _background->stopAllActions();
    // Only the latest change drives the trail: an earlier, slower one must not finish after it.
    _trail->stopAllActions();
    if (value > 0) {
        _trail->setVisible(true);
        _trail->runAction(
            Sequence::create(DelayTime::create(0.1f), ContentSizeTo::create(0.5f, Size(width, kHeight)), nullptr));
    } else {
        _trail->runAction(Sequence::create(DelayTime::create(0.1f), ContentSizeTo::create(0.5f, Size(width, kHeight)),
                                           Hide::create(), nullptr));
        _background->runAction(Sequence::create(DelayTime::create(0.6f), Hide::create(), nullptr));
    }
}
