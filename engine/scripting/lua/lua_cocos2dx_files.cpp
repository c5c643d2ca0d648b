// cc.FileUtils and cc.UserDefault for scripts.
#include "LuaBindingMethods.h"
#include "LuaBindingTemplates.h"
#include "lua_cocos2dx_manual.h"
#include "base/CCUserDefault.h"
#include "platform/CCFileUtils.h"

using cocos2d::FileUtils;
using cocos2d::UserDefault;

namespace {

// Reads the FileUtils behind the script value in stack slot 1 as a "cc.FileUtils"; every FileUtils
// method below takes its self through this helper, so script arguments begin at slot 2.
FileUtils* fileUtilsSelf(lua_State* L)
{
    return lua_binding_plain_self<FileUtils>(L, "cc.FileUtils");
}

// Methods taking one path and answering a string, a boolean or a number.
template <auto Method>
int fileUtilsPathMethod(lua_State* L)
{
    FileUtils* self = fileUtilsSelf(L);
    std::string path;
    // lua_binding_argc does not count self: the path sits in slot 2 yet is argument 1, and any
    // count but one is refused before the path is read.
    if (lua_binding_argc(L) != 1) {
        lua_binding::raiseArgCount(L, lua_binding_argc(L), "1");
    }
    // The message names argument 1 while the value is read from slot 2, since argument numbers
    // skip self.
    if (!luaval_to_std_string(L, 2, &path)) {
        lua_binding::raiseArgError(L, 1, "string");
    }
    // Exactly one result is pushed, its Lua kind following Method's return type: isFileExist or
    // removeFile give a boolean, getFileSize a number, fullPathForFilename or getStringFromFile a
    // string.
    lua_binding::pushValue(L, (self->*Method)(path));
    return 1;
}

// Takes no arguments and reads none, so cc.FileUtils.getInstance() and cc.FileUtils:getInstance()
// both push the engine's singleton.
int lua_FileUtils_getInstance(lua_State* L)
{
    tolua_pushusertype(L, FileUtils::getInstance(), "cc.FileUtils");
    return 1;
}

int lua_FileUtils_getWritablePath(lua_State* L)
{
    FileUtils* self = fileUtilsSelf(L);
    std::string path = self->getWritablePath();
    // Pushing with the size keeps the whole string, embedded zero bytes included.
    lua_pushlstring(L, path.data(), path.size());
    return 1;
}

// addSearchPath(path[, front]): front stays false unless a second argument is given, so
// addSearchPath(p) and addSearchPath(p, false) do the same; slot 3 is read as a boolean only when
// argc is 2.
int lua_FileUtils_addSearchPath(lua_State* L)
{
    FileUtils* self = fileUtilsSelf(L);
    int argc = lua_binding_argc(L);
    std::string path;
    bool front = false;
    // Every way the arguments can fail, including a count of 0 or 3, ends in the same error naming
    // cc.FileUtils:addSearchPath, and the search paths are left as they were.
    if (argc < 1 || argc > 2 || !luaval_to_std_string(L, 2, &path) ||
        (argc == 2 && !luaval_to_boolean(L, 3, &front))) {
        return lua_binding_args_error(L, "cc.FileUtils:addSearchPath");
    }
    self->addSearchPath(path, front);
    return 0;
}

int lua_FileUtils_getSearchPaths(lua_State* L)
{
    FileUtils* self = fileUtilsSelf(L);
    // The current search paths come back as a new array table of strings, in FileUtils' own order.
    std_vector_string_to_luaval(L, self->getSearchPaths());
    return 1;
}

int lua_FileUtils_setSearchPaths(lua_State* L)
{
    FileUtils* self = fileUtilsSelf(L);
    std::vector<std::string> paths;
    // The table in slot 2 must convert whole to strings; on any failure, or a count other than
    // one, the paths are not touched.
    if (lua_binding_argc(L) != 1 || !luaval_to_std_vector_string(L, 2, &paths)) {
        return lua_binding_args_error(L, "cc.FileUtils:setSearchPaths");
    }
    self->setSearchPaths(paths);
    return 0;
}

int lua_FileUtils_purgeCachedEntries(lua_State* L)
{
    // No arguments are checked: extras are ignored.
    fileUtilsSelf(L)->purgeCachedEntries();
    return 0;
}

int lua_FileUtils_getValueMapFromFile(lua_State* L)
{
    FileUtils* self = fileUtilsSelf(L);
    std::string path;
    if (lua_binding_argc(L) != 1 || !luaval_to_std_string(L, 2, &path)) {
        return lua_binding_args_error(L, "cc.FileUtils:getValueMapFromFile");
    }
    // The map read from the file is pushed as one table; nothing is pushed before the arguments
    // pass.
    ccvaluemap_to_luaval(L, self->getValueMapFromFile(path));
    return 1;
}

int lua_FileUtils_getValueVectorFromFile(lua_State* L)
{
    FileUtils* self = fileUtilsSelf(L);
    std::string path;
    if (lua_binding_argc(L) != 1 || !luaval_to_std_string(L, 2, &path)) {
        return lua_binding_args_error(L, "cc.FileUtils:getValueVectorFromFile");
    }
    // Same checks as getValueMapFromFile; the file's vector comes back as an array table.
    ccvaluevector_to_luaval(L, self->getValueVectorFromFile(path));
    return 1;
}

int lua_FileUtils_renameFile(lua_State* L)
{
    FileUtils* self = fileUtilsSelf(L);
    std::string dir, oldName, newName;
    // renameFile(dir, oldName, newName): all three strings are converted before the rename, so a
    // bad third argument leaves the file as it was.
    if (lua_binding_argc(L) != 3 || !luaval_to_std_string(L, 2, &dir) || !luaval_to_std_string(L, 3, &oldName) ||
        !luaval_to_std_string(L, 4, &newName)) {
        return lua_binding_args_error(L, "cc.FileUtils:renameFile");
    }
    // The boolean is FileUtils' own answer from renameFile.
    lua_pushboolean(L, self->renameFile(dir, oldName, newName));
    return 1;
}

// As fileUtilsSelf, for values of type "cc.UserDefault".
UserDefault* userDefaultSelf(lua_State* L)
{
    return lua_binding_plain_self<UserDefault>(L, "cc.UserDefault");
}

int lua_UserDefault_getInstance(lua_State* L)
{
    // Like FileUtils' getInstance, it reads no arguments, so a dot or a colon call both work.
    tolua_pushusertype(L, UserDefault::getInstance(), "cc.UserDefault");
    return 1;
}

// getXForKey(key[, default]) for every value kind.
template <class T>
int userDefaultGet(lua_State* L)
{
    // T chooses one branch at compile time with if constexpr; any T other than bool, int, float or
    // double, here only std::string, takes the string branch.
    UserDefault* self = userDefaultSelf(L);
    int argc = lua_binding_argc(L);
    std::string key;
    // The key check names the called function through boundName, so one instance serves every
    // getXForKey, while each default check below names its own fixed function.
    if (argc < 1 || argc > 2 || !luaval_to_std_string(L, 2, &key)) {
        return lua_binding_args_error(L, lua_binding::boundName(L));
    }
    if constexpr (std::is_same<T, bool>::value) {
        // Without a second argument the default stays a value-initialized one of its kind: false,
        // 0, or a default-constructed string.
        bool def = false;
        if (argc == 2 && !luaval_to_boolean(L, 3, &def)) {
            return lua_binding_args_error(L, "cc.UserDefault:getBoolForKey");
        }
        lua_pushboolean(L, self->getBoolForKey(key.c_str(), def));
    } else if constexpr (std::is_same<T, int>::value) {
        int def = 0;
        if (argc == 2 && !luaval_to_int32(L, 3, &def)) {
            return lua_binding_args_error(L, "cc.UserDefault:getIntegerForKey");
        }
        // The int32 result is pushed as a Lua integer.
        lua_pushinteger(L, self->getIntegerForKey(key.c_str(), def));
    } else if constexpr (std::is_same<T, float>::value) {
        float def = 0;
        if (argc == 2 && !luaval_to_float(L, 3, &def)) {
            return lua_binding_args_error(L, "cc.UserDefault:getFloatForKey");
        }
        // The float result is widened to a Lua number, so a stored 0.1f reads back as
        // 0.10000000149011612.
        lua_pushnumber(L, self->getFloatForKey(key.c_str(), def));
    } else if constexpr (std::is_same<T, double>::value) {
        double def = 0;
        if (argc == 2 && !luaval_to_number(L, 3, &def)) {
            return lua_binding_args_error(L, "cc.UserDefault:getDoubleForKey");
        }
        lua_pushnumber(L, self->getDoubleForKey(key.c_str(), def));
    } else {
        std::string def;
        if (argc == 2 && !luaval_to_std_string(L, 3, &def)) {
            return lua_binding_args_error(L, "cc.UserDefault:getStringForKey");
        }
        // The value is copied before pushing so its length can be passed to lua_pushlstring.
        std::string value = self->getStringForKey(key.c_str(), def);
        lua_pushlstring(L, value.data(), value.size());
    }
    return 1;
}

// setXForKey(key, value): exactly two arguments, the key in slot 2 and the value in slot 3 checked
// as T's kind; nothing is stored unless both convert, and no result is returned.
template <class T>
int userDefaultSet(lua_State* L)
{
    UserDefault* self = userDefaultSelf(L);
    std::string key;
    if (lua_binding_argc(L) != 2 || !luaval_to_std_string(L, 2, &key)) {
        // As in userDefaultGet, the count and key message names whichever setter was called.
        return lua_binding_args_error(L, lua_binding::boundName(L));
    }
    if constexpr (std::is_same<T, bool>::value) {
        bool value = false;
        if (!luaval_to_boolean(L, 3, &value)) {
            return lua_binding_args_error(L, "cc.UserDefault:setBoolForKey");
        }
        self->setBoolForKey(key.c_str(), value);
    } else if constexpr (std::is_same<T, int>::value) {
        int value = 0;
        if (!luaval_to_int32(L, 3, &value)) {
            return lua_binding_args_error(L, "cc.UserDefault:setIntegerForKey");
        }
        self->setIntegerForKey(key.c_str(), value);
    } else if constexpr (std::is_same<T, float>::value) {
        float value = 0;
        // The float value comes through luaval_to_float, so a double from the script is narrowed
        // before it is stored.
        if (!luaval_to_float(L, 3, &value)) {
            return lua_binding_args_error(L, "cc.UserDefault:setFloatForKey");
        }
        self->setFloatForKey(key.c_str(), value);
    } else if constexpr (std::is_same<T, double>::value) {
        double value = 0;
        if (!luaval_to_number(L, 3, &value)) {
            return lua_binding_args_error(L, "cc.UserDefault:setDoubleForKey");
        }
        self->setDoubleForKey(key.c_str(), value);
    } else {
        std::string value;
        if (!luaval_to_std_string(L, 3, &value)) {
            return lua_binding_args_error(L, "cc.UserDefault:setStringForKey");
        }
        self->setStringForKey(key.c_str(), value);
    }
    return 0;
}

int lua_UserDefault_flush(lua_State* L)
{
    // No arguments are checked; extras are ignored.
    userDefaultSelf(L)->flush();
    return 0;
}

} // namespace

