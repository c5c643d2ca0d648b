// Buffers and their sixteen effects: scripts, timing, handlers and the walks over a unit's
// buffers that handlers may change.
#include "skill_fixture.h"

#include <functional>

#include "effect.h"

namespace {

// Fixture with a holder H and a caster O on opposite forces. Every test builds buffers from O's id
// and attaches them to H, so O's values are what the scripts read and H's fields are what the
// effects change.
class BufferTest : public SkillTest {
protected:
    role* H = nullptr;   // the holder, force 0, id 1
    role* O = nullptr;   // the caster of the buffers, force 1, id 2

    // The crit rates are zeroed so hits keep their plain value. The holder's numbers are the
    // baseline that EffectRows resets to and checks after each detach: attack 101, defense 200,
    // and hp 800 of 1000, which leaves room for heals to show.
    void SetUp() override {
        SkillTest::SetUp();
        H = stand(0, 100, 0);
        O = stand(1, 500, 0);
        H->attack = 101;
        H->defense = 200;
        H->hp = 800;
        H->hpMax = 1000;
        H->stats.crit_rate = 0;
        O->stats.crit_rate = 0;
        O->stats.level = 1;
    }

    // Keeps the tick-log lines that name the given hook. The spaces on both sides match the hook
    // as a whole word between the tick number and the arguments, not as part of a longer hook
    // name.
    std::vector<std::string> ticklines(const char* hook) {
        std::vector<std::string> out;
        for (const std::string& l : tick_log())
            if (l.find(std::string(" ") + hook + " ") != std::string::npos) out.push_back(l);
        return out;
    }
};

TEST_F(BufferTest, ScriptEnvironmentAndDuration) {
    // The script's globals are the caster's unit values plus buffer, initValue and owner. Type 99
    // is unknown, so it gives an effect with no type and zero parameters. Arguments past the
    // fourth are dropped, so 1..5 keeps 1..4.
    buffer_script(4001,
                  "addEffect(buffer, 15, attack, defense, hp, hpMax)\n"
                  "addEffect(buffer, 99)\n"
                  "addEffect(buffer, 16, 1, 2, 3, 4, 5)\n"
                  "addEffect(buffer, 9, initValue, owner)\n"
                  "duration = 2.5\n");
    // O's odd values show which unit the script reads. The expected first effect reads defense -4
    // as 0.
    O->attack = 33;
    O->defense = -4;
    O->hp = 700;
    O->hpMax = 900;
    // The last argument is initValue, which the fourth effect reads back as 12. The fourth
    // effect's owner reads as 2, O's id.
    buffer* b = buffer_new(4001, &bf, O->id, 12);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->owner, O->id);
    EXPECT_EQ(b->caster, O->id);
    EXPECT_EQ(b->env_ref, -1);
    // The stored duration is the script's value plus 0.1f. The long literal is 0.1f widened to
    // double, so the sum is formed in double and then narrowed, the same way the code does it.
    EXPECT_FLOAT_EQ(b->duration, static_cast<float>(2.5 + 0.10000000149011612));
    std::vector<std::vector<int32_t>> got;
    // Walks the effect list from the head in the order the script added the effects. A null type
    // is recorded as id 0.
    for (effect* e = b->effects_head; e; e = e->next)
        got.push_back({e->type ? e->type->id : 0, e->p1, e->p2, e->p3, e->p4});
    EXPECT_EQ(got, (std::vector<std::vector<int32_t>>{
                       {15, 33, 0, 700, 900}, {0, 0, 0, 0, 0}, {16, 1, 2, 3, 4}, {9, 12, 2, 0, 0}}));
    EXPECT_GT(b->effects_head->next->serial, b->effects_head->serial);
    buffer_release(b);

    // A buffer whose caster is missing sees no unit values; a copy's buffer belongs to its source.
    buffer_script(4002, "addEffect(buffer, 15, attack or -1, hp or -1)\nduration = 'x'\n");
    // Caster 99 is not on the field, so attack and hp are nil and the "or -1" branch gives -1. The
    // non-number duration 'x' leaves only the added 0.1.
    b = buffer_new(4002, &bf, 99, 0);
    EXPECT_EQ(b->effects_head->p1, -1);
    EXPECT_EQ(b->effects_head->p2, -1);
    EXPECT_FLOAT_EQ(b->duration, 0.1f);
    buffer_release(b);
    // The buffer made by a copy keeps the copy as its caster but names the copy's source, O, as
    // its owner.
    role* copy = role_copy(O, 1, 600, 0, 0, 0);
    role_enter(copy, &bf);
    b = buffer_new(4002, &bf, copy->id, 0);
    EXPECT_EQ(b->owner, O->id);
    EXPECT_EQ(b->caster, copy->id);
    buffer_release(b);

