/*
 * Reads an image view's options: the shared widget part, its one image, scale-9 with its size and
 * cap insets, then colour.
 */
#include "cocostudio/DictionaryHelper.h"
#include "cocostudio/WidgetReader/WidgetReaders.h"
#include "ui/UIImageView.h"

using namespace cocos2d;
using namespace cocos2d::ui;

namespace cocostudio {

void ImageViewReader::setPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    auto* imageView = static_cast<ImageView*>(widget);
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    const rapidjson::Value& file = dict->getSubDictionary_json(options, "fileNameData");
    imageView->loadTexture(getResourcePath(file, "path", resourceType(file)), resourceType(file));

    // The texture is loaded before scale-9 is switched on; with scale-9 the size is set before the
    // cap insets.
    bool scale9 = dict->getBooleanValue_json(options, "scale9Enable");
    imageView->setScale9Enabled(scale9);
    if (scale9) {
        setScale9SizeFromOptions(imageView, options);
        imageView->setCapInsets(capInsetsFromOptions(options));
    }
    setColorPropsFromJsonDictionary(widget, options);
}

} // namespace cocostudio
