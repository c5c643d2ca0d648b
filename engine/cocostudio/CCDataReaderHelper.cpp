/*
 * Loads armature export documents (JSON text, binary JSON or XML) into the armature data manager,
 * either synchronously or on one background thread. Each load parses a file, decodes it into a
 * `DecodedDocument` of reference-counted armature, animation and texture data plus sprite-sheet
 * pairs, and then commits that to the manager on the main thread. `_configFileList` records
 * requested paths so that repeats are skipped, and a path whose load fails is taken out again so
 * that it can be retried. Asynchronous jobs go to the loader thread through `_asyncJobs` under
 * `_queueMutex` and come back through `_doneJobs` under `_doneMutex`, to be committed by
 * `addDataAsyncCallBack`, which also reports progress.
 */
#include "cocostudio/CCDataReaderHelper.h"

#include <cmath>

#include <rapidjson/error/en.h>

#include "base/CCDirector.h"
#include "base/ccMacros.h"
#include "bjson.h"
#include "cocostudio/ArmatureXmlReader.h"
#include "cocostudio/CCArmatureDataManager.h"
#include "cocostudio/CCArmatureDefine.h"
#include "cocostudio/DataReaderLimits.h"
#include "cocostudio/DictionaryHelper.h"
#include "platform/CCFileUtils.h"
#include "platform/CCTextBom.h"

using namespace cocos2d;
using namespace cocostudio::datareader;

namespace {

// These are the keys looked up in the export's JSON objects.
const char* const A_NAME = "name";
const char* const A_DURATION = "dr";
const char* const A_FRAME_INDEX = "fi";
const char* const A_DURATION_TO = "to";
const char* const A_DURATION_TWEEN = "drTW";
const char* const A_LOOP = "lp";
const char* const A_MOVEMENT_SCALE = "sc";
const char* const A_MOVEMENT_DELAY = "dl";
const char* const A_DISPLAY_INDEX = "dI";
const char* const A_PLIST = "plist";
const char* const A_PARENT = "parent";
const char* const A_SKEW_X = "kX";
const char* const A_SKEW_Y = "kY";
const char* const A_SCALE_X = "cX";
const char* const A_SCALE_Y = "cY";
const char* const A_Z = "z";
const char* const A_EVENT = "evt";
const char* const A_SOUND = "sd";
const char* const A_SOUND_EFFECT = "sdE";
const char* const A_TWEEN_EASING = "twE";
const char* const A_EASING_PARAM = "twEP";
const char* const A_TWEEN_ROTATE = "twR";
const char* const A_DISPLAY_TYPE = "displayType";
const char* const A_MOVEMENT = "mov";
const char* const A_X = "x";
const char* const A_Y = "y";
const char* const A_WIDTH = "width";
const char* const A_HEIGHT = "height";
const char* const A_PIVOT_X = "pX";
const char* const A_PIVOT_Y = "pY";
const char* const A_BLEND_SRC = "bd_src";
const char* const A_BLEND_DST = "bd_dst";
const char* const A_ALPHA = "a";
const char* const A_RED = "r";
const char* const A_GREEN = "g";
const char* const A_BLUE = "b";
const char* const A_TWEEN_FRAME = "tweenFrame";
const char* const VERSION = "version";
const char* const FRAME_DATA = "frame_data";
const char* const MOVEMENT_BONE_DATA = "mov_bone_data";
const char* const MOVEMENT_DATA = "mov_data";
const char* const ANIMATION_DATA = "animation_data";
const char* const DISPLAY_DATA = "display_data";
const char* const SKIN_DATA = "skin_data";
const char* const BONE_DATA = "bone_data";
const char* const ARMATURE_DATA = "armature_data";
const char* const CONTOUR_DATA = "contour_data";
const char* const TEXTURE_DATA = "texture_data";
const char* const VERTEX_POINT = "vertex";
const char* const COLOR_INFO = "color";
const char* const CONFIG_FILE_PATH = "config_file_path";
const char* const CONTENT_SCALE = "content_scale";
const char* const KEEP_PIX_FORMAT = "keep_pix_format";

// Frame counts are read with a default and passed through `clampFrames` before they are stored.
int framesOf(const rapidjson::Value& json, const char* key, int def)
{
    return clampFrames(cocostudio::DictionaryHelper::getInstance()->getIntValue_json(json, key, def));
}

// Easing is read as an integer, linear when the key is missing, and `clampEasing` turns it into a
// TweenType.
cocostudio::tweenfunc::TweenType easingOf(const rapidjson::Value& json, const char* key)
{
    return clampEasing(
        cocostudio::DictionaryHelper::getInstance()->getIntValue_json(json, key, cocostudio::tweenfunc::Linear));
}

// A process-wide multiplier that applies to every decoded position together with each document's
// content scale; a read scale of 2 with a content scale of 0.5 leaves a file's x = 10 at 10.
float s_positionReadScale = 1.0f;
// The text branch of the synchronous loader reads under this lock, as the loader thread also
// reads files.
std::mutex s_getFileMutex;

// The trailing slash is kept, so "anim/hero.ExportJson" gives "anim/" and a bare name gives "".
// Sheet and particle paths can then be built by plain concatenation.
std::string basePathOf(const std::string& filePath)
{
    size_t pos = filePath.find_last_of('/');
    return pos == std::string::npos ? std::string() : filePath.substr(0, pos + 1);
}

// The extension is taken from the last dot with its case kept, so the comparisons against
// ".ExportJson" and ".json" below are case-sensitive.
std::string extensionOf(const std::string& filePath)
{
    size_t pos = filePath.find_last_of('.');
    return pos == std::string::npos ? std::string() : filePath.substr(pos);
}

// Parses JSON text (a leading UTF-8 byte-order mark skipped) without recursion, so that deep
// nesting cannot exhaust the stack. False with a log line on a parse error.
bool parseJsonText(const char* text, size_t size, rapidjson::Document& doc, const std::string& name)
{
    const size_t bom = utf8BomLength(text, size);
    text += bom;
    size -= bom;
    // With kParseStopWhenDoneFlag, parsing ends after the first complete value, so bytes trailing
    // the document are not an error.
    doc.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseStopWhenDoneFlag>(text, size);
    if (doc.HasParseError()) {
        log("cocostudio: \"%s\" is no JSON document (%s at %u); nothing loaded", name.c_str(),
            rapidjson::GetParseError_En(doc.GetParseError()), unsigned(doc.GetErrorOffset()));
        // The document is reset to null so that `decodeDocument`'s object check would also reject
        // it.
        doc.SetNull();
        return false;
    }
    return true;
}

} // namespace

