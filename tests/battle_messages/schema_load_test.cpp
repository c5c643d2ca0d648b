// The codec's schema is read on first use; while it cannot be read every call fails cleanly, and
// it is read again once it is there. (A program of its own: the schema, once read, stays.)
#include <gtest/gtest.h>

#include <memory>

#include "battlefield.h"
#include "codec.h"
#include "file_hooks.h"

TEST(CodecSchema, MissingSchemaFailsCleanlyAndIsReadOnceThere) {
  static battle_hooks none{};  // no files at all
  battle_hooks_install(&none);
  auto bf = std::make_unique<battlefield>();
  battlefield_init(bf.get(), 1000, 3);
  bf->scene = 30005;
  EXPECT_EQ(battlefield_encode(bf.get(), nullptr, 0), 0);
  EXPECT_TRUE(battlefield_encode_result_bytes(bf.get()).empty());
  const unsigned char empty[1] = {0};
  EXPECT_EQ(battlefield_decode(bf.get(), empty, 0), -1);
  int32_t scene = 0;
  char name[64];
  EXPECT_EQ(battlefield_get_scene_info(empty, 0, &scene, name, sizeof name), -1);
  EXPECT_EQ(scene, 30097);
  EXPECT_STREQ(name, "战斗");
  EXPECT_EQ(battlefield_post_check(nullptr, 0, empty, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0,
                                   nullptr, 0),
            -1);

  installTestFileHooks();  // now the build tree, which has battlefield/battlefield.pb
  std::vector<unsigned char> bytes = battlefield_encode_bytes(bf.get());
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(battlefield_get_scene_info(bytes.data(), static_cast<int32_t>(bytes.size()), &scene, name, sizeof name), 0);
  EXPECT_EQ(scene, 30005);
  battlefield_release(bf.get());
  battle_hooks_install(nullptr);
}
