// The rest of cc.FileUtils, cc.UserDefault and cc.TextureCache for scripts: resolution orders,
// the file-name lookup dictionary, writing a table as a property list, the pop-up switch, the
// settings file's path, and the singletons' destroyInstance.
#include "LuaBindingMethods.h"
#include "LuaTypeNames.h"
#include "lua_cocos2dx_manual.h"

#include "base/CCUserDefault.h"
#include "platform/CCFileUtils.h"
#include "renderer/CCTextureCache.h"

using namespace cocos2d;

namespace {

// Reads the FileUtils behind slot 1 as "cc.FileUtils"; script arguments of the methods below begin
// at slot 2.
FileUtils* filesSelf(lua_State* L) { return lua_binding_plain_self<FileUtils>(L, "cc.FileUtils"); }

// cc.FileUtils:destroyInstance(): script values of the old instance are cut loose first, so later
// calls through them raise an error instead of reaching freed memory; getInstance makes a new one.
int lua_FileUtils_destroyInstance(lua_State* L)
{
    // The order matters: detaching has to come before destroyInstance, since getInstance after it
    // would make a fresh instance and leave the old one's script values attached.
    lua_binding::detachPlainObject(L, FileUtils::getInstance(), "cc.FileUtils");
    FileUtils::destroyInstance();
    return 0;
}

int lua_FileUtils_fullPathFromRelativeFile(lua_State* L)
{
    FileUtils* self = filesSelf(L);
    std::string file, relativeTo;
    // fullPathFromRelativeFile(file, relativeTo): both strings are checked before FileUtils is
    // asked.
    if (lua_binding_argc(L) != 2 || !luaval_to_std_string(L, 2, &file) || !luaval_to_std_string(L, 3, &relativeTo)) {
        return lua_binding_args_error(L, "cc.FileUtils:fullPathFromRelativeFile");
    }
    std::string path = self->fullPathFromRelativeFile(file, relativeTo);
    lua_pushlstring(L, path.data(), path.size());
    return 1;
}

// Loads the lookup dictionary from a file path; no result is pushed, so scripts cannot tell from
// the call whether it loaded.
int lua_FileUtils_loadFilenameLookupDictionaryFromFile(lua_State* L)
{
    FileUtils* self = filesSelf(L);
    std::string file;
    if (lua_binding_argc(L) != 1 || !luaval_to_std_string(L, 2, &file)) {
        return lua_binding_args_error(L, "cc.FileUtils:loadFilenameLookupDictionaryFromFile");
    }
    self->loadFilenameLookupDictionaryFromFile(file);
    return 0;
}

int lua_FileUtils_setFilenameLookupDictionary(lua_State* L)
{
    FileUtils* self = filesSelf(L);
    ValueMap dict;
    // The table in slot 2 is converted to a ValueMap first; a non-table or one that fails to
    // convert leaves the present dictionary in place.
    if (lua_binding_argc(L) != 1 || !luaval_to_ccvaluemap(L, 2, &dict)) {
        return lua_binding_args_error(L, "cc.FileUtils:setFilenameLookupDictionary");
    }
    self->setFilenameLookupDictionary(dict);
    return 0;
}

int lua_FileUtils_setSearchResolutionsOrder(lua_State* L)
{
    FileUtils* self = filesSelf(L);
    std::vector<std::string> order;
    // As with setSearchPaths, the whole order list is replaced only when the table converts to
    // strings.
    if (lua_binding_argc(L) != 1 || !luaval_to_std_vector_string(L, 2, &order)) {
        return lua_binding_args_error(L, "cc.FileUtils:setSearchResolutionsOrder");
    }
    self->setSearchResolutionsOrder(order);
    return 0;
}

int lua_FileUtils_addSearchResolutionsOrder(lua_State* L)
{
    FileUtils* self = filesSelf(L);
    int argc = lua_binding_argc(L);
    std::string order;
    bool front = false;
    // front stays false unless a second argument is given, and slot 3 is read as a boolean only
    // when argc is 2.
    if (argc < 1 || argc > 2 || !luaval_to_std_string(L, 2, &order) || (argc == 2 && !luaval_to_boolean(L, 3, &front))) {
        return lua_binding_args_error(L, "cc.FileUtils:addSearchResolutionsOrder");
    }
    self->addSearchResolutionsOrder(order, front);
    return 0;
}

int lua_FileUtils_getSearchResolutionsOrder(lua_State* L)
{
    // No arguments are checked; the order comes back as an array table of strings.
    std_vector_string_to_luaval(L, filesSelf(L)->getSearchResolutionsOrder());
    return 1;
}

// writeToFile(table, fullPath): the table as an XML property list; true when it was written.
int lua_FileUtils_writeToFile(lua_State* L)
{
    FileUtils* self = filesSelf(L);
    ValueMap dict;
    std::string path;
    // The table comes first and the path second; both are converted before anything is written.
    if (lua_binding_argc(L) != 2 || !luaval_to_ccvaluemap(L, 2, &dict) || !luaval_to_std_string(L, 3, &path)) {
        return lua_binding_args_error(L, "cc.FileUtils:writeToFile");
    }
    lua_pushboolean(L, self->writeToFile(dict, path));
    return 1;
}

int lua_FileUtils_setPopupNotify(lua_State* L)
{
    FileUtils* self = filesSelf(L);
    bool notify = false;
    // Exactly one argument, which must convert as a boolean.
    if (lua_binding_argc(L) != 1 || !luaval_to_boolean(L, 2, &notify)) {
        return lua_binding_args_error(L, "cc.FileUtils:setPopupNotify");
    }
    self->setPopupNotify(notify);
    return 0;
}

int lua_FileUtils_isPopupNotify(lua_State* L)
{
    // No arguments are checked.
    lua_pushboolean(L, filesSelf(L)->isPopupNotify());
    return 1;
}

// cc.UserDefault:destroyInstance(): writes the settings and frees the instance (script values of it
// are cut loose first); the next getInstance reads the file again.
int lua_UserDefault_destroyInstance(lua_State* L)
{
    // As in the FileUtils case, the script values are detached before destroyInstance, while
    // getInstance still gives the old instance.
    lua_binding::detachPlainObject(L, UserDefault::getInstance(), "cc.UserDefault");
    UserDefault::destroyInstance();
    return 0;
}

int lua_UserDefault_getXMLFilePath(lua_State* L)
{
    // A static call with no self read, so it works with a dot or a colon; the reference is used
    // only until the string is pushed.
    const std::string& path = UserDefault::getXMLFilePath();
    lua_pushlstring(L, path.data(), path.size());
    return 1;
}

int lua_UserDefault_isXMLFileExist(lua_State* L)
{
    // Static too: it reads no arguments.
    lua_pushboolean(L, UserDefault::isXMLFileExist());
    return 1;
}

TextureCache* textureCacheNew()
{
    // autorelease balances the reference from new, so the cache outlives the autorelease pool's
    // next drain only if something retains it.
    auto* cache = new TextureCache();
    cache->autorelease();
    return cache;
}

} // namespace

