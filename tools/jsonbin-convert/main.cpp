// jsonbin-convert: turns a JSON file (an armature ".ExportJson", a scene ".json") into its binary
// twin, the same name with "Bin" appended unless an output name is given.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "jsonbin_writer.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: jsonbin-convert INPUT.ExportJson [OUTPUT]\n"
                         "writes INPUT.ExportJsonBin (or OUTPUT), the binary twin of a JSON file\n");
    return 2;
  }
  std::string in = argv[1];
  std::string out = argc == 3 ? argv[2] : in + "Bin";
  std::ifstream f(in, std::ios::binary);
  if (!f) {
    std::fprintf(stderr, "jsonbin-convert: cannot read %s\n", in.c_str());
    return 1;
  }
  std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::vector<unsigned char> bytes;
  std::string error;
  if (!jsonbin::convertJsonText(text, bytes, error)) {
    std::fprintf(stderr, "jsonbin-convert: %s: %s\n", in.c_str(), error.c_str());
    return 1;
  }
  std::ofstream o(out, std::ios::binary | std::ios::trunc);
  o.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  o.close();
  if (!o) {
    std::fprintf(stderr, "jsonbin-convert: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}
