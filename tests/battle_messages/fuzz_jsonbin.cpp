// Binary JSON reader on arbitrary bytes: refuses or decodes, never reads outside the input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "bjson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact-size copy, so that any read past the end is caught.
  std::unique_ptr<unsigned char[]> copy(new unsigned char[size ? size : 1]);
  if (size) std::memcpy(copy.get(), data, size);
  rapidjson::Document doc;
  decodeJsonBin(size ? copy.get() : nullptr, size, doc);
  return 0;
}
