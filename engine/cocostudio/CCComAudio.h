#pragma once
// The audio component of scene files: a sound file and a loop flag, played through the engine's
// simple audio engine. A "CCBackgroundAudio" entry starts its music as soon as it is read; a
// "CCComAudio" entry preloads its effect.
#include <string>

#include "2d/CCComponent.h"

namespace cocostudio {

class ComAudio : public cocos2d::Component {
public:
    static ComAudio* create();
    static cocos2d::Ref* createInstance() { return create(); }

    ComAudio();
    virtual ~ComAudio();
    bool init() override;

    // Reads a component entry of a scene file (a rapidjson object); false when it names no local file.
    bool serialize(void* r) override;

    void end();
    void preloadBackgroundMusic(const char* pszFilePath);
    void playBackgroundMusic(const char* pszFilePath, bool bLoop);
    void playBackgroundMusic(const char* pszFilePath);
    // The component's own file and loop flag.
    void playBackgroundMusic();
    void stopBackgroundMusic(bool bReleaseData);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool willPlayBackgroundMusic();
    bool isBackgroundMusicPlaying();
    float getBackgroundMusicVolume();
    void setBackgroundMusicVolume(float volume);
    float getEffectsVolume();
    void setEffectsVolume(float volume);
    unsigned int playEffect(const char* pszFilePath, bool bLoop);
    unsigned int playEffect(const char* pszFilePath);
    // The component's own file and loop flag.
    unsigned int playEffect();
    void pauseEffect(unsigned int nSoundId);
    void pauseAllEffects();
    void resumeEffect(unsigned int nSoundId);
    void resumeAllEffects();
    void stopEffect(unsigned int nSoundId);
    void stopAllEffects();
    void preloadEffect(const char* pszFilePath);
    void unloadEffect(const char* pszFilePath);

    void setFile(const char* pszFilePath) { _filePath = pszFilePath ? pszFilePath : ""; }
    const char* getFile() const { return _filePath.c_str(); }
    void setLoop(bool bLoop) { _loop = bLoop; }
    bool isLoop() const { return _loop; }

private:
    std::string _filePath;
    bool _loop;
};

} // namespace cocostudio
