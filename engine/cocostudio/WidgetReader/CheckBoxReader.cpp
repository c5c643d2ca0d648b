/*
 * Reads a check box's options: the shared widget part, then its five images, the selected state,
 * and colour last.
 */
#include "cocostudio/DictionaryHelper.h"
#include "cocostudio/WidgetReader/WidgetReaders.h"
#include "ui/UICheckBox.h"

using namespace cocos2d;
using namespace cocos2d::ui;

namespace cocostudio {

void CheckBoxReader::setPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    auto* checkBox = static_cast<CheckBox*>(widget);
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    // Loads one image from the sub-dictionary named by key through the given CheckBox loader. The
    // resource type is read for each image, so each image may be a file or a sprite frame on its
    // own.
    auto image = [&](const char* key, void (CheckBox::*load)(const std::string&, Widget::TextureResType)) {
        const rapidjson::Value& data = dict->getSubDictionary_json(options, key);
        Widget::TextureResType type = resourceType(data);
        (checkBox->*load)(getResourcePath(data, "path", type), type);
    };
    image("backGroundBoxData", &CheckBox::loadTextureBackGround);
    image("backGroundBoxSelectedData", &CheckBox::loadTextureBackGroundSelected);
    image("frontCrossData", &CheckBox::loadTextureFrontCross);
    image("backGroundBoxDisabledData", &CheckBox::loadTextureBackGroundDisabled);
    image("frontCrossDisabledData", &CheckBox::loadTextureFrontCrossDisabled);
    checkBox->setSelectedState(dict->getBooleanValue_json(options, "selectedState"));
    setColorPropsFromJsonDictionary(widget, options);
}

} // namespace cocostudio
