#pragma once
#include <string>
#include <vector>
#include "base/CCData.h"

// Rebuilds the source text of an encoded script (".lcode"): a word list of the file's own, then a
// stream of numbers, each picking a word of the global list ("code.dic", odd numbers) or of the
// file's own list (even numbers); 0 ends the stream. Not encryption, just a word dictionary.
class LuaDecoder
{
public:
    LuaDecoder();
    ~LuaDecoder();

    // The decoded text (no terminator); null data on any failure, with its reason in `failure`
    // when given. Loads "code.dic" through the file utilities at the first decode; after a failed
    // load the next decode tries again.
    cocos2d::Data decode(cocos2d::Data encoded, std::string* failure = nullptr);

    // Splits the word list at the head of data: words[0] is the empty word, then each word of the
    // list (zero-terminated; the last may end at the end of the data). Answers the bytes the list
    // occupies (its ending empty word included), or -1 for null data. Words point into data.
    static int loadDict(const cocos2d::Data& data, std::vector<const unsigned char*>& words);

private:
    cocos2d::Data _dictData;
    std::vector<const unsigned char*> _dictWords;
};

// The process-wide decoder.
extern LuaDecoder s_luaDecoder;

// Reads an encoded script through the file utilities and decodes it; null data on any failure,
// with its reason in `failure` when given.
cocos2d::Data read_encode_lua_file(const std::string& path, std::string* failure = nullptr);