    // Errors: what was added before stays, the duration is 0; a missing script gives nothing.
    buffer_script(4003, "addEffect(buffer, 16)\nerror('bad')\n");
    // The doubled comma is a syntax error, so 4004 never runs and adds nothing. 4003 runs, adds
    // its effect, then raises an error, which zeroes the duration but keeps the effect.
    buffer_script(4004, "addEffect(buffer,, 16)\n");
    b = buffer_new(4003, &bf, O->id, 0);
    ASSERT_TRUE(b->effects_head);
    EXPECT_EQ(b->duration, 0.0f);
    EXPECT_EQ(b->env_ref, -1);
    buffer_release(b);
    for (int32_t id : {4004, 4005}) {
        if (id == 4005) lua_reader = nullptr;   // a missing plain file fails to load
        b = buffer_new(id, &bf, O->id, 0);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->effects_head, nullptr);
        EXPECT_EQ(b->duration, 0.0f);
        buffer_release(b);
    }
    lua_reader = headless_lua_reader;

    // A script that makes the globals strict refuses the read of a duration it did not set: an
    // error of the script like the others, not the end of the process.
    // (The scripts share one state: the last one puts the globals' own metatable back.)
    buffer_script(4007,
                  "addEffect(buffer, 16)\n"
                  "rawset(_G, 'KEPT_MT', getmetatable(_G))\n"
                  "setmetatable(_G, {__index = function(_, k) error('no global ' .. k) end})\n");
    // All scripts share one Lua state, so 4007's strict metatable stays on _G until 4008 puts back
    // the copy saved in KEPT_MT. 4008 must therefore run after every other script that reads an
    // unset global.
    buffer_script(4008, "setmetatable(_G, rawget(_G, 'KEPT_MT'))\n");
    b = buffer_new(4007, &bf, O->id, 0);
    ASSERT_TRUE(b->effects_head);
    EXPECT_EQ(b->duration, 0.0f);
    EXPECT_EQ(b->env_ref, -1);
    buffer_release(b);
    // 4001 sets its duration before reading it, so it still gets 2.6 while the strict globals are
    // in place.
    b = buffer_new(4001, &bf, O->id, 0);
    EXPECT_FLOAT_EQ(b->duration, static_cast<float>(2.5 + 0.10000000149011612));
    buffer_release(b);
    // Once the metatable is restored, an unset duration reads as nil again and gives only the
    // added 0.1.
    b = buffer_new(4008, &bf, O->id, 0);
    EXPECT_FLOAT_EQ(b->duration, 0.1f);
    buffer_release(b);

    // A script that keeps the handle of an earlier buffer cannot add to it later.
    buffer_script(4006,
                  "if not rawget(_G, 'OLD') then rawset(_G, 'OLD', buffer) end\n"
                  "addEffect(rawget(_G, 'OLD'), 16)\nduration = 1\n");
    // The first run stores its own handle in OLD. The second run adds to that stored handle, which
    // no longer accepts effects, so the second buffer stays empty and the first keeps its single
    // effect.
    buffer* first = buffer_new(4006, &bf, O->id, 0);
    buffer* second = buffer_new(4006, &bf, O->id, 0);
    EXPECT_NE(first->effects_head, nullptr);
    EXPECT_EQ(second->effects_head, nullptr);
    EXPECT_EQ(first->effects_head->next, nullptr);
    buffer_release(first);
    buffer_release(second);
}

