// The process services a 3.2 screen calls first: the audio engine with real sound files on SDL's
// dummy driver, the application's platform and language with 3.2's constants, and the device.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "lua_scene_fixture.h"
#include "temp_folder.h"

using namespace cocos2d;

namespace {

// A mono 16-bit PCM WAV file of the given length, a quiet square wave.
std::string wavFile(int milliseconds)
{
    // 22050 samples a second; 3000 ms gives 22050 * 3000 / 1000 = 66150 samples, or 132300 data
    // bytes. The product fits in 32 bits up to about 194 s.
    const uint32_t rate = 22050;
    const uint32_t samples = rate * uint32_t(milliseconds) / 1000;
    std::string data;
    for (uint32_t i = 0; i < samples; ++i) {
        // The sign flips every 50 samples, a period of 100 samples (about 220 Hz), at 2000 out of
        // a full scale of 32767.
        int16_t v = (i / 50) % 2 ? 2000 : -2000;
        // WAV samples are stored little-endian, low byte first.
        data.push_back(char(v & 0xff));
        data.push_back(char((v >> 8) & 0xff));
    }
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // The 44-byte header: the RIFF size counts everything after its own 8 bytes (36 + data, for
    // example 132336 for 3000 ms). It is followed by a 16-byte fmt chunk with format 1 (PCM), 1
    // channel, the rate, a byte rate of rate * 2, a block align of 2 and 16 bits per sample.
    return "RIFF" + u32(36 + uint32_t(data.size())) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(rate) +
           u32(rate * 2) + u16(2) + u16(16) + "data" + u32(uint32_t(data.size())) + data;
}

class LuaServicesTest : public LuaSceneTest {
protected:
    void SetUp() override
    {
        LuaSceneTest::SetUp();
        folder.write("sound/music.wav", wavFile(3000));
        folder.write("sound/click.wav", wavFile(2000));
        // The root is set after the base SetUp, so the scripts' relative 'sound/...' paths resolve
        // inside this temp folder.
        FileUtils::setResourceRoot(folder.path());
    }
    void TearDown() override
    {
        // end() releases the shared audio engine, so the next test does not inherit this test's
        // loaded music or effects.
        CocosDenshion::SimpleAudioEngine::end();
        LuaSceneTest::TearDown();
    }
    TempFolder folder{"tulsk-services"};
};

} // namespace

