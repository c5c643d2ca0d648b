#pragma once
// A battle that exercises the stage: the runner's dense battle in the demo art, with skill
// scripts of its own that shoot arrows, fireballs and lightning with hit effects, and send waves,
// stage effects, unit effects and shakes; plus the effect art those scripts name, painted here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "temp_folder.h"
#include "../render/render_fixture.h"
#include "../support/demo_looks.h"
#include "FileUtilsAppleWithArchives.h"
#include "battle_run.h"
#include "battlefield/battlefield.h"
#include "battlefield/codec.h"
#include "cocos2d.h"
#include "cocostudio/CocoStudio.h"
#include "demo_art.h"

namespace stage_battle {

// Normal attacks: the caster's id picks arrow, fireball or lightning; every hit flashes.
const char* const kNormalAttack = R"(
local caster, _, range, target = ...
if not target or not UnitIsExist(target) then
  target = UnitFindTarget(caster, range + 50)
end
UnitPlay(caster, attack1, 1.2)
if target and target > 0 and UnitIsExist(target) then
  local kind = caster % 3
  local b
  if kind == 0 then
    b = BulletCreateArrow(caster, UnitAttack(caster), 0, 10)
  elseif kind == 1 then
    b = BulletCreateFireball(caster, UnitAttack(caster), 0, 10)
    BulletSetDisplay(b, "", 0.8, "sparks", 0.6)
  else
    b = BulletCreateLightning(caster, UnitAttack(caster), 0, 10)
  end
  BulletAddEffect(b, "hit", "", 0.4, 0, 1)
  BulletFire(b, caster, target, 0.5, 0)
end
)";

// Specials: a recorded volley, a wave across the field, a blast on the stage, an aura.
const char* const kSpecial = R"(
local caster, _, range = ...
EnableRecord("Thunder Volley")
UnitPlay(caster, skill1, 3.0)
local targets = { UnitFindRandomTarget(caster, range + 300, 3) }
for _, t in ipairs(targets) do
  local b = BulletCreateArrow(caster, UnitAttack(caster) * 2, 0, 0)
  BulletFire(b, caster, t, 0.4, 1)
end
local w = WaveCreate(caster, "wave")
WaveAddBullet(w, BulletCreate(caster, UnitAttack(caster), 0, 0), true)
if UnitForce(caster) == 0 then WaveFire(w, 0, 1000, 1800) else WaveFire(w, 1000, 0, 1800) end
AddStageEffect("boom", "scorch", 1.0, 1.0, { x = 500, y = 60 })
ShakeStage()
UnitAddEffect(caster, "", "aura", 2.0, 1, 1.0)
UnitChangeHealth(caster, 40 + RAND(20))
)";

inline fixture::RGBA blend(fixture::RGBA c, float alpha)
{
    alpha = std::max(0.0f, std::min(1.0f, alpha));
    return {c.r, c.g, c.b, static_cast<unsigned char>(c.a * alpha)};
}

// Frames of a ring that grows and fades (hits, blasts, auras) under <root>battlefield/effect/<name>/.
inline void ringFrames(const TempFolder& dir, const std::string& root, const std::string& name, int frames, int size,
                       fixture::RGBA c, float squash = 1.0f)
{
    for (int f = 0; f < frames; ++f) {
        const float radius = size * 0.15f + size * 0.3f * f / std::max(1, frames - 1);
        const float fade = 1.0f - 0.6f * f / std::max(1, frames - 1);
        char file[160];
        std::snprintf(file, sizeof file, "%sbattlefield/effect/%s/%03d.png", root.c_str(), name.c_str(), f);
        fixture::writePng(dir, file, size, size, [&](int x, int y) {
            const float dx = x - size / 2.0f, dy = (y - size / 2.0f) / squash;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float band = 1.0f - std::fabs(d - radius) / (size * 0.08f);
            const float core = d < radius ? 0.35f * (1.0f - d / radius) : 0.0f;
            return blend(c, std::max(band, core) * fade);
        });
    }
}

// Frames of a jagged horizontal bolt (the lightning body, stretched along +x).
inline void boltFrames(const TempFolder& dir, const std::string& root, const std::string& name, int frames)
{
    for (int f = 0; f < frames; ++f) {
        char file[160];
        std::snprintf(file, sizeof file, "%sbattlefield/effect/%s/%03d.png", root.c_str(), name.c_str(), f);
        fixture::writePng(dir, file, 64, 24, [&](int x, int y) {
            const float centre = 12 + 7 * std::sin(x * 0.45f + f * 2.0f) * std::cos(x * 0.13f + f);
            const float d = std::fabs(y - centre);
            return blend({170, 220, 255, 255}, 1.0f - d / 3.5f);
        });
    }
}