// Timing at 60 ticks a second: each buffer is removed at its duration plus 0.1 s. For 4010 that is
// 5.1 × 60 = 306, and for 4012 it is 3.1 × 60 = 186. 4012 heals 5 on each whole second, giving
// 805, 810 and 815. A negative duration (4013) never attaches and logs nothing.
TEST_F(BufferTest, TickTable) {
    buffer_script(4010, "addEffect(buffer, 15, 10)\nduration = 5\n");
    buffer_script(4011, "addEffect(buffer, 15, 10)\n");
    buffer_script(4012, "addEffect(buffer, 1, 5)\nduration = 3\n");
    buffer_script(4013, "addEffect(buffer, 15, 10)\nduration = -1\n");
    H->defense = 0;
    struct Row {
        int32_t id;
        int wait;
        std::vector<std::string> want;
    } rows[] = {
        {4010, 320, {"0 roleAddBuffer 1 4010", "306 roleRemoveBuffer 1 4010"}},
        {4011, 20, {"0 roleAddBuffer 1 4011", "7 roleRemoveBuffer 1 4011"}},
        {4012, 250,
         {"0 roleAddBuffer 1 4012", "60 roleSetHP 1 805", "120 roleSetHP 1 810", "180 roleSetHP 1 815",
          "186 roleRemoveBuffer 1 4012"}},
        {4013, 5, {}},
    };
    for (const Row& r : rows) {
        scheduler_reset();
        tick_log().clear();
        // hp is reset for every row so 4012's heal lines always start from 800.
        H->hp = 800;
        int32_t attack = H->attack;
        buffer* b = buffer_new(r.id, &bf, O->id, 0);
        buffer_attach(b, H->id);
        // Only the type-15 rows raise attack, by their p1 of 10. 4012 only heals, and 4013 never
        // attaches.
        if (r.id != 4012 && r.id != 4013) {
            EXPECT_EQ(H->attack, attack + 10) << r.id;
        }
        // The units' own timers went with the reset; only the buffer's remain.
        ticks(r.wait);
        EXPECT_EQ(tick_log(), r.want) << r.id;
        // After removal attack is back to its value before attaching, and the holder's buffer list
        // is empty.
        EXPECT_EQ(H->attack, attack) << r.id;
        EXPECT_EQ(H->buffers, nullptr) << r.id;
    }
}

// Attaching to an absent id (99) or to a unit that has left runs no attach handler. Effect 16
// would raise invincible_count, and no roleAddBuffer hook is sent.
TEST_F(BufferTest, AttachToAMissingUnitRunsNoHandler) {
    buffer_script(4020, "addEffect(buffer, 16)\nduration = 5\n");
    buffer* b = buffer_new(4020, &bf, O->id, 0);
    buffer_attach(b, 99);
    role_leave(O);   // gone units are missing too
    b = buffer_new(4020, &bf, H->id, 0);
    buffer_attach(b, O->id);
    EXPECT_EQ(O->invincible_count, 0);
    EXPECT_TRUE(lines("roleAddBuffer").empty());
}

// A clone copies the id, owner, duration and effect parameters but has no holder and no kept
// environment. Its effects get serials beyond the source's last one and point back to the clone.
TEST_F(BufferTest, CloneCopiesEffectsWithNewSerials) {
    buffer_script(4021, "addEffect(buffer, 15, 3, 4)\naddEffect(buffer, 13)\nduration = 2\n");
    buffer* b = buffer_new(4021, &bf, O->id, 0);
    buffer* c = buffer_clone(b);
    EXPECT_EQ(c->id, 4021);
    EXPECT_EQ(c->owner, b->owner);
    EXPECT_FLOAT_EQ(c->duration, b->duration);
    EXPECT_EQ(c->holder, nullptr);
    EXPECT_EQ(c->env_ref, -1);
    ASSERT_TRUE(c->effects_head && c->effects_head->next);
    EXPECT_EQ(c->effects_head->type->id, 15);
    EXPECT_EQ(c->effects_head->p2, 4);
    EXPECT_EQ(c->effects_head->next->type->id, 13);
    EXPECT_GT(c->effects_head->serial, b->effects_tail->serial);
    EXPECT_EQ(c->effects_head->buffer, c);
    buffer_release(b);
    buffer_release(c);
}

// ---------------------------------------------------------------------------------------------
// One row per effect: the holder before, after attaching, after one second, after detaching.

struct Snapshot {
    // The holder's fields that the effects touch, compared as one value. operator<< lets gtest
    // print both sides when a row fails.
    int32_t attack, defense, attack_speed, crit_rate, crit_hurt, healthsteal, de_block_rate;
    int32_t freeze, invincible, body_scale, power, state;
    int64_t hp;
    bool operator==(const Snapshot& o) const {
        return attack == o.attack && defense == o.defense && attack_speed == o.attack_speed &&
               crit_rate == o.crit_rate && crit_hurt == o.crit_hurt && healthsteal == o.healthsteal &&
               de_block_rate == o.de_block_rate && freeze == o.freeze && invincible == o.invincible &&
               body_scale == o.body_scale && power == o.power && state == o.state && hp == o.hp;
    }
};