TEST_F(LuaServicesTest, MusicPlaysPausesRewindsAndStopsWithItsData)
{
    eval(R"(
        audio = cc.SimpleAudioEngine:getInstance()
        audio:preloadBackgroundMusic('sound/music.wav')
        steps = {}
        local function note(name)
            steps[#steps + 1] = name .. '=' .. tostring(audio:isBackgroundMusicPlaying()) .. '/' ..
                                tostring(audio:willPlayBackgroundMusic())
        end
        note('preloaded')
        audio:playBackgroundMusic('sound/music.wav', true)
        note('playing')
        audio:pauseBackgroundMusic()
        note('paused')
        audio:resumeBackgroundMusic()
        note('resumed')
        audio:rewindBackgroundMusic()
        note('rewound')
        audio:stopBackgroundMusic()
        note('stopped')
        audio:playBackgroundMusic('sound/music.wav')
        audio:stopBackgroundMusic(true)
        note('released')
    )");
    // If music is not playing right after play, no audio device opened, and the test is skipped
    // rather than failed.
    if (eval("return tostring(steps[2])") == "playing=false/true") {
        GTEST_SKIP() << "no audio device opened, not even the dummy one";
    }
    // willPlay stays true through stop and turns false only after stopBackgroundMusic(true)
    // releases the loaded data.
    EXPECT_EQ("preloaded=false/true,playing=true/true,paused=false/true,resumed=true/true,rewound=true/true,"
              "stopped=false/true,released=false/false",
              eval("return table.concat(steps, ',')"));
}

// The names 3.2's binding gives the music methods, which its "AudioEngine.lua" calls.
TEST_F(LuaServicesTest, MusicMethodsAnswerUnderTheNamesScriptsCall)
{
    eval(R"(
        audio = cc.SimpleAudioEngine:getInstance()
        audio:preloadMusic('sound/music.wav')
        steps = {}
        local function note(name)
            steps[#steps + 1] = name .. '=' .. tostring(audio:isMusicPlaying()) .. '/' .. tostring(audio:willPlayMusic())
        end
        note('preloaded')
        audio:playMusic('sound/music.wav', true)
        note('playing')
        audio:pauseMusic()
        note('paused')
        audio:resumeMusic()
        note('resumed')
        audio:rewindMusic()
        note('rewound')
        audio:setMusicVolume(0.25)
        steps[#steps + 1] = string.format('volume=%g', audio:getMusicVolume())
        audio:stopMusic()
        note('stopped')
        audio:playMusic('sound/music.wav')
        audio:stopMusic(true)
        note('released')
    )");
    // The same test for a missing device as in the previous test.
    if (eval("return tostring(steps[2])") == "playing=false/true") {
        GTEST_SKIP() << "no audio device opened, not even the dummy one";
    }
    EXPECT_EQ(
        "preloaded=false/true,playing=true/true,paused=false/true,resumed=true/true,rewound=true/true,"
        "volume=0.25,stopped=false/true,released=false/false",
        eval("return table.concat(steps, ',')"));
}

TEST_F(LuaServicesTest, EffectsAndVolumes)
{
    // playEffect returns an id for each sound played; looping and one-shot plays get different
    // ids.
    eval(R"(
        audio = cc.SimpleAudioEngine:getInstance()
        audio:preloadEffect('sound/click.wav')
        first = audio:playEffect('sound/click.wav', true)
        second = audio:playEffect('sound/click.wav', false, 1.0, 0.0, 0.5)
        missing = audio:playEffect('sound/none.wav')
        audio:pauseEffect(first) audio:resumeEffect(first)
        audio:pauseAllEffects() audio:resumeAllEffects()
        audio:stopEffect(first)
        audio:stopAllEffects()
        audio:unloadEffect('sound/click.wav')
        -- an unloaded effect loads again on its next play
        third = audio:playEffect('sound/click.wav')
    )");
    // A file that does not exist gives id 0 rather than an error.
    EXPECT_EQ("0", eval("return missing"));
    EXPECT_EQ("true", eval("return first > 0 and second > 0 and third > 0 and first ~= second"));

    // Volumes are kept between 0 and 1.
    struct Case {
        const char* set;
        const char* expected;
    };
    // Each value that is set, paired with what reading it back gives: 1.5 is cut to 1, and -2 is
    // raised to 0.
    const Case cases[] = {{"0.25", "0.25"}, {"1.5", "1"}, {"-2", "0"}, {"0", "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        // Both volumes are set to the same value, and both are read back, joined by "|".
        eval(std::string("audio:setEffectsVolume(") + c.set + ") audio:setBackgroundMusicVolume(" + c.set + ")");
        EXPECT_EQ(std::string(c.expected) + "|" + c.expected,
                  eval("return string.format('%g|%g', audio:getEffectsVolume(), audio:getBackgroundMusicVolume())"));
    }
}

TEST_F(LuaServicesTest, ApplicationAndDeviceAnswerAsOnLinux)
{
    // The 3.2 script constants.
    EXPECT_EQ("0,1,2,3,4,5,11", eval("return table.concat({cc.PLATFORM_OS_WINDOWS, cc.PLATFORM_OS_LINUX, "
                                     "cc.PLATFORM_OS_MAC, cc.PLATFORM_OS_ANDROID, cc.PLATFORM_OS_IPHONE, "
                                     "cc.PLATFORM_OS_IPAD, cc.PLATFORM_OS_WP8}, ',')"));
    EXPECT_EQ("0,1,2,3,4,5,6,7,8,9,10,11",
              eval("return table.concat({cc.LANGUAGE_ENGLISH, cc.LANGUAGE_CHINESE, cc.LANGUAGE_FRENCH, "
                   "cc.LANGUAGE_ITALIAN, cc.LANGUAGE_GERMAN, cc.LANGUAGE_SPANISH, cc.LANGUAGE_RUSSIAN, "
                   "cc.LANGUAGE_KOREAN, cc.LANGUAGE_JAPANESE, cc.LANGUAGE_HUNGARIAN, cc.LANGUAGE_PORTUGUESE, "
                   "cc.LANGUAGE_ARABIC}, ',')"));

    // The application answers from the environment's language.
    struct Application2 : Application {
        bool applicationDidFinishLaunching() override { return true; }
        void applicationDidEnterBackground() override {}
        void applicationWillEnterForeground() override {}
    } app;
    const char* saved = getenv("LANG");
    std::string savedLang = saved ? saved : "";
    struct Case {
        const char* lang;
        const char* language;  // the 3.2 constant a script compares with
        const char* code;
    };
    const Case cases[] = {{"zh_CN.UTF-8", "cc.LANGUAGE_CHINESE", "zh"},
                          {"fr_FR.UTF-8", "cc.LANGUAGE_FRENCH", "fr"},
                          {"en_US.UTF-8", "cc.LANGUAGE_ENGLISH", "en"},
                          {"C", "cc.LANGUAGE_ENGLISH", "en"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        setenv("LANG", c.lang, 1);
        EXPECT_EQ(std::string("true|") + c.code,
                  eval(std::string("local app = cc.Application:getInstance() return tostring(app:getCurrentLanguage() == ") +
                       c.language + ") .. '|' .. app:getCurrentLanguageCode()"));
    }
    if (saved) setenv("LANG", savedLang.c_str(), 1);
    else unsetenv("LANG");
    // On Linux, openURL answers false, and the URL it was given shows up in the log.
    EXPECT_EQ("true|false", eval("local app = cc.Application:getInstance() "
                                 "return tostring(app:getTargetPlatform() == cc.PLATFORM_OS_LINUX) .. '|' .. "
                                 "tostring(app:openURL('http://example.com/'))"));
    EXPECT_TRUE(logContains("http://example.com/"));

    // No display in this test: the medium density; the accelerometer switches are accepted.
    EXPECT_EQ("160", eval("cc.Device:setAccelerometerEnabled(true) cc.Device:setAccelerometerInterval(0.1) "
                          "cc.Device:setAccelerometerEnabled(false) return cc.Device:getDPI()"));
}