int lua_register_cocos2dx_FileUtils(lua_State* L)
{
    // The user type name is declared before tolua_cclass and before any tolua_pushusertype of the
    // singleton uses it.
    tolua_usertype(L, "cc.FileUtils");
    // An empty base name and a null collector: the class has no base, and collecting a script
    // value frees nothing, so the singleton outlives its script values.
    tolua_cclass(L, "FileUtils", "cc.FileUtils", "", nullptr);
    tolua_beginmodule(L, "FileUtils");
    // The methods go into the module opened just above; tolua_endmodule must follow to close it.
    lua_binding::addMethods(L, "cc.FileUtils",
                            {
                                {"getInstance", lua_FileUtils_getInstance},
                                {"fullPathForFilename", fileUtilsPathMethod<&FileUtils::fullPathForFilename>},
                                {"getStringFromFile", fileUtilsPathMethod<&FileUtils::getStringFromFile>},
                                {"isFileExist", fileUtilsPathMethod<&FileUtils::isFileExist>},
                                {"isAbsolutePath", fileUtilsPathMethod<&FileUtils::isAbsolutePath>},
                                {"isDirectoryExist", fileUtilsPathMethod<&FileUtils::isDirectoryExist>},
                                {"createDirectory", fileUtilsPathMethod<&FileUtils::createDirectory>},
                                {"removeDirectory", fileUtilsPathMethod<&FileUtils::removeDirectory>},
                                {"removeFile", fileUtilsPathMethod<&FileUtils::removeFile>},
                                {"getFileSize", fileUtilsPathMethod<&FileUtils::getFileSize>},
                                {"getWritablePath", lua_FileUtils_getWritablePath},
                                {"addSearchPath", lua_FileUtils_addSearchPath},
                                {"getSearchPaths", lua_FileUtils_getSearchPaths},
                                {"setSearchPaths", lua_FileUtils_setSearchPaths},
                                {"purgeCachedEntries", lua_FileUtils_purgeCachedEntries},
                                {"getValueMapFromFile", lua_FileUtils_getValueMapFromFile},
                                {"getValueVectorFromFile", lua_FileUtils_getValueVectorFromFile},
                                {"renameFile", lua_FileUtils_renameFile},
                            });
    tolua_endmodule(L);
    // g_typeCast maps the C++ class name to the script type name "cc.FileUtils".
    g_typeCast["FileUtils"] = "cc.FileUtils";
    return 1;
}

