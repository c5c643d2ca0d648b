// Where the build tree and the source tree are, for the battle message tests.
#pragma once

#include <cstdlib>
#include <string>

inline std::string testBinaryDir() {
  const char* env = std::getenv("TULSK_BINARY_DIR");
  return env && *env ? env : TULSK_BUILD_ROOT;
}

inline std::string testSourceDir() {
  const char* env = std::getenv("TULSK_SOURCE_DIR");
  return env && *env ? env : TULSK_SOURCE_ROOT;
}
