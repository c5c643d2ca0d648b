// Loaders given missing or broken files answer null (or nothing) instead of crashing; the
// asynchronous texture load delivers on the main thread; audio is harmless without a device.
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

#include <SDL2/SDL.h>

#include "headless_fixture.h"
#include "read_file.h"
#include "log_capture.h"

using namespace cocos2d;

TEST_F(HeadlessTest, MissingOrBrokenFilesGiveNull)
{
    // A file that begins like an image but holds nothing usable.
    dir.write("broken.png", "\x89PNG\r\n\x1a\n but then nothing");
    dir.write("fx/bad.plist", fixture::plist("<key>maxParticles</key><integer>10</integer>"
                                             "<key>particleLifespan</key><real>1</real>"
                                             "<key>textureImageData</key><string>!!!not base64!!!</string>"));
    dir.write("fx/zero.plist", fixture::plist("<key>maxParticles</key><integer>0</integer>"));
    // Each loader is expected to return null both for a missing file and for a broken one.
    for (const char* file : {"missing.png", "broken.png"}) {
        EXPECT_EQ(Sprite::create(file), nullptr) << file;
        EXPECT_EQ(extension::Scale9Sprite::create(file), nullptr) << file;
        EXPECT_EQ(TextureCache::getInstance()->addImage(file), nullptr) << file;
    }
    // The particle plists are missing, carry bad embedded texture data, or allow zero particles;
    // each gives null.
    for (const char* file : {"fx/missing.plist", "fx/bad.plist", "fx/zero.plist"})
        EXPECT_EQ(ParticleSystemQuad::create(file), nullptr) << file;
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nothing.png"), nullptr);
    EXPECT_EQ(extension::Scale9Sprite::createWithSpriteFrameName("nothing.png"), nullptr);
}

TEST_F(HeadlessTest, ParticleSystemLoadsItsTextureByNameAndRuns)
{
    // The plist names its texture by the bare name "spark.png". The check below expects it to
    // resolve beside the plist in fx/, to the same cached texture.
    fixture::solidPng(dir, "fx/spark.png", 4, 4, {255, 255, 255, 255});
    dir.write("fx/spark.plist", fixture::plist(
        "<key>maxParticles</key><integer>30</integer><key>duration</key><real>0.5</real>"
        "<key>particleLifespan</key><real>0.25</real><key>emitterType</key><integer>1</integer>"
        "<key>maxRadius</key><real>50</real><key>minRadius</key><real>0</real>"
        "<key>rotatePerSecond</key><real>90</real><key>startParticleSize</key><real>4</real>"
        "<key>finishParticleSize</key><real>-1</real><key>startColorAlpha</key><real>1</real>"
        "<key>blendFuncSource</key><integer>770</integer><key>blendFuncDestination</key><integer>1</integer>"
        "<key>textureFileName</key><string>spark.png</string>"));
    auto* ps = ParticleSystemQuad::create("fx/spark.plist");
    ASSERT_NE(ps, nullptr);
    // The blend pair in the plist is expected to count as additive, and emitterType 1 as RADIUS
    // mode.
    EXPECT_TRUE(ps->isBlendAdditive());
    EXPECT_EQ(ps->getEmitterMode(), ParticleSystem::Mode::RADIUS);
    EXPECT_EQ(ps->getTexture(), TextureCache::getInstance()->addImage("fx/spark.png"));
    ps->setAutoRemoveOnFinish(true);
    // The extra retain keeps ps alive after it removes itself from the scene, so it can still be
    // queried; the release at the end balances it.
    ps->retain();
    scene->addChild(ps);
    step(20);
    EXPECT_GT(ps->getParticleCount(), 0);
    step(40);  // the emitter stopped at 0.5 s and its last particles died
    EXPECT_FALSE(ps->isActive());
    EXPECT_EQ(ps->getParticleCount(), 0);
    EXPECT_EQ(ps->getParent(), nullptr);  // removed itself
    ps->release();
}

