// Shared set-up of the battle core tests: recording hooks in front of the headless ones, a temp
// writable directory, one initialised battle released after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "battlefield.h"
#include "event.h"
#include "headless/headless_hooks.h"
#include "headless/recording_hooks.h"
#include "role.h"
#include "scheduler.h"
#include "trace.h"
#include "read_file.h"
#include "temp_folder.h"

class BattleTest : public ::testing::Test {
protected:
    battlefield bf;
    TempFolder folder{"battle_test"};
    std::string dir;  // the folder, without a trailing slash
    bool released = false;

    void SetUp() override {
        dir = folder.folder();
        released = dir.empty();  // nothing to release when the set-up stops here
        ASSERT_FALSE(dir.empty()) << "cannot make a temporary folder";
        headless_hooks_set_dirs(dir.c_str(), dir.c_str());
        recording_hooks_install(headless_hooks());
        ASSERT_EQ(battlefield_count(), 0);
        battlefield_init(&bf, 1000, 1234);
    }
    void TearDown() override {
        if (!released) battlefield_release(&bf);
        record_system_cleanup();
        battle_hooks_install(nullptr);
    }

    // A unit of the given weapon placed through role_enter.
    role* place(int32_t force, int32_t pos, const char* weapon = "", int32_t level = 1) {
        Appearance app{};
        app.body_scale = 100;
        std::snprintf(app.weapon_type, sizeof app.weapon_type, "%s", weapon);
        app.weapon_id = weapon[0] ? 1 : 0;
        role* r = role_new(&app, level, force, pos);
        role_enter(r, &bf);
        return r;
    }

    // A standing unit at (x, y) (speed 0 keeps it where it was put).
    role* stand(int32_t force, int32_t x, int32_t y) {
        Appearance app{};
        app.body_scale = 100;
        role* r = role_new(&app, 1, force, 0);
        r->speed = 0;
        r->x = x;
        r->y = y;
        role_enter(r, &bf);
        return r;
    }

    void ticks(int n) {
        for (int i = 0; i < n; ++i) scheduler_update(BATTLE_TICK_SECONDS);
    }
};
