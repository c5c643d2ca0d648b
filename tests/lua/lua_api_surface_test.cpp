// How much of the engine 3.2's Lua surface scripts can reach: every module loaded into a real Lua
// engine, each class and method of the checklist (tests/lua/data/engine-3.2-lua-api.tsv) looked up
// as a script would find it. A method counts when its class's table or one of the ancestors the
// checklist names holds it; a method named like its class is the constructor, "new". The counts
// are written to <build>/api_surface.md (the README's table comes from there) and what is missing
// to <build>/api_surface_missing.txt.
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "lua_fixture.h"

namespace {

struct ChecklistEntry {
    std::string module, cls, method, ancestors;
};

std::vector<ChecklistEntry> readChecklist()
{
    std::vector<ChecklistEntry> entries;
    std::ifstream in(TULSK_SOURCE_DIR "/tests/lua/data/engine-3.2-lua-api.tsv");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::istringstream split(line);
        std::string field;
        while (std::getline(split, field, '\t')) fields.push_back(field);
        fields.resize(4);
        entries.push_back({fields[0], fields[1], fields[2], fields[3]});
    }
    return entries;
}

// present(module, class, method, ancestors) -> class found, method found
const char* kLookup = R"(
    local function classTable(qualified)
        local moduleName, className = qualified:match("^([%w_]+)%.(.+)$")
        if not moduleName then return nil end
        local module = rawget(_G, moduleName)
        if type(module) ~= "table" then return nil end
        local class = rawget(module, className)
        if type(class) == "table" then return class end
        return nil
    end
    function api_surface_present(moduleName, className, method, ancestors)
        local own = classTable(moduleName .. "." .. className)
        if not own then return false, false end
        if method == className then method = "new" end
        local function holds(class) return type(rawget(class, method)) == "function" end
        if holds(own) then return true, true end
        for ancestor in ancestors:gmatch("[^,]+") do
            local class = classTable(ancestor)
            if class and holds(class) then return true, true end
        end
        return true, false
    end
)";

struct Counts {
    std::set<std::string> classes, classesPresent;
    int methods = 0, methodsPresent = 0;
};

class LuaApiSurfaceTest : public LuaTest {};

} // namespace

TEST_F(LuaApiSurfaceTest, CountsTheReachableChecklistClassesAndMethods)
{
    auto entries = readChecklist();
    ASSERT_GT(entries.size(), 2000u) << "the checklist is missing or cut short";
    eval(kLookup);

    // Modules in the README's order.
    const std::vector<std::string> order = {"cc", "ccui", "ccs"};
    std::map<std::string, Counts> counts;
    std::ostringstream missing;
    lua_State* L = this->L();
    for (const auto& e : entries) {
        lua_getglobal(L, "api_surface_present");
        lua_pushstring(L, e.module.c_str());
        lua_pushstring(L, e.cls.c_str());
        lua_pushstring(L, e.method.c_str());
        lua_pushstring(L, e.ancestors.c_str());
        ASSERT_EQ(0, lua_pcall(L, 4, 2, 0)) << lua_tostring(L, -1);
        bool classFound = lua_toboolean(L, -2);
        bool methodFound = lua_toboolean(L, -1);
        lua_pop(L, 2);
        Counts& c = counts[e.module];
        c.classes.insert(e.cls);
        if (classFound) c.classesPresent.insert(e.cls);
        ++c.methods;
        if (methodFound) ++c.methodsPresent;
        else missing << e.module << '.' << e.cls << (classFound ? ":" : " (class) :") << e.method << '\n';
    }

    std::ostringstream table;
    table << "| module | classes present | methods present |\n|---|---|---|\n";
    Counts all;
    int allClasses = 0, allClassesPresent = 0;
    for (const auto& name : order) {
        const Counts& c = counts[name];
        table << "| `" << name << "` | " << c.classesPresent.size() << " of " << c.classes.size() << " | "
              << c.methodsPresent << " of " << c.methods << " |\n";
        allClasses += int(c.classes.size());
        allClassesPresent += int(c.classesPresent.size());
        all.methods += c.methods;
        all.methodsPresent += c.methodsPresent;
    }
    table << "| all | " << allClassesPresent << " of " << allClasses << " | " << all.methodsPresent << " of "
          << all.methods << " |\n";
    EXPECT_EQ(entries.size(), size_t(all.methods)) << "a module of the checklist is not in the table";
    std::ofstream(TULSK_BINARY_DIR "/api_surface.md") << table.str();
    std::ofstream(TULSK_BINARY_DIR "/api_surface_missing.txt") << missing.str();
    std::cout << table.str();

    // Nothing that was reachable may go missing again: these are the counts when this was last
    // measured (raise them as the surface grows).
    const std::map<std::string, std::pair<size_t, int>> floor = {
        {"cc", {164, 1226}},
        {"ccui", {15, 224}},
        {"ccs", {5, 57}},
    };
    for (const auto& f : floor) {
        EXPECT_GE(counts[f.first].classesPresent.size(), f.second.first) << f.first;
        EXPECT_GE(counts[f.first].methodsPresent, f.second.second) << f.first;
    }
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
