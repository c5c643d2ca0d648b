// Test names for the cases of parameterised suites, made from a case's own description: "left on"
// becomes "LeftOn", "units/a.ExportJson" "UnitsAExportJson". Readable, and the same in every build.
#pragma once

#include <cctype>
#include <string>

namespace testnames {

// The letters and digits of text, each run of them starting with a capital.
inline std::string fromLabel(const std::string& text)
{
    std::string name;
    bool wordStart = true;
    for (unsigned char c : text) {
        if (!std::isalnum(c)) {
            wordStart = true;
            continue;
        }
        name += wordStart ? char(std::toupper(c)) : char(c);
        wordStart = false;
    }
    return name.empty() ? "Unnamed" : name;
}

// A name generator for INSTANTIATE_TEST_SUITE_P whose parameter has a label member `what`.
struct ByWhat {
    template <typename Info>
    std::string operator()(const Info& info) const
    {
        return fromLabel(info.param.what);
    }
};

} // namespace testnames