namespace cocostudio {

// Releases the one reference that each object got from `new` in the decode functions, whether or
// not it was committed to the manager.
DecodedDocument::~DecodedDocument()
{
    for (auto* d : armatures) d->release();
    for (auto* d : animations) d->release();
    for (auto* d : textures) d->release();
}

// One asynchronous request: it is created on the main thread, filled by the loader thread and
// handed back through the done queue. It is held by shared_ptr so that ownership moves between the
// two queues.
struct DataReaderHelper::AsyncJob {
    std::string filePath;
    std::string baseFilePath;
    std::string imagePath;
    std::string plistPath;
    std::function<void(float)> callback;
    bool autoLoadSpriteFile = false;
    // Filled by the loader thread.
    bool decoded = false;
    DecodedDocument document;
};

// The static list of requested paths, whether loaded or still loading, shared by the synchronous
// and asynchronous loaders.
std::vector<std::string> DataReaderHelper::_configFileList;
DataReaderHelper* DataReaderHelper::_dataReaderHelper = nullptr;

DataReaderHelper* DataReaderHelper::getInstance()
{
    // The helper is created on first use, and both `purge` and the destructor reset the pointer.
    if (!_dataReaderHelper) _dataReaderHelper = new DataReaderHelper();
    return _dataReaderHelper;
}

void DataReaderHelper::purge()
{
    _configFileList.clear();
    // Releasing the helper ends with its destructor, which stops and joins the loader thread.
    CC_SAFE_RELEASE_NULL(_dataReaderHelper);
}

void DataReaderHelper::setPositionReadScale(float scale) { s_positionReadScale = scale; }

float DataReaderHelper::getPositionReadScale() { return s_positionReadScale; }

DataReaderHelper::DataReaderHelper() {}

DataReaderHelper::~DataReaderHelper()
{
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        // The quit flag is set under the queue lock so that the loader cannot miss it between
        // checking its wait predicate and going to sleep.
        _needQuit = true;
    }
    _sleepCondition.notify_one();
    if (_loadingThread.joinable()) _loadingThread.join();
    // Clearing the static pointer means main-thread functions still queued by the loader find no
    // helper and do nothing.
    if (_dataReaderHelper == this) _dataReaderHelper = nullptr;
}

void DataReaderHelper::removeConfigFile(const std::string& configFile)
{
    // Only the first match is erased; both adding paths check for a repeat first, so the list
    // holds no duplicates.
    for (auto it = _configFileList.begin(); it != _configFileList.end(); ++it) {
        if (*it == configFile) {
            _configFileList.erase(it);
            return;
        }
    }
}

