#pragma once
// The sensitive-word filter: the words of "res/world.filter" (one a line; a line starting with "-"
// is an exception, a text allowed even though it holds a word) are masked in a text with one "*"
// per UTF-16 unit. Matching works on UTF-16 units, so Chinese and Latin words are alike.
#include <cstddef>
#include <deque>
#include <string>
#include <utility>
#include <vector>

struct lua_State;

// One trie node: the unit that leads to it and its children by unit value, sorted. The child
// under 0 marks the end of a word; every word of a trie shares one empty node as that marker.
struct CharSlot {
    char16_t code = 0;
    std::vector<std::pair<char16_t, CharSlot*>> children;

    CharSlot* child(char16_t unit) const;
    // The end marker sorts first.
    bool endsWord() const { return !children.empty() && children.front().first == 0; }
};

// A trie of words that owns its nodes.
class WordTrie {
public:
    WordTrie();
    WordTrie(const WordTrie&) = delete;
    WordTrie& operator=(const WordTrie&) = delete;

    // Adds a word given as UTF-16 units; adding it again changes nothing. The empty word marks
    // the root, which no match ever reaches.
    void add(const std::u16string& word);
    void clear();
    const CharSlot* root() const { return &_root; }
    bool empty() const { return _root.children.empty(); }

private:
    CharSlot* childFor(CharSlot* node, char16_t unit);

    CharSlot _root;
    CharSlot _end;
    std::deque<CharSlot> _nodes;
    // The root's children by unit value (0 for none): the first step of every match is direct.
    std::vector<CharSlot*> _rootIndex;

    friend size_t match(const std::u16string& text, size_t position, const WordTrie& trie);
};

// The length in units of the longest word of the trie that starts at position; 0 when none.
// Never reads beyond the text's last unit.
size_t match(const std::u16string& text, size_t position, const WordTrie& trie);

// The process-wide word and exception tries, built in file order.
WordTrie& world_filter_words();
WordTrie& world_filter_exceptions();

// Adds the entries of a word list (UTF-8 text, lines split at NUL, LF and CR bytes) to the
// process-wide tries. Empty lines and lines that are not valid UTF-8 are skipped.
void world_filter_add_list(const char* bytes, size_t size);
// Empties both process-wide tries.
void world_filter_clear();

// Masks every word found in input that no exception covers; sets *changed to true when it masked
// anything (leaves it alone otherwise).
std::u16string world_filter_check(const std::u16string& input, bool* changed);

// Reads "res/world.filter" through the file utilities into the tries and registers the global
// function world_filter(text) -> filtered text, changed.
void world_filter_init(lua_State* L);
