// The battle message codec. Fields are reached by name through the schema loaded at run time;
// the adapter keeps the wire rules (defaults not written, sign-and-magnitude 64-bit values).
#include "codec.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <google/protobuf/message.h>

#include "battlefield.h"
#include "context.h"
#include "hooks.h"
#include "pb_adapter.h"
#include "random.h"
#include "role.h"
#include "scheduler.h"
#include "skill.h"

namespace {

// Message type names looked up in the schema loaded at run time.
const char kSetup[] = "Battlefield";
const char kResult[] = "BattlefieldResult";
// Battle name used when a setup message has no name field, and by battlefield_get_scene_info when
// the data cannot be parsed.
const char kDefaultName[] = "战斗";
// Scene reported only when the setup cannot be parsed; a parsed message without a scene gives
// whatever getInt returns.
constexpr int32_t kDefaultScene = 30097;
// One past kLastRecordedTick, so buildResult never writes the sentinel back out.
constexpr int32_t kSentinelTick = 10000000;
constexpr int32_t kLastRecordedTick = 9999999;
// Size of each remaining-health table in ResultInfo; slots from 100 up belong to the other side
// and are indexed by slot % 100.
constexpr int kLeftTable = 100;

}  // namespace

// Owned by battle_context::codec, made on first use by getEnv and freed with codec_env_free.
struct codec_env {
  pbwire::Schema schema;
};

void codec_env_free(codec_env* env) { delete env; }

