// The result comparison of battle-run --check on arbitrary bytes: the first 4 bytes (little
// endian) give the length of the expected message, the rest after it is the other one.
#include <cstddef>
#include <cstdint>

#include "battle_run.h"
#include "result_compare.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = [] {
    battlerun::installHooks(TULSK_BATTLE_DATA, "");
    return true;
  }();
  (void)installed;
  if (size < 4 || size > (1u << 20)) return 0;
  size_t split = data[0] | (data[1] << 8) | (data[2] << 16) | (size_t(data[3]) << 24);
  data += 4;
  size -= 4;
  if (split > size) split = size;
  const battlerun::Bytes expected(data, data + split), actual(data + split, data + size);
  const battlerun::ResultComparison c = battlerun::compareResults(expected, actual);
  // A message equals itself, field for field.
  if (c.readable && !battlerun::compareResults(actual, actual).same) __builtin_trap();
  return 0;
}
