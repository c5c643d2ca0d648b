#include "AutoSkillSprite.h"

#include <algorithm>
#include <cstdio>

#include "2d/CCActionInterval.h"
#include "2d/CCSprite.h"

using namespace cocos2d;

bool AutoSkillSprite::init()
{
    if (!Node::init()) return false;
    // Eight glyphs from six images (the last one three times); each hops once every 1.5 s,
    // 0.1 s after its left neighbour.
    for (int i = 1; i <= 8; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "battlefield/ui/gui_common_bg_auto_0%d.png", std::min(i, 6));
        Sprite* glyph = Sprite::create(name);
        if (!glyph) continue;
        glyph->setPosition(Vec2(-88 + 44 * (i - 1), 0));
        addChild(glyph);
        auto* hop = Sequence::create(JumpBy::create(0.5f, Vec2(0, 0), 20, 1), DelayTime::create(1.0f), nullptr);
        glyph->runAction(Sequence::create(DelayTime::create(0.1f * i), Repeat::create(hop, 10000), nullptr));
    }
    return true;
}