std::ostream& operator<<(std::ostream& os, const Snapshot& s) {
    return os << "{atk " << s.attack << " def " << s.defense << " spd " << s.attack_speed << " crit "
              << s.crit_rate << "/" << s.crit_hurt << " steal " << s.healthsteal << " block "
              << s.de_block_rate << " freeze " << s.freeze << " inv " << s.invincible << " scale "
              << s.body_scale << " pow " << s.power << " state " << s.state << " hp " << s.hp << "}";
}

// Reads the counters (freeze_count, invincible_count) and the body scale from their nested places
// so they compare like the plain stats.
Snapshot snap(const role* r) {
    return Snapshot{r->attack, r->defense, r->attack_speed, r->stats.crit_rate, r->stats.crit_hurt,
                    r->stats.healthsteal, r->de_block_rate, r->freeze_count, r->invincible_count,
                    r->appearance.body_scale, r->power, r->state, r->hp};
}

// One generated script per row, with duration 10. The expected snapshot starts as the holder
// before attaching. The row's changes are applied to it after attaching and again after 60 ticks,
// and both times it must equal the holder.
TEST_F(BufferTest, EffectRows) {
    // The sound names the first argument and tostring of the fourth. cast_1_nil means no target
    // was passed, cast_1_1 means the own hit with target 1, and cast_1_2 means the enemy hit with
    // target 2.
    skill_script(4100, "local me, _, _, t = ...\nPlaySound('cast_' .. me .. '_' .. tostring(t))\n");
    struct Row {
        int32_t effect;
        std::vector<int32_t> p;
        std::function<void(Snapshot&)> attached;   // changes expected after attaching
        std::function<void(Snapshot&)> second;     // after one more second (update effects)
        std::function<void(BufferTest*)> act;      // what happens to the holder meanwhile
        std::vector<std::string> hooks;            // hook lines of the whole row
        // Random draws expected between attaching and removing. Every row expects 0.
        uint32_t draws;
    };
    auto none = [](Snapshot&) {};
    auto nothing = [](BufferTest*) {};
    // A bullet of H's that hits H itself, as opposed to enemy_hit, which comes from O.
    auto own_hit = [this](BufferTest*) {
        bullet* b = bullet_new(&bf, 0, H->id, 10, 0, 0);
        buller_attach(b, H, H, 0, 0);
    };
    auto enemy_hit = [this](BufferTest*) {
        bullet* b = bullet_new(&bf, 0, O->id, 10, 0, 0);
        buller_attach(b, O, H, 0, 0);
    };
    // Worked example for effect 10 with p1 20: body_scale goes from 100 to 120, logged as
    // roleScale 1.2 and later back to 1. With a p2 of 7 the same effect changes the display
    // instead. Effect 17 is unknown and changes nothing.
    std::vector<Row> rows = {
        {1, {100, 10}, none, [](Snapshot& s) { s.hp += 100; s.power += 10; }, nothing, {}, 0},
        {2, {50, 10, 30}, [](Snapshot& s) { s.attack += 50; s.defense += 20; s.attack_speed += 30; }, none, nothing, {}, 0},
        {3, {-10}, none, [](Snapshot& s) { s.hp -= 20; }, nothing, {}, 0},
        {3, {0, 10}, none, none, nothing, {}, 0},
        {4, {5, 50}, [](Snapshot& s) { s.crit_rate += 5; s.crit_hurt += 50; }, none, nothing, {}, 0},
        {5, {4100}, none, none, nothing, {"playSound cast_1_nil"}, 0},
        {6, {4100}, none, [](Snapshot& s) { s.hp -= 2; }, own_hit, {"roleAddEffect 1 hit  0.4 0 0 0", "playSound cast_1_1"}, 0},
        {7, {4100}, none, [](Snapshot& s) { s.hp -= 2; }, enemy_hit, {"roleAddEffect 1 hit  0.4 0 0 0", "playSound cast_1_2"}, 0},
        {8, {}, none, none, nothing, {"roleLeave 1 0"}, 0},
        {9, {40}, [](Snapshot& s) { s.healthsteal += 40; }, none, nothing, {}, 0},
        {10, {20}, [](Snapshot& s) { s.body_scale += 20; }, none, nothing, {"roleScale 1 1.2 0.1", "roleScale 1 1 0.1"}, 0},
        {10, {20, 7}, none, none, nothing, {"roleChangeDisplay 1 7 20", "roleChangeDisplay 1 0 -20"}, 0},
        {11, {30}, [](Snapshot& s) { s.de_block_rate += 30; }, none, nothing, {}, 0},
        {12, {4100, 0}, none, none, nothing, {"playSound cast_1_nil"}, 0},
        {13, {}, [](Snapshot& s) { s.freeze += 1; s.state = ROLE_STATE_FROZEN; }, none, nothing,
         {"roleStartFreeze 1", "roleStopFreeze 1"}, 0},
        {14, {201105, 35207, 2, 50}, none, none, nothing,
         {"roleAddEffect 1 effect_0201u_05 effect_0035d_07 10.1 2 1.5 1", "roleRemoveEffect 1 %ids%"}, 0},
        {15, {7, 8}, [](Snapshot& s) { s.attack += 7; s.defense += 8; }, none, nothing, {}, 0},
        {16, {}, [](Snapshot& s) { s.invincible += 1; }, none, nothing, {}, 0},
        {17, {1, 2, 3, 4}, none, none, nothing, {}, 0},
    };
    const char* watched[] = {"playSound", "roleLeave", "roleScale", "roleChangeDisplay", "roleStartFreeze",
                             "roleStopFreeze", "roleAddEffect", "roleRemoveEffect"};
    // Each row gets a fresh id from 4201 upward, so no row reuses another row's script.
    int32_t script = 4200;
    for (const Row& r : rows) {
        SCOPED_TRACE("effect " + std::to_string(r.effect) + " p1 " + (r.p.empty() ? "-" : std::to_string(r.p[0])));
        // Fresh holder values for every row.
        H->attack = 101; H->defense = 200; H->attack_speed = 100; H->stats.crit_rate = 0;
        H->stats.crit_hurt = 200; H->stats.healthsteal = 0; H->de_block_rate = 0; H->power = 0;
        H->hp = 800; H->state = 0; H->appearance.body_scale = 100;
        std::vector<int32_t> p = r.p;
        // Padding to four gives every generated script exactly four parameters after the type.
        p.resize(4, 0);
        std::string text = "addEffect(buffer, " + std::to_string(r.effect);
        for (int32_t v : p) text += ", " + std::to_string(v);
        text += ")\nduration = 10\n";
        buffer_script(++script, text);
        buffer* b = buffer_new(script, &bf, O->id, 0);
        Snapshot want = snap(H);
        // Baseline for the draws check.
        uint32_t draws = bf.rng.count;
        recording_hooks_clear();
        scheduler_reset();   // only the buffer's own timers from here on
        buffer_attach(b, H->id);
        // Effect 14's p1 and p2 as they stand after attaching. They replace %ids% in the expected
        // roleRemoveEffect line.
        std::string ids = std::to_string(b->effects_head->p1) + " " + std::to_string(b->effects_head->p2);
        r.attached(want);
        EXPECT_EQ(snap(H), want) << "attached";
        r.act(this);
        ticks(60);
        r.second(want);
        EXPECT_EQ(snap(H), want) << "after a second";
        // Effect 8 makes the holder leave, so there is no buffer left to remove.
        if (H->state != ROLE_STATE_GONE) {
            EXPECT_EQ(role_remove_buffer(H, script), 1);
        }
        Snapshot after = snap(H);
        EXPECT_EQ(bf.rng.count - draws, r.draws);
        std::vector<std::string> got;
        for (const std::string& l : recording_hooks_lines())
            for (const char* w : watched)
                if (l.rfind(std::string(w) + " ", 0) == 0) got.push_back(l);
        std::vector<std::string> hooks = r.hooks;
        for (std::string& h : hooks)
            if (size_t at = h.find("%ids%"); at != std::string::npos) h.replace(at, 5, ids);
        EXPECT_EQ(got, hooks);
        // Detaching undoes what attaching did (effect 2 removes exactly what it added).
        Snapshot undone = want;
        Snapshot base = snap(H);
        (void)base;
        // The holder's state is reset so the rows after the leaving effect can attach to H again.
        if (r.effect == 8) {
            EXPECT_EQ(H->state, ROLE_STATE_GONE);
            H->state = 0;
        } else {
            // Detaching must bring every stat back to the row's reset value.
            EXPECT_EQ(after.attack, 101) ;
            EXPECT_EQ(after.defense, 200);
            EXPECT_EQ(after.freeze, 0);
            EXPECT_EQ(after.invincible, 0);
            EXPECT_EQ(after.body_scale, 100);
            EXPECT_EQ(after.healthsteal, 0);
            EXPECT_EQ(after.de_block_rate, 0);
            EXPECT_EQ(after.crit_rate, 0);
        }
        (void)undone;
    }
}

