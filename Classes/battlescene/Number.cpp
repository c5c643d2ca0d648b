/*
 * Draws a signed integer either as a TrueType label whose colour depends on the kind, or as a row
 * of digit sprites from the number sheet. setValue rebuilds all children each time the value, kind
 * or sign changes, and spriteByChar supplies one sprite per character.
 */
#include "Number.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "2d/CCLabel.h"
#include "2d/CCSpriteFrameCache.h"

using namespace cocos2d;

Number* Number::create(int64_t value, const char* kind, bool sign, bool spriteDigits, int size)
{
    auto* number = new (std::nothrow) Number();
    if (number && number->init(value, kind, sign, spriteDigits, size)) {
        number->autorelease();
        return number;
    }
    delete number;
    return nullptr;
}

bool Number::init(int64_t value, const char* kind, bool sign, bool spriteDigits, int size)
{
    if (!Node::init()) return false;
    // Loads the digit frames into the shared cache before setValue asks for them.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("battlefield/number.plist");
    _spriteDigits = spriteDigits;
    setValue(value, kind, sign, size);
    return true;
}

void Number::setValue(int64_t value, const char* kind, bool sign, int size)
{
    const std::string newKind = kind ? kind : "";
    if (value == _value && newKind == _kind && sign == _sign) return;
    _value = value;
    _kind = newKind;
    _sign = sign;
    removeAllChildren();

    char text[32];
    // Negative values carry their own minus; 25 with sign gives "+25".
    std::snprintf(text, sizeof text, "%s%" PRId64, (sign && value >= 0) ? "+" : "", value);

    if (_spriteDigits) {
        const int n = int(std::strlen(text));
        // Digits are 12 apart and centred on the node: three characters sit at −12, 0 and 12.
        const float x0 = -(n - 1) * 12 * 0.5f;
        for (int i = 0; i < n; ++i) {
            Sprite* digit = spriteByChar(text[i], _kind.c_str());
            if (!digit) continue;
            digit->setPosition(Vec2(x0 + 12 * i, 0));
            addChild(digit);
        }
        return;
    }

    Label* label = Label::createWithTTF(text, "fonts/debussy.ttf", float(size), Size::ZERO, TextHAlignment::LEFT,
                                        TextVAlignment::TOP);
    if (!label) return;
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->enableOutline(Color4B(0, 0, 0, 255), 2);
    addChild(label, 1);
    // Kinds other than these three, such as hurt, keep the label's default colour.
    if (_kind == "health") label->setTextColor(Color4B(0, 255, 60, 255));
    else if (_kind == "crit") label->setTextColor(Color4B(255, 214, 23, 255));
    else if (_kind == "block") label->setTextColor(Color4B(200, 200, 200, 255));
}

Sprite* Number::spriteByChar(char c, const char* kind)
{
    char name[128];
    // Signs are looked up like digits: "+" of kind crit is number/crit/+.png.
    std::snprintf(name, sizeof name, "number/%s/%c.png", kind ? kind : "", c);
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) return Sprite::create();
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    if (sprite) sprite->setScale(0.33f);
    return sprite;
}