void DataReaderHelper::addDataFromFile(const std::string& filePath)
{
    // A repeat request returns at once, even while an earlier asynchronous load of the same path
    // is still running.
    for (const auto& loaded : _configFileList) {
        if (loaded == filePath) return;
    }
    // The path is recorded before reading and removed again when the file cannot be read or
    // decoded.
    _configFileList.push_back(filePath);

    FileUtils* files = FileUtils::getInstance();
    std::string ext = extensionOf(filePath);
    Data content;
    // For ".ExportJson", the binary twin wins whenever it exists, and the extension is switched so
    // that the binary decoder is chosen below.
    if (ext == ".ExportJson" && files->isFileExist(filePath + "Bin")) {
        content = files->getDataFromFile(files->fullPathForFilename(filePath + "Bin"));
        ext = ".ExportJsonBin";
    } else {
        std::lock_guard<std::mutex> lock(s_getFileMutex);
        content = files->getDataFromFile(files->fullPathForFilename(filePath));
    }

    DataInfo dataInfo;
    dataInfo.filename = filePath;
    dataInfo.baseFilePath = basePathOf(filePath);
    dataInfo.asyncLoad = false;

    if (ext == ".csb") {
        log("cocostudio: \"%s\": the %s export form is not supported; nothing loaded", filePath.c_str(), ext.c_str());
        return;
    }
    if (ext != ".json" && ext != ".ExportJson" && ext != ".ExportJsonBin" && ext != ".xml") {
        log("cocostudio: \"%s\" is no armature export document; nothing loaded", filePath.c_str());
        return;
    }
    // A document that cannot be read or decoded is not kept in the list of loaded documents, so
    // that a later call (after a patch brought a good file) loads it.
    if (content.isNull()) {
        removeConfigFile(filePath);
        log("cocostudio: cannot read \"%s\"; nothing loaded", filePath.c_str());
        return;
    }
    const char* text = reinterpret_cast<const char*>(content.getBytes());
    // The decoder follows the extension: ".ExportJsonBin" is binary, ".xml" is XML, and ".json" or
    // ".ExportJson" is JSON text.
    bool loaded = ext == ".ExportJsonBin" ? loadJsonBin(content.getBytes(), (unsigned long)content.getSize(), &dataInfo)
                  : ext == ".xml"         ? loadXmlText(text, size_t(content.getSize()), &dataInfo)
                                          : loadJsonText(text, size_t(content.getSize()), &dataInfo);
    if (!loaded) removeConfigFile(filePath);
}

bool DataReaderHelper::loadJsonText(const char* text, size_t size, DataInfo* dataInfo)
{
    rapidjson::Document json;
    if (!parseJsonText(text, size, json, dataInfo->filename)) return false;
    DecodedDocument doc;
    if (!decodeDocument(json, dataInfo, &doc)) return false;
    // Committing happens only after the whole document has decoded, so a document rejected by
    // `decodeDocument` adds nothing to the manager.
    commitDocument(doc, dataInfo->filename, doc.keepPixelFormat);
    return true;
}

bool DataReaderHelper::loadJsonBin(const unsigned char* bytes, unsigned long size, DataInfo* dataInfo)
{
    rapidjson::Document json;
    if (!::decodeJsonBin(bytes, size, json)) {
        log("cocostudio: \"%s\" is no binary JSON document; nothing loaded", dataInfo->filename.c_str());
        return false;
    }
    DecodedDocument doc;
    if (!decodeDocument(json, dataInfo, &doc)) return false;
    commitDocument(doc, dataInfo->filename, doc.keepPixelFormat);
    return true;
}

bool DataReaderHelper::loadXmlText(const char* text, size_t size, DataInfo* dataInfo)
{
    DecodedDocument doc;
    // An animation may belong to an armature an earlier document registered.
    auto registered = [](const std::string& name) { return ArmatureDataManager::getInstance()->getArmatureData(name); };
    if (!decodeXmlArmatureDocument(text, size, dataInfo, &doc, registered)) return false;
    commitDocument(doc, dataInfo->filename, doc.keepPixelFormat);
    return true;
}

// Text already in memory skips the list of requested paths and the extension checks, and a failure
// only goes unreported to the caller.
void DataReaderHelper::addDataFromCache(const std::string& fileContent, DataInfo* dataInfo)
{
    loadXmlText(fileContent.data(), fileContent.size(), dataInfo);
}

void DataReaderHelper::addDataFromJsonCache(const std::string& fileContent, DataInfo* dataInfo)
{
    loadJsonText(fileContent.data(), fileContent.size(), dataInfo);
}

void DataReaderHelper::addDataFromJsonBinCache(const unsigned char* bytes, unsigned long size, DataInfo* dataInfo)
{
    loadJsonBin(bytes, size, dataInfo);
}

void DataReaderHelper::decodeJsonBin(const std::string& fileName, rapidjson::Document& doc)
{
    // The document is set to null first, so any failure below leaves `doc` null, and object checks
    // downstream reject it.
    doc.SetNull();
    FileUtils* files = FileUtils::getInstance();
    Data data = files->getDataFromFile(files->fullPathForFilename(fileName));
    if (data.isNull() || !::decodeJsonBin(data.getBytes(), size_t(data.getSize()), doc)) {
        log("cocostudio: \"%s\" cannot be read as a binary JSON document", fileName.c_str());
        doc.SetNull();
    }
}

