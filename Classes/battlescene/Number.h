// A floating damage or healing number: a TrueType label coloured by kind, or sprite digits.
#pragma once

#include <cstdint>
#include <string>

#include "2d/CCNode.h"
#include "2d/CCSprite.h"

class Number : public cocos2d::Node {
public:
    // kind: "hurt", "crit", "block" or "health"; sign: a "+" before values of 0 or more.
    static Number* create(int64_t value, const char* kind, bool sign, bool spriteDigits, int size);
    using cocos2d::Node::init;
    bool init(int64_t value, const char* kind, bool sign, bool spriteDigits, int size);
    // Nothing when value, kind and sign are those shown already (the size is not compared).
    void setValue(int64_t value, const char* kind, bool sign, int size);
    // A digit sprite of the number sheet, or an empty sprite when the frame is missing.
    cocos2d::Sprite* spriteByChar(char c, const char* kind);

    int64_t getValue() const { return _value; }
    const std::string& getKind() const { return _kind; }
    bool getSign() const { return _sign; }

private:
    int64_t _value = 0;
    std::string _kind;
    bool _sign = false;
    bool _spriteDigits = false;
};
