/*
 * Keeps the shared store of armature, animation and texture data by name, plus one RelativeData
 * record per export document listing the names and sheets it added. Each load call creates that
 * record first and then hands the document to DataReaderHelper, which reads it now or on its
 * loader thread. Sheets go through addSpriteFrameFromFile, which records each one so
 * reloadDroppedSheets can load it again after the frame cache drops it. removeArmatureFileInfo
 * walks the record to undo a document, and destroyInstance tears down the helpers along with the
 * single instance.
 */
#include "cocostudio/CCArmatureDataManager.h"

#include "cocostudio/CCDataReaderHelper.h"
#include "2d/CCSpriteFrameCache.h"
#include "cocostudio/CCSpriteFrameCacheHelper.h"

using namespace cocos2d;

namespace cocostudio {

namespace {
ArmatureDataManager* s_sharedArmatureDataManager = nullptr;
}

ArmatureDataManager* ArmatureDataManager::getInstance()
{
    // Made on first use and initialised once; later calls return the same object until
    // destroyInstance.
    if (!s_sharedArmatureDataManager) {
        s_sharedArmatureDataManager = new ArmatureDataManager();
        s_sharedArmatureDataManager->init();
    }
    return s_sharedArmatureDataManager;
}

void ArmatureDataManager::destroyInstance()
{
    // The helpers are purged before the manager is released; the release macro also clears the
    // pointer, so the next getInstance builds a new manager.
    SpriteFrameCacheHelper::purge();
    DataReaderHelper::purge();
    CC_SAFE_RELEASE_NULL(s_sharedArmatureDataManager);
}

ArmatureDataManager::ArmatureDataManager()
: _autoLoadSpriteFile(false), _defaultAlphaPixelFormat(Texture2D::PixelFormat::NONE)
{
}

ArmatureDataManager::~ArmatureDataManager()
{
    // Clears the shared pointer when the instance is freed by a release other than
    // destroyInstance, so getInstance does not hand out a freed object.
    if (s_sharedArmatureDataManager == this) s_sharedArmatureDataManager = nullptr;
}

bool ArmatureDataManager::init()
{
    // Only the three name maps are emptied; the per-document records stay.
    _armarureDatas.clear();
    _animationDatas.clear();
    _textureDatas.clear();
    return true;
}

void ArmatureDataManager::addRelativeData(const std::string& configFilePath)
{
    // emplace leaves an existing record untouched, so loading the same document again keeps the
    // names and sheets it recorded before.
    _relativeDatas.emplace(configFilePath, RelativeData());
}

RelativeData* ArmatureDataManager::getRelativeData(const std::string& configFilePath)
{
    auto it = _relativeDatas.find(configFilePath);
    // The pointer stays valid while other records are added, since unordered_map insertion does
    // not move elements; erasing the record invalidates it.
    return it == _relativeDatas.end() ? nullptr : &it->second;
}

void ArmatureDataManager::addArmatureData(const std::string& id, ArmatureData* armatureData,
                                          const std::string& configFilePath)
{
    if (!armatureData) return;
    // With no record for the path, the data is stored but tied to no document, so
    // removeArmatureFileInfo will not remove it.
    if (RelativeData* data = getRelativeData(configFilePath)) data->armatures.push_back(id);
    _armarureDatas.insert(id, armatureData);
}

ArmatureData* ArmatureDataManager::getArmatureData(const std::string& id) { return _armarureDatas.at(id); }

void ArmatureDataManager::removeArmatureData(const std::string& id) { _armarureDatas.erase(id); }

void ArmatureDataManager::addAnimationData(const std::string& id, AnimationData* animationData,
                                           const std::string& configFilePath)
{
    if (!animationData) return;
    if (RelativeData* data = getRelativeData(configFilePath)) data->animations.push_back(id);
    _animationDatas.insert(id, animationData);
}

AnimationData* ArmatureDataManager::getAnimationData(const std::string& id) { return _animationDatas.at(id); }

void ArmatureDataManager::removeAnimationData(const std::string& id) { _animationDatas.erase(id); }

void ArmatureDataManager::addTextureData(const std::string& id, TextureData* textureData,
                                         const std::string& configFilePath)
{
    if (!textureData) return;
    if (RelativeData* data = getRelativeData(configFilePath)) data->textures.push_back(id);
    _textureDatas.insert(id, textureData);
}

TextureData* ArmatureDataManager::getTextureData(const std::string& id) { return _textureDatas.at(id); }

void ArmatureDataManager::removeTextureData(const std::string& id) { _textureDatas.erase(id); }

void ArmatureDataManager::addArmatureFileInfo(const std::string& configFilePath)
{
    // The record is made before the read, so data added under this path while reading can be
    // listed in it.
    addRelativeData(configFilePath);
    _autoLoadSpriteFile = true;
    DataReaderHelper::addDataFromFile(configFilePath);
    // Runs after every load call, so a document asked for again gets back any sheet the frame
    // cache has dropped since.
    reloadDroppedSheets(configFilePath);
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& configFilePath,
                                                   const std::function<void(float)>& callback)
{
    addRelativeData(configFilePath);
    _autoLoadSpriteFile = true;
    DataReaderHelper::getInstance()->addDataFromFileAsync("", "", configFilePath, callback);
}

namespace {
std::function<void(float)> selectorCallback(Ref* target, SEL_SCHEDULE selector)
{
    // A null target or selector gives an empty function, which is passed on as the callback.
    if (!target || !selector) return nullptr;
    // The target stays alive until its call.
    target->retain();
    // Copies of the function share this slot, so only the first call runs the selector and drops
    // the retain; later calls find it null and do nothing.
    auto held = std::make_shared<Ref*>(target);
    return [held, selector](float percent) {
        if (Ref* t = *held) {
            *held = nullptr;
            (t->*selector)(percent);
            t->release();
        }
    };
}
} // namespace

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& configFilePath, Ref* target,
                                                   SEL_SCHEDULE selector)
{
    addArmatureFileInfoAsync(configFilePath, selectorCallback(target, selector));
}

