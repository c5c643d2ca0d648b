// A fresh folder of its own under the test temporary folder, removed with its content at the end
// of its scope. Tests run as parallel processes (and from several checkouts at once), so a fixed
// name would be shared between runs that clean it up and fill it at the same time.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "tulsk_battle") {
    std::string pattern = ::testing::TempDir() + prefix + "_XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data())) path_ = name.data();
  }
  ~TempFolder() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Empty when the folder could not be made.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};
