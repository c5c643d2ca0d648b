// Frames purged from the sprite-frame cache come back in the shipped client itself: the executable
// starts as it always does (the application delegate is a global object) and a script loads sheets,
// purges the caches as a memory warning does, and looks the frames up again.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "temp_folder.h"
#include "read_file.h"

namespace {

const char* const kScript = R"(
local out = io.open(cc.FileUtils:getInstance():getWritablePath() .. 'frames.txt', 'w')
local function say(key, value) out:write(key, '=', tostring(value), '\n') end
cc.FileUtils:getInstance():addSearchPath(DEMO_RES)
local frames = cc.SpriteFrameCache:getInstance()
local armatureFrame = 'btflag_head_0001.png'
local plainFrame = 'number/hurt/0.png'

frames:addSpriteFrames('battlefield/number.plist')
ccs.ArmatureDataManager:getInstance():addArmatureFileInfo(
    'battlefield/flag/piece/btflag_head_0001/btflag_head_0001.ExportJson')
say('armature_format_loaded', frames:getSpriteFrame(armatureFrame):getTexture():getPixelFormat())
say('plain_format_loaded', frames:getSpriteFrame(plainFrame):getTexture():getPixelFormat())

-- The frames just made are still held by this frame's autorelease pool: purge in a later frame,
-- as a memory warning would, and look the frames up in the frame after that.
local scheduler = cc.Director:getInstance():getScheduler()
local step = 0
local entry
entry = scheduler:scheduleScriptFunc(function()
    step = step + 1
    if step == 2 then
        cc.Director:getInstance():purgeCachedData()
        say('plain_texture_purged', cc.TextureCache:getInstance():getTextureForKey('battlefield/number.png') == nil)
    elseif step == 3 then
        scheduler:unscheduleScriptEntry(entry)
        local plain = cc.Sprite:createWithSpriteFrameName(plainFrame)
        say('plain_after_purge', plain ~= nil)
        say('plain_format_after_purge', plain and plain:getTexture():getPixelFormat())
        local armature = frames:getSpriteFrame(armatureFrame)
        say('armature_after_purge', armature ~= nil)
        say('armature_format_after_purge', armature and armature:getTexture():getPixelFormat())
        out:close()
        cc.Director:getInstance():endToLua()
    end
end, 0, false)
)";

std::string field(const std::string& text, const std::string& key)
{
    const size_t at = text.find(key + "=");
    if (at == std::string::npos) return "(missing)";
    const size_t start = at + key.size() + 1;
    return text.substr(start, text.find('\n', start) - start);
}

TEST(FrameRecorderStartUp, PurgedArmatureAndPlainSheetFramesReloadInTheirFormats)
{
    TempFolder res;
    res.write("src/tulsk.lua", std::string("DEMO_RES = '") + TULSK_SOURCE_DIR + "/examples/demo/res/'\n" + kScript);
    // No patch server answers: the check fails at once and the client goes on to its scripts.
    res.write("writable/UserDefault.xml", "<userDefaultRoot><patch_server>http://127.0.0.1:1/v.php</patch_server>"
                                          "</userDefaultRoot>");
    const std::string exe = std::string(TULSK_BINARY_DIR) + "/bin/tulsk";
    const std::string command = "'" + exe + "' --display none --frames 240 --resources '" + res.path() +
                                "' --writable '" + res.path() + "writable' >'" + res.path() + "out.txt' 2>&1";
    const int status = system(command.c_str());
    const std::string log = readFile(res.path() + "out.txt");
    ASSERT_TRUE(WIFEXITED(status)) << log;
    const std::string found = readFile(res.path() + "writable/frames.txt");
    ASSERT_FALSE(found.empty()) << log;

    // "low_armature_texture" is on by default: armature sheets are RGBA4444 (8), plain ones keep
    // the engine's default (RGBA8888, 2).
    EXPECT_EQ("8", field(found, "armature_format_loaded")) << log;
    EXPECT_EQ("2", field(found, "plain_format_loaded")) << log;
    EXPECT_EQ("true", field(found, "plain_texture_purged")) << log;
    EXPECT_EQ("true", field(found, "plain_after_purge")) << log;
    EXPECT_EQ("2", field(found, "plain_format_after_purge")) << log;
    EXPECT_EQ("true", field(found, "armature_after_purge")) << log;
    EXPECT_EQ("8", field(found, "armature_format_after_purge")) << log;
}

} // namespace