void DataReaderHelper::commitDocument(DecodedDocument& doc, const std::string& configFilePath, bool keepPixelFormat)
{
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    // Each object is registered under its own name and tagged with the path of the document it
    // came from.
    for (auto* d : doc.armatures) manager->addArmatureData(d->name, d, configFilePath);
    for (auto* d : doc.animations) manager->addAnimationData(d->name, d, configFilePath);
    for (auto* d : doc.textures) manager->addTextureData(d->name, d, configFilePath);
    // Each sheet is a (plist, image) pair, added with the document's pixel-format flag.
    for (const auto& sheet : doc.sheets)
        manager->addSpriteFrameFromFile(sheet.first, sheet.second, configFilePath, keepPixelFormat);
}

bool DataReaderHelper::decodeDocument(const rapidjson::Value& json, DataInfo* dataInfo, DecodedDocument* out)
{
    if (!json.IsObject()) {
        log("cocostudio: \"%s\" holds no armature export object; nothing loaded", dataInfo->filename.c_str());
        return false;
    }
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    // The content scale defaults to 1 and is copied into `dataInfo` before anything is decoded,
    // because position and skin decoding read it from there.
    out->contentScale = dict->getFloatValue_json(json, CONTENT_SCALE, 1.0f);
    dataInfo->contentScale = out->contentScale;
    out->keepPixelFormat = dict->getBooleanValue_json(json, KEEP_PIX_FORMAT, false);

    // Array entries that are not objects are skipped rather than failing the whole document.
    int length = dict->getArrayCount_json(json, ARMATURE_DATA);
    for (int i = 0; i < length; ++i) {
        const rapidjson::Value& dic = dict->getSubDictionary_json(json, ARMATURE_DATA, i);
        if (dic.IsObject()) out->armatures.push_back(decodeArmature(dic, dataInfo));
    }
    length = dict->getArrayCount_json(json, ANIMATION_DATA);
    for (int i = 0; i < length; ++i) {
        const rapidjson::Value& dic = dict->getSubDictionary_json(json, ANIMATION_DATA, i);
        if (dic.IsObject()) out->animations.push_back(decodeAnimation(dic, dataInfo));
    }
    length = dict->getArrayCount_json(json, TEXTURE_DATA);
    for (int i = 0; i < length; ++i) {
        const rapidjson::Value& dic = dict->getSubDictionary_json(json, TEXTURE_DATA, i);
        if (dic.IsObject()) out->textures.push_back(decodeTexture(dic));
    }

    // An asynchronous load uses the flag captured when it was queued, so a later change to the
    // manager's setting does not affect a job already in flight.
    bool autoLoad = dataInfo->asyncLoad ? dataInfo->asyncAutoLoad
                                        : ArmatureDataManager::getInstance()->isAutoLoadSpriteFile();
    if (autoLoad) {
        length = dict->getArrayCount_json(json, CONFIG_FILE_PATH);
        for (int i = 0; i < length; ++i) {
            const char* path = dict->getStringValueFromArray_json(json, CONFIG_FILE_PATH, i);
            if (!path) {
                log("cocostudio: \"%s\": entry %d of \"config_file_path\" is no text", dataInfo->filename.c_str(), i);
                continue;
            }
            // The extension is dropped and both sheet files are rebuilt from the document's
            // folder, so "hero0.png" in "anim/" gives "anim/hero0.plist" and "anim/hero0.png".
            std::string filePath = path;
            size_t dot = filePath.find_last_of('.');
            if (dot != std::string::npos) filePath.erase(dot);
            if (dataInfo->asyncLoad) dataInfo->configFileQueue.push(filePath);
            out->sheets.emplace_back(dataInfo->baseFilePath + filePath + ".plist",
                                     dataInfo->baseFilePath + filePath + ".png");
        }
    }
    return true;
}

ArmatureData* DataReaderHelper::decodeArmature(const rapidjson::Value& json, DataInfo* dataInfo)
{
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    auto* armatureData = new ArmatureData();
    if (const char* name = dict->getStringValue_json(json, A_NAME)) armatureData->name = name;
    // The version defaults to 0.1 and is copied into `dataInfo`, where frame decoding picks the
    // old or the combined frame layout. Because armatures are decoded before animations, the last
    // armature read sets the layout for all of the document's animations.
    armatureData->dataVersion = dict->getFloatValue_json(json, VERSION, 0.1f);
    dataInfo->cocoStudioVersion = armatureData->dataVersion;

    int length = dict->getArrayCount_json(json, BONE_DATA);
    for (int i = 0; i < length; ++i) {
        const rapidjson::Value& dic = dict->getSubDictionary_json(json, BONE_DATA, i);
        if (!dic.IsObject()) continue;
        BoneData* boneData = decodeBone(dic, dataInfo);
        armatureData->addBoneData(boneData);
        // Releasing here drops the reference from `new` after the armature has been handed the
        // bone; the same pattern follows each add below.
        boneData->release();
    }
    return armatureData;
}

