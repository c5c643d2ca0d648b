/*
 * Registers the Lua bindings under the global "cc" module and adds a module loader that finds
 * script files through the engine's FileUtils. cc.Ref is bound here directly.
 * register_all_cocos2dx opens the tolua root, enters "cc", calls each class registration in a
 * fixed order, closes "cc", and then runs the studio and UI registrations, the extension hooks and
 * inherited-method resolution. cocos2dx_engine_lua_loader turns a require name into a relative
 * path. It then tries each entry of package.path and loads the first .luac or .lua file it finds
 * as a chunk.
 */
#include <initializer_list>
#include <string>
#include <typeinfo>

#include "CCLuaEngine.h"

#include "LuaBindingSupport.h"
#include "LuaBindingExtensions.h"
#include "lua_cocos2dx_controls.h"
#include "lua_cocos2dx_extension.h"
#include "lua_cocos2dx_manual.h"
#include "LuaClassInheritance.h"
#include "lua_cocos2dx_studio.h"
#include "lua_cocos2dx_ui.h"
#include "lua_cocos2dx_ui_more.h"
#include "base/CCRef.h"
#include "platform/CCFileUtils.h"
#include "LuaScriptAccess.h"

using cocos2d::Ref;

namespace {

// Reads the call's self slot as a "cc.Ref" and passes the binding's name along for
// lua_binding_self's messages. Every Ref binding below returns no values when this yields null.
Ref* selfRef(lua_State* L, const char* func)
{
    return lua_binding_self<Ref>(L, "cc.Ref", func);
}

int lua_cocos2dx_Ref_retain(lua_State* L)
{
    if (Ref* self = selfRef(L, "lua_cocos2dx_Ref_retain")) {
        self->retain();
    }
    return 0;
}

int lua_cocos2dx_Ref_release(lua_State* L)
{
    if (Ref* self = selfRef(L, "lua_cocos2dx_Ref_release")) {
        self->release();
    }
    return 0;
}

// Pushes autorelease's result back as a cc.Ref, so a script can chain the call
// (obj:autorelease():...). It returns 1 value on success and 0 when self is missing.
int lua_cocos2dx_Ref_autorelease(lua_State* L)
{
    if (Ref* self = selfRef(L, "lua_cocos2dx_Ref_autorelease")) {
        object_to_luaval<Ref>(L, "cc.Ref", self->autorelease());
        return 1;
    }
    return 0;
}

int lua_cocos2dx_Ref_getReferenceCount(lua_State* L)
{
    if (Ref* self = selfRef(L, "lua_cocos2dx_Ref_getReferenceCount")) {
        // The count is the same one that retain and release change.
        lua_pushinteger(L, static_cast<lua_Integer>(self->getReferenceCount()));
        return 1;
    }
    return 0;
}

} // namespace

// Declares cc.Ref with an empty base name, which makes it a root of the class tree. It adds the
// four methods and records the type mappings. It expects the "cc" module to be open, as
// register_all_cocos2dx arranges before calling it.
int lua_register_cocos2dx_Ref(lua_State* L)
{
    tolua_usertype(L, "cc.Ref");
    tolua_cclass(L, "Ref", "cc.Ref", "", nullptr);
    tolua_beginmodule(L, "Ref");
    lua_binding::addFunction(L, "retain", lua_cocos2dx_Ref_retain);
    lua_binding::addFunction(L, "release", lua_cocos2dx_Ref_release);
    lua_binding::addFunction(L, "autorelease", lua_cocos2dx_Ref_autorelease);
    lua_binding::addFunction(L, "getReferenceCount", lua_cocos2dx_Ref_getReferenceCount);
    tolua_endmodule(L);
    // Maps both the C++ typeid name and the short name "Ref" to the Lua type "cc.Ref", so
    // conversions that start from either one find it.
    g_luaType[typeid(Ref).name()] = "cc.Ref";
    g_typeCast["Ref"] = "cc.Ref";
    return 1;
}


