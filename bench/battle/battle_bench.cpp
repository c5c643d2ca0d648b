// Battle simulation speed: a dense 64-unit battle with skill scripts, run to its time limit
// (units have enough hit points to outlast it), with the trace off and on; and the cost of
// setting a battle up (decoding the setup message and starting). Counters:
//   battle_s_per_wall_s  simulated battle seconds per wall-clock second
//   ticks_per_s          simulated ticks per wall-clock second
//   peak_rss_MiB         the process's peak resident memory so far
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

#include "battle_run.h"
#include "battlefield.h"
#include "codec.h"

namespace {

const battlerun::Bytes& denseSetup() {
  static const battlerun::Bytes setup = [] {
    battlerun::installHooks(TULSK_BATTLE_DATA, "");
    return battlerun::buildDenseSetup(64, 20240611u, 9001, 40);
  }();
  return setup;
}

double peakRssMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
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
  options.setup = denseSetup();
  options.automatic = true;
  options.traceDir = traceDir;
  options.console = battlerun::Options::Console::Discard;
  int64_t ticks = 0;
  for (auto _ : state) {
    battlerun::Outcome out = battlerun::run(options);
    if (out.status != 0) {
      state.SkipWithError(out.error.c_str());
      break;
    }
    ticks += out.ticks;
  }
  state.counters["ticks_per_s"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
  state.counters["battle_s_per_wall_s"] =
      benchmark::Counter(static_cast<double>(ticks) * BATTLE_TICK_SECONDS, benchmark::Counter::kIsRate);
  state.counters["ticks_per_battle"] = static_cast<double>(ticks) / static_cast<double>(state.iterations());
  state.counters["peak_rss_MiB"] = peakRssMiB();
  if (trace) std::system(("rm -rf '" + traceDir + "'").c_str());
}
BENCHMARK(BM_DenseBattle)->ArgName("trace")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SetupDecodeAndStart(benchmark::State& state) {
  const battlerun::Bytes& setup = denseSetup();
  auto bf = std::make_unique<battlefield>();
  battlerun::StdoutRedirect quiet(battlerun::Options::Console::Discard);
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
BENCHMARK(BM_SetupDecodeAndStart)->Unit(benchmark::kMicrosecond);

}  // namespace
