#pragma once
// Battles made and fought by the battle runner, for comparing the playground's battles with.
#include <gtest/gtest.h>

#include <cstdint>

#include "battle_run.h"

// A dense setup of `units` units a side, with the runner's hooks installed over the battle data.
inline battlerun::Bytes denseSetup(int units, uint32_t seed, int64_t id)
{
    battlerun::installHooks(TULSK_BATTLE_DATA, "");
    return battlerun::buildDenseSetup(units, seed, id);
}

// The result the runner encodes for the battle, with the given replay of king's commands.
inline battlerun::Bytes runnerResult(const battlerun::Bytes& setup, const battlerun::Bytes& replay = {})
{
    battlerun::Options options;
    options.dataDir = TULSK_BATTLE_DATA;
    options.setup = setup;
    options.replay = replay;
    options.console = battlerun::Options::Console::Discard;
    battlerun::Outcome outcome = battlerun::run(options);
    EXPECT_EQ(outcome.status, 0) << outcome.error;
    return outcome.result;
}
