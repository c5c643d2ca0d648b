#pragma once
#include <string>
#include <vector>

#include "2d/CCBlendProtocols.h"
#include "2d/CCNode.h"
#include "renderer/CCQuadCommand.h"

namespace cocos2d {

class GLProgram;
class Texture2D;

// Text drawn from a character map image: cells of itemWidth x itemHeight, left to right and top
// to bottom, the first cell holding `startCharMap`.
class LabelAtlas : public Node, public TextureProtocol {
public:
    static LabelAtlas* create();
    // Null when the image cannot be loaded.
    static LabelAtlas* create(const std::string& string, const std::string& charMapFile, int itemWidth, int itemHeight,
                              int startCharMap);
    // From a property list with "textureFilename", "itemWidth", "itemHeight" and "firstChar".
    static LabelAtlas* create(const std::string& string, const std::string& fntFile);
    static LabelAtlas* create(const std::string& string, Texture2D* texture, int itemWidth, int itemHeight,
                              int startCharMap);

    bool initWithString(const std::string& string, const std::string& charMapFile, int itemWidth, int itemHeight,
                        int startCharMap);
    bool initWithString(const std::string& string, const std::string& fntFile);
    bool initWithString(const std::string& string, Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);

    virtual void setString(const std::string& label);
    virtual const std::string& getString() const { return _string; }

    virtual Texture2D* getTexture() const override { return _texture; }
    virtual void setTexture(Texture2D* texture) override;
    virtual void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    virtual const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    virtual bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }
    virtual void setOpacityModifyRGB(bool value) override;

    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    virtual std::string getDescription() const override;

    LabelAtlas();
    virtual ~LabelAtlas();

    // Rebuilds the quads from the string (setString does it already).
    void updateAtlasValues();

protected:
    virtual void updateColor() override;

    std::string _string;
    int _itemWidth;
    int _itemHeight;
    int _mapStartChar;
    Texture2D* _texture;
    BlendFunc _blendFunc;
    bool _opacityModifyRGB;
    std::vector<V3F_C4B_T2F_Quad> _quads;
    QuadCommand _quadCommand;
};

} // namespace cocos2d
