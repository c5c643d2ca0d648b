#pragma once
// The render component of scene files: it holds one node (sprite, armature, particle system) and
// puts it under its owner. The node is added once and leaves only with the component, so a scene
// pushed over the stage and popped leaves the stage's children and their actions as they were.
#include <string>

#include <rapidjson/document.h>

#include "2d/CCComponent.h"
#include "2d/CCNode.h"

namespace cocostudio {

class ComRender : public cocos2d::Component {
public:
    static ComRender* create();
    static ComRender* create(cocos2d::Node* node, const char* comName);
    static cocos2d::Ref* createInstance() { return create(); }

    ComRender();
    ComRender(cocos2d::Node* node, const char* comName);
    virtual ~ComRender();

    void onEnter() override;
    void onExit() override;
    // Makes the node from a component entry of a scene file ("CCSprite", "CCArmature",
    // "CCParticleSystemQuad", or "GUIComponent": a UI file's widget tree); false when the entry
    // gives nothing.
    bool serialize(void* r) override;

    cocos2d::Node* getNode() { return _render; }
    void setNode(cocos2d::Node* node);

    // Reads a JSON document, from its binary twin (the name with "Bin" appended) when that exists.
    // True when `doc` holds a document.
    bool readJson(const std::string& fileName, rapidjson::Document& doc);

protected:
    cocos2d::Node* _render;  // retained
};

} // namespace cocostudio
