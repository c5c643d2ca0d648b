#pragma once
// Builds a node tree from a scene-editor file: game objects with their names, tags, transforms,
// z-orders and visibility, and their components: sprite, armature, particle and UI-file render
// nodes, audio, attributes and controllers.
#include <functional>
#include <string>

#include <rapidjson/document.h>

#include "2d/CCNode.h"

namespace cocostudio {

class SceneReader {
public:
    enum class AttachComponentType {
        // Each game object is an empty node; its render node hangs under it as a child.
        EMPTY_NODE,
        // The render node itself stands for the game object.
        RENDER_NODE,
        DEFAULT = EMPTY_NODE,
    };

    static SceneReader* getInstance();
    static void destroyInstance();
    static const char* sceneReaderVersion() { return "1.2.0.0"; }

    // The root node (autoreleased), or null when the file cannot be read.
    cocos2d::Node* createNodeWithSceneFile(const std::string& fileName,
                                           AttachComponentType attachComponent = AttachComponentType::EMPTY_NODE);
    // A node of the last scene made, by tag (the root included).
    cocos2d::Node* getNodeByTag(int tag);
    void setTarget(const std::function<void(cocos2d::Ref* obj, void* doc)>& selector) { _fnSelector = selector; }
    AttachComponentType getAttachComponentType() const { return _attachComponent; }

private:
    SceneReader() = default;
    cocos2d::Node* createObject(const rapidjson::Value& dict, cocos2d::Node* parent, AttachComponentType attach,
                                int depth);
    void setPropertyFromJsonDict(const rapidjson::Value& dict, cocos2d::Node* node);
    cocos2d::Node* nodeByTag(cocos2d::Node* parent, int tag);

    std::function<void(cocos2d::Ref* obj, void* doc)> _fnSelector;
    cocos2d::Node* _node = nullptr;  // the last root made (not retained)
    AttachComponentType _attachComponent = AttachComponentType::EMPTY_NODE;
};

} // namespace cocostudio