TEST_F(HeadlessTest, AsyncTextureLoadDeliversOnTheMainThreadAndSurvivesARestart)
{
    fixture::solidPng(dir, "async.png", 8, 8, {1, 2, 3, 255});
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::pair<std::string, Texture2D*>> got;
    bool onMain = true;
    // Makes a callback tagged with name. got and onMain are captured by reference, so they must
    // outlive delivery, which the loop below waits for.
    auto cb = [&](const std::string& name) {
        return [&, name](Texture2D* t) {
            onMain = onMain && std::this_thread::get_id() == mainThread;
            got.emplace_back(name, t);
        };
    };
    TextureCache::getInstance()->addImageAsync("async.png", cb("ok"));
    TextureCache::getInstance()->addImageAsync("nothere.png", cb("missing"));
    // What the director's soft restart does to the scheduler.
    Director::getInstance()->getScheduler()->unscheduleAll();
    // Allows up to 200 frames, with 5 ms of sleep after each, for the loader thread to finish.
    for (int i = 0; i < 200 && got.size() < 2; ++i) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(onMain);
    for (const auto& g : got) {
        // The successful load must hand over the same texture the cache now holds.
        if (g.first == "ok") EXPECT_EQ(g.second, TextureCache::getInstance()->addImage("async.png"));
        else EXPECT_EQ(g.second, nullptr);
    }
    // A texture already cached answers at once.
    bool immediate = false;
    // A cached texture runs the callback inside addImageAsync itself, before it returns.
    TextureCache::getInstance()->addImageAsync("async.png", [&](Texture2D* t) { immediate = t != nullptr; });
    EXPECT_TRUE(immediate);
}

TEST_F(HeadlessTest, ProgramsCanBeMadeAndAssignedWithoutGL)
{
    // Built from sources with no GL context, the program stays unlinked and every uniform lookup
    // gives -1.
    auto* program = GLProgram::createWithByteArrays(ccPositionTextureColor_noMVP_vert, ccPositionTextureColor_noMVP_frag);
    ASSERT_NE(program, nullptr);
    EXPECT_FALSE(program->isLinked());
    EXPECT_EQ(program->getUniformLocation(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE), -1);
    program->setUniformLocationWith1f(-1, 0.5f);  // harmless
    // These shader names are expected in the cache even without GL.
    for (const char* name : {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, "ShaderPositionTextureColorAlphaTest_NoMV",
                             GLProgram::SHADER_NAME_POSITION_COLOR})
        EXPECT_NE(GLProgramCache::getInstance()->getGLProgram(name), nullptr) << name;
    auto* sprite = Sprite::create();
    sprite->setGLProgram(program);
    EXPECT_EQ(sprite->getGLProgram(), program);
    scene->addChild(sprite);
    // One frame with the unlinked program set must go through without failing.
    step();
}

TEST_F(HeadlessTest, AudioIsSilentAndHarmlessWithTheDummyDriver)
{
    auto* audio = CocosDenshion::SimpleAudioEngine::getInstance();
    dir.write("sound/bad.mp3", "not audio");
    // An id of 0 means no effect was started.
    EXPECT_EQ(audio->playEffect("sound/missing.mp3"), 0u);
    EXPECT_EQ(audio->playEffect("sound/bad.mp3", false, 1.0f, 0.0f, 1.0f), 0u);
    audio->playBackgroundMusic("sound/missing.mp3", true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    audio->resumeBackgroundMusic();
    audio->stopAllEffects();
    audio->stopBackgroundMusic(true);
    audio->setEffectsVolume(2.0f);
    // A volume of 2 is clamped to 1.
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 1.0f);
    CocosDenshion::SimpleAudioEngine::end();
}

