/*
 * Reads a slider's options: the shared widget part, scale-9, percent, the bar, three ball images
 * and the progress bar, then colour. Each image has its own resource type.
 */
#include "cocostudio/DictionaryHelper.h"
#include "cocostudio/WidgetReader/WidgetReaders.h"
#include "ui/UISlider.h"

using namespace cocos2d;
using namespace cocos2d::ui;

namespace cocostudio {

void SliderReader::setPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    auto* slider = static_cast<Slider*>(widget);
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    bool scale9 = dict->getBooleanValue_json(options, "scale9Enable");
    slider->setScale9Enabled(scale9);
    slider->setPercent(dict->getIntValue_json(options, "percent"));
    // The bar loads only when the file has a barFileName key, while its path and type come from
    // the barFileNameData sub-dictionary. With scale-9, the width becomes "length" and the height
    // is the one the loaded bar gave.
    if (dict->checkObjectExist_json(options, "barFileName")) {
        const rapidjson::Value& bar = dict->getSubDictionary_json(options, "barFileNameData");
        slider->loadBarTexture(getResourcePath(bar, "path", resourceType(bar)), resourceType(bar));
        if (scale9) slider->setSize(Size(dict->getFloatValue_json(options, "length"), slider->getContentSize().height));
    }
    // Per-image loader, as in the check box reader: it reads the sub-dictionary and its own type,
    // then calls the given Slider member.
    auto image = [&](const char* key, void (Slider::*load)(const std::string&, Widget::TextureResType)) {
        const rapidjson::Value& data = dict->getSubDictionary_json(options, key);
        Widget::TextureResType type = resourceType(data);
        (slider->*load)(getResourcePath(data, "path", type), type);
    };
    image("ballNormalData", &Slider::loadSlidBallTextureNormal);
    image("ballPressedData", &Slider::loadSlidBallTexturePressed);
    image("ballDisabledData", &Slider::loadSlidBallTextureDisabled);
    image("progressBarData", &Slider::loadProgressBarTexture);
    setColorPropsFromJsonDictionary(widget, options);
}

} // namespace cocostudio
