// A hook table for the battle message tests: files come from a list of folders (the first that
// has the file wins), everything else is the quiet default.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "hooks.h"
#include "test_paths.h"

inline std::vector<std::string>& testFileRoots() {
  static std::vector<std::string> roots;
  return roots;
}

inline unsigned char* testReadFileData(const char* path, size_t* outSize) {
  for (const auto& root : testFileRoots()) {
    std::string full = root + "/" + path;
    FILE* f = std::fopen(full.c_str(), "rb");
    if (!f) continue;
    std::string bytes;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
    std::fclose(f);
    auto* out = static_cast<unsigned char*>(std::malloc(bytes.size() + 1));
    if (!bytes.empty()) std::copy(bytes.begin(), bytes.end(), out);
    if (outSize) *outSize = bytes.size();
    return out;
  }
  return nullptr;
}

// Installs the table with the build tree (which holds battlefield/battlefield.pb) as the last root.
inline void installTestFileHooks(const std::vector<std::string>& firstRoots = {}) {
  static battle_hooks hooks{};
  hooks.readFileData = testReadFileData;
  testFileRoots() = firstRoots;
  testFileRoots().push_back(testBinaryDir());
  battle_hooks_install(&hooks);
}

inline void writeTestFile(const std::string& path, const std::string& bytes) {
  std::string dir = path.substr(0, path.rfind('/'));
  std::string cmd = "mkdir -p '" + dir + "'";
  if (std::system(cmd.c_str()) != 0) return;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}
