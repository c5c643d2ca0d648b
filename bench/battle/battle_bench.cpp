// Battle simulation speed. Every figure is reported as the median of repeated runs (run with
// --benchmark_repetitions=N; the README's figures use 9 repetitions):
//   BM_DenseBattle/trace:0|1   a dense 64-unit battle with skill scripts to its 120 s time limit
//                              (units have enough hit points to outlast it), automatic king
//                              skills, the whole run: decode, start, simulate, encode, release
//   BM_SetupDecodeAndStart     decoding the setup message and starting (130 skill script states)
//   BM_UnitSweep/units:N       the same kind of battle with 8, 16, 32 and 64 units
//   BM_Throughput/threads:N    battles per second of the process on 1 and 8 threads
// Counters: battle_s_per_wall_s (simulated battle seconds per wall-clock second), ticks_per_s,
// items_per_second (battles per second of the process), peak_rss_MiB. The core writes a few lines to the standard output while a battle
// runs; this program sends those to /dev/null and prints its own results on the original one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ext/stdio_filebuf.h>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "battle_run.h"
#include "battlefield.h"
#include "codec.h"
#include "headless/headless_hooks.h"
#include "trace.h"

namespace {

const battlerun::Bytes& setupFor(int units) {
  static std::mutex lock;
  static std::map<int, battlerun::Bytes> setups;
  std::lock_guard<std::mutex> hold(lock);
  auto it = setups.find(units);
  if (it == setups.end()) {
    battlerun::installHooks(TULSK_BATTLE_DATA, "");
    it = setups.emplace(units, battlerun::buildDenseSetup(units, 20240611u, 9001, 40)).first;
  }
  return it->second;
}

double peakRssMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// One battle from its setup to its end in the calling thread, as battle-run runs it (without
// the dump lines and the trace); returns the ticks simulated, or -1.
int32_t runBattle(const battlerun::Bytes& setup) {
  auto bf = std::make_unique<battlefield>();
  battlefield_init(bf.get(), 1000, 0);
  if (battlefield_decode(bf.get(), setup.data(), static_cast<int32_t>(setup.size())) != 0) {
    battlefield_release(bf.get());
    return -1;
  }
  battlefield_king_opt_auto(bf.get());
  battlefield_start(bf.get());
  int finished = 0;
  for (int frame = 0; !finished && frame < 100000; ++frame) finished = battlefield_update(bf.get(), 1.0f / 60.0f);
  int32_t ticks = battlefield_pass(bf.get());
  battlefield_encode_result_bytes(bf.get());
  battlefield_release(bf.get());
  return finished ? ticks : -1;
}

void rateCounters(benchmark::State& state, int64_t ticks) {
  state.counters["ticks_per_s"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
  state.counters["battle_s_per_wall_s"] =
      benchmark::Counter(static_cast<double>(ticks) * BATTLE_TICK_SECONDS, benchmark::Counter::kIsRate);
  state.counters["peak_rss_MiB"] = peakRssMiB();
}

void BM_DenseBattle(benchmark::State& state) {
  const bool trace = state.range(0) != 0;
  std::string traceDir;
  if (trace) {
    char pattern[] = "/tmp/battle_bench_XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) {
      state.SkipWithError("cannot make a trace folder");
      return;
    }
    traceDir = made;
  }
  battlerun::Options options;
  options.dataDir = TULSK_BATTLE_DATA;
  options.setup = setupFor(64);
  options.automatic = true;
  options.traceDir = traceDir;
  options.console = battlerun::Options::Console::Keep;  // already discarded for the program
  int64_t ticks = 0;
  for (auto _ : state) {
    battlerun::Outcome out = battlerun::run(options);
    if (out.status != 0) {
      state.SkipWithError(out.error.c_str());
      break;
    }
    ticks += out.ticks;
  }
  rateCounters(state, ticks);
  state.counters["ticks_per_battle"] = static_cast<double>(ticks) / static_cast<double>(state.iterations());
  if (trace) std::system(("rm -rf '" + traceDir + "'").c_str());
}
BENCHMARK(BM_DenseBattle)->ArgName("trace")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SetupDecodeAndStart(benchmark::State& state) {
  const battlerun::Bytes& setup = setupFor(64);
  headless_hooks_install(TULSK_BATTLE_DATA, ".");
  auto bf = std::make_unique<battlefield>();
  for (auto _ : state) {
    battlefield_init(bf.get(), 1000, 0);
    if (battlefield_decode(bf.get(), setup.data(), static_cast<int32_t>(setup.size())) != 0) {
      state.SkipWithError("setup does not decode");
      break;
    }
    battlefield_start(bf.get());
    state.PauseTiming();
    battlefield_release(bf.get());
    state.ResumeTiming();
  }
  state.counters["peak_rss_MiB"] = peakRssMiB();
}
BENCHMARK(BM_SetupDecodeAndStart)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnitSweep(benchmark::State& state) {
  const battlerun::Bytes& setup = setupFor(static_cast<int>(state.range(0)));
  headless_hooks_install(TULSK_BATTLE_DATA, ".");
  int64_t ticks = 0;
  for (auto _ : state) {
    int32_t t = runBattle(setup);
    if (t < 0) {
      state.SkipWithError("the battle did not run");
      break;
    }
    ticks += t;
  }
  rateCounters(state, ticks);
  state.counters["ticks_per_battle"] = static_cast<double>(ticks) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UnitSweep)->ArgName("units")->Arg(8)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Throughput(benchmark::State& state) {
  const battlerun::Bytes& setup = setupFor(64);
  headless_hooks_install(TULSK_BATTLE_DATA, ".");  // this thread's data folder
  int64_t battles = 0;
  for (auto _ : state) {
    if (runBattle(setup) < 0) {
      state.SkipWithError("the battle did not run");
      break;
    }
    ++battles;
  }
  // Items of all threads over the wall time: the battles per second of the whole process.
  state.SetItemsProcessed(battles);
}
BENCHMARK(BM_Throughput)->Threads(1)->Threads(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Results on the original standard output; the core's console lines to /dev/null.
  std::fflush(stdout);
  int results = dup(1);
  int null = open("/dev/null", O_WRONLY);
  if (results < 0 || null < 0 || dup2(null, 1) < 0) return 1;
  close(null);
  __gnu_cxx::stdio_filebuf<char> buf(results, std::ios::out);
  std::ostream out(&buf);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::ConsoleReporter reporter;
  reporter.SetOutputStream(&out);
  reporter.SetErrorStream(&std::cerr);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  out.flush();
  benchmark::Shutdown();
  return 0;
}
