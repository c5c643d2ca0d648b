#pragma once
#include <string>

#include "2d/CCAtlasNode.h"

namespace cocos2d {

class Texture2D;

// Text drawn from a character map image: cells of itemWidth x itemHeight, left to right and top
// to bottom, the first cell holding `startCharMap`. One quad of the atlas per character.
class LabelAtlas : public AtlasNode {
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

    virtual void setTexture(Texture2D* texture) override;
    virtual std::string getDescription() const override;

    // Rebuilds the quads from the string (setString does it already).
    virtual void updateAtlasValues() override;

    LabelAtlas();
    virtual ~LabelAtlas();

protected:
    virtual void updateColor() override;

    std::string _string;
    int _mapStartChar;
};

} // namespace cocos2d
