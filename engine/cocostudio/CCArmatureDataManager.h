#pragma once
// The process-wide store of armature, animation and texture data, by name, with what each export
// document brought (so that removing a document removes its data and sheets).
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/CCMap.h"
#include "base/CCRef.h"
#include "cocostudio/CCDatas.h"
#include "renderer/CCTexture2D.h"

namespace cocostudio {

// One sheet a document brought, as loaded: enough to load it again.
struct RelativeSheet {
    std::string plistPath;
    std::string imagePath;
    bool keepPixelFormat = false;
};

struct RelativeData {
    std::vector<std::string> plistFiles;
    std::vector<RelativeSheet> sheets;
    std::vector<std::string> armatures;
    std::vector<std::string> animations;
    std::vector<std::string> textures;
};

class ArmatureDataManager : public cocos2d::Ref {
public:
    static ArmatureDataManager* getInstance();
    // Drops all data, the sheet helper and the data reader (whose loader thread stops).
    static void destroyInstance();

    bool init();

    void addArmatureData(const std::string& id, ArmatureData* armatureData, const std::string& configFilePath = "");
    ArmatureData* getArmatureData(const std::string& id);
    void removeArmatureData(const std::string& id);

    void addAnimationData(const std::string& id, AnimationData* animationData, const std::string& configFilePath = "");
    AnimationData* getAnimationData(const std::string& id);
    void removeAnimationData(const std::string& id);

    void addTextureData(const std::string& id, TextureData* textureData, const std::string& configFilePath = "");
    TextureData* getTextureData(const std::string& id);
    void removeTextureData(const std::string& id);

    // Loads an export document and the sheets its "config_file_path" names. A document loaded
    // before is not read again, but those of its sheets whose frames the frame cache has since
    // dropped (a purge of cached data, a new director) are loaded again.
    void addArmatureFileInfo(const std::string& configFilePath);
    // Loads an export document on the loader thread; `callback` (or target's selector) runs on the
    // main thread with the share of pending loads done.
    void addArmatureFileInfoAsync(const std::string& configFilePath, const std::function<void(float)>& callback);
    void addArmatureFileInfoAsync(const std::string& configFilePath, cocos2d::Ref* target,
                                  cocos2d::SEL_SCHEDULE selector);
    // Loads an export document and the one given sheet (its "config_file_path" is not read).
    void addArmatureFileInfo(const std::string& imagePath, const std::string& plistPath,
                             const std::string& configFilePath);
    void addArmatureFileInfoAsync(const std::string& imagePath, const std::string& plistPath,
                                  const std::string& configFilePath, const std::function<void(float)>& callback);
    void addArmatureFileInfoAsync(const std::string& imagePath, const std::string& plistPath,
                                  const std::string& configFilePath, cocos2d::Ref* target,
                                  cocos2d::SEL_SCHEDULE selector);

    // Loads a sheet, recorded for the document. Unless `keepPixelFormat`, its texture is made in
    // the manager's pixel format (setDefaultAlphaPixelFormat); the engine's default is restored
    // after the load either way.
    void addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath,
                                const std::string& configFilePath = "", bool keepPixelFormat = false);

    // Removes the document's data and sheets and forgets that it was loaded.
    void removeArmatureFileInfo(const std::string& configFilePath);

    bool isAutoLoadSpriteFile() const { return _autoLoadSpriteFile; }

    // The pixel format of armature sheets; NONE (the initial value) keeps each image's own format.
    void setDefaultAlphaPixelFormat(cocos2d::Texture2D::PixelFormat format) { _defaultAlphaPixelFormat = format; }

    const cocos2d::Map<std::string, ArmatureData*>& getArmatureDatas() const { return _armarureDatas; }
    const cocos2d::Map<std::string, AnimationData*>& getAnimationDatas() const { return _animationDatas; }
    const cocos2d::Map<std::string, TextureData*>& getTextureDatas() const { return _textureDatas; }

    void addRelativeData(const std::string& configFilePath);
    RelativeData* getRelativeData(const std::string& configFilePath);

    ArmatureDataManager();
    ~ArmatureDataManager();

private:
    // Loads again those of a loaded document's sheets that are no longer in the frame cache.
    void reloadDroppedSheets(const std::string& configFilePath);

    cocos2d::Map<std::string, ArmatureData*> _armarureDatas;
    cocos2d::Map<std::string, AnimationData*> _animationDatas;
    cocos2d::Map<std::string, TextureData*> _textureDatas;
    bool _autoLoadSpriteFile;
    std::unordered_map<std::string, RelativeData> _relativeDatas;
    cocos2d::Texture2D::PixelFormat _defaultAlphaPixelFormat;
};

} // namespace cocostudio
