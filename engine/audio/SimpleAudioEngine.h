#pragma once
#include <cstddef>

namespace CocosDenshion {

// Sound effects and one background music on SDL2_mixer. Files are read through FileUtils on
// demand. When no audio device opens (or SDL_AUDIODRIVER=dummy) every call is silent and harmless.
class SimpleAudioEngine {
public:
    static SimpleAudioEngine* getInstance();
    // Stops everything, closes the device and frees the singleton.
    static void end();

    virtual ~SimpleAudioEngine();

    virtual void preloadBackgroundMusic(const char* filePath);
    virtual void playBackgroundMusic(const char* filePath, bool loop = false);
    virtual void stopBackgroundMusic(bool releaseData = false);
    virtual void pauseBackgroundMusic();
    virtual void resumeBackgroundMusic();
    virtual void rewindBackgroundMusic();
    virtual bool willPlayBackgroundMusic();
    virtual bool isBackgroundMusicPlaying();
    virtual float getBackgroundMusicVolume();
    virtual void setBackgroundMusicVolume(float volume);
    virtual float getEffectsVolume();
    virtual void setEffectsVolume(float volume);

    // Returns a sound id (0 when nothing plays). `pitch` is accepted and ignored by the mixer.
    virtual unsigned int playEffect(const char* filePath, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                                    float gain = 1.0f);
    virtual void pauseEffect(unsigned int soundId);
    virtual void pauseAllEffects();
    virtual void resumeEffect(unsigned int soundId);
    virtual void resumeAllEffects();
    virtual void stopEffect(unsigned int soundId);
    virtual void stopAllEffects();
    virtual void preloadEffect(const char* filePath);
    virtual void unloadEffect(const char* filePath);

    // Whether a device was opened (false in silent mode).
    bool isDeviceOpen() const;

    struct Impl;

protected:
    SimpleAudioEngine();
    Impl* _impl;
};

} // namespace CocosDenshion
