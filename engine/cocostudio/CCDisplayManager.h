#pragma once
// The displays of one bone and which of them is shown.
#include <string>

#include "2d/CCNode.h"
#include "base/CCVector.h"
#include "cocostudio/CCDatas.h"
#include "cocostudio/CCDecorativeDisplay.h"

namespace cocostudio {

class Bone;

class DisplayManager : public cocos2d::Ref {
public:
    static DisplayManager* create(Bone* bone);
    // Without a bone (a script's new() before init) it takes no displays.
    DisplayManager();
    ~DisplayManager();
    bool init(Bone* bone);

    void initDisplayList(BoneData* boneData);

    // Replaces display `index`, or appends one when the index is outside the list.
    void addDisplay(DisplayData* displayData, int index);
    // Any node: a Skin shows as a sprite display, a particle system and an armature as their
    // kinds, anything else is drawn with the bone's transform.
    void addDisplay(cocos2d::Node* display, int index);
    void removeDisplay(int index);

    const cocos2d::Vector<DecorativeDisplay*>& getDecorativeDisplayList() const { return _decoDisplayList; }

    // -1 (or an index outside the list) hides the bone's display.
    void changeDisplayWithIndex(int index, bool force);
    void changeDisplayWithName(const std::string& name, bool force);
    void changeDisplayByIndex(int index, bool force) { changeDisplayWithIndex(index, force); }
    void changeDisplayByName(const std::string& name, bool force) { changeDisplayWithName(name, force); }

    cocos2d::Node* getDisplayRenderNode() const { return _displayRenderNode; }
    DisplayType getDisplayRenderNodeType() const { return _displayType; }
    int getCurrentDisplayIndex() const { return _displayIndex; }
    void setCurrentDecorativeDisplay(DecorativeDisplay* decoDisplay);
    DecorativeDisplay* getCurrentDecorativeDisplay() const { return _currentDecoDisplay; }
    DecorativeDisplay* getDecorativeDisplayByIndex(int index) const;

    void setVisible(bool visible);
    bool isVisible() const { return _visible; }
    bool getForceChangeDisplay() const { return _forceChangeDisplay; }
    void setForceChangeDisplay(bool force) { _forceChangeDisplay = force; }

    // The shown sprite display's rectangle in the armature's space (zero when there is none).
    cocos2d::Rect getBoundingBox() const;
    cocos2d::Size getContentSize() const;
    cocos2d::Vec2 getAnchorPointInPoints() const;
    cocos2d::Vec2 getAnchorPoint() const;
    // Whether a world point lies on the shown sprite display.
    bool containPoint(const cocos2d::Vec2& point) const;
    bool containPoint(float x, float y) const { return containPoint(cocos2d::Vec2(x, y)); }

protected:
    cocos2d::Vector<DecorativeDisplay*> _decoDisplayList;
    DecorativeDisplay* _currentDecoDisplay;
    cocos2d::Node* _displayRenderNode;  // retained
    DisplayType _displayType;
    int _displayIndex;
    bool _forceChangeDisplay;
    bool _visible;
    Bone* _bone;
};

} // namespace cocostudio
