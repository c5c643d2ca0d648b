#pragma once
#include "2d/CCNode.h"

namespace cocos2d {

// The root of a scene graph; the director runs one scene at a time. Its size is the window size.
class Scene : public Node {
public:
    static Scene* create();
    static Scene* createWithSize(const Size& size);

    virtual std::string getDescription() const override;
    virtual Scene* getScene() override { return this; }
    // True for transition scenes: the director then leaves the entering and exiting to them.
    virtual bool isTransitionScene() const { return false; }

    Scene();
    virtual ~Scene();
    virtual bool init() override;
    virtual bool initWithSize(const Size& size);
};

} // namespace cocos2d
