// How the battle core reads scripts and files, finds its writable folder, plays sounds and learns
// king skill texts through the presentation.
#include "playground_fixture.h"

#include <cstdlib>
#include <cstring>

#include "CCLuaEngine.h"
#include "lcode_writer.h"

#include "battlefield/skill.h"
#include "battlescene/PresentationHooks.h"

using namespace cocos2d;

namespace {

// One whole chunk through the reader: the bytes of its first call; the second must end it.
std::string readChunk(const std::string& path, bool* ended = nullptr)
{
    lua_reader_data request{};
    std::snprintf(request.path, sizeof request.path, "%s", path.c_str());
    size_t size = 99;
    const char* bytes = luaReadFile(nullptr, &request, &size);
    std::string chunk = bytes ? std::string(bytes, size) : std::string();
    if (!bytes) {
        EXPECT_EQ(size, 0u);
    }
    size_t after = 99;
    const char* more = luaReadFile(nullptr, &request, &after);
    if (ended) *ended = more == nullptr && after == 0;
    return chunk;
}

// The word list of every test here: the process-wide decoder keeps the first one it loads.
const std::string& testDict()
{
    static const std::string dict = lcode::makeDict({"return 'encoded'", "return 'encoded'"});
    return dict;
}

std::string encoded(const std::string& source)
{
    std::string out;
    EXPECT_TRUE(lcode::encode(testDict(), source, out, nullptr));
    return out;
}

}  // namespace

class ResourceHooksTest : public PlaygroundTest {};

TEST_F(ResourceHooksTest, ScriptsAreFoundEncodedFirstThenAsGivenThenCompiled)
{
    // The process-wide decoder loads its word list on first use and keeps it.
    pkg.write("res/code.dic", testDict());
    std::string body = encoded("return 'encoded'");

    const std::string dir = "res/battlefield/script/skill/";
    pkg.write(dir + "1.lcode", body);
    pkg.write(dir + "1.lua", "return 'plain'");
    pkg.write(dir + "1.luac", "return 'compiled'");
    pkg.write(dir + "2.lua", "return 'plain'");
    pkg.write(dir + "2.luac", "return 'compiled'");
    pkg.write(dir + "3.luac", "return 'compiled'");

    const struct {
        const char* path;
        const char* chunk;
    } cases[] = {
        {"battlefield/script/skill/1.lua", "return 'encoded'"},
        {"battlefield/script/skill/2.lua", "return 'plain'"},
        {"battlefield/script/skill/3.lua", "return 'compiled'"},
        {"battlefield/script/skill/4.lua", ""},   // missing in every form: an empty chunk
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        bool ended = false;
        EXPECT_EQ(readChunk(c.path, &ended), c.chunk);
        EXPECT_TRUE(ended) << "the second call must end the chunk";
    }
}

TEST_F(ResourceHooksTest, TheEncodedNameReplacesEverythingFromTheLastDot)
{
    // A dot in a folder name with none in the file name: the encoded name starts at that dot.
    pkg.write("res/code.dic", testDict());
    pkg.write("res/v1.2/skill", "return 'as given'");
    EXPECT_EQ(readChunk("v1.2/skill"), "return 'as given'");
    pkg.write("res/v1.lcode", encoded("return 'encoded'"));
    EXPECT_EQ(readChunk("v1.2/skill"), "return 'encoded'");
}

TEST_F(ResourceHooksTest, ByteOrderMarkIsSkippedAndShortFilesAreKept)
{
    pkg.write("res/bom.lua", "\xEF\xBB\xBFreturn 1");
    pkg.write("res/onlybom.lua", "\xEF\xBB\xBF");
    pkg.write("res/short.lua", "\xEF\xBB");
    EXPECT_EQ(readChunk("bom.lua"), "return 1");
    EXPECT_EQ(readChunk("onlybom.lua"), "");
    EXPECT_EQ(readChunk("short.lua"), "\xEF\xBB");
}

TEST_F(ResourceHooksTest, ReaderIsSafeWithAnUnterminatedPathOrNoRequest)
{
    lua_reader_data request;
    std::memset(&request, 'a', sizeof request);
    request.done = 0;
    size_t size = 7;
    EXPECT_EQ(luaReadFile(nullptr, &request, &size), nullptr);
    EXPECT_EQ(size, 0u);
    size = 7;
    EXPECT_EQ(luaReadFile(nullptr, nullptr, &size), nullptr);
    EXPECT_EQ(size, 0u);
}

