// The animation timing walkers on arbitrary armature files: the first byte chooses the binary
// twin or the JSON text, the rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "context.h"
#include "hooks.h"
#include "timing.h"

namespace {

const uint8_t* input;
size_t inputSize;
bool binary;

unsigned char* fuzzFile(const char* path, size_t* outSize) {
  size_t len = std::strlen(path);
  bool isBin = len > 3 && std::strcmp(path + len - 3, "Bin") == 0;
  if (isBin != binary) return nullptr;
  auto* out = static_cast<unsigned char*>(std::malloc(inputSize ? inputSize : 1));
  if (inputSize) std::memcpy(out, input, inputSize);
  *outSize = inputSize;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static battle_hooks hooks = [] {
    battle_hooks h{};
    h.readFileData = fuzzFile;
    return h;
  }();
  battle_hooks_install(&hooks);
  if (size < 1) return 0;
  binary = data[0] & 1;
  input = data + 1;
  inputSize = size - 1;
  // One bone, read afresh for every input: the cache is emptied after each, so it never grows
  // with the number of inputs.
  int32_t trigger, total;
  time_for_bone_action("fuzz", "attack", &trigger, &total);
  time_for_bone_action("fuzz", "skill", &trigger, &total);
  battle_context* context = battle_ctx();
  timing_cache_free(context->timing);
  context->timing = nullptr;
  return 0;
}
