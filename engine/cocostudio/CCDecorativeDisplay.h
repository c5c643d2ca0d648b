#pragma once
// One display of a bone: its data and the node that shows it (retained).
#include "2d/CCNode.h"
#include "cocostudio/CCDatas.h"

namespace cocostudio {

class DecorativeDisplay : public cocos2d::Ref {
public:
    static DecorativeDisplay* create();
    DecorativeDisplay();
    virtual ~DecorativeDisplay();
    virtual bool init() { return true; }

    virtual void setDisplay(cocos2d::Node* display);
    virtual cocos2d::Node* getDisplay() const { return _display; }
    virtual void setDisplayData(DisplayData* data);
    virtual DisplayData* getDisplayData() const { return _displayData; }

protected:
    cocos2d::Node* _display;
    DisplayData* _displayData;
};

} // namespace cocostudio
