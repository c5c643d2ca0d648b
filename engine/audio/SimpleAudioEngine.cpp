/*
 * Plays sound effects and one background music track through SDL_mixer, opening the device on
 * first use through Impl::ensureOpen. Opening tries SDL's chosen driver, then the silent dummy
 * driver, and is attempted only once per engine. Effects are decoded whole and cached by path.
 * Each play stores a fresh id in its channel's slot, and pause and stop look that slot up by id.
 * Music is streamed from bytes kept in memory. ALSA's error output is dropped until the mixer
 * opens and is logged after that.
 */
#include "audio/SimpleAudioEngine.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <alsa/asoundlib.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include "base/CCData.h"
#include "base/ccMacros.h"
#include "platform/CCFileUtils.h"

using cocos2d::Data;
using cocos2d::FileUtils;

namespace CocosDenshion {

namespace {

// ALSA's library (which SDL's ALSA driver loads) prints its errors to standard error. Without a
// sound card every attempt to open its default device prints several lines of configuration
// errors, while SDL's own error text already says why; so its errors are dropped until a device
// is open, and go to the log after that.
std::atomic<bool> s_alsaErrorsShown{false};

// Matches ALSA's error handler signature. Messages are discarded while no device is open.
void alsaError(const char* /*file*/, int /*line*/, const char* function, int err, const char* fmt, ...)
{
    if (!s_alsaErrorsShown.load()) return;
    char text[512];
    va_list args;
    va_start(args, fmt);
    // Longer messages are cut to 511 characters.
    vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    // The ALSA error text is appended only when err is nonzero.
    cocos2d::log("audio: ALSA %s: %s%s%s", function ? function : "", text, err ? ": " : "", err ? snd_strerror(err) : "");
}

// Installed once, before SDL's audio (and any ALSA thread of its) starts.
void routeAlsaErrors()
{
    // A static local is initialised once even across threads, and the comma expression installs
    // the handler and yields true.
    static const bool installed = (snd_lib_error_set_handler(alsaError), true);
    (void)installed;
}

} // namespace

struct SimpleAudioEngine::Impl {
    // Makes ensureOpen one-shot: after a failed open, later calls return false without trying
    // again.
    bool triedOpen = false;
    bool open = false;
    // True only when this engine started SDL's audio subsystem, so only then do close and
    // openMixer shut it down.
    bool ownsAudioSubsystem = false;
    std::map<std::string, Mix_Chunk*> chunks;
    // Music streams from memory, so the bytes stay while it plays.
    Data musicData;
    Mix_Music* music = nullptr;
    std::string musicPath;
    float musicVolume = 1.0f;
    float effectsVolume = 1.0f;
    // Starts at 1 because id 0 means that no sound was played.
    unsigned int nextId = 1;
    std::vector<unsigned int> channelIds;  // sound id playing on each channel

    // Tries the default driver first, then the dummy driver. The error logged is the one from the
    // first try.
    bool ensureOpen()
    {
        if (triedOpen) return open;
        triedOpen = true;
        // SDL audio already started elsewhere: only the mixer is opened, and ownsAudioSubsystem
        // stays false, so close leaves that subsystem running.
        if (SDL_WasInit(SDL_INIT_AUDIO)) {
            // Someone else started SDL's audio: its driver stays as it is.
            std::string why;
            if (!openMixer(&why)) {
                cocos2d::log("audio: cannot open the mixer (%s); sounds are off", why.c_str());
                return false;
            }
            return true;
        }
        std::string why;
        // Short-circuit evaluation opens the mixer only if the driver started, and why keeps the
        // first failure.
        if (startAudio(nullptr, &why) && openMixer(&why)) return true;
        // No sound device (a server or a container without sound): sounds play into SDL's silent
        // driver, so they start, stop and end as they would with a device.
        std::string ignored;
        // Errors from the dummy attempt are discarded so the log shows why the real device failed.
        if (startAudio("dummy", &ignored) && openMixer(&ignored)) {
            cocos2d::log("audio: no sound device (%s); sounds play silently", why.c_str());
            return true;
        }
        cocos2d::log("audio: no sound device (%s); sounds are off", why.c_str());
        return false;
    }

