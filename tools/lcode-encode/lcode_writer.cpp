/*
 * Turns scripts into numbered word streams. splitWords cuts text into words by character kind.
 * makeDict counts words over many sources to build a shared list. encode numbers each word either
 * by its place in that list or by its place in the script's own list, and writes the number
 * through putNumber. Both steps must split alike, or listed words would not match.
 */
#include "lcode_writer.h"
#include <algorithm>
#include <cctype>
#include <map>
#include <unordered_map>

namespace lcode {

namespace {

enum class Kind { Ident, Blank, Newline, High, Other };

Kind kindOf(unsigned char c)
{
    // Bytes from 0x80 up are classed before isalnum sees them, so multibyte UTF-8 runs stay whole
    // words.
    if (c >= 0x80)
        return Kind::High;
    if (isalnum(c) || c == '_')
        return Kind::Ident;
    if (c == ' ' || c == '\t')
        return Kind::Blank;
    if (c == '\n' || c == '\r')
        return Kind::Newline;
    return Kind::Other;
}

// The largest value putNumber's four-byte form holds (29 bits). Indexes are shifted left for the
// odd/even flag, so they stop at half of it.
const unsigned int kMaxNumber = (1u << 29) - 1;

bool fail(std::string* error, const char* message)
{
    if (error)
        *error = message;
    return false;
}

} // namespace

std::vector<std::string> splitWords(const std::string& text)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size())
    {
        const Kind k = kindOf(static_cast<unsigned char>(text[i]));
        size_t j = i + 1;
        // An Other byte stays a one-byte word. Other kinds extend while the kind holds: "a  = b"
        // gives a, two blanks, =, a blank, b.
        if (k != Kind::Other)
            while (j < text.size() && kindOf(static_cast<unsigned char>(text[j])) == k)
                ++j;
        words.push_back(text.substr(i, j - i));
        i = j;
    }
    return words;
}

std::string makeDict(const std::vector<std::string>& sources)
{
    std::map<std::string, size_t> counts;
    for (const auto& s : sources)
        for (const auto& w : splitWords(s))
            if (w.find('\0') == std::string::npos)
                ++counts[w];
    std::vector<std::pair<std::string, size_t>> chosen;
    for (const auto& c : counts)
        if (c.second >= 2)
            chosen.push_back(c);
    // The stable sort keeps equally frequent words in the map's byte order, so the list does not
    // depend on the order of the sources.
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    if (chosen.size() > (kMaxNumber >> 1))
        chosen.resize(kMaxNumber >> 1);
    std::string out;
    for (const auto& c : chosen)
    {
        out += c.first;
        out.push_back('\0');
    }
    // Words are never empty, so this extra 0 reads as the empty word that ends the list.
    out.push_back('\0');
    return out;
}

void putNumber(std::string& out, unsigned int v)
{
    // A set top bit means another byte follows. Example: 300 gives 0x80|2 = 0x82, then 300 & 0x7F
    // = 0x2C.
    if (v < (1u << 7))
    {
        out.push_back(static_cast<char>(v));
    }
    else if (v < (1u << 14))
    {
        out.push_back(static_cast<char>(0x80 | (v >> 7)));
        out.push_back(static_cast<char>(v & 0x7F));
    }
    else if (v < (1u << 21))
    {
        out.push_back(static_cast<char>(0x80 | (v >> 14)));
        out.push_back(static_cast<char>(0x80 | ((v >> 7) & 0x7F)));
        out.push_back(static_cast<char>(v & 0x7F));
    }
    else
    {
        out.push_back(static_cast<char>(0x80 | ((v >> 22) & 0x7F)));
        out.push_back(static_cast<char>(0x80 | ((v >> 15) & 0x7F)));
        out.push_back(static_cast<char>(0x80 | ((v >> 8) & 0x7F)));
        out.push_back(static_cast<char>(v & 0xFF));
    }
}

bool checkSource(const std::string& source, std::string* error)
{
    if (source.empty())
        return fail(error, "nothing to encode");
    if (source.find('\0') != std::string::npos)
        return fail(error, "the script holds a zero byte");
    return true;
}

bool encode(const std::string& dict, const std::string& source, std::string& out, std::string* error)
{
    if (!checkSource(source, error))
        return false;

    std::unordered_map<std::string, unsigned int> global;
    size_t pos = 0;
    unsigned int index = 1;
    while (pos < dict.size())
    {
        size_t end = dict.find('\0', pos);
        if (end == std::string::npos)
            end = dict.size();
        // Indexes start at 1 and stop at the first empty word. A repeated word keeps its first
        // index, since emplace does not overwrite.
        if (end == pos)
            break;
        global.emplace(dict.substr(pos, end - pos), index++);
        pos = end + 1;
    }

    std::unordered_map<std::string, unsigned int> local;
    std::string ownList;
    std::string stream;
    for (const auto& w : splitWords(source))
    {
        unsigned int number;
        auto g = global.find(w);
        // Both kinds of index start at 1, so 0 stays free for the end marker. With dictionary
        // "local" and source "local x", the words get 3, then 2 (own word 1, the blank), then 4
        // (x).
        if (g != global.end() && g->second <= (kMaxNumber >> 1))
        {
            number = (g->second << 1) | 1;
        }
        else
        {
            auto l = local.find(w);
            if (l == local.end())
            {
                const unsigned int next = static_cast<unsigned int>(local.size()) + 1;
                if (next > (kMaxNumber >> 1))
                    return fail(error, "too many distinct words");
                l = local.emplace(w, next).first;
                ownList += w;
                ownList.push_back('\0');
            }
            number = l->second << 1;
        }
        putNumber(stream, number);
    }
    ownList.push_back('\0'); // the empty word ends the list
    stream.push_back('\0');  // number 0 ends the stream
    out = ownList + stream;
    return true;
}

} // namespace lcode
