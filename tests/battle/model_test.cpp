// Every header of the battle core compiles on its own path, together, without the engine.
#include "appearance.h"
#include "battle_types.h"
#include "battlefield.h"
#include "bjson.h"
#include "buffer.h"
#include "bullet.h"
#include "codec.h"
#include "effect.h"
#include "event.h"
#include "finder.h"
#include "hooks.h"
#include "random.h"
#include "role.h"
#include "scheduler.h"
#include "skill.h"
#include "skill_api.h"
#include "skill_record.h"
#include "timing.h"
#include "trace.h"
#include "wave.h"

#include <gtest/gtest.h>

// Both arrays on the battlefield hold 64 entries, a role holds 5 buffer ids, and attack_stats and
// KingFlag must be the size of five and seven int32_t respectively. These checks compile against
// every header included above together.
TEST(BattleModel, RecordsHaveTheirFields) {
    battlefield bf{};
    role r{};
    r.battlefield = &bf;
    bf.slots[0].unit = &r;
    EXPECT_EQ(sizeof(bf.slots) / sizeof(bf.slots[0]), 64u);
    EXPECT_EQ(sizeof(bf.statistics) / sizeof(bf.statistics[0]), 64u);
    EXPECT_EQ(sizeof(r.buffer_ids) / sizeof(r.buffer_ids[0]), 5u);
    EXPECT_EQ(sizeof(attack_stats), 5 * sizeof(int32_t));
    EXPECT_EQ(sizeof(KingFlag), 7 * sizeof(int32_t));
    skill_ref ref{};
    ref.id = 12;
    EXPECT_EQ(ref.id, 12);
}