// The order of calls matters. The calls after the comment further down build on classes registered
// before it, so a new registration that names a base must come after that base's registration.
int register_all_cocos2dx(lua_State* L)
{
    tolua_open(L);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_module(L, "cc", 0);
    tolua_beginmodule(L, "cc");
    lua_register_cocos2dx_Ref(L);
    lua_register_cocos2dx_Node(L);
    lua_register_cocos2dx_ProtectedNode(L);
    lua_register_cocos2dx_Scene(L);
    lua_register_cocos2dx_Layer(L);
    lua_register_cocos2dx_LayerColor(L);
    lua_register_cocos2dx_Sprite(L);
    lua_register_cocos2dx_Atlas(L);
    lua_register_cocos2dx_Label(L);
    lua_register_cocos2dx_Labels(L);
    lua_register_cocos2dx_Menu(L);
    lua_register_cocos2dx_MenuItems(L);
    lua_register_cocos2dx_Director(L);
    lua_register_cocos2dx_GLView(L);
    lua_register_cocos2dx_Scheduler(L);
    lua_register_cocos2dx_FileUtils(L);
    lua_register_cocos2dx_UserDefault(L);
    lua_register_cocos2dx_Actions(L);
    lua_register_cocos2dx_Effects(L);
    lua_register_cocos2dx_Events(L);
    lua_register_cocos2dx_Textures(L);
    lua_register_cocos2dx_Images(L);
    lua_register_cocos2dx_Services(L);
    lua_register_cocos2dx_XMLHttpRequest(L);
    lua_register_cocos2dx_InputEvents(L);
    lua_register_cocos2dx_FilesMore(L);
    // These extend or derive from classes registered above.
    lua_register_cocos2dx_ActionsMore(L);
    lua_register_cocos2dx_ParticleExamples(L);
    lua_register_cocos2dx_RenderTexture(L);
    lua_register_cocos2dx_Shaders(L);
    lua_register_cocos2dx_DrawPrimitives(L);
    lua_register_cocos2dx_LayersMore(L);
    lua_register_cocos2dx_ParticlesMore(L);
    lua_register_cocos2dx_NodeMore(L);
    lua_register_cocos2dx_LabelTTF(L);
    lua_register_cocos2dx_TextureString(L);
    lua_register_cocos2dx_Transforms(L);
    lua_register_cocos2dx_Transitions(L);
    lua_register_cocos2dx_Grid(L);
    lua_register_cocos2dx_TransitionsMore(L);
    lua_register_cocos2dx_Cameras(L);
    lua_register_cocos2dx_Constants(L);
    lua_register_cocos2dx_TileMaps(L);
    register_all_cocos2dx_extension(L);
    register_cocos2dx_controls(L);
    register_cocos2dx_extension_views(L);
    lua_register_cocos2dx_NamesRest(L);
    lua_register_cocos2dx_LayerScripts(L);
    lua_register_cocos2dx_utils(L);
    lua_register_gl(L);
    // This closes "cc". The studio and UI registrations and the extension hooks run afterwards, in
    // the root module, before the root module itself is closed.
    tolua_endmodule(L);

    register_all_cocos2dx_studio(L);
    register_all_cocos2dx_ui(L);
    register_all_cocos2dx_ui_manual(L);
    register_all_cocos2dx_ui_more(L);
    register_cc_focus_listener_scripts(L);
    cocos2d::lua_binding_run_extensions(L);
    tolua_endmodule(L);
    // This runs last, once every class and extension exists, so that inherited methods can be
    // resolved across the whole tree.
    lua_binding_resolve_inherited_methods(L);
    return 1;
}

int cocos2dx_engine_lua_loader(lua_State* L)
{
    std::string name = luaL_checkstring(L, 1);
    // "a.b", "a.b.lua" and "a/b" all name the file a/b.
    size_t suffix = name.rfind(".lua");
    if (suffix != std::string::npos) {
        name.resize(suffix);
    }
    for (char& c : name) {
        if (c == '.') {
            c = '/';
        }
    }

    std::string searchPath;
    // Reads package.path without metamethods. If package is not a table or path is not a string,
    // searchPath stays empty. The two pops leave the stack as it was.
    lua_script::rawGetGlobal(L, "package");
    if (lua_istable(L, -1)) {
        lua_script::rawGetField(L, -1, "path");
        searchPath = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
    }
    lua_pop(L, 1);

    cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
    size_t begin = 0;
    // Splits searchPath on ';'. An empty searchPath still gives one pass with an empty entry, so
    // the name is then tried relative to the file search root.
    while (true) {
        size_t end = searchPath.find(';', begin);
        std::string entry = searchPath.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        if (entry.compare(0, 2, "./") == 0) {
            entry.erase(0, 2);
        }
        // When an entry has no "?.lua", find returns npos and the whole entry becomes the prefix.
        std::string prefix = entry.substr(0, entry.find("?.lua"));
        // ".luac" is tried before ".lua" within each entry, so a compiled file shadows its source
        // in the same directory.
        for (const char* ext : {".luac", ".lua"}) {
            std::string candidate = prefix + name + ext;
            if (!files->isFileExist(candidate)) {
                continue;
            }
            cocos2d::Data data = files->getDataFromFile(candidate);
            // A file that exists but reads as null ends the whole search at once; the later
            // entries are not tried.
            if (data.isNull()) {
                return 0;
            }
            const char* bytes = reinterpret_cast<const char*>(data.getBytes());
            ssize_t size = data.getSize();
            // Skips a UTF-8 byte order mark. The check only runs on files of at least 4 bytes.
            if (size >= 4 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
                static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF) {
                bytes += 3;
                size -= 3;
            }
            // Whatever luaLoadBuffer leaves on top of the stack is returned as the loader's single
            // result. The candidate path serves as the chunk name.
            cocos2d::LuaEngine::getInstance()->getLuaStack()->luaLoadBuffer(L, bytes, static_cast<int>(size),
                                                                            candidate.c_str());
            return 1;
        }
        if (end == std::string::npos) {
            break;
        }
        begin = end + 1;
    }
    // No file was found in any entry, so the loader returns no value.
    return 0;
}