namespace {

pbwire::Schema* getEnv() {
  battle_context* c = battle_ctx();
  if (!c->codec) c->codec = new codec_env();
  pbwire::Schema& schema = c->codec->schema;
  // When the schema file cannot be read the schema stays unloaded, and the read is tried again on
  // the next call.
  if (!schema.loaded()) {
    size_t size = 0;
    unsigned char* bytes = readFileData("battlefield/battlefield.pb", &size);
    if (bytes) {
      schema.load(bytes, size);
      std::free(bytes);
    }
  }
  return &schema;
}

std::unique_ptr<google::protobuf::Message> parseMessage(const char* type, const unsigned char* data,
                                                        int32_t size) {
  // Null data or a negative size gives null without reaching the parser.
  if (!data || size < 0) return nullptr;
  return pbwire::parse(*getEnv(), type, data, static_cast<size_t>(size));
}

template <size_t N>
void copyText(char (&to)[N], const std::string& from) {
  // snprintf cuts the text to N-1 bytes and always ends it with a terminator; a 40-byte name into
  // a 32-byte array keeps 31.
  std::snprintf(to, N, "%s", from.c_str());
}

// skill_ref holds ids before the battle starts and skills afterwards.
int32_t skillId(const battlefield* bf, const skill_ref& ref) {
  // Before the start the field holds the raw id; afterwards a missing skill is written as 0.
  if (bf->started) return ref.skill ? ref.skill->id : 0;
  return static_cast<int32_t>(ref.id);
}

void writeAppearance(pbwire::Writer w, const Appearance& a) {
  w.setInt("quality", a.quality);
  w.setInt("body_id", a.body_id);
  w.setInt("body_scale", a.body_scale);
  w.setInt("mounts_id", a.mounts_id);
  // An empty mount type is sent as "null", which readAppearance turns back into empty, so the
  // empty string survives the round trip; with no mount nothing is written.
  if (a.mounts_id >= 1) w.setString("mounts_type", a.mounts_type[0] ? a.mounts_type : "null");
  w.setInt("weapon_id", a.weapon_id);
  if (a.weapon_id >= 1) w.setString("weapon_type", a.weapon_type);
  w.setInt("flag", a.flag);
}

void readAppearance(const pbwire::Reader& r, Appearance& a) {
  a.quality = r.getInt("quality");
  a.body_id = r.getInt("body_id");
  a.body_scale = r.getInt("body_scale");
  a.mounts_id = r.getInt("mounts_id");
  std::string mount = r.getString("mounts_type");
  copyText(a.mounts_type, mount == "null" ? std::string() : mount);
  a.weapon_id = r.getInt("weapon_id");
  copyText(a.weapon_type, r.getString("weapon_type"));
  a.flag = r.getInt("flag");
}

// The setup carries rate and flag, while the result leaves them out.
void writeReward(pbwire::Writer w, const battle_reward& rw, bool full) {
  w.setInt("type", rw.type);
  w.setInt("id", rw.id);
  w.setInt("value", rw.value);
  if (full) {
    w.setInt("rate", rw.rate);
    w.setInt("flag", rw.flag);
  }
}

std::unique_ptr<google::protobuf::Message> buildSetup(battlefield* bf) {
  auto msg = getEnv()->newMessage(kSetup);
  if (!msg) return nullptr;
  pbwire::Writer w(msg.get());
  w.setInt64("version", bf->version);
  w.setInt64("id", bf->id);
  // The unsigned seed travels as its int32 bit pattern; readBattle casts it back, so all 32 bits
  // survive.
  w.setInt("seed", static_cast<int32_t>(bf->seed));
  w.setInt("width", bf->width);
  w.setInt("mode", bf->mode);
  w.setInt("scene", bf->scene);
  w.setString("name", bf->name);
  w.setInt("flag", bf->flag);

  pbwire::Writer king = w.message("king");
  for (int i = 0; i < BATTLE_KING_SKILLS; ++i) king.addInt("skills", skillId(bf, bf->king_skills[i]));
  // Exactly two appearances are always written; readKing reads back at most two.
  for (int i = 0; i < 2; ++i) writeAppearance(king.addMessage("appearance"), bf->king_appearance[i]);
  for (int i = 0; i < BATTLE_KING_FLAGS; ++i) {
    const KingFlag& f = bf->king_flags[i];
    pbwire::Writer fw = king.addMessage("flags");
    fw.setInt("id", f.id);
    fw.setInt("head", f.head);
    fw.setInt("surface", f.surface);
    fw.setInt("bottom", f.bottom);
    fw.setInt("pend1", f.pend1);
    fw.setInt("pend2", f.pend2);
    fw.setInt("pend3", f.pend3);
  }
  king.setString("name0", bf->king_names[0]);
  king.setString("name1", bf->king_names[1]);

  for (const battle_reward* rw = bf->rewards; rw; rw = rw->next) writeReward(w.addMessage("rewards"), *rw, true);

  for (int s = 0; s < BATTLE_SLOT_COUNT; ++s) {
    const role* r = bf->slots[s].unit;
    // Empty slots and units that are gone are left out, so the roles list can be shorter than the
    // slot count.
    if (!r || r->state == ROLE_STATE_GONE) continue;
    pbwire::Writer rw = w.addMessage("roles");
    rw.setInt("inputSlot", r->inputSlot);
    rw.setInt("force", r->force);
    rw.setInt("level", r->level);
    rw.setString("name", r->name);
    writeAppearance(rw.message("appearance"), r->appearance);
    rw.setInt64("hp_value", r->hp);
    rw.setInt64("hp_value_max", r->hpMax);
    rw.setInt("move_x", r->x);
    rw.setInt("move_y", r->y);
    rw.setInt("move_speed", r->speed);
    pbwire::Writer at = rw.message("attack");
    at.setInt("value", r->attack);
    at.setInt("range", r->range);
    at.setInt("power", r->power);
    at.setInt("speed", r->attack_speed);
    at.setInt("healthsteal", r->stats.healthsteal);
    at.setInt("crit_rate", r->stats.crit_rate);
    at.setInt("crit_hurt", r->stats.crit_hurt);
    at.setInt("block_rate", r->stats.block_rate);
    at.setInt("skill_normal", skillId(bf, r->normal_skill));
    at.setInt("skill_special", skillId(bf, r->special_skill));
    pbwire::Writer de = rw.message("defense");
    de.setInt("value", r->defense);
    de.setInt("crit", r->de_crit_rate);
    de.setInt("block", r->de_block_rate);
    for (const battle_reward* d = r->drops; d; d = d->next) writeReward(rw.addMessage("rewards"), *d, true);
    // Zero ids are skipped and readUnit fills from the front, so ids {5, 0, 7} come back as 5 and
    // 7 in the first two entries.
    for (int b = 0; b < ROLE_BUFFER_IDS; ++b)
      if (r->buffer_ids[b] != 0) rw.addInt("buffers", r->buffer_ids[b]);
  }
  return msg;
}

std::unique_ptr<google::protobuf::Message> buildResult(battlefield* bf) {
  auto msg = getEnv()->newMessage(kResult);
  if (!msg) return nullptr;
  pbwire::Writer w(msg.get());
  w.setInt64("id", bf->id);
  w.setInt("version", bf->version);
  w.setInt("winner", battlefield_winner(bf));
  for (int s = 0; s < BATTLE_SLOT_COUNT; ++s) {
    const role* r = bf->slots[s].unit;
    if (!r || r->state == ROLE_STATE_GONE) continue;
    pbwire::Writer rw = w.addMessage("roles");
    rw.setInt("id", r->id);
    rw.setInt64("left", r->hp);
    rw.setInt("inputSlot", r->inputSlot);
  }
  for (const king_operation* op = bf->done_head; op; op = op->next) {
    // Operations past kLastRecordedTick, the sentinel among them, are not written.
    if (op->tick > kLastRecordedTick) continue;
    pbwire::Writer ow = w.addMessage("operations");
    ow.setInt("tick", op->tick);
    ow.setInt("n", op->n);
    ow.setInt("target", op->target);
  }
  for (const battle_reward* rw = bf->rewards; rw; rw = rw->next) writeReward(w.addMessage("rewards"), *rw, false);
  // The time goes out in the battle's own units; readResult converts it back with
  // scheduler_to_time.
  w.setInt("time", battlefield_pass(bf));
  return msg;
}

std::vector<unsigned char> serialise(const std::unique_ptr<google::protobuf::Message>& msg) {
  // A message that could not be built gives an empty byte vector.
  return msg ? pbwire::Writer(msg.get()).bytes() : std::vector<unsigned char>();
}

// Always returns the length needed and copies only when the buffer is large enough: a 120-byte
// message with capacity 100 copies nothing and returns 120, so a null buffer asks for the size.
int32_t copyOut(const std::vector<unsigned char>& bytes, unsigned char* buffer, int32_t capacity) {
  int32_t length = static_cast<int32_t>(bytes.size());
  if (buffer && capacity >= length && length > 0) std::memcpy(buffer, bytes.data(), bytes.size());
  return length;
}

// The parts of a result that the readers need.
struct ResultInfo {
  int64_t id = 0;
  int32_t winner = 0;
  int32_t time = 0;
  battle_reward* rewards = nullptr;
  int64_t ownLeft[kLeftTable] = {};
  int64_t otherLeft[kLeftTable] = {};

