/*
 * Turns a scene-editor file into a node tree. createNodeWithSceneFile reads the text, or the
 * binary twin, then createObject builds each game object depth-first: it serializes the object's
 * components, makes or adopts a node according to the attach mode, adds the other components,
 * applies the transform and flags, and recurses into "gameobjects". The optional target callback
 * sees each serialized component with its JSON entry. The last root is kept unretained for
 * getNodeByTag.
 */
#include "cocostudio/CCSSceneReader.h"

#include "base/ccMacros.h"
#include "cocostudio/CCComAttribute.h"
#include "cocostudio/CCComAudio.h"
#include "cocostudio/CCComController.h"
#include "cocostudio/CCComRender.h"
#include "cocostudio/CCDataReaderHelper.h"
#include "cocostudio/DictionaryHelper.h"
#include "platform/CCFileUtils.h"

using namespace cocos2d;

namespace cocostudio {

namespace {
SceneReader* s_sharedReader = nullptr;
// Scene files nest a few levels; a hostile file could nest deeper than the stack allows.
constexpr int kMaxDepth = 64;
} // namespace

SceneReader* SceneReader::getInstance()
{
    if (!s_sharedReader) s_sharedReader = new SceneReader();
    return s_sharedReader;
}

void SceneReader::destroyInstance()
{
    // Scripts hold the reader as a plain pointer (it is no engine object, so nothing tells them it
    // went): the one reader stays, back to its first state, and a later getInstance returns it.
    if (s_sharedReader) *s_sharedReader = SceneReader();
}

Node* SceneReader::createNodeWithSceneFile(const std::string& fileName, AttachComponentType attachComponent)
{
    // Stored for getAttachComponentType; createObject receives the mode as a parameter rather than
    // reading this field.
    _attachComponent = attachComponent;
    FileUtils* files = FileUtils::getInstance();
    rapidjson::Document doc;
    std::string text = files->getStringFromFile(fileName);
    // The binary twin is tried only when the text is empty. If neither source yields data, the
    // document stays a non-object and the check below rejects it.
    if (!text.empty()) {
        doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str());
        if (doc.HasParseError()) {
            log("SceneReader: \"%s\" is no JSON document", fileName.c_str());
            return nullptr;
        }
    } else if (files->isFileExist(fileName + "Bin")) {
        // Shipped only as its binary twin.
        DataReaderHelper::decodeJsonBin(fileName + "Bin", doc);
    }
    if (!doc.IsObject()) {
        log("SceneReader: cannot read the scene file \"%s\"", fileName.c_str());
        return nullptr;
    }
    // The root's parent is null, so createObject always gives it a fresh node.
    _node = createObject(doc, nullptr, attachComponent, 0);
    return _node;
}

Node* SceneReader::createObject(const rapidjson::Value& dict, Node* parent, AttachComponentType attach, int depth)
{
    DictionaryHelper* helper = DictionaryHelper::getInstance();
    ComRender* render = nullptr;
    Vector<Component*> others;  // audio, attribute and controller components, in file order
    int count = helper->getArrayCount_json(dict, "components");
    for (int i = 0; i < count; ++i) {
        const rapidjson::Value& sub = helper->getSubDictionary_json(dict, "components", i);
        if (!sub.IsObject()) continue;
        const char* className = helper->getStringValue_json(sub, "classname");
        if (!className) continue;
        std::string name = className;
        // Components and the target callback receive the component's JSON entry as an untyped
        // pointer.
        void* entry = const_cast<rapidjson::Value*>(&sub);
        if (name == "CCSprite" || name == "CCArmature" || name == "CCParticleSystemQuad" || name == "GUIComponent" ||
            name == "CCTMXTiledMap") {
            const char* comName = helper->getStringValue_json(sub, "name");
            // An unnamed render component takes its class name.
            ComRender* com = ComRender::create(nullptr, comName ? comName : className);
            if (com->serialize(entry)) {
                if (_fnSelector) _fnSelector(com, entry);
                // One render component per game object; a later one replaces an earlier one.
                render = com;
            }
            continue;
        }
        Component* com = nullptr;
        if (name == "CCComAudio" || name == "CCBackgroundAudio") com = ComAudio::create();
        else if (name == "CCComAttribute") com = ComAttribute::create();
        else if (name == "CCComController") com = ComController::create();
        if (!com) {
            log("SceneReader: the component \"%s\" is not supported", className);
            continue;
        }
        // A component whose serialize fails is dropped without a log entry.
        if (!com->serialize(entry)) continue;
        if (_fnSelector) _fnSelector(com, entry);
        others.pushBack(com);
    }

    Node* gb = nullptr;
    // The root always gets a fresh node, whatever the attach mode.
    if (!parent) {
        gb = Node::create();
        if (render) gb->addComponent(render);
    } else if (attach == AttachComponentType::RENDER_NODE && render && render->getNode()) {
        // The render component's node is detached from it and added directly to the parent; the
        // reader holds its own reference across setNode(nullptr) and addChild.
        gb = render->getNode();
        gb->retain();
        render->setNode(nullptr);
        parent->addChild(gb);
        gb->release();
    } else {
        gb = Node::create();
        // Named after the component, as the editor names it, so scripts find it.
        if (render) gb->addComponent(render);
        parent->addChild(gb);
    }
    // Audio, attribute and controller components are added in file order, after the node has been
    // settled.
    for (Component* com : others) gb->addComponent(com);
    // Properties come after the components, so the file's name, tag and transform are the ones
    // that stay on the node.
    setPropertyFromJsonDict(dict, gb);

    // An object at depth 64 is kept, but its game objects are not read.
    if (depth < kMaxDepth) {
        int children = helper->getArrayCount_json(dict, "gameobjects");
        for (int i = 0; i < children; ++i) {
            const rapidjson::Value& sub = helper->getSubDictionary_json(dict, "gameobjects", i);
            if (!sub.IsObject()) continue;
            createObject(sub, gb, attach, depth + 1);
        }
    } else {
        log("SceneReader: game objects nested deeper than %d levels are left out", kMaxDepth);
    }
    return gb;
}

void SceneReader::setPropertyFromJsonDict(const rapidjson::Value& root, Node* node)
{
    DictionaryHelper* helper = DictionaryHelper::getInstance();
    node->setPosition(Vec2(helper->getFloatValue_json(root, "x"), helper->getFloatValue_json(root, "y")));
    // Missing keys keep the defaults given here: visible, tag -1, z-order 0, scale 1, position and
    // rotation 0.
    node->setVisible(helper->getIntValue_json(root, "visible", 1) != 0);
    node->setTag(helper->getIntValue_json(root, "objecttag", -1));
    node->setLocalZOrder(helper->getIntValue_json(root, "zorder"));
    node->setScaleX(helper->getFloatValue_json(root, "scalex", 1.0f));
    node->setScaleY(helper->getFloatValue_json(root, "scaley", 1.0f));
    node->setRotation(helper->getFloatValue_json(root, "rotation"));
    if (const char* name = helper->getStringValue_json(root, "name")) node->setName(name);
}

Node* SceneReader::nodeByTag(Node* parent, int tag)
{
    // Searches depth-first in pre-order, the given node first, and returns the first match; with
    // duplicate tags, the earliest in child order wins.
    if (!parent) return nullptr;
    if (parent->getTag() == tag) return parent;
    for (Node* child : parent->getChildren()) {
        if (Node* found = nodeByTag(child, tag)) return found;
    }
    return nullptr;
}

Node* SceneReader::getNodeByTag(int tag) { return nodeByTag(_node, tag); }

} // namespace cocostudio
