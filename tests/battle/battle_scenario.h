// A battle of units without skills for whole-battle tests: two small armies walk towards each
// other and, once they have stopped facing an enemy, a fight timer makes every unit hit its
// target through role_hurt (what the units' skills do in a real battle).
#pragma once

#include <cstdio>
#include <string>

#include "battlefield.h"
#include "role.h"
#include "scheduler.h"

namespace scenario {

inline int g_driver_owner;

inline void fight_tick(void* user) {
    battlefield* bf = static_cast<battlefield*>(user);
    if (battlefield_winner(bf) != BATTLE_RUNNING) return;
    if (battlefield_pass(bf) % 20 != 0) return;
    for (role* u = battlefield_next_role(bf, nullptr); u; u = battlefield_next_role(bf, u)) {
        if (u->hp <= 0) continue;
        role* t = battlefield_get_role(bf, u->target);
        if (!t || t->hp <= 0 || !role_inrange(u, t, u->range + 50)) continue;
        role_hurt(t, u->attack, u->id, &u->stats, nullptr, 0);
    }
}

inline role* add_unit(battlefield* bf, int force, int pos, const char* weapon, int level,
                      int64_t hp) {
    Appearance app{};
    app.body_scale = 100;
    std::snprintf(app.weapon_type, sizeof app.weapon_type, "%s", weapon);
    app.weapon_id = weapon[0] ? 1 : 0;
    role* r = role_new(&app, level, force, pos);
    r->hp = r->hpMax = hp;
    r->de_block_rate = 10;
    r->stats.block_rate = 5;
    role_add_reward(r, 1, 100 + force, 5, 60, 0);
    role_add_reward(r, 2, 7, 1, 100, 0);
    role_enter(r, bf);
    return r;
}

// Fills and starts a battle (initialised by the caller).
inline void setup(battlefield* bf) {
    add_unit(bf, 0, 0, "changbing", 3, 900);
    add_unit(bf, 0, 1, "faqiu", 2, 600);
    add_unit(bf, 0, 2, "", 2, 500);
    add_unit(bf, 1, 0, "shuangshou", 3, 800);
    add_unit(bf, 1, 2, "gongjian", 2, 700);
    battlefield_start(bf);
    scheduler_repeat(fight_tick, bf, &g_driver_owner);
}

// Winner, elapsed ticks, draws, rewards and every unit's hit points, as one line.
inline std::string summary(battlefield* bf) {
    std::string s = "winner " + std::to_string(battlefield_winner(bf)) + " pass " +
                    std::to_string(battlefield_pass(bf)) + " draws " + std::to_string(bf->rng.count);
    for (int i = 0; i < BATTLE_SLOT_COUNT; ++i) {
        if (role* u = bf->slots[i].unit) s += " u" + std::to_string(u->id) + "=" + std::to_string(u->hp);
        const unit_statistics& st = bf->statistics[i];
        if (st.hits) s += " s" + std::to_string(i + 1) + "=" + std::to_string(st.damage) + "/" +
                          std::to_string(st.hits) + "/" + std::to_string(st.crits);
    }
    for (battle_reward* r = bf->rewards; r; r = r->next)
        s += " r" + std::to_string(r->type) + ":" + std::to_string(r->id) + "=" + std::to_string(r->value);
    return s;
}

}  // namespace scenario
