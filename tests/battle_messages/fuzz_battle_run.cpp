// A whole battle from an arbitrary setup message: the decoder, then the units, skills, buffers,
// bullets and the automatic king acting on whatever values the setup carries, for a few
// seconds of battle time, then the result encoder and the release. The skill and buffer
// scripts are the test fixtures, so setups naming their ids run real scripts.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "battle_run.h"
#include "battlefield.h"
#include "codec.h"
#include "headless/headless_hooks.h"

namespace {

// Ten seconds: enough for units to meet, cast, die and drop, short enough to fuzz quickly.
constexpr int kTicks = 600;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
#ifndef TULSK_FUZZ_REPLAY
  // The scripts print to the console; keep the fuzzer's output readable.
  static battlerun::StdoutRedirect quiet(battlerun::Options::Console::Discard);
#endif
  static bool installed = [] {
    headless_hooks_install(TULSK_BATTLE_DATA, ".");
    return true;
  }();
  (void)installed;
  if (size > (1u << 16)) return 0;
  std::unique_ptr<unsigned char[]> copy(new unsigned char[size ? size : 1]);
  for (size_t i = 0; i < size; ++i) copy[i] = data[i];

  auto bf = std::make_unique<battlefield>();
  battlefield_init(bf.get(), 1000, 0);
  if (battlefield_decode(bf.get(), copy.get(), static_cast<int32_t>(size)) == 0) {
    battlefield_king_opt_auto(bf.get());
    battlefield_start(bf.get());
    for (int t = 0; t < kTicks; ++t)
      if (battlefield_update(bf.get(), 1.0f / 60.0f)) break;
    battlefield_dump(bf.get());
    battlefield_encode_result_bytes(bf.get());
  }
  battlefield_release(bf.get());
  return 0;
}
