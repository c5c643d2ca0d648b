#pragma once
#include <string>

#include "2d/CCBlendProtocols.h"
#include "2d/CCNode.h"
#include "renderer/CCQuadCommand.h"

namespace cocos2d {

class TextureAtlas;
class Texture2D;

// A node that draws the first `quadsToDraw` quads of its texture atlas, an image cut into items of
// itemWidth x itemHeight points. Subclasses fill the atlas in updateAtlasValues() and paint their
// colour into the quads in updateColor(); the quads are drawn with their own vertex colours.
class AtlasNode : public Node, public TextureProtocol {
public:
    // Null when the image cannot be loaded.
    static AtlasNode* create(const std::string& filename, int tileWidth, int tileHeight, int itemsToRender);

    bool initWithTileFile(const std::string& tile, int tileWidth, int tileHeight, int itemsToRender);
    // Initialising again replaces the atlas.
    bool initWithTexture(Texture2D* texture, int tileWidth, int tileHeight, int itemsToRender);

    // Rebuilds the quads from the node's state; the base class has nothing to build.
    virtual void updateAtlasValues() {}

    void setTextureAtlas(TextureAtlas* textureAtlas);
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    void setQuadsToDraw(ssize_t quadsToDraw) { _quadsToDraw = quadsToDraw; }
    ssize_t getQuadsToDraw() const { return _quadsToDraw; }
    int getItemWidth() const { return _itemWidth; }
    int getItemHeight() const { return _itemHeight; }
    int getItemsPerRow() const { return _itemsPerRow; }
    int getItemsPerColumn() const { return _itemsPerColumn; }

    virtual Texture2D* getTexture() const override;
    virtual void setTexture(Texture2D* texture) override;
    virtual void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    virtual const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    virtual bool isOpacityModifyRGB() const override { return _isOpacityModifyRGB; }
    virtual void setOpacityModifyRGB(bool value) override;

    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    AtlasNode();
    virtual ~AtlasNode();

protected:
    // Items per row and column of the texture (in points).
    void calculateMaxItems();
    // Premultiplied textures blend as such and fold opacity into the colour.
    void updateBlendFunc();

    int _itemsPerRow;
    int _itemsPerColumn;
    int _itemWidth;
    int _itemHeight;
    TextureAtlas* _textureAtlas;
    BlendFunc _blendFunc;
    bool _isOpacityModifyRGB;
    ssize_t _quadsToDraw;
    QuadCommand _quadCommand;
};

} // namespace cocos2d
