/*
 * Loads a named image, from a file or a sprite-frame name, into a renderer that is either a
 * nine-slice sprite or a plain sprite, and reports whether an image resulted.
 */
#include "ui/UIImageLoading.h"

#include "2d/CCSprite.h"
#include "extensions/GUI/CCScale9Sprite.h"

namespace cocos2d {
namespace ui {

bool loadWidgetImage(Node* renderer, bool scale9, const std::string& name, Widget::TextureResType type)
{
    if (!renderer || name.empty()) return false;
    const bool fromFile = type == Widget::TextureResType::LOCAL;
    if (scale9) {
        // The cast trusts `scale9` to match the renderer's real type. The nine-slice sprite is
        // re-initialised and its own success is returned.
        auto* image = static_cast<extension::Scale9Sprite*>(renderer);
        return fromFile ? image->initWithFile(name) : image->initWithSpriteFrameName(name);
    }
    auto* sprite = static_cast<Sprite*>(renderer);
    if (fromFile) {
        sprite->setTexture(name);
    } else {
        sprite->setSpriteFrame(name);
    }
    // A plain sprite reports success by whether it now holds a texture.
    return sprite->getTexture() != nullptr;
}

} // namespace ui
} // namespace cocos2d
