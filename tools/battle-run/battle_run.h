// Runs one battle headless through the battle core: the library behind the battle-run tool, also
// used by its tests and the battle benchmark.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pbwire {
class Schema;
}

namespace battlerun {

using Bytes = std::vector<unsigned char>;

struct Options {
  std::string dataDir;       // schema, scripts and timing files
  Bytes setup;               // a "Battlefield" message
  Bytes replay;              // a "BattlefieldResult" whose operations are replayed (empty: none)
  bool automatic = false;    // the king casts by itself
  double dt = 1.0 / 60.0;    // frame time in seconds
  bool randomDt = false;     // frame times drawn from dtSeed instead
  uint32_t dtSeed = 0;
  std::string traceDir;      // where app.txt is written (empty: no trace)
  // Where the core's console lines (start and dump lines, script prints) go while the battle
  // runs: left on standard output, moved to standard error, or dropped.
  enum class Console { Keep, ToStderr, Discard } console = Console::ToStderr;
};

// Points standard output elsewhere for its lifetime (the core echoes some lines to it).
class StdoutRedirect {
 public:
  explicit StdoutRedirect(Options::Console where);
  ~StdoutRedirect();
  StdoutRedirect(const StdoutRedirect&) = delete;
  StdoutRedirect& operator=(const StdoutRedirect&) = delete;

 private:
  int saved_ = -1;
};

struct Outcome {
  int status = 0;            // 0 ran; 2 the input could not be used
  std::string error;
  Bytes result;              // the "BattlefieldResult" message
  int64_t frames = 0;
  int32_t ticks = 0;         // battle time simulated
};

// Installs the hook table that reads files from dataDir and writes the trace to traceDir
// (drawing does nothing). Kept until the next call.
void installHooks(const std::string& dataDir, const std::string& traceDir);

// The battle message schema of the installed data folder ("battlefield/battlefield.pb"), read on
// first use on each thread; empty (not loaded) when the folder has none.
pbwire::Schema& dataSchema();

// Runs the battle to its end (decided or the time limit).
Outcome run(const Options& options);

// The result message as one JSON object: id, version, winner, time (ticks), roles (id,
// inputSlot, left), rewards (type, id, value), operations (tick, n, target). Empty when the
// bytes are not a result.
std::string resultJson(const Bytes& result);

// A dense battle for tests and benchmarks: unitCount units (at most 64) in alternating forces,
// with the fixture skills 1001 (normal) and 1002 (special) and king skills 3001 and 3002.
// hpScale multiplies every unit's hit points (a large one keeps the battle to its time limit).
// Needs the hooks installed (units read their animation timing when they enter).
Bytes buildDenseSetup(int unitCount, uint32_t seed, int64_t id, int64_t hpScale = 1);

// Reads a whole plain file; false (with the reason in why) for a missing file, a folder or a
// read error.
bool readFile(const std::string& path, Bytes& out, std::string* why = nullptr);
// Whether dir is an existing folder in which the trace file can be written (why: the reason).
bool usableTraceFolder(const std::string& dir, std::string* why = nullptr);
bool writeFile(const std::string& path, const Bytes& bytes);

}  // namespace battlerun
