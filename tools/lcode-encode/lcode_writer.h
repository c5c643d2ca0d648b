#pragma once
#include <string>
#include <vector>

namespace lcode {

// Splits a script into words: runs of identifier characters, runs of blanks, runs of line breaks,
// runs of bytes at or above 0x80 (UTF-8 text), and every other byte on its own. Concatenating the
// words gives the text back.
std::vector<std::string> splitWords(const std::string& text);

// Whether a script can be encoded: false (with a message) for empty text or text holding a zero
// byte, which the word lists cannot carry.
bool checkSource(const std::string& source, std::string* error);

// A word list ("code.dic"): the words that occur at least twice over all sources, most frequent
// first, each ended by a zero byte, the list ended by an empty word.
std::string makeDict(const std::vector<std::string>& sources);

// Encodes a script against a word list: the script's own list of the words missing from the
// dictionary, then the index stream (odd numbers: dictionary word, even: own word), ended by 0.
// False (with a message) for text holding a zero byte, empty text, or a list too long to index.
bool encode(const std::string& dict, const std::string& source, std::string& out, std::string* error);

// One stream number in one to four bytes (7 bits per byte with a "more" flag, the fourth 8 bits).
void putNumber(std::string& out, unsigned int value);

} // namespace lcode