    // Starts SDL's audio with the named driver (null: SDL's choice, SDL_AUDIODRIVER first).
    bool startAudio(const char* driver, std::string* why)
    {
        routeAlsaErrors();
        // The override forces the driver for this one init. It is reset afterwards so later SDL
        // inits are not bound to it.
        if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
        const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (driver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (!started) {
            *why = SDL_GetError();
            return false;
        }
        // Only set on success, so a failed start never leads to quitting a subsystem this engine
        // did not start.
        ownsAudioSubsystem = true;
        return true;
    }

    // Opens the mixer on the started driver; on failure stops the audio this engine started.
    bool openMixer(std::string* why)
    {
        // The result is not checked: a format without a decoder shows up later as a decode failure
        // in chunkFor or loadMusic.
        Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
        // 44100 Hz, the default sample format, two channels and a 1024-sample buffer.
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            *why = Mix_GetError();
            Mix_Quit();
            // Undoes the start so that a later startAudio, such as the dummy attempt, begins from
            // a stopped subsystem.
            if (ownsAudioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
            ownsAudioSubsystem = false;
            return false;
        }
        // channelIds has one slot per channel, so a channel number indexes it directly.
        Mix_AllocateChannels(32);
        channelIds.assign(32, 0);
        open = true;
        // From here on, ALSA errors go to the log.
        s_alsaErrorsShown = true;
        return true;
    }

    // Only successes are cached, so a path that fails is read and decoded again on every call.
    Mix_Chunk* chunkFor(const std::string& path)
    {
        auto it = chunks.find(path);
        if (it != chunks.end()) return it->second;
        Data data = FileUtils::getInstance()->getDataFromFile(path);
        if (data.isNull()) {
            cocos2d::log("audio: cannot read \"%s\"", path.c_str());
            return nullptr;
        }
        // SDL takes the size as int. The chunk copies what it decodes, so data may go when this
        // returns.
        SDL_RWops* rw = SDL_RWFromConstMem(data.getBytes(), int(data.getSize()));
        // The chunk is decoded whole; closed here, as SDL_mixer does not free it on every error.
        Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
        if (rw) SDL_RWclose(rw);
        if (!chunk) {
            cocos2d::log("audio: cannot decode \"%s\" (%s)", path.c_str(), Mix_GetError());
            return nullptr;
        }
        chunks[path] = chunk;
        return chunk;
    }

    // Linear scan over the channel slots. Id 0 and unknown ids give -1, and so does every id
    // before the mixer opens, because channelIds is still empty.
    int channelOf(unsigned int id) const
    {
        if (id == 0) return -1;
        for (size_t i = 0; i < channelIds.size(); ++i)
            if (channelIds[i] == id) return int(i);
        return -1;
    }

    // Halts playback before freeing so the mixer is not left holding a freed track.
    void freeMusic()
    {
        if (music) {
            Mix_HaltMusic();
            Mix_FreeMusic(music);
        }
        music = nullptr;
        musicData.clear();
        musicPath.clear();
    }

    bool loadMusic(const std::string& path)
    {
        // The same path already loaded is kept, so replaying does not read or decode the file
        // again.
        if (music && musicPath == path) return true;
        freeMusic();
        Data data = FileUtils::getInstance()->getDataFromFile(path);
        if (data.isNull()) {
            cocos2d::log("audio: cannot read \"%s\"", path.c_str());
            return false;
        }
        // The stream reads from musicData's bytes, so they are kept until freeMusic. Passing
        // freesrc 1 lets the mixer close the RW together with the music.
        musicData = data;
        SDL_RWops* rw = SDL_RWFromConstMem(musicData.getBytes(), int(musicData.getSize()));
        music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
        if (!music) {
            cocos2d::log("audio: cannot decode \"%s\" (%s)", path.c_str(), Mix_GetError());
            musicData.clear();
            return false;
        }
        musicPath = path;
        return true;
    }

    // Halts channels before freeing chunks, and releases music and chunks before closing audio.
    // triedOpen is not reset, so this Impl never reopens.
    void close()
    {
        if (!open) return;
        Mix_HaltChannel(-1);
        freeMusic();
        for (auto& e : chunks) Mix_FreeChunk(e.second);
        chunks.clear();
        Mix_CloseAudio();
        Mix_Quit();
        if (ownsAudioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        open = false;
        s_alsaErrorsShown = false;
    }
};

// Created lazily by getInstance and deleted by end. A later getInstance builds a fresh engine that
// tries the device again.
static SimpleAudioEngine* s_engine = nullptr;

SimpleAudioEngine* SimpleAudioEngine::getInstance()
{
    if (!s_engine) s_engine = new SimpleAudioEngine();
    return s_engine;
}

void SimpleAudioEngine::end()
{
    delete s_engine;
    s_engine = nullptr;
}

SimpleAudioEngine::SimpleAudioEngine() : _impl(new Impl()) {}

SimpleAudioEngine::~SimpleAudioEngine()
{
    _impl->close();
    delete _impl;
}

bool SimpleAudioEngine::isDeviceOpen() const { return _impl->open; }

void SimpleAudioEngine::preloadBackgroundMusic(const char* filePath)
{
    if (!filePath || !_impl->ensureOpen()) return;
    _impl->loadMusic(filePath);
}

void SimpleAudioEngine::playBackgroundMusic(const char* filePath, bool loop)
{
    if (!filePath || !_impl->ensureOpen()) return;
    if (!_impl->loadMusic(filePath)) return;
    // Volume is scaled to the mixer's 0 to 128 range. For example, 0.5 gives int(64.0), which is
    // 64.
    Mix_VolumeMusic(int(_impl->musicVolume * MIX_MAX_VOLUME));
    // A loop count of -1 repeats forever, and 1 plays once.
    Mix_PlayMusic(_impl->music, loop ? -1 : 1);
}

// Without releaseData the track stays loaded, so playing the same path again reuses it.
void SimpleAudioEngine::stopBackgroundMusic(bool releaseData)
{
    if (!_impl->open) return;
    Mix_HaltMusic();
    if (releaseData) _impl->freeMusic();
}

void SimpleAudioEngine::pauseBackgroundMusic()
{
    if (_impl->open) Mix_PauseMusic();
}

void SimpleAudioEngine::resumeBackgroundMusic()
{
    if (_impl->open) Mix_ResumeMusic();
}

void SimpleAudioEngine::rewindBackgroundMusic()
{
    if (_impl->open && _impl->music) Mix_RewindMusic();
}

bool SimpleAudioEngine::willPlayBackgroundMusic() { return _impl->open && _impl->music; }

// The mixer still counts paused music as playing, so paused music is excluded here.
bool SimpleAudioEngine::isBackgroundMusicPlaying() { return _impl->open && Mix_PlayingMusic() && !Mix_PausedMusic(); }

float SimpleAudioEngine::getBackgroundMusicVolume() { return _impl->musicVolume; }

void SimpleAudioEngine::setBackgroundMusicVolume(float volume)
{
    // Clamped to 0 to 1: 1.5 is stored as 1 and -0.2 as 0.
    _impl->musicVolume = std::min(1.0f, std::max(0.0f, volume));
    if (_impl->open) Mix_VolumeMusic(int(_impl->musicVolume * MIX_MAX_VOLUME));
}

float SimpleAudioEngine::getEffectsVolume() { return _impl->effectsVolume; }

void SimpleAudioEngine::setEffectsVolume(float volume)
{
    _impl->effectsVolume = std::min(1.0f, std::max(0.0f, volume));
    // Channel -1 sets every channel, replacing the per-effect gain that playEffect applied.
    if (_impl->open) Mix_Volume(-1, int(_impl->effectsVolume * MIX_MAX_VOLUME));
}

// The unnamed parameter is the pitch, which is not used.
unsigned int SimpleAudioEngine::playEffect(const char* filePath, bool loop, float, float pan, float gain)
{
    if (!filePath || !_impl->ensureOpen()) return 0;
    Mix_Chunk* chunk = _impl->chunkFor(filePath);
    if (!chunk) return 0;
    // Channel -1 asks for the first free channel. When all channels are busy the result is
    // negative, and the call returns id 0.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return 0;
    gain = std::min(1.0f, std::max(0.0f, gain));
    // Channel volume is gain × effects volume × 128. For example, 0.5 × 0.8 × 128 = 51.2, which
    // becomes 51.
    Mix_Volume(channel, int(gain * _impl->effectsVolume * MIX_MAX_VOLUME));
    pan = std::min(1.0f, std::max(-1.0f, pan));
    // Left is 255 × min(1, 1 − pan) and right is 255 × min(1, 1 + pan). Pan 0 gives 255/255, pan
    // 0.5 gives 127/255, and pan -1 gives 255/0.
    Mix_SetPanning(channel, Uint8(255 * std::min(1.0f, 1.0f - pan)), Uint8(255 * std::min(1.0f, 1.0f + pan)));
    // Grows the table if the mixer hands back a channel past its end.
    if (size_t(channel) >= _impl->channelIds.size()) _impl->channelIds.resize(size_t(channel) + 1, 0);
    unsigned int id = _impl->nextId++;
    // Wrapping past the largest unsigned value skips 0, so 0 keeps meaning no sound.
    if (_impl->nextId == 0) _impl->nextId = 1;
    // Overwrites any earlier id on this channel, so that older id stops resolving.
    _impl->channelIds[size_t(channel)] = id;
    return id;
}

void SimpleAudioEngine::pauseEffect(unsigned int soundId)
{
    // An unknown, stopped or pre-open id finds no channel and is ignored.
    int ch = _impl->channelOf(soundId);
    if (ch >= 0) Mix_Pause(ch);
}

void SimpleAudioEngine::pauseAllEffects()
{
    if (_impl->open) Mix_Pause(-1);
}

void SimpleAudioEngine::resumeEffect(unsigned int soundId)
{
    int ch = _impl->channelOf(soundId);
    if (ch >= 0) Mix_Resume(ch);
}

void SimpleAudioEngine::resumeAllEffects()
{
    if (_impl->open) Mix_Resume(-1);
}

void SimpleAudioEngine::stopEffect(unsigned int soundId)
{
    int ch = _impl->channelOf(soundId);
    if (ch >= 0) {
        Mix_HaltChannel(ch);
        // The slot is cleared so this id no longer resolves to a channel.
        _impl->channelIds[size_t(ch)] = 0;
    }
}

void SimpleAudioEngine::stopAllEffects()
{
    if (!_impl->open) return;
    Mix_HaltChannel(-1);
    // Every slot is cleared, so no earlier id resolves after this.
    std::fill(_impl->channelIds.begin(), _impl->channelIds.end(), 0u);
}

void SimpleAudioEngine::preloadEffect(const char* filePath)
{
    // Decodes and caches the effect now, so the first playEffect does not read the file.
    if (filePath && _impl->ensureOpen()) _impl->chunkFor(filePath);
}

void SimpleAudioEngine::unloadEffect(const char* filePath)
{
    if (!filePath || !_impl->open) return;
    // Only cached paths are unloaded, and a path never decoded is ignored.
    auto it = _impl->chunks.find(filePath);
    if (it == _impl->chunks.end()) return;
    // A chunk must not be freed while a channel plays it.
    for (size_t ch = 0; ch < _impl->channelIds.size(); ++ch)
        if (Mix_GetChunk(int(ch)) == it->second) {
            Mix_HaltChannel(int(ch));
            _impl->channelIds[ch] = 0;
        }
    Mix_FreeChunk(it->second);
    // Erasing the entry makes the next chunkFor read and decode the file again.
    _impl->chunks.erase(it);
}

} // namespace CocosDenshion
