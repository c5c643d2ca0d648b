/*
 * Resolves a Lua module name to a file along package.path and loads it as a chunk. The name loses
 * its ".lua" suffix and its dots become slashes. Each semicolon-separated path entry, minus a
 * leading "./" and its "?.lua", is tried as a prefix for the encoded, bytecode and source forms in
 * that order. The bytes of the first form found, minus a UTF-8 byte order mark, are then loaded.
 */
#include "Cocos2dxLuaLoader.h"
#include <string>
#include <lua.hpp>
#include "CCLuaEngine.h"
#include "CCLuaStack.h"
#include "LuaDecoder.h"
#include "LuaScriptAccess.h"
#include "base/CCConsole.h"
#include "platform/CCFileUtils.h"

using cocos2d::Data;
using cocos2d::FileUtils;

namespace {

// Loads through the engine's script stack, which reports load errors to the log.
int loadChunk(lua_State* L, const char* chunk, size_t size, const char* chunkName)
{
    cocos2d::LuaEngine* engine = cocos2d::LuaEngine::getInstance();
    cocos2d::LuaStack* stack = engine ? engine->getLuaStack() : nullptr;
    // The stack's loader takes an int length, so a chunk over 0x7FFFFFFF bytes, or a missing
    // engine, goes straight to luaL_loadbuffer.
    if (stack && size <= 0x7FFFFFFF)
        return stack->luaLoadBuffer(L, chunk, static_cast<int>(size), chunkName);
    return luaL_loadbuffer(L, chunk, size, chunkName);
}

} // namespace

extern "C" int cocos2dx_lua_loader(lua_State* L)
{
    static const std::string kEncoded = ".lcode";
    static const std::string kBytecode = ".luac";
    static const std::string kSource = ".lua";

    const std::string module = luaL_checkstring(L, 1);
    std::string name = module;
    // Everything from the last ".lua" on is cut, so "game.main.lua" becomes "game.main" and then
    // "game/main".
    const size_t cut = name.rfind(kSource);
    if (cut != std::string::npos)
        name.erase(cut);
    for (char& c : name)
        if (c == '.')
            c = '/';

    lua_script::rawGetGlobal(L, "package");
    std::string searchPath;
    // Without a package table or a string path, searchPath stays empty and the loop below tries
    // one empty prefix, the bare name.
    if (lua_istable(L, -1))
    {
        lua_script::rawGetField(L, -1, "path");
        if (lua_type(L, -1) == LUA_TSTRING)
            searchPath = lua_tostring(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);

    FileUtils* files = FileUtils::getInstance();
    if (!files)
        return 0;

    Data data;
    std::string chunkName;
    bool found = false;
    size_t begin = 0;
    for (;;)
    {
        const size_t sep = searchPath.find(';', begin);
        std::string entry = searchPath.substr(begin, sep == std::string::npos ? std::string::npos : sep - begin);
        if (entry.compare(0, 2, "./") == 0)
            entry.erase(0, 2);
        // "src/?.lua" gives the prefix "src/"; an entry without "?.lua" is used whole.
        const size_t mark = entry.find("?.lua");
        const std::string prefix = mark == std::string::npos ? entry : entry.substr(0, mark);

        chunkName = prefix + name + kEncoded;
        if (files->isFileExist(chunkName))
        {
            std::string failure;
            data = read_encode_lua_file(chunkName, &failure);
            // The module then counts as not found; say why, or a bad patch looks like a missing file.
            if (data.isNull())
                cocos2d::log("script loader: \"%s\" exists but cannot be decoded: %s; module \"%s\" not loaded",
                             chunkName.c_str(), failure.c_str(), module.c_str());
            found = true;
            break;
        }
        chunkName = prefix + name + kBytecode;
        // ".luac" wins over ".lua" under the same prefix; with neither, the next entry is tried.
        if (!files->isFileExist(chunkName))
            chunkName = prefix + name + kSource;
        if (files->isFileExist(chunkName))
        {
            data = files->getDataFromFile(chunkName);
            found = true;
            break;
        }
        // The last entry has no ';' after it.
        if (sep == std::string::npos)
            break;
        begin = sep + 1;
    }

    if (!found || data.isNull())
        return 0;
    const char* chunk = reinterpret_cast<const char*>(data.getBytes());
    size_t size = static_cast<size_t>(data.getSize());
    // The three-byte mark is stripped only when at least four bytes are present.
    if (size >= 4 && static_cast<unsigned char>(chunk[0]) == 0xEF && static_cast<unsigned char>(chunk[1]) == 0xBB &&
        static_cast<unsigned char>(chunk[2]) == 0xBF)
    {
        chunk += 3;
        size -= 3;
    }
    // The result is ignored: Lua receives 1 either way, with the chunk or the load error on the
    // stack.
    loadChunk(L, chunk, size, chunkName.c_str());
    return 1;
}
