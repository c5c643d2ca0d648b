// jsonbin-convert: turns a JSON file (an armature ".ExportJson", a scene ".json") into its binary
// twin, the same name with "Bin" appended unless an output name is given.
// Exit status: 0 written; 1 the JSON cannot be converted or the output cannot be written;
// 2 wrong arguments or an input that cannot be read (missing, a directory, unreadable).
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "jsonbin_writer.h"

namespace {

bool readWholeFile(const std::string& path, std::string& text, std::string& error) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    error = std::strerror(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? "is a directory" : "is not a regular file";
    return false;
  }
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = std::strerror(errno);
    return false;
  }
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) error = "read error";
  return !failed;
}

bool writeWholeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: jsonbin-convert INPUT.ExportJson [OUTPUT]\n"
                         "writes INPUT.ExportJsonBin (or OUTPUT), the binary twin of a JSON file\n");
    return 2;
  }
  std::string in = argv[1];
  std::string out = argc == 3 ? argv[2] : in + "Bin";
  std::string text;
  std::string error;
  if (!readWholeFile(in, text, error)) {
    std::fprintf(stderr, "jsonbin-convert: cannot read %s: %s\n", in.c_str(), error.c_str());
    return 2;
  }
  std::vector<unsigned char> bytes;
  if (!jsonbin::convertJsonText(text, bytes, error)) {
    std::fprintf(stderr, "jsonbin-convert: %s: %s\n", in.c_str(), error.c_str());
    return 1;
  }
  if (!writeWholeFile(out, bytes)) {
    std::fprintf(stderr, "jsonbin-convert: cannot write %s: %s\n", out.c_str(), std::strerror(errno));
    return 1;
  }
  return 0;
}
