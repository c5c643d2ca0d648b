/*
 * Runs one battle headlessly and converts its inputs and outputs. run() redirects stdout, installs
 * the hooks, checks the frame time and decodes the setup and optional replay. It then steps the
 * battlefield until it reports finished and returns the frame count, ticks and encoded result.
 * buildDenseSetup encodes a synthetic many-unit setup, and resultJson decodes a result to JSON
 * through the schema that dataSchema loads lazily for each thread.
 */
#include "battle_run.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <google/protobuf/message.h>

#include "battlefield.h"
#include "codec.h"
#include "headless/headless_hooks.h"
#include "hooks.h"
#include "pb_adapter.h"
#include "role.h"
#include "trace.h"

namespace battlerun {

// Per thread, as the data folder it is read from: battles may run on several threads at once.
pbwire::Schema& dataSchema() {
  static thread_local pbwire::Schema schema;
  // If the schema file is missing, loaded() stays false and the read is retried on every call.
  if (!schema.loaded()) {
    size_t n = 0;
    unsigned char* bytes = readFileData("battlefield/battlefield.pb", &n);
    if (bytes) {
      schema.load(bytes, n);
      std::free(bytes);
    }
  }
  return schema;
}

// Points descriptor 1 at stderr or /dev/null and keeps the old one in saved_ for the destructor.
// On any failure saved_ is -1, so stdout is left alone and the destructor does nothing.
StdoutRedirect::StdoutRedirect(Options::Console where) {
  if (where == Options::Console::Keep) return;
  // Flushing first keeps already buffered text going to the old stdout.
  std::fflush(stdout);
  saved_ = dup(1);
  int target = where == Options::Console::ToStderr ? dup(2) : open("/dev/null", O_WRONLY);
  if (saved_ < 0 || target < 0 || dup2(target, 1) < 0) {
    if (target >= 0) close(target);
    if (saved_ >= 0) close(saved_);
    saved_ = -1;
    return;
  }
  // Descriptor 1 now holds its own copy of the target, so this one is closed.
  close(target);
}

StdoutRedirect::~StdoutRedirect() {
  if (saved_ < 0) return;
  // Flushes before restoring, so text printed during the run reaches the redirect target.
  std::fflush(stdout);
  dup2(saved_, 1);
  close(saved_);
}

bool readFile(const std::string& path, Bytes& out, std::string* why) {
  auto fail = [&](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(std::strerror(errno));
  struct stat st {};
  // If fstat fails, st stays zeroed, so the folder branch is skipped and the errno text is used.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    int err = errno;
    close(fd);
    return fail(S_ISDIR(st.st_mode) ? "it is a folder, not a file" : (err ? std::strerror(err) : "not a plain file"));
  }
  out.clear();
  unsigned char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      // A read interrupted by a signal is retried, not reported.
      if (errno == EINTR) continue;
      int err = errno;
      close(fd);
      return fail(std::strerror(err));
    }
    out.insert(out.end(), buf, buf + n);
  }
  close(fd);
  return true;
}

bool usableTraceFolder(const std::string& dir, std::string* why) {
  struct stat st {};
  if (stat(dir.c_str(), &st) != 0) {
    if (why) *why = std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    if (why) *why = "not a folder";
    return false;
  }
  // The core opens the trace only at its first line and drops lines it cannot write: find out
  // now whether the file can be made.
  const std::string file = dir + "/app.txt";
  // Opening with "wb" empties any existing app.txt.
  FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) {
    if (why) *why = std::string("cannot write app.txt there: ") + std::strerror(errno);
    return false;
  }
  std::fclose(f);
  return true;
}

bool writeFile(const std::string& path, const Bytes& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  f.close();
  // Checking after close also catches errors raised when the buffer is flushed.
  return static_cast<bool>(f);
}

void installHooks(const std::string& dataDir, const std::string& traceDir) {
  headless_hooks_install(dataDir.c_str(), traceDir.empty() ? "." : traceDir.c_str());
}

Outcome run(const Options& o) {
  Outcome out;
  StdoutRedirect redirect(o.console);
  installHooks(o.dataDir, o.traceDir);
  // dt must lie in (0, 10] unless randomDt is set. For example, 0.016 passes, while 0, 12 or NaN
  // gives status 2.
  if (!(o.randomDt || (o.dt > 0 && o.dt <= 10))) {
    out.status = 2;
    out.error = "the frame time must be above 0 and at most 10 seconds";
    return out;
  }
  // The decoders take int32_t sizes, so larger inputs are rejected first.
  if (o.setup.size() > static_cast<size_t>(INT32_MAX) || o.replay.size() > static_cast<size_t>(INT32_MAX)) {
    out.status = 2;
    out.error = "input too large";
    return out;
  }

  auto bf = std::make_unique<battlefield>();
  battlefield_init(bf.get(), 1000, 0);
  if (battlefield_decode(bf.get(), o.setup.data(), static_cast<int32_t>(o.setup.size())) != 0) {
    battlefield_release(bf.get());
    out.status = 2;
    out.error = dataSchema().loaded() ? "the setup is not a Battlefield message"
                                      : "no battle schema (battlefield/battlefield.pb) in the data folder";
    return out;
  }
  if (!o.replay.empty() &&
      !battlefield_decode_operation(bf.get(), o.replay.data(), static_cast<int32_t>(o.replay.size()))) {
    battlefield_release(bf.get());
    out.status = 2;
    out.error = "the replay is not a result of this battle";
    return out;
  }
  if (o.automatic) battlefield_king_opt_auto(bf.get());
  // Recording is started only when a trace folder was given, and it is seeded from the decoded
  // setup.
  if (!o.traceDir.empty()) record_system_start(static_cast<int32_t>(bf->seed), 1);
  battlefield_start(bf.get());

  std::mt19937 gen(o.dtSeed);
  // With randomDt, each frame lasts a uniform 1 to 100 ms, reproducible from dtSeed.
  std::uniform_real_distribution<float> frame(0.001f, 0.1f);
  // The time limit ends every battle; the bound only guards against a core that never finishes.
  const int64_t maxFrames = 50000000;
  int finished = 0;
  // If the loop reaches maxFrames, finished stays 0 and the outcome has status 2, but ticks and
  // result are still filled in.
  while (!finished && out.frames < maxFrames) {
    float dt = o.randomDt ? frame(gen) : static_cast<float>(o.dt);
    finished = battlefield_update(bf.get(), dt);
    ++out.frames;
  }
  out.ticks = battlefield_pass(bf.get());
  battlefield_dump(bf.get());
  out.result = battlefield_encode_result_bytes(bf.get());
  record_system_cleanup();
  battlefield_release(bf.get());
  if (!finished) {
    out.status = 2;
    out.error = "the battle did not finish";
  }
  return out;
}