BoneData* DataReaderHelper::decodeBone(const rapidjson::Value& json, DataInfo* dataInfo)
{
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    auto* boneData = new BoneData();
    decodeNode(boneData, json, dataInfo);
    if (const char* str = dict->getStringValue_json(json, A_NAME)) boneData->name = str;
    if (const char* str = dict->getStringValue_json(json, A_PARENT)) boneData->parentName = str;
    // A bone that names itself as its parent would make the armature's bone tree a loop.
    if (boneData->parentName == boneData->name) boneData->parentName.clear();

    int length = dict->getArrayCount_json(json, DISPLAY_DATA);
    for (int i = 0; i < length; ++i) {
        const rapidjson::Value& dic = dict->getSubDictionary_json(json, DISPLAY_DATA, i);
        DisplayData* displayData = decodeBoneDisplay(dic, dataInfo);
        boneData->addDisplayData(displayData);
        displayData->release();
    }
    return boneData;
}

DisplayData* DataReaderHelper::decodeBoneDisplay(const rapidjson::Value& json, DataInfo* dataInfo)
{
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    // A missing type means a sprite display, and any type other than armature or particle also
    // takes the sprite branch.
    int type = dict->getIntValue_json(json, A_DISPLAY_TYPE, CS_DISPLAY_SPRITE);
    DisplayData* displayData = nullptr;
    switch (type) {
    case CS_DISPLAY_ARMATURE: {
        auto* add = new ArmatureDisplayData();
        if (const char* name = dict->getStringValue_json(json, A_NAME)) add->displayName = name;
        displayData = add;
        break;
    }
    case CS_DISPLAY_PARTICLE: {
        auto* pdd = new ParticleDisplayData();
        // Particle plist paths are made relative to the export file's folder.
        if (const char* plist = dict->getStringValue_json(json, A_PLIST)) pdd->plist = dataInfo->baseFilePath + plist;
        displayData = pdd;
        break;
    }
    default: {
        auto* sdd = new SpriteDisplayData();
        if (const char* name = dict->getStringValue_json(json, A_NAME)) sdd->displayName = name;
        // Only the first skin entry is read, and a display without one keeps its default skin.
        const rapidjson::Value& skin = dict->getSubDictionary_json(json, SKIN_DATA, 0);
        if (skin.IsObject()) {
            // Skin offsets are scaled like node positions: x = 20 with a read scale of 1 and a
            // content scale of 0.5 becomes 10.
            sdd->skinData.x = dict->getFloatValue_json(skin, A_X) * s_positionReadScale * dataInfo->contentScale;
            sdd->skinData.y = dict->getFloatValue_json(skin, A_Y) * s_positionReadScale * dataInfo->contentScale;
            sdd->skinData.scaleX = dict->getFloatValue_json(skin, A_SCALE_X, 1.0f);
            sdd->skinData.scaleY = dict->getFloatValue_json(skin, A_SCALE_Y, 1.0f);
            sdd->skinData.skewX = dict->getFloatValue_json(skin, A_SKEW_X);
            sdd->skinData.skewY = dict->getFloatValue_json(skin, A_SKEW_Y);
        }
        displayData = sdd;
        break;
    }
    }
    return displayData;
}

AnimationData* DataReaderHelper::decodeAnimation(const rapidjson::Value& json, DataInfo* dataInfo)
{
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    auto* aniData = new AnimationData();
    if (const char* name = dict->getStringValue_json(json, A_NAME)) aniData->name = name;
    int length = dict->getArrayCount_json(json, MOVEMENT_DATA);
    for (int i = 0; i < length; ++i) {
        const rapidjson::Value& dic = dict->getSubDictionary_json(json, MOVEMENT_DATA, i);
        if (!dic.IsObject()) continue;
        MovementData* movementData = decodeMovement(dic, dataInfo);
        aniData->addMovement(movementData);
        movementData->release();
    }
    return aniData;
}

MovementData* DataReaderHelper::decodeMovement(const rapidjson::Value& json, DataInfo* dataInfo)
{
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    auto* movementData = new MovementData();
    // A movement loops unless the file sets the flag to false.
    movementData->loop = dict->getBooleanValue_json(json, A_LOOP, true);
    movementData->durationTween = framesOf(json, A_DURATION_TWEEN, 0);
    movementData->durationTo = framesOf(json, A_DURATION_TO, 0);
    movementData->duration = framesOf(json, A_DURATION, 0);
    movementData->scale =
        clampFloat(dict->getFloatValue_json(json, A_MOVEMENT_SCALE, 1.0f), -kMaxMovementScale, kMaxMovementScale);
    movementData->tweenEasing = easingOf(json, A_TWEEN_EASING);
    if (const char* name = dict->getStringValue_json(json, A_NAME)) movementData->name = name;

    int length = dict->getArrayCount_json(json, MOVEMENT_BONE_DATA);
    for (int i = 0; i < length; ++i) {
        const rapidjson::Value& dic = dict->getSubDictionary_json(json, MOVEMENT_BONE_DATA, i);
        if (!dic.IsObject()) continue;
        MovementBoneData* movementBoneData = decodeMovementBone(dic, dataInfo);
        movementData->addMovementBoneData(movementBoneData);
        movementBoneData->release();
    }
    return movementData;
}