  // Frees whatever reward list is still held; takeRewards hands the list out so it is not freed
  // here.
  ~ResultInfo() { battle_reward_list_free(rewards); }
  battle_reward* takeRewards() {
    battle_reward* list = rewards;
    rewards = nullptr;
    return list;
  }
};

bool readResult(const unsigned char* data, int32_t size, int64_t* outId, int32_t* outWinner,
                int32_t* outTime, battle_reward** outRewards, int64_t* ownLeft, int32_t ownCount,
                int64_t* otherLeft, int32_t otherCount) {
  auto msg = parseMessage(kResult, data, size);
  if (!msg) return false;
  pbwire::Reader r(msg.get());
  if (outId) *outId = r.getInt64("id");
  if (outWinner) *outWinner = r.getInt("winner");
  // Null time pointer: the field is not read at all.
  if (outTime) *outTime = static_cast<int32_t>(scheduler_to_time(r.getInt("time")));
  for (int i = 0, n = r.count("roles"); i < n; ++i) {
    pbwire::Reader role = r.messageAt("roles", i);
    int32_t slot = role.getInt("inputSlot");
    int64_t left = role.getInt64("left");
    if (slot < 0) continue;  // copies have no formation slot
    // Slots 0 to 99 are this side's; for example slot 203 writes otherLeft[3]. Indexes past the
    // caller's count are dropped.
    if (slot < 100) {
      if (ownLeft && slot < ownCount) ownLeft[slot] = left;
    } else if (otherLeft && slot % 100 < otherCount) {
      otherLeft[slot % 100] = left;
    }
  }
  if (outRewards) {
    battle_reward* list = nullptr;
    for (int i = 0, n = r.count("rewards"); i < n; ++i) {
      pbwire::Reader rw = r.messageAt("rewards", i);
      // Rewards read from a result carry only type, id and value.
      battle_reward_list_add(&list, rw.getInt("type"), rw.getInt("id"), rw.getInt("value"), 0);
    }
    *outRewards = list;
  }
  return true;
}

bool readResultInfo(const unsigned char* data, int32_t size, ResultInfo& info, bool withTime) {
  // withTime false leaves info.time at 0.
  return readResult(data, size, &info.id, &info.winner, withTime ? &info.time : nullptr, &info.rewards,
                    info.ownLeft, kLeftTable, info.otherLeft, kLeftTable);
}

// A unit's force picks its side, its alive counter and its direction: a setup with a unit of any
// other force is refused before anything of it is taken.
bool forcesValid(const pbwire::Reader& m) {
    // A setup with no roles passes.
    for (int i = 0, n = m.count("roles"); i < n; ++i) {
        int32_t force = m.messageAt("roles", i).getInt("force");
        if (force != 0 && force != 1) return false;
    }
    return true;
}

// The battle's own fields.
void readBattle(const pbwire::Reader& m, battlefield* bf) {
    // The version travels in sign-and-magnitude form but is read back as its low word.
    bf->version = m.getInt("version");
    bf->id = m.getInt64("id");
    // Casting back to unsigned restores the bit pattern buildSetup wrote.
    bf->seed = static_cast<uint32_t>(m.getInt("seed"));
    bf->width = m.getInt("width");
    bf->scene = m.getInt("scene");
    bf->flag = m.getInt("flag");
    // Without a name field the default battle name is used.
    copyText(bf->name, m.has("name") ? m.getString("name") : std::string(kDefaultName));
}

// The king: skills, looks, banners and names.
void readKing(const pbwire::Reader& king, battlefield* bf) {
    // Zeroed first, so fewer skills than slots leave 0 in the rest; extra skills in the message
    // are ignored.
    int32_t skills[BATTLE_KING_SKILLS] = {};
    for (int i = 0; i < BATTLE_KING_SKILLS && i < king.count("skills"); ++i)
        skills[i] = king.intAt("skills", i);
    battlefield_king_set_skill(bf, skills[0], skills[1], skills[2], skills[3]);
    for (int i = 0; i < 2 && i < king.count("appearance"); ++i)
        readAppearance(king.messageAt("appearance", i), bf->king_appearance[i]);
    for (int i = 0; i < BATTLE_KING_FLAGS && i < king.count("flags"); ++i) {
        pbwire::Reader f = king.messageAt("flags", i);
        KingFlag& k = bf->king_flags[i];
        k.id = f.getInt("id");
        k.head = f.getInt("head");
        k.surface = f.getInt("surface");
        k.bottom = f.getInt("bottom");
        k.pend1 = f.getInt("pend1");
        k.pend2 = f.getInt("pend2");
        k.pend3 = f.getInt("pend3");
    }
    // Missing names leave the current ones untouched.
    if (king.has("name0")) copyText(bf->king_names[0], king.getString("name0"));
    if (king.has("name1")) copyText(bf->king_names[1], king.getString("name1"));
}

// A unit's attack and defense figures.
void readCombatFigures(const pbwire::Reader& rm, role* r) {
    pbwire::Reader at = rm.message("attack");
    r->attack = at.getInt("value");
    r->range = at.getInt("range");
    r->power = at.getInt("power");
    r->attack_speed = at.getInt("speed");
    // Copies the level, so readUnit must set r->level before calling this.
    r->stats.level = r->level;
    r->stats.healthsteal = at.getInt("healthsteal");
    r->stats.crit_rate = at.getInt("crit_rate");
    r->stats.crit_hurt = at.getInt("crit_hurt");
    r->stats.block_rate = at.getInt("block_rate");
    r->normal_skill.id = at.getInt("skill_normal");
    r->special_skill.id = at.getInt("skill_special");
    pbwire::Reader de = rm.message("defense");
    r->defense = de.getInt("value");
    r->de_crit_rate = de.getInt("crit");
    r->de_block_rate = de.getInt("block");
}

// A new unit from its message, not yet in the battle (null when it cannot be made).
role* readUnit(const pbwire::Reader& rm) {
    // role_new gets a default look with scale 100; the appearance from the message then overwrites
    // r->appearance.
    Appearance base{};
    base.body_scale = 100;
    role* r = role_new(&base, 0, 0, 0);
    if (!r) return nullptr;
    r->inputSlot = rm.getInt("inputSlot");
    r->force = rm.getInt("force");
    r->level = rm.getInt("level");
    copyText(r->name, rm.getString("name"));
    readAppearance(rm.message("appearance"), r->appearance);
    r->hp = rm.getInt64("hp_value");
    r->hpMax = rm.getInt64("hp_value_max");
    r->x = rm.getInt("move_x");
    r->y = rm.getInt("move_y");
    r->speed = rm.getInt("move_speed");
    readCombatFigures(rm, r);
    // Drops are pushed to the front, so walk backwards to keep the message order.
    for (int d = rm.count("rewards") - 1; d >= 0; --d) {
        pbwire::Reader rw = rm.messageAt("rewards", d);
        role_add_reward(r, rw.getInt("type"), rw.getInt("id"), rw.getInt("value"), rw.getInt("rate"),
                        rw.getInt("flag"));
    }
    // At most ROLE_BUFFER_IDS ids are taken; any beyond that are ignored.
    for (int b = 0; b < ROLE_BUFFER_IDS && b < rm.count("buffers"); ++b)
        r->buffer_ids[b] = rm.intAt("buffers", b);
    return r;
}

}  // namespace

