#pragma once
// The one way the widgets load an image into a renderer: a nine-slice sprite or a plain sprite,
// from an image file or from a sprite frame of the frame cache.
#include <string>

#include "ui/UIWidget.h"

namespace cocos2d {
namespace ui {

// `renderer` is a extension::Scale9Sprite when `scale9` is set, a Sprite otherwise. An empty name
// loads nothing and answers false; so does a file or frame that cannot be loaded (the renderer then
// shows nothing).
bool loadWidgetImage(Node* renderer, bool scale9, const std::string& name, Widget::TextureResType type);

} // namespace ui
} // namespace cocos2d
