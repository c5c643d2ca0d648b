// How the battle core reads its scripts and data files, finds its trace directory, plays sounds,
// shows king-skill cooldowns and learns the names of king skills.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cocos2d.h"
#include "audio/SimpleAudioEngine.h"
#include "CCLuaEngine.h"

#include "LuaDecoder.h"
#include "int_convert.h"
#include "battlefield/skill.h"
#include "battlescene/BattlefieldPlayground.h"
#include "battlescene/PresentationHooks.h"

#include "battlescene/BattlefieldUI.h"
#include "battlescene/EffectLoader.h"
#include "utils/LuaBridge.h"
#include "LuaScriptAccess.h"

using namespace cocos2d;

namespace {

// The chunk handed to the script runtime stays alive until the reader's next call.
Data s_readerBlock;

// Filled by the first getWritableDir call and cut at 255 characters; the returned pointer stays
// valid for the process.
char s_writableDir[256];

}  // namespace

const char* luaReadFile(lua_State*, void* data, size_t* size)
{
    // Clearing here frees the chunk returned by the previous call.
    s_readerBlock.clear();
    auto* request = static_cast<lua_reader_data*>(data);
    // The script runtime calls the reader until it gets no bytes: the first call hands over the
    // whole file and sets done, and the next call ends the chunk.
    if (!request || request->done) {
        if (size) *size = 0;
        return nullptr;
    }
    // The core's path is terminated within its 255 bytes; never read past them.
    std::string path(request->path, strnlen(request->path, sizeof request->path));
    std::string::size_type dot = path.rfind('.');
    std::string base = dot == std::string::npos ? path : path.substr(0, dot);

    // For skill/fire.lua this tries skill/fire.lcode, then skill/fire.lua, then skill/fire.luac.
    Data bytes = read_encode_lua_file(base + ".lcode");
    if (bytes.isNull()) {
        FileUtils* files = FileUtils::getInstance();
        if (files->isFileExist(path))
            bytes = files->getDataFromFile(path);
        else
            bytes = files->getDataFromFile(path + "c");
    }
    request->done = 1;

    s_readerBlock = std::move(bytes);
    const unsigned char* start = s_readerBlock.getBytes();
    ssize_t count = start ? s_readerBlock.getSize() : 0;
    // A UTF-8 byte order mark is skipped so that the script parser does not see it.
    if (count >= 3 && start[0] == 0xEF && start[1] == 0xBB && start[2] == 0xBF) {
        start += 3;
        count -= 3;
    }
    // A missing or empty file ends the chunk at once.
    if (count <= 0) {
        if (size) *size = 0;
        return nullptr;
    }
    if (size) *size = static_cast<size_t>(count);
    return reinterpret_cast<const char*>(start);
}

namespace battlescene {

unsigned char* readFileData(const char* path, size_t* outSize)
{
    if (outSize) *outSize = 0;
    if (!path) return nullptr;
    Data data = FileUtils::getInstance()->getDataFromFile(path);
    if (data.isNull()) return nullptr;
    ssize_t n = 0;
    // takeBuffer hands the buffer to the caller, so the Data no longer frees it; the size stays 0
    // on a missing file.
    unsigned char* bytes = data.takeBuffer(&n);
    if (outSize) *outSize = static_cast<size_t>(n);
    return bytes;
}

const char* getWritableDir()
{
    if (s_writableDir[0] == '\0') {
        std::string dir = FileUtils::getInstance()->getWritablePath();
        std::snprintf(s_writableDir, sizeof s_writableDir, "%s", dir.c_str());
    }
    return s_writableDir;
}

void prepareSound(const char*) {}

void prepareAnimation(const char* name)
{
    // Null names are ignored.
    if (name) loadEffect(name, 0);
}

std::string soundPath(const char* name)
{
    // A null or empty name gives an empty path, so playSound does nothing.
    if (!name || !*name) return std::string();
    return std::string("sound/") + name + ".mp3";
}

void playSound(battlefield*, const char* name)
{
    std::string path = soundPath(name);
    if (path.empty()) return;
    FileUtils* files = FileUtils::getInstance();
    // Missing sounds are skipped; others play once at pitch 1, centre pan and full gain.
    if (!files->isFileExist(path)) return;
    CocosDenshion::SimpleAudioEngine::getInstance()->playEffect(
        files->fullPathForFilename(path).c_str(), false, 1.0f, 0.0f, 1.0f);
}

void kingSkillCooldown(battlefield* bf, int32_t index, float seconds)
{
    BattlefieldPlayground* playground = BattlefieldPlayground::of(bf);
    // Without a playground for the battle, or a HUD on it, the cooldown is not shown.
    if (!playground || !playground->getHUD()) return;
    playground->getHUD()->setKingSkillCooldown(index, seconds);
}

void fillSkillInfo(battlefield*, skill* s)
{
    if (!s) return;
    // The game's scripts run in the script engine's state; without one there is nobody to ask.
    auto* engine = dynamic_cast<LuaEngine*>(ScriptEngineManager::getInstance()->getScriptEngine());
    if (!engine || !engine->getLuaStack()) return;
    lua_State* L = engine->getLuaStack()->getLuaState();
    if (!L) return;
    LuaGuard guard(L);
    // Asks the game's script function GetKingSkillInfoByID with the skill's id, expecting one
    // result.
    lua_script::getGlobal(L, "GetKingSkillInfoByID");
    lua_pushinteger(L, s->id);
    // On a failed call, or a result that is not a table, the skill keeps its fields unchanged.
    if (lua_script::pcall(L, 1, 1, 0) == 0 && lua_istable(L, -1)) {
        // The core keeps its own copies of the texts.
        lua_script::getField(L, -1, "name");
        s->name = lua_tostring(L, -1);
        lua_pop(L, 1);
        lua_script::getField(L, -1, "desc");
        s->desc = lua_tostring(L, -1);
        lua_pop(L, 1);
        lua_script::getField(L, -1, "icon");
        // An icon that is not a number gives 0.
        s->icon = lua_isnumber(L, -1) ? i32_from_double(lua_tonumber(L, -1)) : 0;
        lua_pop(L, 1);
    }
}

}  // namespace battlescene