int32_t battlefield_encode(battlefield* bf, unsigned char* buffer, int32_t capacity) {
    return copyOut(battlefield_encode_bytes(bf), buffer, capacity);
}

std::vector<unsigned char> battlefield_encode_bytes(battlefield* bf) { return serialise(buildSetup(bf)); }

int32_t battlefield_encode_result(battlefield* bf, unsigned char* buffer, int32_t capacity) {
    return copyOut(battlefield_encode_result_bytes(bf), buffer, capacity);
}

std::vector<unsigned char> battlefield_encode_result_bytes(battlefield* bf) {
    return serialise(buildResult(bf));
}

// Parse failure and a bad force are the only refusals, and both happen before bf is touched; after
// that the decode always returns 0.
int32_t battlefield_decode(battlefield* bf, const unsigned char* data, int32_t size) {
    auto msg = parseMessage(kSetup, data, size);
    if (!msg) return -1;
    pbwire::Reader m(msg.get());
    if (!forcesValid(m)) return -1;
    readBattle(m, bf);
    readKing(m.message("king"), bf);
    for (int i = 0, n = m.count("rewards"); i < n; ++i) {
        pbwire::Reader rw = m.messageAt("rewards", i);
        battlefield_add_reward(bf, rw.getInt("type"), rw.getInt("id"), rw.getInt("value"), rw.getInt("flag"));
    }
    for (int i = 0, n = m.count("roles"); i < n; ++i) {
        // A unit that role_new cannot make is skipped without failing the decode.
        if (role* r = readUnit(m.messageAt("roles", i))) role_enter(r, bf);
    }
    // Seeded after every unit has entered, so the same setup starts the same random stream.
    WELLRNG512a_seed(&bf->rng, bf->seed);
    return 0;
}

