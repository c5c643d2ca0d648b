/*
 * Wraps the shared simple audio engine for scene components, remembering one file path and a loop
 * flag for the argument-less play calls. `serialize` turns a scene entry into a full path and,
 * depending on the entry's class name, either starts background music at once or only preloads an
 * effect. Most other methods forward straight to the shared engine, so pausing, stopping or
 * changing volume through one component affects all sounds, not only its own file. The preload
 * methods record the file and reset the loop flag, so `setLoop` must come after them.
 */
#include "cocostudio/CCComAudio.h"

#include <cstring>

#include "audio/SimpleAudioEngine.h"
#include "cocostudio/CCComponentEntry.h"
#include "cocostudio/DictionaryHelper.h"
#include "platform/CCFileUtils.h"

using namespace cocos2d;
using CocosDenshion::SimpleAudioEngine;

namespace cocostudio {

ComAudio* ComAudio::create()
{
    auto* com = new ComAudio();
    com->init();
    com->autorelease();
    return com;
}

ComAudio::ComAudio() : _loop(false) { _name = "CCComAudio"; }

ComAudio::~ComAudio() {}

bool ComAudio::init() { return true; }

bool ComAudio::serialize(void* r)
{
    ComponentEntry entry;
    if (!readComponentEntry(r, entry) || entry.resourceType != 0) return false;
    const char* className = entry.className;
    // The loop option is read as an integer, and any non-zero value means looping, so both 1 and 2
    // loop.
    bool loop = DictionaryHelper::getInstance()->getIntValue_json(*entry.json, "loop") != 0;
    // The component is named before the class check, so an entry of an unknown class still renames
    // it before failing.
    setName(entry.name);
    std::string filePath = FileUtils::getInstance()->fullPathForFilename(entry.file);
    if (std::strcmp(className, "CCBackgroundAudio") == 0) {
        preloadBackgroundMusic(filePath.c_str());
        // This comes after the preload because the preload resets the stored flag to false; the
        // stored flag then matches the one the music is started with.
        setLoop(loop);
        playBackgroundMusic(filePath.c_str(), loop);
    } else if (std::strcmp(className, "CCComAudio") == 0) {
        preloadEffect(filePath.c_str());
    } else {
        // Any other class name fails here without any call to the audio engine.
        return false;
    }
    return true;
}

// Ends the shared engine itself, which affects every user of it and not just this component's
// sounds.
void ComAudio::end() { SimpleAudioEngine::end(); }

void ComAudio::preloadBackgroundMusic(const char* pszFilePath)
{
    SimpleAudioEngine::getInstance()->preloadBackgroundMusic(pszFilePath);
    // Recording the file lets the argument-less `playBackgroundMusic` replay it later.
    setFile(pszFilePath);
    setLoop(false);
}

void ComAudio::playBackgroundMusic(const char* pszFilePath, bool bLoop)
{
    SimpleAudioEngine::getInstance()->playBackgroundMusic(pszFilePath, bLoop);
}

void ComAudio::playBackgroundMusic(const char* pszFilePath)
{
    SimpleAudioEngine::getInstance()->playBackgroundMusic(pszFilePath);
}

// Uses the path recorded by the last preload or `setFile`, or an empty path if none was recorded.
void ComAudio::playBackgroundMusic() { SimpleAudioEngine::getInstance()->playBackgroundMusic(_filePath.c_str(), _loop); }

void ComAudio::stopBackgroundMusic(bool bReleaseData)
{
    SimpleAudioEngine::getInstance()->stopBackgroundMusic(bReleaseData);
}

void ComAudio::stopBackgroundMusic() { SimpleAudioEngine::getInstance()->stopBackgroundMusic(); }
void ComAudio::pauseBackgroundMusic() { SimpleAudioEngine::getInstance()->pauseBackgroundMusic(); }
void ComAudio::resumeBackgroundMusic() { SimpleAudioEngine::getInstance()->resumeBackgroundMusic(); }
void ComAudio::rewindBackgroundMusic() { SimpleAudioEngine::getInstance()->rewindBackgroundMusic(); }
bool ComAudio::willPlayBackgroundMusic() { return SimpleAudioEngine::getInstance()->willPlayBackgroundMusic(); }
bool ComAudio::isBackgroundMusicPlaying() { return SimpleAudioEngine::getInstance()->isBackgroundMusicPlaying(); }
float ComAudio::getBackgroundMusicVolume() { return SimpleAudioEngine::getInstance()->getBackgroundMusicVolume(); }

void ComAudio::setBackgroundMusicVolume(float volume)
{
    SimpleAudioEngine::getInstance()->setBackgroundMusicVolume(volume);
}

float ComAudio::getEffectsVolume() { return SimpleAudioEngine::getInstance()->getEffectsVolume(); }
void ComAudio::setEffectsVolume(float volume) { SimpleAudioEngine::getInstance()->setEffectsVolume(volume); }

unsigned int ComAudio::playEffect(const char* pszFilePath, bool bLoop)
{
    return SimpleAudioEngine::getInstance()->playEffect(pszFilePath, bLoop);
}

unsigned int ComAudio::playEffect(const char* pszFilePath)
{
    return SimpleAudioEngine::getInstance()->playEffect(pszFilePath);
}

// The returned sound id is what `pauseEffect`, `resumeEffect` and `stopEffect` expect.
unsigned int ComAudio::playEffect() { return SimpleAudioEngine::getInstance()->playEffect(_filePath.c_str(), _loop); }

void ComAudio::pauseEffect(unsigned int nSoundId) { SimpleAudioEngine::getInstance()->pauseEffect(nSoundId); }
void ComAudio::pauseAllEffects() { SimpleAudioEngine::getInstance()->pauseAllEffects(); }
void ComAudio::resumeEffect(unsigned int nSoundId) { SimpleAudioEngine::getInstance()->resumeEffect(nSoundId); }
void ComAudio::resumeAllEffects() { SimpleAudioEngine::getInstance()->resumeAllEffects(); }
void ComAudio::stopEffect(unsigned int nSoundId) { SimpleAudioEngine::getInstance()->stopEffect(nSoundId); }
void ComAudio::stopAllEffects() { SimpleAudioEngine::getInstance()->stopAllEffects(); }

void ComAudio::preloadEffect(const char* pszFilePath)
{
    SimpleAudioEngine::getInstance()->preloadEffect(pszFilePath);
    // The stored path is replaced by each preload, so a component remembers only the last file it
    // preloaded.
    setFile(pszFilePath);
    setLoop(false);
}

void ComAudio::unloadEffect(const char* pszFilePath) { SimpleAudioEngine::getInstance()->unloadEffect(pszFilePath); }

} // namespace cocostudio