MovementBoneData* DataReaderHelper::decodeMovementBone(const rapidjson::Value& json, DataInfo* dataInfo)
{
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    auto* movementBoneData = new MovementBoneData();
    // The bone's delay is kept between -1 and 1, with 0 when missing.
    movementBoneData->delay = clampFloat(dict->getFloatValue_json(json, A_MOVEMENT_DELAY), -1.0f, 1.0f);
    if (const char* name = dict->getStringValue_json(json, A_NAME)) movementBoneData->name = name;

    int length = dict->getArrayCount_json(json, FRAME_DATA);
    for (int i = 0; i < length; ++i) {
        const rapidjson::Value& dic = dict->getSubDictionary_json(json, FRAME_DATA, i);
        if (!dic.IsObject()) continue;
        FrameData* frameData = decodeFrame(dic, dataInfo);
        movementBoneData->addFrameData(frameData);
        frameData->release();
        // Older documents give each frame a duration rather than a start frame, so the frames are
        // laid end to end: durations 3, 2 and 4 give frame IDs 0, 3 and 5 and a total of 9.
        if (dataInfo->cocoStudioVersion < VERSION_COMBINED) {
            frameData->frameID = int(movementBoneData->duration);
            // The frames' durations add up to the movement's, which stays within the frame range.
            movementBoneData->duration = clampFloat(movementBoneData->duration + float(frameData->duration),
                                                    float(-kMaxFrames), float(kMaxFrames));
        }
    }

    // Both conversions for older versions run only after the whole frame list has been built.
    if (dataInfo->cocoStudioVersion < VERSION_CHANGE_ROTATION_RANGE) unwrapRotations(movementBoneData);
    if (dataInfo->cocoStudioVersion < VERSION_COMBINED) closeWithLastFrame(movementBoneData);
    return movementBoneData;
}

FrameData* DataReaderHelper::decodeFrame(const rapidjson::Value& json, DataInfo* dataInfo)
{
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    auto* frameData = new FrameData();
    decodeNode(frameData, json, dataInfo);

    frameData->tweenEasing = easingOf(json, A_TWEEN_EASING);
    // The display index is stored unchecked, with the helper's default when the key is missing.
    frameData->displayIndex = dict->getIntValue_json(json, A_DISPLAY_INDEX);
    // Blending defaults to premultiplied alpha when a frame gives no blend factors.
    frameData->blendFunc.src = GLenum(dict->getIntValue_json(json, A_BLEND_SRC, int(BlendFunc::ALPHA_PREMULTIPLIED.src)));
    frameData->blendFunc.dst = GLenum(dict->getIntValue_json(json, A_BLEND_DST, int(BlendFunc::ALPHA_PREMULTIPLIED.dst)));
    // A frame tweens toward the next one unless the file sets "tweenFrame" to false.
    frameData->isTween = dict->getBooleanValue_json(json, A_TWEEN_FRAME, true);
    if (const char* event = dict->getStringValue_json(json, A_EVENT)) frameData->strEvent = event;
    if (const char* movement = dict->getStringValue_json(json, A_MOVEMENT)) frameData->strMovement = movement;
    if (const char* sound = dict->getStringValue_json(json, A_SOUND)) frameData->strSound = sound;
    if (const char* effect = dict->getStringValue_json(json, A_SOUND_EFFECT)) frameData->strSoundEffect = effect;

    // The version set by the armature decoded before decides which key applies: older files carry
    // a duration that defaults to 1, and newer ones carry a start frame that defaults to 0.
    if (dataInfo->cocoStudioVersion < VERSION_COMBINED)
        frameData->duration = framesOf(json, A_DURATION, 1);
    else
        frameData->frameID = framesOf(json, A_FRAME_INDEX, 0);

    // Easing parameters are kept in file order, and a missing array leaves the list empty.
    int length = dict->getArrayCount_json(json, A_EASING_PARAM);
    for (int i = 0; i < length; ++i)
        frameData->easingParams.push_back(dict->getFloatValueFromArray_json(json, A_EASING_PARAM, i));
    return frameData;
}

TextureData* DataReaderHelper::decodeTexture(const rapidjson::Value& json)
{
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    auto* textureData = new TextureData();
    if (const char* name = dict->getStringValue_json(json, A_NAME)) textureData->name = name;
    textureData->width = dict->getFloatValue_json(json, A_WIDTH);
    textureData->height = dict->getFloatValue_json(json, A_HEIGHT);
    // The pivot defaults to the texture's centre.
    textureData->pivotX = dict->getFloatValue_json(json, A_PIVOT_X, 0.5f);
    textureData->pivotY = dict->getFloatValue_json(json, A_PIVOT_Y, 0.5f);

    int length = dict->getArrayCount_json(json, CONTOUR_DATA);
    for (int i = 0; i < length; ++i) {
        const rapidjson::Value& dic = dict->getSubDictionary_json(json, CONTOUR_DATA, i);
        if (!dic.IsObject()) continue;
        ContourData* contourData = decodeContour(dic);
        textureData->addContourData(contourData);
        contourData->release();
    }
    return textureData;
}