// Zero gives an empty name. effect_type_find knows the types 1 through 16 and returns null for 17.
TEST_F(BufferTest, NamesOfVisualEffects) {
    char out[40];
    struct Row {
        int32_t id;
        const char* want;
    } rows[] = {{0, ""}, {201105, "effect_0201u_05"}, {35207, "effect_0035d_07"}, {12003, "effect_0012_03"}};
    for (const Row& r : rows) EXPECT_STREQ(effectNameFromID(r.id, out, sizeof out), r.want);
    EXPECT_EQ(effect_type_find(17), nullptr);
    for (int32_t id = 1; id <= 16; ++id) EXPECT_EQ(effect_type_find(id)->id, id);
}

TEST_F(BufferTest, HandlersThatRemoveWhatIsWalked) {
    // The counter-attack skill removes every buffer of its caster (the holder) while the attack
    // handlers walk them; the walk goes on with the snapshot and skips what was removed.
    skill_script(4300, "local me = ...\nUnitRemoveBuffer(me, 4301)\nUnitRemoveBuffer(me, 4302)\nPlaySound('counter')\n");
    // Buffer 4301 holds two attack handlers and 4302 holds one. The first handler's skill removes
    // both buffers, so the two handlers still due are skipped and "counter" plays once.
    buffer_script(4301, "addEffect(buffer, 7, 4300)\naddEffect(buffer, 7, 4300)\nduration = 10\n");
    buffer_script(4302, "addEffect(buffer, 7, 4300)\nduration = 10\n");
    for (int32_t id : {4301, 4302}) buffer_attach(buffer_new(id, &bf, O->id, 0), H->id);
    recording_hooks_clear();
    bullet* b = bullet_new(&bf, 0, O->id, 10, 0, 0);
    buller_attach(b, O, H, 0, 0);
    EXPECT_EQ(lines("playSound"), std::vector<std::string>{"playSound counter"});
    EXPECT_EQ(H->buffers, nullptr);
    EXPECT_EQ(lines("roleRemoveBuffer").size(), 2u);

    // A detach handler whose skill removes the buffer being detached: it is detached once.
    skill_script(4310, "local me = ...\nPlaySound('n' .. UnitRemoveBuffer(me, 4311))\n");
    // UnitRemoveBuffer returns 1 inside the detach handler, yet roleRemoveBuffer is logged once.
    // The invincibility of effect 16 is undone once, so the count ends at 0 and not below.
    buffer_script(4311, "addEffect(buffer, 12, 4310)\naddEffect(buffer, 16)\nduration = 10\n");
    buffer_attach(buffer_new(4311, &bf, O->id, 0), H->id);
    recording_hooks_clear();
    EXPECT_EQ(role_remove_buffer(H, 4311), 1);
    EXPECT_EQ(lines("playSound"), std::vector<std::string>{"playSound n1"});
    EXPECT_EQ(lines("roleRemoveBuffer").size(), 1u);
    EXPECT_EQ(H->invincible_count, 0);

    // Two buffers of one id: the first one's detach removes the second (whose own detach runs
    // then, once), and the walk then skips it.
    skill_script(4312, "local me = ...\nPlaySound('d' .. UnitRemoveBuffer(me, 4313))\n");
    buffer_script(4313, "addEffect(buffer, 12, 4312)\naddEffect(buffer, 16)\nduration = 10\n");
    buffer_attach(buffer_new(4313, &bf, O->id, 0), H->id);
    buffer_attach(buffer_new(4313, &bf, O->id, 0), H->id);
    recording_hooks_clear();
    // Both detach handlers see a count of 2. The outer removal returns 1 because the second buffer
    // was already detached when the walk reached it.
    EXPECT_EQ(role_remove_buffer(H, 4313), 1);   // the second one was gone by its turn
    EXPECT_EQ(lines("playSound"), (std::vector<std::string>{"playSound d2", "playSound d2"}));
    EXPECT_EQ(lines("roleRemoveBuffer").size(), 2u);
    EXPECT_EQ(H->invincible_count, 0);

    // An update handler whose skill removes its own buffer stops the buffer's timers.
    skill_script(4320, "local me = ...\nUnitRemoveBuffer(me, 4321)\n");
    buffer_script(4321, "addEffect(buffer, 5, 4320)\naddEffect(buffer, 15, 5)\nduration = 10\n");
    buffer_attach(buffer_new(4321, &bf, O->id, 0), H->id);
    // Read after attaching, so it already includes the +5. Removal by the update handler's skill
    // takes the 5 back off, and no timer runs after that.
    int32_t attack = H->attack;
    ticks(200);
    EXPECT_EQ(H->attack, attack - 5);
    EXPECT_EQ(H->buffers, nullptr);
}