// Returns -1 on a parse failure, but still writes the default scene and name to the outputs.
int32_t battlefield_get_scene_info(const unsigned char* data, int32_t size, int32_t* outScene,
                                   char* outName, size_t nameSize) {
  auto msg = parseMessage(kSetup, data, size);
  int32_t scene = kDefaultScene;
  std::string name = kDefaultName;
  if (msg) {
    pbwire::Reader m(msg.get());
    scene = m.getInt("scene");
    if (m.has("name")) name = m.getString("name");
  }
  if (outScene) *outScene = scene;
  if (outName && nameSize > 0) std::snprintf(outName, nameSize, "%s", name.c_str());
  return msg ? 0 : -1;
}

int32_t battlefield_decode_operation(battlefield* bf, const unsigned char* data, int32_t size) {
  auto msg = parseMessage(kResult, data, size);
  // Unparseable data, or a result of another battle, returns 0 and leaves bf unchanged.
  if (!msg) return 0;
  pbwire::Reader m(msg.get());
  int64_t id = m.getInt64("id");
  // A battle with id -1 takes the id of the first result given to it.
  if (bf->id == -1)
    bf->id = id;
  else if (bf->id != id)
    return 0;
  bf->version = m.getInt("version");
  for (int i = 0, n = m.count("operations"); i < n; ++i) {
    pbwire::Reader op = m.messageAt("operations", i);
    battlefield_king_opt_push(bf, op.getInt("tick"), op.getInt("n"), op.getInt("target"));
  }
  // Never reached: keeps the pending list from running empty, so the automatic mode stays off.
  battlefield_king_opt_push(bf, kSentinelTick, 0, 0);
  return 1;
}