// The effect art the scripts above name, under <root> (a search path of the package).
inline void writeEffectArt(const TempFolder& d, const std::string& root)
{
    auto at = [&](const std::string& name) { return root + name; };
    // Arrows: a shaft with a head at the right end (the sprite's anchor sits on the shaft).
    fixture::writePng(d, at("battlefield/effect/2.png"), 56, 9, [](int x, int y) -> fixture::RGBA {
        if (x >= 46) return std::abs(y - 4) <= (55 - x) / 2 ? fixture::RGBA{220, 220, 230, 255} : fixture::RGBA{0, 0, 0, 0};
        if (x < 8 && (y == 1 || y == 7)) return {240, 240, 240, 255};
        return std::abs(y - 4) <= 1 ? fixture::RGBA{150, 100, 50, 255} : fixture::RGBA{0, 0, 0, 0};
    });
    // Fireballs: a hot core with a fading tail behind (to the left).
    fixture::writePng(d, at("battlefield/effect/effect_0023_00.png"), 64, 32, [](int x, int y) {
        const float dx = x - 46.0f, dy = y - 16.0f;
        const float core = 1.0f - std::sqrt(dx * dx + dy * dy) / 14.0f;
        const float tail = x < 46 ? (1.0f - std::fabs(dy) / (4 + x * 0.2f)) * (x / 46.0f) : 0.0f;
        const float a = std::max(core, tail * 0.8f);
        return blend({255, static_cast<unsigned char>(140 + 100 * std::max(0.0f, core)), 40, 255}, a);
    });
    fixture::solidPng(d, at("battlefield/white.png"), 4, 4, {255, 255, 255, 255});
    fixture::solidPng(d, at("battlefield/particle/sparks.png"), 6, 6, {255, 255, 255, 255});
    d.write(at("battlefield/particle/sparks.plist"),
            fixture::plist("<key>maxParticles</key><integer>40</integer><key>duration</key><real>-1</real>"
                           "<key>particleLifespan</key><real>0.35</real><key>emitterType</key><integer>0</integer>"
                           "<key>speed</key><real>30</real><key>angleVariance</key><real>180</real>"
                           "<key>startParticleSize</key><real>10</real><key>finishParticleSize</key><real>2</real>"
                           "<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0.7</real>"
                           "<key>startColorBlue</key><real>0.2</real><key>startColorAlpha</key><real>1</real>"
                           "<key>blendFuncSource</key><integer>770</integer>"
                           "<key>blendFuncDestination</key><integer>1</integer>"
                           "<key>textureFileName</key><string>sparks.png</string>"));
    ringFrames(d, root, "hit", 5, 48, {255, 240, 160, 255});
    ringFrames(d, root, "effect_0035c_00", 6, 40, {190, 230, 255, 255});
    boltFrames(d, root, "effect_0036b_00", 8);
    ringFrames(d, root, "wave", 11, 120, {120, 200, 255, 230}, 2.0f);
    ringFrames(d, root, "boom", 10, 160, {255, 150, 60, 255});
    ringFrames(d, root, "scorch", 10, 200, {90, 40, 20, 200}, 0.4f);
    ringFrames(d, root, "aura", 11, 90, {120, 255, 120, 220}, 0.5f);
    // The skill record strip.
    fixture::writePng(d, at("battlefield/ui/gui_ingame_bg_tishi_02.png"), 60, 38, [](int, int y) {
        return fixture::RGBA{20, 24, 40, static_cast<unsigned char>(y < 2 || y > 35 ? 255 : 190)};
    });
    // The target selection overlay's head: frame, ring and glow.
    fixture::writePng(d, at("battlefield/ui/gui_ingame_bg_skill_08.png"), 84, 96, [](int x, int y) -> fixture::RGBA {
        const bool border = x < 3 || y < 3 || x > 80 || y > 92;
        return border ? fixture::RGBA{230, 200, 120, 255} : fixture::RGBA{30, 40, 70, 230};
    });
    fixture::writePng(d, at("battlefield/ui/gui_ingame_bg_skill_09.png"), 72, 72, [](int x, int y) {
        const float d = std::sqrt((x - 36.0f) * (x - 36.0f) + (y - 36.0f) * (y - 36.0f));
        return blend({250, 210, 80, 255}, 1.0f - std::fabs(d - 33) / 2.5f);
    });
    fixture::writePng(d, at("battlefield/ui/gui_ingame_bg_skill_10.png"), 84, 84, [](int x, int y) {
        const float d = std::sqrt((x - 42.0f) * (x - 42.0f) + (y - 42.0f) * (y - 42.0f));
        return blend({255, 255, 200, 255}, (1.0f - std::fabs(d - 38) / 5.0f) * 0.8f);
    });
}

// The skill scripts above as the battle's 1001 (normal) and 1002 (special) under <root>.
inline void writeSkillScripts(const TempFolder& d, const std::string& root)
{
    d.write(root + "battlefield/script/skill/1001.lua", kNormalAttack);
    d.write(root + "battlefield/script/skill/1002.lua", kSpecial);
}

// The demo's unit looks, given to the units in turn.
const DemoLook kLooks[] = {{101002, 311, "gong", 0, ""},
                           {101001, 301, "dao", 0, ""},
                           {101003, 321, "qiang", 0, ""},
                           {101004, 322, "qiang", 201001, "ma"},
                           {101005, 0, "", 0, ""}};

// The runner's dense battle of `units` units dressed in the demo looks. Needs hooks that read the
// schema and timing files.
inline battlerun::Bytes setup(int units, uint32_t seed, int64_t id)
{
    battlerun::Bytes dense = battlerun::buildDenseSetup(units, seed, id);
    auto bf = std::make_unique<battlefield>();
    battlefield_init(bf.get(), 1000, 0);
    battlerun::Bytes out;
    if (battlefield_decode(bf.get(), dense.data(), static_cast<int32_t>(dense.size())) == 0) {
        int i = 0;
        for (role* r = battlefield_next_role(bf.get(), nullptr); r; r = battlefield_next_role(bf.get(), r))
            wearLook(r->appearance, kLooks[i++ % 5]);
        out = battlefield_encode_bytes(bf.get());
    }
    battlefield_release(bf.get());
    return out;
}

} // namespace stage_battle
