// Animation timing: for each action of a unit's armature, the frame that carries the blow (the
// last event frame) and the length of the animation (the largest frame number), read once per
// bone from the armature export (its binary twin first, else the JSON text) and kept in the
// battle context. Actions the files do not describe keep 20 and 40.
#include "timing.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#define JSMN_STATIC
#include <jsmn.h>

#include "bjson.h"
#include "context.h"
#include "hooks.h"

namespace {

constexpr int32_t kDefaultTrigger = 20;
constexpr int32_t kDefaultTotal = 40;
constexpr unsigned kMaxTokens = 1048576;

struct ActionTiming {
  std::string name;
  int32_t trigger;
  int32_t total;
};

struct BoneTiming {
  std::string name;
  std::vector<ActionTiming> actions;

  ActionTiming& action(const std::string& action) {
    for (auto& a : actions)
      if (a.name == action) return a;
    actions.push_back(ActionTiming{action, kDefaultTrigger, kDefaultTotal});
    return actions.back();
  }
};

}  // namespace

// The timing cache of a context: bones newest first (entries are never removed, so references
// stay valid), and the token array of the JSON walker, made on first use.
struct timing_cache {
  std::vector<std::unique_ptr<BoneTiming>> bones;
  std::unique_ptr<jsmntok_t[]> tokens;
};

void timing_cache_free(timing_cache* cache) { delete cache; }

namespace {

timing_cache& cache() {
  battle_context* c = battle_ctx();
  if (!c->timing) c->timing = new timing_cache();
  return *c->timing;
}

struct FileData {
  unsigned char* bytes = nullptr;
  size_t size = 0;
  ~FileData() { std::free(bytes); }
};

// Per movement: the last bone whose frame list has an event decides.
struct MovementResult {
  std::string name;
  int32_t trigger = -1;
  int32_t total = 0;
  bool found = false;

  // A bone's frame list with an event frame replaces what earlier bones gave.
  void takeFrameList(int32_t listTrigger, int32_t listTotal) {
    if (listTrigger < 0) return;
    trigger = listTrigger;
    total = listTotal;
    found = true;
  }
};

// ---- binary twin: decoded with the shared reader, then walked ----

void walkFrames(const rapidjson::Value& frames, MovementResult& m) {
  if (!frames.IsArray()) return;
  int32_t trigger = -1, total = 0;
  for (const auto& frame : frames.GetArray()) {
    if (!frame.IsObject()) continue;
    int32_t fi = 0;
    bool evt = false;
    for (const auto& member : frame.GetObject()) {
      if (std::strcmp(member.name.GetString(), "fi") == 0)
        fi = member.value.IsInt() ? member.value.GetInt() : 0;
      else if (std::strcmp(member.name.GetString(), "evt") == 0)
        evt = true;
    }
    if (evt) trigger = fi;
    if (fi > total) total = fi;
  }
  m.takeFrameList(trigger, total);
}

void walkDocument(const rapidjson::Value& root, BoneTiming& bone) {
  if (!root.IsObject()) return;
  for (const auto& top : root.GetObject()) {
    if (std::strcmp(top.name.GetString(), "animation_data") != 0 || !top.value.IsArray()) continue;
    for (const auto& animation : top.value.GetArray()) {
      if (!animation.IsObject()) continue;
      for (const auto& am : animation.GetObject()) {
        if (std::strcmp(am.name.GetString(), "mov_data") != 0 || !am.value.IsArray()) continue;
        for (const auto& movement : am.value.GetArray()) {
          if (!movement.IsObject()) continue;
          MovementResult m;
          for (const auto& mm : movement.GetObject()) {
            const char* key = mm.name.GetString();
            if (std::strcmp(key, "name") == 0 && mm.value.IsString()) {
              m.name.assign(mm.value.GetString(), mm.value.GetStringLength());
            } else if (std::strcmp(key, "mov_bone_data") == 0 && mm.value.IsArray()) {
              for (const auto& boneData : mm.value.GetArray()) {
                if (!boneData.IsObject()) continue;
                for (const auto& bm : boneData.GetObject())
                  if (std::strcmp(bm.name.GetString(), "frame_data") == 0) walkFrames(bm.value, m);
              }
            }
          }
          if (m.found) {
            ActionTiming& a = bone.action(m.name);
            a.trigger = m.trigger;
            a.total = m.total;
          }
        }
      }
    }
  }
}

// ---- JSON text: tokenised with jsmn and walked over the tokens ----

struct TokenWalker {
  const char* text;
  const jsmntok_t* tokens;
  int count;

  bool is(int i, const char* key) const {
    const jsmntok_t& t = tokens[i];
    size_t len = std::strlen(key);
    return t.type == JSMN_STRING && static_cast<size_t>(t.end - t.start) == len &&
           std::memcmp(text + t.start, key, len) == 0;
  }
  std::string str(int i) const { return std::string(text + tokens[i].start, text + tokens[i].end); }

  // Index of the token after the value at i (its whole subtree).
  int skip(int i) const {
    int pending = 1;
    while (pending > 0 && i < count) {
      const jsmntok_t& t = tokens[i];
      pending -= 1;
      if (t.type == JSMN_OBJECT) pending += 2 * t.size;
      else if (t.type == JSMN_ARRAY) pending += t.size;
      ++i;
    }
    return i;
  }

