#pragma once
// The controller component: game logic attached to a node. Once added, the owner is updated
// every frame, and the owner's update runs this component's `update`.
#include "2d/CCComponent.h"

namespace cocostudio {

class ComController : public cocos2d::Component {
public:
    static ComController* create();
    static cocos2d::Ref* createInstance() { return create(); }

    ComController();
    virtual ~ComController();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float delta) override;
    bool isEnabled() const override { return _enabled; }
    void setEnabled(bool b) override { _enabled = b; }
    // A scene file's controller entry only names it.
    bool serialize(void* r) override;
};

} // namespace cocostudio
