/*
 * Implements AtlasNode. Initialisation wraps a texture in a TextureAtlas of the requested
 * capacity, records the item size, derives how many items fit per row and column, and chooses
 * blending from the texture's alpha format. Drawing submits the first quads of the atlas to the
 * renderer as a single QuadCommand.
 */
#include "2d/CCAtlasNode.h"

#include <algorithm>

#include "base/ccMacros.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCGLProgramCache.h"
#include "renderer/CCRenderer.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureAtlas.h"
#include "renderer/CCTextureCache.h"

namespace cocos2d {

// Answers an autoreleased node, or deletes it and returns null when initialisation fails.
AtlasNode* AtlasNode::create(const std::string& filename, int tileWidth, int tileHeight, int itemsToRender)
{
    auto* node = new AtlasNode();
    if (node->initWithTileFile(filename, tileWidth, tileHeight, itemsToRender)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

AtlasNode::AtlasNode()
: _itemsPerRow(0), _itemsPerColumn(0), _itemWidth(0), _itemHeight(0), _textureAtlas(nullptr),
  _blendFunc(BlendFunc::ALPHA_PREMULTIPLIED), _isOpacityModifyRGB(true), _quadsToDraw(0)
{
}

AtlasNode::~AtlasNode()
{
    CC_SAFE_RELEASE(_textureAtlas);
}

bool AtlasNode::initWithTileFile(const std::string& tile, int tileWidth, int tileHeight, int itemsToRender)
{
    // An empty name fails here without asking the texture cache.
    if (tile.empty()) return false;
    return initWithTexture(TextureCache::getInstance()->addImage(tile), tileWidth, tileHeight, itemsToRender);
}

bool AtlasNode::initWithTexture(Texture2D* texture, int tileWidth, int tileHeight, int itemsToRender)
{
    // An itemsToRender of 0 passes this check. Draw then submits nothing, because its count is 0.
    if (!texture || tileWidth <= 0 || tileHeight <= 0 || itemsToRender < 0) {
        log("AtlasNode: could not initialise: %s", !texture ? "no texture" : "invalid item size or count");
        return false;
    }
    auto* atlas = new TextureAtlas();
    if (!atlas->initWithTexture(texture, itemsToRender)) {
        atlas->release();
        return false;
    }
    _itemWidth = tileWidth;
    _itemHeight = tileHeight;
    setTextureAtlas(atlas);
    // setTextureAtlas retained the atlas, so releasing the reference from new leaves only the
    // node's. A second init therefore drops the previous atlas.
    atlas->release();
    // Blending and item counts read the texture through the atlas, so they can only run after the
    // atlas is set.
    updateBlendFunc();
    calculateMaxItems();
    _quadsToDraw = itemsToRender;
    setGLProgram(GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    return true;
}

void AtlasNode::calculateMaxItems()
{
    Texture2D* texture = getTexture();
    if (!texture || _itemWidth <= 0 || _itemHeight <= 0) return;
    const Size size = texture->getContentSize();
    // Counts whole items only. A 256x100 texture with 32x32 items gives 3 per column and 8 per
    // row.
    _itemsPerColumn = int(size.height / float(_itemHeight));
    _itemsPerRow = int(size.width / float(_itemWidth));
}

void AtlasNode::setTextureAtlas(TextureAtlas* textureAtlas)
{
    // Retaining first means passing the current atlas again cannot free it in between.
    CC_SAFE_RETAIN(textureAtlas);
    CC_SAFE_RELEASE(_textureAtlas);
    _textureAtlas = textureAtlas;
}

Texture2D* AtlasNode::getTexture() const
{
    return _textureAtlas ? _textureAtlas->getTexture() : nullptr;
}

void AtlasNode::setTexture(Texture2D* texture)
{
    // Without an atlas there is nowhere to keep the texture, so the call does nothing.
    if (!_textureAtlas) return;
    _textureAtlas->setTexture(texture);
    updateBlendFunc();
}

void AtlasNode::updateBlendFunc()
{
    Texture2D* texture = getTexture();
    const bool premultiplied = texture && texture->hasPremultipliedAlpha();
    // A missing texture counts as non-premultiplied.
    _blendFunc = premultiplied ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    // Goes through the setter so that updateColor repaints the quads for the new mode.
    setOpacityModifyRGB(premultiplied);
}

void AtlasNode::setOpacityModifyRGB(bool value)
{
    _isOpacityModifyRGB = value;
    updateColor();
}

void AtlasNode::draw(Renderer* renderer, const Mat4& transform, uint32_t)
{
    Texture2D* texture = getTexture();
    if (!texture || !_glProgram) return;
    // Never more than the atlas holds, whatever a script set.
    const ssize_t count = std::min(_quadsToDraw, _textureAtlas->getCapacity());
    if (count <= 0) return;
    // One command covers the first count quads, drawn with the texture's GL name and the node's
    // shader and blend function.
    _quadCommand.init(_globalZOrder, texture->getName(), _glProgram, _blendFunc, _textureAtlas->getQuads(), count,
                      transform);
    renderer->addCommand(&_quadCommand);
}

} // namespace cocos2d