// Same steps as lua_register_cocos2dx_FileUtils, for the UserDefault singleton.
int lua_register_cocos2dx_UserDefault(lua_State* L)
{
    tolua_usertype(L, "cc.UserDefault");
    tolua_cclass(L, "UserDefault", "cc.UserDefault", "", nullptr);
    tolua_beginmodule(L, "UserDefault");
    lua_binding::addMethods(L, "cc.UserDefault",
                            {
                                {"getInstance", lua_UserDefault_getInstance},
                                {"getBoolForKey", userDefaultGet<bool>},
                                {"getIntegerForKey", userDefaultGet<int>},
                                {"getFloatForKey", userDefaultGet<float>},
                                {"getDoubleForKey", userDefaultGet<double>},
                                {"getStringForKey", userDefaultGet<std::string>},
                                {"setBoolForKey", userDefaultSet<bool>},
                                {"setIntegerForKey", userDefaultSet<int>},
                                {"setFloatForKey", userDefaultSet<float>},
                                {"setDoubleForKey", userDefaultSet<double>},
                                {"setStringForKey", userDefaultSet<std::string>},
                                {"flush", lua_UserDefault_flush},
                            });
    tolua_endmodule(L);
    g_typeCast["UserDefault"] = "cc.UserDefault";
    return 1;
}