void ArmatureDataManager::addArmatureFileInfo(const std::string& imagePath, const std::string& plistPath,
                                              const std::string& configFilePath)
{
    addRelativeData(configFilePath);
    _autoLoadSpriteFile = false;
    DataReaderHelper::addDataFromFile(configFilePath);
    reloadDroppedSheets(configFilePath);
    // The given sheet is loaded last, in the manager's pixel format, after the document and any
    // sheets reloaded for it.
    addSpriteFrameFromFile(plistPath, imagePath, configFilePath, false);
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& imagePath, const std::string& plistPath,
                                                   const std::string& configFilePath,
                                                   const std::function<void(float)>& callback)
{
    addRelativeData(configFilePath);
    _autoLoadSpriteFile = false;
    DataReaderHelper::getInstance()->addDataFromFileAsync(imagePath, plistPath, configFilePath, callback);
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& imagePath, const std::string& plistPath,
                                                   const std::string& configFilePath, Ref* target,
                                                   SEL_SCHEDULE selector)
{
    addArmatureFileInfoAsync(imagePath, plistPath, configFilePath, selectorCallback(target, selector));
}

void ArmatureDataManager::addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath,
                                                 const std::string& configFilePath, bool keepPixelFormat)
{
    addRelativeData(configFilePath);
    RelativeData* data = getRelativeData(configFilePath);
    bool known = false;
    // A plist already in the record is not added again, so repeated loads keep one entry per
    // sheet, holding the first imagePath and keepPixelFormat given.
    for (const RelativeSheet& sheet : data->sheets) known = known || sheet.plistPath == plistPath;
    if (!known) {
        data->plistFiles.push_back(plistPath);
        data->sheets.push_back({plistPath, imagePath, keepPixelFormat});
    }

    Texture2D::PixelFormat engineDefault = Texture2D::getDefaultAlphaPixelFormat();
    if (keepPixelFormat) {
        SpriteFrameCacheHelper::getInstance()->addSpriteFrameFromFile(plistPath, imagePath);
        return;
    }
    // The engine-wide default is swapped only around this one load, then put back.
    Texture2D::setDefaultAlphaPixelFormat(_defaultAlphaPixelFormat);
    SpriteFrameCacheHelper::getInstance()->addSpriteFrameFromFile(plistPath, imagePath);
    Texture2D::setDefaultAlphaPixelFormat(engineDefault);
}

void ArmatureDataManager::reloadDroppedSheets(const std::string& configFilePath)
{
    RelativeData* data = getRelativeData(configFilePath);
    if (!data) return;
    // The frame cache forgets whole sheets when it drops unused frames, and the document's data
    // outlives it; without this, armatures made afterwards would find none of their frames.
    const std::vector<RelativeSheet> sheets = data->sheets;
    for (const RelativeSheet& sheet : sheets) {
        // Sheets still in the cache are skipped; each dropped one is loaded with the image and
        // format it was first recorded with.
        if (!SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(sheet.plistPath))
            addSpriteFrameFromFile(sheet.plistPath, sheet.imagePath, configFilePath, sheet.keepPixelFormat);
    }
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& configFilePath)
{
    RelativeData* data = getRelativeData(configFilePath);
    if (!data) return;
    for (const std::string& name : data->armatures) removeArmatureData(name);
    for (const std::string& name : data->animations) removeAnimationData(name);
    for (const std::string& name : data->textures) removeTextureData(name);
    for (const std::string& plist : data->plistFiles) SpriteFrameCacheHelper::getInstance()->removeSpriteFrameFromFile(plist);
    // The record is erased only after the loops, since data points into it; the reader then
    // forgets the path, so a later load reads the document again.
    _relativeDatas.erase(configFilePath);
    DataReaderHelper::getInstance()->removeConfigFile(configFilePath);
}

} // namespace cocostudio