  // Calls f(valueIndex) for each member of the object at i whose key is `key`.
  template <typename F>
  void members(int i, const char* key, F f) const {
    if (i >= count || tokens[i].type != JSMN_OBJECT) return;
    int n = tokens[i].size;
    int k = i + 1;
    for (int m = 0; m < n && k + 1 < count; ++m) {
      int v = k + 1;
      if (is(k, key)) f(v);
      k = skip(v);
    }
  }

  template <typename F>
  void elements(int i, F f) const {
    if (i >= count || tokens[i].type != JSMN_ARRAY) return;
    int n = tokens[i].size;
    int e = i + 1;
    for (int m = 0; m < n && e < count; ++m) {
      f(e);
      e = skip(e);
    }
  }

  void frames(int i, MovementResult& m) const {
    if (i >= count || tokens[i].type != JSMN_ARRAY) return;
    int32_t trigger = -1, total = 0;
    elements(i, [&](int frame) {
      if (tokens[frame].type != JSMN_OBJECT) return;
      int32_t fi = 0;
      bool evt = false;
      members(frame, "fi", [&](int v) {
        bool leaf = tokens[v].type == JSMN_PRIMITIVE || tokens[v].type == JSMN_STRING;
        fi = leaf ? static_cast<int32_t>(std::strtol(str(v).c_str(), nullptr, 10)) : 0;
      });
      members(frame, "evt", [&](int) { evt = true; });
      if (evt) trigger = fi;
      if (fi > total) total = fi;
    });
    m.takeFrameList(trigger, total);
  }

  void walk(BoneTiming& bone) const {
    if (count < 1) return;
    members(0, "animation_data", [&](int data) {
      elements(data, [&](int animation) {
        members(animation, "mov_data", [&](int movs) {
          elements(movs, [&](int movement) {
            if (tokens[movement].type != JSMN_OBJECT) return;
            MovementResult m;
            members(movement, "name", [&](int v) {
              if (tokens[v].type == JSMN_STRING) m.name = str(v);
            });
            members(movement, "mov_bone_data", [&](int boneDatas) {
              elements(boneDatas, [&](int boneData) {
                members(boneData, "frame_data", [&](int frames) { this->frames(frames, m); });
              });
            });
            if (m.found) {
              ActionTiming& a = bone.action(m.name);
              a.trigger = m.trigger;
              a.total = m.total;
            }
          });
        });
      });
    });
  }
};

jsmntok_t* tokenArray() {
  timing_cache& c = cache();
  if (!c.tokens) c.tokens.reset(new jsmntok_t[kMaxTokens]);
  return c.tokens.get();
}

void loadBone(BoneTiming& bone) {
  const char* dir = "battlefield/role/mode";
  std::string base = std::string(dir) + "/" + bone.name + "/" + bone.name + ".ExportJson";
  FileData file;
  file.bytes = readFileData((base + "Bin").c_str(), &file.size);
  if (file.bytes) {
    rapidjson::Document doc;
    // A file that does not decode leaves every action at its defaults.
    if (decodeJsonBin(file.bytes, file.size, doc)) walkDocument(doc, bone);
    return;
  }
  file.bytes = readFileData(base.c_str(), &file.size);
  if (!file.bytes) return;
  jsmn_parser parser;
  jsmn_init(&parser);
  jsmntok_t* tokens = tokenArray();
  int n = jsmn_parse(&parser, reinterpret_cast<const char*>(file.bytes), file.size, tokens, kMaxTokens);
  if (n < 1) return;  // malformed, truncated or too large: keep the defaults
  TokenWalker{reinterpret_cast<const char*>(file.bytes), tokens, n}.walk(bone);
}

BoneTiming& findBone(const char* name) {
  auto& bones = cache().bones;
  for (auto& b : bones)
    if (b->name == name) return *b;
  // Cached before loading, so a bone whose files are missing is not looked for again.
  bones.insert(bones.begin(), std::make_unique<BoneTiming>());
  BoneTiming& bone = *bones.front();
  bone.name = name;
  loadBone(bone);
  return bone;
}

}  // namespace

const char* role_bone_from_appearance(const Appearance* appearance) {
  char* bone = battle_ctx()->bone_name;  // room for "Bones_" and two 31-byte texts
  const size_t size = sizeof battle_ctx()->bone_name;
  if (appearance->body_id >= 106001 && appearance->body_id <= 106099) {
    std::snprintf(bone, size, "%d", appearance->body_id);
    return bone;
  }
  const char* weapon = appearance->weapon_id >= 1 ? appearance->weapon_type : "kongshou";
  if (appearance->mounts_id >= 1)
    std::snprintf(bone, size, "Bones_%s_%s", weapon, appearance->mounts_type);
  else
    std::snprintf(bone, size, "Bones_%s", weapon);
  return bone;
}

int32_t time_for_bone_action(const char* bone, const char* action, int32_t* outTrigger,
                             int32_t* outTotal) {
  BoneTiming& b = findBone(bone ? bone : "");
  ActionTiming& a = b.action(action ? action : "");
  if (outTrigger) *outTrigger = a.trigger;
  if (outTotal) *outTotal = a.total;
  return 0;
}