int lua_register_cocos2dx_FilesMore(lua_State* L)
{
    using namespace lua_binding;
    // extendClass adds these methods to the classes named "cc.FileUtils", "cc.UserDefault" and
    // "cc.TextureCache" rather than declaring them anew.
    extendClass(L, "FileUtils", "cc.FileUtils",
                {
                    {"destroyInstance", lua_FileUtils_destroyInstance},
                    {"fullPathFromRelativeFile", lua_FileUtils_fullPathFromRelativeFile},
                    {"loadFilenameLookupDictionaryFromFile", lua_FileUtils_loadFilenameLookupDictionaryFromFile},
                    // The name 3.2's binding gives the same method.
                    {"loadFilenameLookup", lua_FileUtils_loadFilenameLookupDictionaryFromFile},
                    {"setFilenameLookupDictionary", lua_FileUtils_setFilenameLookupDictionary},
                    {"setSearchResolutionsOrder", lua_FileUtils_setSearchResolutionsOrder},
                    {"addSearchResolutionsOrder", lua_FileUtils_addSearchResolutionsOrder},
                    {"getSearchResolutionsOrder", lua_FileUtils_getSearchResolutionsOrder},
                    {"writeToFile", lua_FileUtils_writeToFile},
                    {"setPopupNotify", lua_FileUtils_setPopupNotify},
                    {"isPopupNotify", lua_FileUtils_isPopupNotify},
                });
    extendClass(L, "UserDefault", "cc.UserDefault", {
        {"destroyInstance", lua_UserDefault_destroyInstance},
        {"getXMLFilePath", lua_UserDefault_getXMLFilePath},
        {"isXMLFileExist", lua_UserDefault_isXMLFileExist},
    });
    // new builds a TextureCache of its own through textureCacheNew; waitForQuit is bound directly
    // to the member function.
    extendClass(L, "TextureCache", "cc.TextureCache", {
        {"new", LUA_FN(&textureCacheNew)},
        {"waitForQuit", LUA_FN(&TextureCache::waitForQuit)},
    });
    // Returns 1, as the other registration functions do.
    return 1;
}
