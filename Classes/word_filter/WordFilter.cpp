/*
 * Masks listed words in UTF-16 text with '*', using two tries: one of words and one of exceptions.
 * Both are filled from a UTF-8 list with one entry per line, where a leading '-' marks an
 * exception. A word ends where a node has a child keyed 0 that points at the shared _end slot. At
 * each place, world_filter_check first skips the longest exception, then masks the longest word.
 */
#include "word_filter/WordFilter.h"

#include <algorithm>

#include "base/CCConsole.h"
#include "base/ccUTF8.h"
#include "platform/CCFileUtils.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
}

#include "LuaScriptAccess.h"

namespace {

const char* const kWordListFile = "res/world.filter";

bool unitLess(const std::pair<char16_t, CharSlot*>& entry, char16_t unit)
{
    return entry.first < unit;
}

} // namespace

CharSlot* CharSlot::child(char16_t unit) const
{
    // Children stay sorted by unit, so lookup is a binary search, and the 0-keyed end marker sorts
    // first.
    auto it = std::lower_bound(children.begin(), children.end(), unit, unitLess);
    return it != children.end() && it->first == unit ? it->second : nullptr;
}

// One slot for each of the 65536 UTF-16 units, so the root step is a plain array index.
WordTrie::WordTrie() : _rootIndex(0x10000, nullptr) {}

CharSlot* WordTrie::childFor(CharSlot* node, char16_t unit)
{
    auto it = std::lower_bound(node->children.begin(), node->children.end(), unit, unitLess);
    if (it != node->children.end() && it->first == unit) return it->second;
    // Parent lists and the root index keep pointers to new nodes, so growing _nodes must leave
    // existing nodes in place.
    _nodes.emplace_back();
    CharSlot* made = &_nodes.back();
    made->code = unit;
    node->children.insert(it, std::make_pair(unit, made));
    if (node == &_root) _rootIndex[unit] = made;
    return made;
}

void WordTrie::add(const std::u16string& word)
{
    CharSlot* node = &_root;
    for (char16_t unit : word) node = childFor(node, unit);
    auto it = std::lower_bound(node->children.begin(), node->children.end(), char16_t(0), unitLess);
    // The end marker is added only once, so adding a word again changes nothing. An empty word
    // marks the root itself, which match never consults.
    if (it == node->children.end() || it->first != 0) node->children.insert(it, std::make_pair(char16_t(0), &_end));
}

void WordTrie::clear()
{
    // Only the root's own children are in the index.
    for (const auto& child : _root.children) _rootIndex[child.first] = nullptr;
    _root.children.clear();
    _nodes.clear();
}

size_t match(const std::u16string& text, size_t position, const WordTrie& trie)
{
    // The first step goes through the root's index; then the walk follows the text as far as the
    // trie goes and keeps the deepest node that ends a word. A unit 0 of the text never continues
    // a word (0 is only the end marker's key).
    if (position >= text.size() || text[position] == 0) return 0;
    const CharSlot* node = trie._rootIndex[text[position]];
    size_t longest = 0;
    // Example: with the words "ab" and "abcd" and the text "abcx", the walk records 2 at 'b',
    // reaches 'c', finds no child 'x' and returns 2.
    for (size_t at = position + 1; node; ++at) {
        if (node->endsWord()) longest = at - position;
        if (at >= text.size() || text[at] == 0) break;
        node = node->child(text[at]);
    }
    return longest;
}

WordTrie& world_filter_words()
{
    static WordTrie trie;
    return trie;
}

WordTrie& world_filter_exceptions()
{
    static WordTrie trie;
    return trie;
}

void world_filter_add_list(const char* bytes, size_t size)
{
    size_t start = 0;
    // The loop runs to i == size, so a last line with no newline is still added. NUL, CR and LF
    // each end a line, and empty lines are skipped.
    for (size_t i = 0; i <= size; ++i) {
        if (i < size && bytes[i] != '\0' && bytes[i] != '\n' && bytes[i] != '\r') continue;
        if (i > start) {
            std::string line(bytes + start, i - start);
            std::u16string units;
            if (cocos2d::StringUtils::UTF8ToUTF16(line, units)) {
                // Lines that fail UTF-8 conversion are skipped, and a line of only "-" adds an
                // empty exception.
                if (units[0] == u'-') {
                    world_filter_exceptions().add(units.substr(1));
                } else {
                    world_filter_words().add(units);
                }
            }
        }
        start = i + 1;
    }
}

void world_filter_clear()
{
    world_filter_words().clear();
    world_filter_exceptions().clear();
}

std::u16string world_filter_check(const std::u16string& input, bool* changed)
{
    std::u16string output = input;
    const WordTrie& words = world_filter_words();
    const WordTrie& exceptions = world_filter_exceptions();
    size_t p = 0;
    while (p < input.size()) {
        // Exceptions come first, so text they cover is never masked. For example, with the word
        // "ban" and the exception "banana", "banana" stays whole while "bank" becomes "***k".
        size_t e = match(input, p, exceptions);
        if (e > 0) {
            p += e;
            continue;
        }
        size_t w = match(input, p, words);
        if (w > 0) {
            std::fill(output.begin() + static_cast<std::ptrdiff_t>(p),
                      output.begin() + static_cast<std::ptrdiff_t>(p + w), u'*');
            // This is the only place that sets changed, and it only ever sets true, so the caller
            // must start it at false.
            if (changed) *changed = true;
            p += w;
            continue;
        }
        ++p;
    }
    return output;
}

namespace {

// world_filter(text) -> filtered text, changed. A missing text counts as ""; a text that is not
// valid UTF-8 comes back unchanged with false.
int lua_world_filter(lua_State* L)
{
    size_t length = 0;
    // luaL_optlstring also accepts a number and converts it to text; any other non-nil value
    // raises a Lua error.
    const char* text = luaL_optlstring(L, 1, "", &length);
    const std::string utf8(text, length);
    std::u16string units;
    if (!cocos2d::StringUtils::UTF8ToUTF16(utf8, units)) {
        lua_pushlstring(L, utf8.data(), utf8.size());
        lua_pushboolean(L, 0);
        return 2;
    }
    bool changed = false;
    std::u16string filtered = world_filter_check(units, &changed);
    std::string out;
    if (!cocos2d::StringUtils::UTF16ToUTF8(filtered, out)) {
        // Masking whole units of valid UTF-16 keeps it valid; this is only a safety net.
        out = utf8;
        changed = false;
    }
    lua_pushlstring(L, out.data(), out.size());
    lua_pushboolean(L, changed ? 1 : 0);
    return 2;
}

} // namespace

void world_filter_init(lua_State* L)
{
    // A missing list leaves both tries empty, so the registered function returns every text
    // unchanged, with false.
    cocos2d::Data data = cocos2d::FileUtils::getInstance()->getDataFromFile(kWordListFile);
    if (data.isNull()) {
        cocos2d::log("world_filter: no word list \"%s\"; texts pass unchanged", kWordListFile);
    } else {
        world_filter_add_list(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()));
    }
    lua_script::registerFunction(L, "world_filter", lua_world_filter);
}