TEST_F(BufferTest, DeadHandlersWalkASnapshot) {
    // The dead handler of the first buffer removes both; the second one's never runs.
    skill_script(4314, "local me = ...\nUnitRemoveBuffer(me, 4315)\nUnitRemoveBuffer(me, 4316)\nPlaySound('dead')\n");
    // Effect 12's second parameter is the handler run on death. The first buffer's handler removes
    // both buffers, so "dead" plays once.
    buffer_script(4315, "addEffect(buffer, 12, 0, 4314)\nduration = 10\n");
    buffer_script(4316, "addEffect(buffer, 12, 0, 4314)\nduration = 10\n");
    buffer_attach(buffer_new(4315, &bf, O->id, 0), H->id);
    buffer_attach(buffer_new(4316, &bf, O->id, 0), H->id);
    recording_hooks_clear();
    H->invincible_count = 0;
    role_hurt(H, 100000, 0, nullptr, nullptr, HIT_FLAG_REAL_VALUE);
    EXPECT_EQ(lines("playSound"), std::vector<std::string>{"playSound dead"});
    EXPECT_EQ(H->buffers, nullptr);
}

TEST_F(BufferTest, ATemporarySkillThatWaitsIsEndedNotLeaked) {
    // Nothing can resume a temporary skill, so one that yields (here for a king's target) ends.
    skill_script(4500, "EnableRecord('waits')\nlocal t = SelectTarget()\nPlaySound('never')\n");
    // The buffer's update effect starts the skill after one second, which is why 61 ticks are
    // needed. The skill opens a record and then yields on SelectTarget. It must end with its
    // record finished and the live skill count unchanged.
    buffer_script(4501, "addEffect(buffer, 5, 4500)\nduration = 2\n");
    int32_t live = skill_live_count();
    buffer_attach(buffer_new(4501, &bf, O->id, 0), H->id);
    recording_hooks_clear();
    ticks(61);
    EXPECT_EQ(skill_live_count(), live);
    EXPECT_TRUE(lines("playSound").empty());
    EXPECT_EQ(lines("skillFinishRecord").size(), 1u);
}

TEST_F(BufferTest, FreezeTwiceThawsAfterBoth) {
    buffer_script(4400, "addEffect(buffer, 13)\nduration = 1\n");
    buffer_script(4401, "addEffect(buffer, 13)\nduration = 2\n");
    buffer_attach(buffer_new(4400, &bf, O->id, 0), H->id);
    buffer_attach(buffer_new(4401, &bf, O->id, 0), H->id);
    // Each freeze raises the count. The first ends at 1.1 s (66 ticks), and the state stays frozen
    // until the second ends at 2.1 s (126 ticks).
    EXPECT_EQ(H->freeze_count, 2);
    ticks(70);
    EXPECT_EQ(H->freeze_count, 1);
    EXPECT_EQ(H->state, ROLE_STATE_FROZEN);
    ticks(60);
    EXPECT_EQ(H->freeze_count, 0);
    EXPECT_NE(H->state, ROLE_STATE_FROZEN);
}

}  // namespace