ContourData* DataReaderHelper::decodeContour(const rapidjson::Value& json)
{
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    auto* contourData = new ContourData();
    int length = dict->getArrayCount_json(json, VERTEX_POINT);
    // Vertices are read back to front, so the stored list is the file's order reversed.
    for (int i = length - 1; i >= 0; --i) {
        const rapidjson::Value& dic = dict->getSubDictionary_json(json, VERTEX_POINT, i);
        Vec2 vertex(dict->getFloatValue_json(dic, A_X), dict->getFloatValue_json(dic, A_Y));
        contourData->vertexList.push_back(vertex);
    }
    return contourData;
}

void DataReaderHelper::decodeNode(BaseData* node, const rapidjson::Value& json, DataInfo* dataInfo)
{
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    // Positions of bones and frames, like skin offsets, are given at the document's content scale.
    node->x = dict->getFloatValue_json(json, A_X) * s_positionReadScale * dataInfo->contentScale;
    node->y = dict->getFloatValue_json(json, A_Y) * s_positionReadScale * dataInfo->contentScale;
    // The z order is kept within plus or minus `kMaxZOrder`.
    node->zOrder = clampInt(dict->getIntValue_json(json, A_Z), -kMaxZOrder, kMaxZOrder);
    node->skewX = dict->getFloatValue_json(json, A_SKEW_X);
    node->skewY = dict->getFloatValue_json(json, A_SKEW_Y);
    node->scaleX = dict->getFloatValue_json(json, A_SCALE_X, 1.0f);
    node->scaleY = dict->getFloatValue_json(json, A_SCALE_Y, 1.0f);
    node->tweenRotate = dict->getFloatValue_json(json, A_TWEEN_ROTATE);

    // Colour is used only when a "color" object is present. Each channel defaults to 255 and is
    // clamped to 0..255, so 300 becomes 255 and -5 becomes 0.
    const rapidjson::Value& color = dict->getSubDictionary_json(json, COLOR_INFO);
    if (color.IsObject()) {
        node->a = clampInt(dict->getIntValue_json(color, A_ALPHA, 255), 0, 255);
        node->r = clampInt(dict->getIntValue_json(color, A_RED, 255), 0, 255);
        node->g = clampInt(dict->getIntValue_json(color, A_GREEN, 255), 0, 255);
        node->b = clampInt(dict->getIntValue_json(color, A_BLUE, 255), 0, 255);
        node->isUseColorInfo = true;
    }
}

// ---- asynchronous loading

void DataReaderHelper::addDataFromFileAsync(const std::string& imagePath, const std::string& plistPath,
                                            const std::string& filePath, const std::function<void(float)>& callback)
{
    // A repeat request is not queued again. Its callback runs at once with the current progress: 3
    // of 4 jobs done gives 0.75, and with nothing pending it gives 1.
    for (const auto& loaded : _configFileList) {
        if (loaded == filePath) {
            if (callback) {
                if (_asyncRefTotalCount == 0 && _asyncRefCount == 0) callback(1);
                else callback(float(_asyncRefTotalCount - _asyncRefCount) / float(_asyncRefTotalCount));
            }
            return;
        }
    }
    _configFileList.push_back(filePath);

    auto job = std::make_shared<AsyncJob>();
    job->filePath = filePath;
    job->baseFilePath = basePathOf(filePath);
    job->imagePath = imagePath;
    job->plistPath = plistPath;
    job->callback = callback;
    // The manager's flag is read here rather than on the loader thread and travels with the job.
    job->autoLoadSpriteFile = ArmatureDataManager::getInstance()->isAutoLoadSpriteFile();

    // Only this function and `addDataAsyncCallBack` change the two counters; the loader thread
    // never touches them.
    ++_asyncRefCount;
    ++_asyncRefTotalCount;
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        _asyncJobs.push_back(job);
        // The loader thread is started by the first job and lives until the destructor joins it.
        if (!_loadingThread.joinable()) _loadingThread = std::thread(&DataReaderHelper::loaderMain, this);
    }
    _sleepCondition.notify_one();
}

