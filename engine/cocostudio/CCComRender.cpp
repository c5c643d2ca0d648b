/*
 * Holds one retained display node and keeps it as a child of the component's owner. The node comes
 * from the constructor, from `setNode`, or from `serialize`, which builds a sprite, tile map,
 * particle system, armature or UI widget tree from a scene entry, choosing by class name and file
 * extension. `onEnter` moves the node under the owner, and `onExit` takes it away only once the
 * component itself has left the owner. `readJson` reads a binary twin of a JSON file in preference
 * to the text.
 */
#include "cocostudio/CCComRender.h"

#include <algorithm>
#include <cctype>

#include "2d/CCParticleSystem.h"
#include "2d/CCSprite.h"
#include "2d/CCSpriteFrameCache.h"
#include "2d/CCTMXTiledMap.h"
#include "base/ccMacros.h"
#include "cocostudio/CCArmature.h"
#include "cocostudio/CCArmatureDataManager.h"
#include "cocostudio/CCDataReaderHelper.h"
#include "cocostudio/CCSGUIReader.h"
#include "cocostudio/CCComponentEntry.h"
#include "cocostudio/DictionaryHelper.h"
#include "platform/CCFileUtils.h"

using namespace cocos2d;

namespace cocostudio {

ComRender* ComRender::create()
{
    auto* com = new ComRender();
    com->init();
    com->autorelease();
    return com;
}

ComRender* ComRender::create(Node* node, const char* comName)
{
    auto* com = new ComRender(node, comName);
    com->init();
    com->autorelease();
    return com;
}

ComRender::ComRender() : _render(nullptr) { _name = "CCComRender"; }

ComRender::ComRender(Node* node, const char* comName) : _render(node)
{
    // The node is retained here and released in the destructor or when `setNode` replaces it; a
    // null node is allowed.
    CC_SAFE_RETAIN(_render);
    _name = comName ? comName : "CCComRender";
}

ComRender::~ComRender() { CC_SAFE_RELEASE_NULL(_render); }

void ComRender::setNode(Node* node)
{
    if (node == _render) return;
    // The new node is retained before the old one is released, so a node held only by this
    // component is never freed in between.
    CC_SAFE_RETAIN(node);
    CC_SAFE_RELEASE(_render);
    _render = node;
}

void ComRender::onEnter()
{
    // Called when the component is added and whenever its owner enters the stage: the node is
    // put under the owner the first time only.
    if (_owner && _render && _render->getParent() != _owner) {
        // The node is detached from another parent without cleanup, so its running actions and
        // schedules carry on after the move.
        if (_render->getParent()) _render->removeFromParentAndCleanup(false);
        _owner->addChild(_render);
    }
}

void ComRender::onExit()
{
    // The owner leaving the stage takes the node along as its child; only the component's own
    // removal (when the owner no longer holds it) takes the node away.
    if (!_owner || !_render) return;
    // A lookup by `_name` that returns this component means it is still attached, so the owner is
    // only leaving the stage.
    if (_owner->getComponent(_name) == this) return;
    // The node is removed with cleanup, which stops its actions and schedules along with it.
    if (_render->getParent() == _owner) _owner->removeChild(_render, true);
}

bool ComRender::readJson(const std::string& fileName, rapidjson::Document& doc)
{
    FileUtils* files = FileUtils::getInstance();
    // The twin is named by appending to the whole name, so "hero.ExportJson" looks for
    // "hero.ExportJsonBin".
    if (files->isFileExist(fileName + "Bin")) {
        DataReaderHelper::decodeJsonBin(fileName + "Bin", doc);
        return true;
    }
    std::string text = files->getStringFromFile(fileName);
    // The iterative parse avoids recursion on deep nesting, and an empty or missing file gives a
    // parse error, so the result is false.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str());
    return !doc.HasParseError();
}

bool ComRender::serialize(void* r)
{
    ComponentEntry entry;
    if (!readComponentEntry(r, entry)) return false;
    const rapidjson::Value& v = *entry.json;
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    const char* className = entry.className;
    const int resType = entry.resourceType;
    std::string filePath = entry.file;
    std::string plistPath = entry.plistFile ? entry.plistFile : "";

    std::string extension;
    // The extension runs from the last dot and is uppercased, so "ui/bg.Png" gives ".PNG"; a name
    // with no dot gives an empty extension, which matches none of the checks below.
    size_t dot = filePath.find_last_of('.');
    if (dot != std::string::npos) extension = filePath.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return char(std::toupper(c)); });

    Node* node = nullptr;
    if (std::string(className) == "CCSprite") {
        // For type 1 with a sheet, the sheet's frames are cached and `file` names a frame in it.
        // Type 1 without a sheet falls through to the image-file check.
        if (resType == 1 && !plistPath.empty()) {
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plistPath);
            node = Sprite::createWithSpriteFrameName(filePath);
        } else if (extension == ".PNG" || extension == ".JPG") {
            node = Sprite::create(filePath);
        }
    } else if (std::string(className) == "CCTMXTiledMap") {
        if (extension == ".TMX") node = TMXTiledMap::create(filePath);
    } else if (std::string(className) == "CCParticleSystemQuad") {
        if (extension == ".PLIST") node = ParticleSystemQuad::create(filePath);
    } else if (std::string(className) == "CCArmature") {
        if (extension == ".JSON" || extension == ".EXPORTJSON") {
            rapidjson::Document doc;
            if (!readJson(filePath, doc)) return false;
            // The armature to show is the first entry of the export file's "armature_data" array,
            // and it must carry a name.
            const rapidjson::Value& armatureData = dict->getDictionaryFromArray_json(doc, "armature_data", 0);
            const char* name = dict->getStringValue_json(armatureData, "name");
            if (!name) return false;
            // The file's data is registered with the manager before the armature is created by
            // name from it.
            ArmatureDataManager::getInstance()->addArmatureFileInfo(filePath);
            Armature* armature = Armature::create(name);
            if (armature) {
                const char* actionName = dict->getStringValue_json(v, "selectedactionname");
                // An empty action name plays nothing, which leaves the armature at rest.
                if (actionName && *actionName) armature->getAnimation()->play(actionName);
            }
            node = armature;
        }
    } else if (std::string(className) == "GUIComponent") {
        if (extension == ".JSON" || extension == ".EXPORTJSON") {
            rapidjson::Document doc;
            if (!readJson(filePath, doc)) return false;
            node = GUIReader::getInstance()->widgetFromJsonDocument(doc, filePath.c_str());
        }
    } else {
        // An unsupported class leaves `node` null, so the call fails below.
        log("ComRender: the component \"%s\" is not supported", className);
    }
    // Any branch that made no node (wrong extension, unknown class or failed creation) fails
    // without replacing the current node.
    if (!node) return false;
    setNode(node);
    return true;
}

} // namespace cocostudio