// Units alternate force by index parity and cycle through the four kinds; every fifth unit is
// mounted. For example, i=5 gives force 1, gongjian, a horse, inputSlot 102 and hp 2750*hpScale.
// unitCount is capped at BATTLE_SLOT_COUNT.
Bytes buildDenseSetup(int unitCount, uint32_t seed, int64_t id, int64_t hpScale) {
  struct Kind {
    const char* weapon;
    int32_t weaponId, range, attack;
  };
  const Kind kinds[] = {{"changbing", 1101003, 100, 260},
                        {"gongjian", 1103004, 500, 180},
                        {"faqiu", 1104002, 300, 220},
                        {"shuangshou", 1102007, 100, 300}};
  auto bf = std::make_unique<battlefield>();
  battlefield_init(bf.get(), 1000, seed);
  bf->id = id;
  bf->scene = 30001;
  std::snprintf(bf->name, sizeof bf->name, "%s", "bench");
  battlefield_king_set_skill(bf.get(), 3001, 3002, 0, 0);
  battlefield_add_reward(bf.get(), 1, 1, 100, 0);
  battlefield_add_reward(bf.get(), 2, 5, 3, 1);
  if (unitCount > BATTLE_SLOT_COUNT) unitCount = BATTLE_SLOT_COUNT;
  for (int i = 0; i < unitCount; ++i) {
    const Kind& k = kinds[i % 4];
    const int force = i % 2;
    Appearance a{};
    a.body_id = force ? 105011 : 101003;
    a.body_scale = 100;
    a.weapon_id = k.weaponId;
    std::snprintf(a.weapon_type, sizeof a.weapon_type, "%s", k.weapon);
    if (i % 5 == 0) {
      a.mounts_id = 1201002;
      std::snprintf(a.mounts_type, sizeof a.mounts_type, "%s", "horse");
    }
    role* r = role_new(&a, 10 + i % 7, force, (i / 2) % 5);
    // Force 0 takes slots 0, 1, 2 and so on, and force 1 takes 100, 101 and so on; the two indices
    // of each pair share a number.
    r->inputSlot = force ? 100 + i / 2 : i / 2;
    std::snprintf(r->name, sizeof r->name, "u%d", i);
    r->hp = r->hpMax = (2000 + 150 * (i % 9)) * hpScale;
    r->range = k.range;
    r->attack = k.attack + 10 * (i % 3);
    r->defense = 60 + 5 * (i % 4);
    r->speed = 120 + 10 * (i % 6);
    r->attack_speed = 90 + 5 * (i % 5);
    r->normal_skill.id = 1001;
    r->special_skill.id = 1002;
    if (i % 7 == 3) role_add_reward(r, 3, 10 + i, 1, 100, 0);
    role_enter(r, bf.get());
  }
  Bytes setup = battlefield_encode_bytes(bf.get());
  battlefield_release(bf.get());
  return setup;
}

// Returns an empty string when the bytes do not parse as BattlefieldResult under the loaded
// schema. Otherwise only these fields are written, in a fixed order.
std::string resultJson(const Bytes& result) {
  auto msg = pbwire::parse(dataSchema(), "BattlefieldResult", result.data(), result.size());
  if (!msg) return std::string();
  pbwire::Reader r(msg.get());
  std::ostringstream s;
  s << "{\"id\":" << r.getInt64("id") << ",\"version\":" << r.getInt("version")
    << ",\"winner\":" << r.getInt("winner") << ",\"time\":" << r.getInt("time") << ",\"roles\":[";
  for (int i = 0, n = r.count("roles"); i < n; ++i) {
    pbwire::Reader u = r.messageAt("roles", i);
    s << (i ? "," : "") << "{\"id\":" << u.getInt("id") << ",\"inputSlot\":" << u.getInt("inputSlot")
      << ",\"left\":" << u.getInt64("left") << "}";
  }
  s << "],\"rewards\":[";
  for (int i = 0, n = r.count("rewards"); i < n; ++i) {
    pbwire::Reader w = r.messageAt("rewards", i);
    s << (i ? "," : "") << "{\"type\":" << w.getInt("type") << ",\"id\":" << w.getInt("id")
      << ",\"value\":" << w.getInt("value") << "}";
  }
  s << "],\"operations\":[";
  for (int i = 0, n = r.count("operations"); i < n; ++i) {
    pbwire::Reader op = r.messageAt("operations", i);
    s << (i ? "," : "") << "{\"tick\":" << op.getInt("tick") << ",\"n\":" << op.getInt("n")
      << ",\"target\":" << op.getInt("target") << "}";
  }
  s << "]}";
  return s.str();
}

}  // namespace battlerun
