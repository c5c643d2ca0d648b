// The scroll bar of the extension scroll view: a track and a thumb at the right edge, shown while
// the player touches a view whose content is taller than the view.
#include <algorithm>
#include <string>
#include <utility>

#include "extensions/GUI/CCScale9Sprite.h"
#include "extensions/GUI/CCScrollView.h"

namespace cocos2d {
namespace extension {

namespace {
const float kBarWidth = 18.0f;
const float kBarRightGap = 5.0f;
const float kTrackInset = 14.0f;
const float kThumbInitialHeight = 64.0f;
const int kBarZOrder = 100;

Scale9Sprite* makeBarNode(const std::string& image, const Size& size, const Size& viewSize)
{
    Scale9Sprite* node = Scale9Sprite::create(image);
    if (!node) return nullptr;
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setContentSize(size);
    node->setPosition(Vec2(viewSize.width - node->getContentSize().width / 2 - kBarRightGap, viewSize.height / 2));
    node->setVisible(false);
    return node;
}

// The images of the bar every new view gets (set before main by a program that wants it).
std::pair<std::string, std::string>& defaultBarImages()
{
    static std::pair<std::string, std::string> images;
    return images;
}
} // namespace

void ScrollView::setDefaultScrollerBar(const std::string& trackImage, const std::string& thumbImage)
{
    defaultBarImages() = {trackImage, thumbImage};
}

void ScrollView::makeDefaultScrollerBar() { setScrollerBar(defaultBarImages().first, defaultBarImages().second); }

void ScrollView::setScrollerBar(std::string trackImage, std::string thumbImage)
{
    if (trackImage.empty() || thumbImage.empty()) return;
    // A bar made again replaces the old one.
    if (_barTrack) Layer::removeChild(_barTrack, true);
    if (_barThumb) Layer::removeChild(_barThumb, true);
    _barTrack = makeBarNode(trackImage, Size(kBarWidth, _viewSize.height - kTrackInset), _viewSize);
    if (_barTrack) addChild(_barTrack, kBarZOrder);
    _barThumb = makeBarNode(thumbImage, Size(kBarWidth, kThumbInitialHeight), _viewSize);
    if (_barThumb) addChild(_barThumb, kBarZOrder);
    updateBarPos();
}

bool ScrollView::checkNeedShowBar()
{
    _needShowBar = _barTrack && _barThumb && _container &&
                   _container->getContentSize().height > _viewSize.height;
    return _needShowBar;
}

void ScrollView::updateBarPos()
{
    if (!checkNeedShowBar()) return;
    const Vec2 pos = _container->getPosition();
    const Size content = _container->getContentSize();
    const Size view = _viewSize;
    const float thumbHeight = view.height * view.height / content.height;
    _barThumb->setContentSize(Size(_barThumb->getContentSize().width, thumbHeight));
    // The container's y runs from view - content (top of the content shown) to 0 (bottom shown).
    float y = thumbHeight / 2 - view.height * pos.y / content.height;
    if (y < thumbHeight / 2) y = thumbHeight / 2;
    else if (y > view.height - thumbHeight / 2) y = view.height - thumbHeight / 2;
    _barThumb->setPosition(Vec2(view.width - _barThumb->getContentSize().width / 2 - kBarRightGap, y));
}

} // namespace extension
} // namespace cocos2d
