// The battle message decoders on arbitrary bytes: the setup decoder (into a real battle, which
// places the units), the scene information, the result reader, the replay loader and the check.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "battlefield.h"
#include "codec.h"
#include "hooks.h"

namespace {

// Serves file reads from the folder compiled in as TULSK_BUILD_ROOT. It returns null when the file
// cannot be opened, and otherwise a malloc'd block one byte longer than the content, which the
// caller frees.
unsigned char* readFromBuildTree(const char* path, size_t* outSize) {
  std::string full = std::string(TULSK_BUILD_ROOT) + "/" + path;
  FILE* f = std::fopen(full.c_str(), "rb");
  if (!f) return nullptr;
  std::string bytes;
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
  std::fclose(f);
  // The extra byte keeps the allocation non-zero for an empty file.
  auto* out = static_cast<unsigned char*>(std::malloc(bytes.size() + 1));
  std::memcpy(out, bytes.data(), bytes.size());
  *outSize = bytes.size();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built once on the first call, but installed on every call, so a table installed elsewhere
  // cannot stay in place.
  static battle_hooks hooks = [] {
    battle_hooks h{};
    h.readFileData = readFromBuildTree;
    return h;
  }();
  battle_hooks_install(&hooks);
  // Inputs over 1 MiB (1 << 20 = 1048576 bytes) are skipped, which also keeps size within int32_t
  // for the conversion below.
  if (size > (1u << 20)) return 0;
  // An exact-size heap copy (one byte when empty), so any read past the input's end leaves the
  // block.
  std::unique_ptr<unsigned char[]> copy(new unsigned char[size ? size : 1]);
  if (size) std::memcpy(copy.get(), data, size);
  const unsigned char* bytes = copy.get();
  const int32_t n = static_cast<int32_t>(size);

  auto bf = std::make_unique<battlefield>();
  battlefield_init(bf.get(), 1000, 0);
  // The same bytes go through both decoders on one battle before it is released.
  battlefield_decode(bf.get(), bytes, n);
  battlefield_decode_operation(bf.get(), bytes, n);
  battlefield_release(bf.get());

  int32_t scene;
  char name[64];
  battlefield_get_scene_info(bytes, n, &scene, name, sizeof name);

  int64_t id, own[100], other[100];
  int32_t winner, time;
  battle_reward* rewards = nullptr;
  // The result reader may hand back a reward list. It is freed, and the pointer is reset so the
  // second call starts from null.
  battlefield_decode_result(bytes, n, &id, &winner, &time, &rewards, own, 100, other, 100);
  battle_reward_list_free(rewards);
  rewards = nullptr;
  // The input serves as both messages of the check.
  battlefield_post_check(bytes, n, bytes, n, &id, &winner, &time, &rewards, own, 100, other, 100);
  battle_reward_list_free(rewards);
  return 0;
}
