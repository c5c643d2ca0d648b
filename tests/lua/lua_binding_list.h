#pragma once
// The list of every Lua name the engine 3.2's binding files register (tests/lua/data/
// engine-3.2-lua-bindings.tsv): the class or module path ("cc.Sprite", "gl", "cc.utils"), the name,
// and the argument counts 3.2's binding accepts after self.
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

struct BindingListEntry {
    std::string path;   // "cc.Sprite"
    std::string name;   // "setBlendFunc"
    std::string counts; // "1,2", "4;>=1,>=2,>=3", or "?" when the list does not say
    // The module: the path's first part ("cc", "ccs", "ccui", "gl").
    std::string module() const { return path.substr(0, path.find('.')); }
    // The counts to call with: each number, and for ">=N" its least N. Empty for "?".
    std::set<int> accepted() const
    {
        std::set<int> out;
        std::string token;
        std::istringstream split(counts);
        while (std::getline(split, token, ',')) {
            for (std::string part; !token.empty();) {
                size_t semi = token.find(';');
                part = token.substr(0, semi);
                token = semi == std::string::npos ? "" : token.substr(semi + 1);
                if (part.rfind(">=", 0) == 0) part = part.substr(2);
                if (!part.empty() && part != "?") out.insert(std::stoi(part));
            }
        }
        return out;
    }
};

inline std::vector<BindingListEntry> readBindingList()
{
    std::vector<BindingListEntry> entries;
    std::ifstream in(TULSK_SOURCE_DIR "/tests/lua/data/engine-3.2-lua-bindings.tsv");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::istringstream split(line);
        std::string field;
        while (std::getline(split, field, '\t')) fields.push_back(field);
        fields.resize(3);
        entries.push_back({fields[0], fields[1], fields[2]});
    }
    return entries;
}

// Looks a list path and name up as a script would: `lua_binding_lookup(path, name)` answers the
// value (nil when missing); `lua_binding_table(path)` the class or module table.
inline const char* kBindingLookupLua = R"(
    function lua_binding_table(path)
        local t = _G
        for part in path:gmatch("[^%.]+") do
            if type(t) ~= "table" then return nil end
            t = rawget(t, part)
        end
        if type(t) == "table" then return t end
        return nil
    end
    function lua_binding_lookup(path, name)
        local t = lua_binding_table(path)
        if not t then return nil end
        local ok, v = pcall(function() return t[name] end)
        if ok then return v end
        return nil
    end
)";
