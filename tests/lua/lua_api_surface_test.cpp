// How much of the engine 3.2's Lua surface scripts can reach: every module loaded into a real Lua
// engine, each name of the list of what 3.2's binding files register (tests/lua/data/
// engine-3.2-lua-bindings.tsv) looked up as a script would find it (a class answers for its
// ancestors). The counts per module are written to <build>/api_surface.md (the README's table comes
// from there) and what is missing to <build>/api_surface_missing.txt.
#include <map>

#include "lua_binding_list.h"
#include "lua_fixture.h"

namespace {

struct Counts {
    std::set<std::string> classes, classesPresent;
    int names = 0, namesPresent = 0;
};

class LuaApiSurfaceTest : public LuaTest {};

} // namespace

TEST_F(LuaApiSurfaceTest, EveryListedNameIsReachable)
{
    auto entries = readBindingList();
    ASSERT_GT(entries.size(), 2500u) << "the list is missing or cut short";
    eval(kBindingLookupLua);

    // Modules in the README's order.
    const std::vector<std::string> order = {"cc", "ccui", "ccs", "gl"};
    std::map<std::string, Counts> counts;
    std::ostringstream missing;
    std::vector<std::string> faults;
    lua_State* L = this->L();
    for (const auto& e : entries) {
        lua_getglobal(L, "lua_binding_table");
        lua_pushstring(L, e.path.c_str());
        ASSERT_EQ(0, lua_pcall(L, 1, 1, 0)) << lua_tostring(L, -1);
        const bool classFound = lua_istable(L, -1);
        lua_pop(L, 1);
        lua_getglobal(L, "lua_binding_lookup");
        lua_pushstring(L, e.path.c_str());
        lua_pushstring(L, e.name.c_str());
        ASSERT_EQ(0, lua_pcall(L, 2, 1, 0)) << lua_tostring(L, -1);
        const bool nameFound = !lua_isnil(L, -1);
        lua_pop(L, 1);
        Counts& c = counts[e.module()];
        c.classes.insert(e.path);
        if (classFound) c.classesPresent.insert(e.path);
        ++c.names;
        if (nameFound) {
            ++c.namesPresent;
        } else {
            missing << e.path << '\t' << e.name << '\t' << e.counts << '\n';
            faults.push_back(e.path + ":" + e.name);
        }
    }

    std::ostringstream table;
    table << "| module | classes present | names present |\n|---|---|---|\n";
    Counts all;
    size_t allClasses = 0, allClassesPresent = 0;
    for (const auto& name : order) {
        const Counts& c = counts[name];
        table << "| `" << name << "` | " << c.classesPresent.size() << " of " << c.classes.size() << " | "
              << c.namesPresent << " of " << c.names << " |\n";
        allClasses += c.classes.size();
        allClassesPresent += c.classesPresent.size();
        all.names += c.names;
        all.namesPresent += c.namesPresent;
    }
    table << "| all | " << allClassesPresent << " of " << allClasses << " | " << all.namesPresent << " of " << all.names
          << " |\n";
    EXPECT_EQ(entries.size(), size_t(all.names)) << "a module of the list is not in the table";
    std::ofstream(TULSK_BINARY_DIR "/api_surface.md") << table.str();
    std::ofstream(TULSK_BINARY_DIR "/api_surface_missing.txt") << missing.str();
    std::cout << table.str();

    std::string list;
    for (const auto& f : faults) list += "  " + f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " names of the list are missing:\n" << list;
}

TEST_F(LuaApiSurfaceTest, ClassTablesAnswerForTheirAncestors)
{
    // A script may call a parent's method through its class: cc.Sprite.getTag is Node's getTag.
    EXPECT_EQ("true", eval("return tostring(cc.Sprite.getTag == cc.Node.getTag)"));
    EXPECT_EQ("true", eval("return tostring(cc.Sprite.retain == cc.Ref.retain)"));
    EXPECT_EQ("true", eval("return tostring(cc.LayerColor.setTouchEnabled == cc.Layer.setTouchEnabled)"));
    EXPECT_EQ("7", eval("local s = cc.Sprite:create() cc.Sprite.setTag(s, 7) return cc.Sprite.getTag(s)"));
    // A class's own method still wins over its parent's, and an unknown name is nil.
    EXPECT_EQ("true", eval("return tostring(cc.Sprite.create ~= cc.Node.create)"));
    EXPECT_EQ("nil", eval("return tostring(cc.Sprite.noSuchMethod)"));
    // Instances are looked up as before.
    EXPECT_EQ("3", eval("local s = cc.Sprite:create() s:setTag(3) return s:getTag()"));
    EXPECT_EQ("nil", eval("local s = cc.Sprite:create() return tostring(s.noSuchMethod)"));
    // Classes registered after the engine's own (here the tests') inherit the same way.
    EXPECT_EQ("true", eval("return tostring(cc.TestSubThing.getValue == cc.TestThing.getValue)"));
}
