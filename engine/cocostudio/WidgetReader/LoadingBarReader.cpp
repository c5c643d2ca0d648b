/*
 * Reads a loading bar's options: the shared widget part, its texture, scale-9 with cap insets and
 * size, direction and percent, then colour.
 */
#include "cocostudio/DictionaryHelper.h"
#include "cocostudio/WidgetReader/WidgetReaders.h"
#include "ui/UILoadingBar.h"

using namespace cocos2d;
using namespace cocos2d::ui;

namespace cocostudio {

void LoadingBarReader::setPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    auto* bar = static_cast<LoadingBar*>(widget);
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    const rapidjson::Value& texture = dict->getSubDictionary_json(options, "textureData");
    bar->loadTexture(getResourcePath(texture, "path", resourceType(texture)), resourceType(texture));
    bool scale9 = dict->getBooleanValue_json(options, "scale9Enable");
    bar->setScale9Enabled(scale9);
    if (scale9) {
        bar->setCapInsets(capInsetsFromOptions(options));
        // With scale-9, the size comes from width and height after the texture is loaded.
        bar->setSize(Size(dict->getFloatValue_json(options, "width"), dict->getFloatValue_json(options, "height")));
    }
    // A direction of 1 is RIGHT; anything else is LEFT.
    bar->setDirection(dict->getIntValue_json(options, "direction") == 1 ? LoadingBar::Direction::RIGHT
                                                                         : LoadingBar::Direction::LEFT);
    // A missing percent gives 100, a full bar.
    bar->setPercent(float(dict->getIntValue_json(options, "percent", 100)));
    setColorPropsFromJsonDictionary(widget, options);
}

} // namespace cocostudio