TEST_F(ResourceHooksTest, DataFilesPassToTheCoreInItsOwnAllocation)
{
    pkg.write("res/data/file.bin", std::string("\x00\x01\x02", 3));
    size_t size = 0;
    unsigned char* bytes = battlescene::readFileData("data/file.bin", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(bytes[2], 2);
    std::free(bytes);
    size = 5;
    EXPECT_EQ(battlescene::readFileData("data/none.bin", &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(battlescene::readFileData(nullptr, &size), nullptr);
    // The battle schema of the test data is found through the search paths.
    bytes = battlescene::readFileData("battlefield/battlefield.pb", nullptr);
    EXPECT_NE(bytes, nullptr);
    std::free(bytes);
}

TEST_F(ResourceHooksTest, WritableFolderAndSoundNames)
{
    const char* dir = battlescene::getWritableDir();
    ASSERT_NE(dir, nullptr);
    EXPECT_GT(std::strlen(dir), 0u);
    // Kept for the process: the same buffer every time.
    EXPECT_EQ(battlescene::getWritableDir(), dir);

    EXPECT_EQ(battlescene::soundPath("sword_attack"), "sound/sword_attack.mp3");
    EXPECT_EQ(battlescene::soundPath(""), "");
    EXPECT_EQ(battlescene::soundPath(nullptr), "");
    // Missing sounds and empty names play nothing and do not fail.
    battlescene::playSound(nullptr, "no_such_sound");
    battlescene::playSound(nullptr, nullptr);
    battlescene::prepareSound("anything");
    battlescene::kingSkillCooldown(nullptr, 0, 1.0f);
}

TEST_F(ResourceHooksTest, KingSkillTextsComeFromTheScripts)
{
    ScriptEngineManager::getInstance()->setScriptEngine(LuaEngine::getInstance());
    lua_State* S = LuaEngine::getInstance()->getLuaStack()->getLuaState();
    luaL_dostring(S,
                  "function GetKingSkillInfoByID(id)\n"
                  "  if id == 1 then return {name = 'Fire', desc = 'Burns', icon = 12} end\n"
                  "  if id == 2 then return {name = 'Ice', icon = 'x'} end\n"
                  "  if id == 3 then return 'not a table' end\n"
                  "  if id == 5 then return setmetatable({}, {__index = {name = 'Stone', icon = 3}}) end\n"
                  "  if id == 6 then\n"
                  "    return setmetatable({name = 'Wind'}, {__index = function(_, k) error('no field ' .. k) end})\n"
                  "  end\n"
                  "  error('no such skill')\n"
                  "end\n");
    int top = lua_gettop(S);
    const struct {
        int id;
        const char* name;
        const char* desc;
        int icon;
    } cases[] = {
        {1, "Fire", "Burns", 12}, {2, "Ice", nullptr, 0}, // a missing field is no text; an icon that is no number is 0
        {3, "kept", "kept", 7},                           // not a table: the skill keeps what it had
        {4, "kept", "kept", 7},                           // an error in the script: likewise
        {5, "Stone", nullptr, 3},                         // fields inherited through __index are found
        {6, "Wind", nullptr, 0},                          // a field whose read raises is logged and missing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        skill s{};
        s.id = c.id;
        s.name = "kept";
        s.desc = "kept";
        s.icon = 7;
        battlescene::fillSkillInfo(nullptr, &s);
        EXPECT_STREQ(s.name, c.name);
        if (c.desc)
            EXPECT_STREQ(s.desc, c.desc);
        else
            EXPECT_EQ(s.desc, nullptr);
        EXPECT_EQ(s.icon, c.icon);
        EXPECT_EQ(lua_gettop(S), top);
    }
    ScriptEngineManager::getInstance()->removeScriptEngine();

    // With no script engine there is nobody to ask.
    skill s{};
    s.id = 1;
    s.name = "kept";
    battlescene::fillSkillInfo(nullptr, &s);
    EXPECT_STREQ(s.name, "kept");
}