void DataReaderHelper::loaderMain()
{
    for (;;) {
        std::shared_ptr<AsyncJob> job;
        {
            std::unique_lock<std::mutex> lock(_queueMutex);
            // The predicate guards against spurious wakeups and against a notify that came before
            // the thread began waiting.
            _sleepCondition.wait(lock, [this] { return _needQuit || !_asyncJobs.empty(); });
            // Quitting wins over pending work: jobs still in the queue are dropped unprocessed.
            if (_needQuit) return;
            job = _asyncJobs.front();
            _asyncJobs.pop_front();
        }

        FileUtils* files = FileUtils::getInstance();
        std::string ext = extensionOf(job->filePath);
        Data content;
        {
            std::lock_guard<std::mutex> lock(s_getFileMutex);
            content = files->getDataFromFile(files->fullPathForFilename(job->filePath));
        }
        // The text document is read when it is there; a binary-only armature is read from its
        // twin instead of loading as nothing.
        if (content.isNull() && ext == ".ExportJson") {
            content = files->getDataFromFile(files->fullPathForFilename(job->filePath + "Bin"));
            if (!content.isNull()) ext = ".ExportJsonBin";
        }

        DataInfo info;
        info.filename = job->filePath;
        info.baseFilePath = job->baseFilePath;
        info.asyncLoad = true;
        info.asyncAutoLoad = job->autoLoadSpriteFile;
        rapidjson::Document json;
        bool parsed = false;
        // An unreadable file leaves `decoded` false, so the main thread forgets the path.
        if (content.isNull()) {
            log("cocostudio: cannot read \"%s\"; nothing loaded", job->filePath.c_str());
        } else if (ext == ".ExportJsonBin") {
            parsed = ::decodeJsonBin(content.getBytes(), size_t(content.getSize()), json);
            if (!parsed) log("cocostudio: \"%s\" is no binary JSON document; nothing loaded", job->filePath.c_str());
        } else if (ext == ".json" || ext == ".ExportJson") {
            parsed = parseJsonText(reinterpret_cast<const char*>(content.getBytes()), size_t(content.getSize()), json,
                                   job->filePath);
        } else if (ext == ".xml") {
            // Decoded whole here: the manager's armatures are not read off the main thread.
            job->decoded = decodeXmlArmatureDocument(reinterpret_cast<const char*>(content.getBytes()),
                                                     size_t(content.getSize()), &info, &job->document, nullptr);
        } else {
            log("cocostudio: \"%s\": the export form is not supported; nothing loaded", job->filePath.c_str());
        }
        // Only the JSON branches decode here; XML was decoded whole in its own branch above.
        if (parsed) job->decoded = decodeDocument(json, &info, &job->document);

        {
            // Handed over whole: the decoded data is released on the main thread only.
            std::lock_guard<std::mutex> lock(_doneMutex);
            _doneJobs.push_back(std::move(job));
        }
        // The main thread's queue of functions survives a soft restart, so the result arrives
        // even when the scene that asked for it is gone. The function holds no reference: one
        // held by a function still queued when the director ends would keep its scheduler, and
        // the queue with it, for ever. With no director running, the result waits for the next
        // one delivered.
        Director::performInCocosThreadIfRunning([] {
            // The helper is looked up through the static pointer when the function runs, so a
            // helper purged in the meantime is not touched.
            if (_dataReaderHelper) _dataReaderHelper->addDataAsyncCallBack(0);
        });
    }
}

void DataReaderHelper::addDataAsyncCallBack(float dt)
{
    (void)dt;
    // Each call drains all finished jobs, so one call commits several jobs if the loader finished
    // them before the main thread ran.
    for (;;) {
        std::shared_ptr<AsyncJob> job;
        {
            // The lock is held only while popping, so the loader thread can keep pushing while
            // jobs are committed.
            std::lock_guard<std::mutex> lock(_doneMutex);
            if (_doneJobs.empty()) return;
            job = _doneJobs.front();
            _doneJobs.pop_front();
        }
        ArmatureDataManager* manager = ArmatureDataManager::getInstance();
        if (job->decoded) {
            // Sheets of an asynchronous load always take the manager's pixel format.
            DecodedDocument& doc = job->document;
            for (auto* d : doc.armatures) manager->addArmatureData(d->name, d, job->filePath);
            for (auto* d : doc.animations) manager->addAnimationData(d->name, d, job->filePath);
            for (auto* d : doc.textures) manager->addTextureData(d->name, d, job->filePath);
            // The caller's own sheet is added only when both an image and a plist path were given.
            if (!job->imagePath.empty() && !job->plistPath.empty())
                manager->addSpriteFrameFromFile(job->plistPath, job->imagePath, job->filePath, false);
            for (const auto& sheet : doc.sheets)
                manager->addSpriteFrameFromFile(sheet.first, sheet.second, job->filePath, false);
        } else {
            // A failed job forgets its path so that it can be requested again.
            removeConfigFile(job->filePath);
        }
        --_asyncRefCount;
        // With 4 jobs requested and 1 still pending after this one, progress is (4 - 1) / 4 =
        // 0.75; the last job gives 1.
        float progress = _asyncRefTotalCount > 0
                             ? float(_asyncRefTotalCount - _asyncRefCount) / float(_asyncRefTotalCount)
                             : 1.0f;
        // When every job is done, both counters go back to zero, so the next batch reports
        // progress from zero.
        if (_asyncRefCount <= 0) {
            _asyncRefCount = 0;
            _asyncRefTotalCount = 0;
        }
        // Kept alive across the callback, which may start further loads or purge this helper.
        retain();
        if (job->callback) job->callback(progress);
        // If the callback purged the helper, the release below may destroy this object, so the
        // loop stops without touching any member.
        bool purged = _dataReaderHelper != this;
        release();
        if (purged) return;
    }
}

} // namespace cocostudio