namespace {

// A WAV file of n silent 16-bit mono samples at 22050 Hz.
std::string silentWav(uint32_t n)
{
    std::string w;
    // Both writers emit the least significant byte first, as WAV headers need.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) w += char((v >> (8 * i)) & 0xFF); };
    auto u16 = [&](uint16_t v) { w += char(v & 0xFF); w += char(v >> 8); };
    w += "RIFF";
    // The RIFF size is 36 header bytes after this field plus the data: n = 2205 gives 36 + 4410 =
    // 4446.
    u32(36 + 2 * n);
    w += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);
    u32(22050);
    // The byte rate is the sample rate times 2 bytes per sample for one channel; the block align
    // (2) and bits per sample (16) follow.
    u32(22050 * 2);
    u16(2);
    u16(16);
    w += "data";
    u32(2 * n);
    // Zero bytes are silence for signed 16-bit PCM.
    w.append(2 * n, '\0');
    return w;
}

// Sets an environment variable for its lifetime.
class ScopedEnv {
public:
    // Unlike the launcher test's helper, this one always sets a value and never removes one.
    ScopedEnv(const char* name, const std::string& value) : _name(name)
    {
        const char* old = getenv(name);
        _had = old != nullptr;
        if (old) _old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (_had) setenv(_name, _old.c_str(), 1);
        else unsetenv(_name);
    }

private:
    const char* _name;
    bool _had = false;
    std::string _old;
};

} // namespace

// A machine without sound: ALSA is the only driver and knows no device. Opening the audio prints
// nothing of ALSA's own, logs one line, and sounds then play into SDL's silent driver.
TEST_F(HeadlessTest, AudioWithoutASoundDeviceFallsBackToSilenceWithOneLogLine)
{
    // Shuts the engine down so that the next getInstance opens the audio again under the
    // environment set below.
    CocosDenshion::SimpleAudioEngine::end();
    dir.write("alsa.conf", "");  // defines no device at all, so the result is the same on any machine
    // 2205 samples at 22050 Hz make 0.1 s.
    dir.write("sound/click.wav", silentWav(2205));
    ScopedEnv driver("SDL_AUDIODRIVER", "alsa");
    ScopedEnv config("ALSA_CONFIG_PATH", dir.path() + "alsa.conf");
    auto log = std::make_unique<LogCapture>();
    // ALSA writes straight to standard error: it goes to a file while the audio opens.
    const std::string errFile = dir.path() + "stderr.txt";
    // Flushes first, so output buffered earlier does not land in the file.
    std::fflush(stderr);
    // Keeps a copy of the real standard error so it can be restored afterwards.
    const int savedErr = dup(2);
    const int errFd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(savedErr, 0);
    ASSERT_GE(errFd, 0);
    // fd 2 now points at the file. errFd is closed because fd 2 keeps the file open.
    dup2(errFd, 2);
    close(errFd);
    auto* audio = CocosDenshion::SimpleAudioEngine::getInstance();
    const unsigned int id = audio->playEffect("sound/click.wav");
    // The driver is read while the redirect is still in place. A null name becomes an empty
    // string.
    const std::string driverInUse = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
    // Flushes again, so anything written while the audio opened reaches the file before stderr is
    // restored.
    std::fflush(stderr);
    dup2(savedErr, 2);
    close(savedErr);
    const std::vector<std::string> lines = log->lines();
    // The lines are taken first, then the capture is destroyed before the checks run.
    log.reset();

    EXPECT_EQ(readFile(errFile), "");
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    // rfind with position 0 tests whether the line starts with the text.
    EXPECT_EQ(lines[0].rfind("audio: no sound device (", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("sounds play silently"), std::string::npos) << lines[0];
    EXPECT_TRUE(audio->isDeviceOpen());
    EXPECT_EQ(driverInUse, "dummy");
    // A non-zero id shows the effect plays even with no device.
    EXPECT_NE(id, 0u);
    CocosDenshion::SimpleAudioEngine::end();
}