int32_t battlefield_decode_result(const unsigned char* data, int32_t size, int64_t* outId,
                                  int32_t* outWinner, int32_t* outTime,
                                  battle_reward** outRewards, int64_t* ownLeft, int32_t ownCount,
                                  int64_t* otherLeft, int32_t otherCount) {
  return readResult(data, size, outId, outWinner, outTime, outRewards, ownLeft, ownCount, otherLeft,
                    otherCount)
             ? 0
             : -1;
}

// B is the result that counts and A is optional: null data or a size of 0 or less skips every
// comparison. Returns -1 when either cannot be read, the ids differ, A has a reward not in B, or
// the winners differ.
int32_t battlefield_post_check(const unsigned char* dataA, int32_t sizeA,
                               const unsigned char* dataB, int32_t sizeB, int64_t* outId,
                               int32_t* outWinner, int32_t* outTime, battle_reward** outRewards,
                               int64_t* ownLeft, int32_t ownCount, int64_t* otherLeft,
                               int32_t otherCount) {
  // Nulled first, so an early failure leaves no list behind.
  if (outRewards) *outRewards = nullptr;
  // Each ResultInfo holds two tables of 100 int64 values, 1600 bytes in all.
  auto b = std::make_unique<ResultInfo>();
  if (!readResultInfo(dataB, sizeB, *b, true)) return -1;
  const bool haveA = dataA && sizeA > 0;
  auto a = std::make_unique<ResultInfo>();
  if (haveA && !readResultInfo(dataA, sizeA, *a, false)) return -1;

  // Results of two different battles never agree.
  if (haveA && a->id != b->id) return -1;

  // The outputs come from B and are written before the final check, so a -1 from it still leaves
  // them filled.
  for (int i = 0; ownLeft && i < ownCount && i < kLeftTable; ++i) ownLeft[i] = b->ownLeft[i];
  for (int i = 0; otherLeft && i < otherCount && i < kLeftTable; ++i) otherLeft[i] = b->otherLeft[i];
  if (outId) *outId = b->id;
  if (outWinner) *outWinner = b->winner;
  if (outTime) *outTime = b->time;

  // Every reward of A must be in B (by type and id; values may differ).
  for (const battle_reward* rb = b->rewards; haveA && rb; rb = rb->next) {
    // Every entry of A with the same type and id is taken out; for example, A with (1,5) and (2,7)
    // against B with (1,5) keeps (2,7), which fails the check below.
    battle_reward** link = &a->rewards;
    while (*link) {
      if ((*link)->type == rb->type && (*link)->id == rb->id) {
        battle_reward* gone = *link;
        *link = gone->next;
        gone->next = nullptr;
        battle_reward_list_free(gone);
      } else {
        link = &(*link)->next;
      }
    }
  }
  // The caller gets B's rewards even when the function then returns -1.
  if (outRewards) *outRewards = b->takeRewards();
  if (haveA && (a->rewards || a->winner != b->winner)) return -1;
  return 0;
}
