// A thin layer over libprotobuf's reflection that keeps the rules the battle messages have always
// been read and written with:
//   - fields are reached by name only; a name the schema lacks is skipped on writing and reads
//     as 0 / "" / absent;
//   - a singular field equal to its default is not written; an absent field reads as its default;
//   - unknown fields are ignored;
//   - 32-bit values are written as their two's-complement pattern (into a 64-bit field with a
//     high word of 0) and read back as the low 32 bits of whatever the field holds;
//   - 64-bit values travel in sign-and-magnitude form (see encodeSignMagnitude).
// The schema comes from a serialized descriptor set (protoc -o ... --include_imports).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace google {
namespace protobuf {
class Descriptor;
class DescriptorPool;
class DynamicMessageFactory;
class FieldDescriptor;
class Message;
}  // namespace protobuf
}  // namespace google

namespace pbwire {

// Sign and magnitude in 64 bits: bit 63 set for a negative value, bits 0..62 hold |v|.
// INT64_MIN, whose magnitude needs bit 63 itself, is written as the sign bit with magnitude 0
// (no other value writes that pattern) and read back as INT64_MIN.
uint64_t encodeSignMagnitude(int64_t v);
int64_t decodeSignMagnitude(uint64_t bits);

class Schema {
 public:
  Schema();
  ~Schema();
  Schema(const Schema&) = delete;
  Schema& operator=(const Schema&) = delete;

  // Loads a serialized FileDescriptorSet. False (and the schema stays empty) when the bytes
  // are not one, or its files do not build.
  bool load(const void* data, std::size_t size);
  bool loaded() const { return loaded_; }
  const google::protobuf::Descriptor* find(const char* fullName) const;
  // A new empty message of the named type, or null when the schema lacks it.
  std::unique_ptr<google::protobuf::Message> newMessage(const char* fullName);

 private:
  std::unique_ptr<google::protobuf::DescriptorPool> pool_;
  std::unique_ptr<google::protobuf::DynamicMessageFactory> factory_;
  bool loaded_ = false;
};

class Writer {
 public:
  explicit Writer(google::protobuf::Message* msg) : msg_(msg) {}
  bool valid() const { return msg_ != nullptr; }

  void setInt(const char* field, int32_t v);
  void setInt64(const char* field, int64_t v);  // sign and magnitude
  void setString(const char* field, const std::string& v);
  void addInt(const char* field, int32_t v);
  // The singular sub-message (created), or an invalid writer when the field is not a message.
  Writer message(const char* field);
  // A new element of a repeated sub-message field.
  Writer addMessage(const char* field);

  // Serialized bytes (empty when invalid).
  std::vector<unsigned char> bytes() const;

 private:
  const google::protobuf::FieldDescriptor* field(const char* name, bool repeated) const;
  void setBits(const char* name, uint64_t bits, bool repeated);
  google::protobuf::Message* msg_;
};

class Reader {
 public:
  Reader() : msg_(nullptr) {}
  explicit Reader(const google::protobuf::Message* msg) : msg_(msg) {}
  bool valid() const { return msg_ != nullptr; }

  bool has(const char* field) const;
  int32_t getInt(const char* field) const;     // the low 32 bits
  int64_t getInt64(const char* field) const;   // sign and magnitude
  std::string getString(const char* field) const;
  Reader message(const char* field) const;      // the default instance when absent
  int count(const char* field) const;           // repeated field size
  int32_t intAt(const char* field, int index) const;
  Reader messageAt(const char* field, int index) const;

 private:
  const google::protobuf::FieldDescriptor* field(const char* name, bool repeated) const;
  uint64_t bits(const char* name) const;
  const google::protobuf::Message* msg_;
};

// Parses `data` as a message of the named type; null when the schema lacks the type or the
// bytes are not such a message. Unknown fields are dropped.
std::unique_ptr<google::protobuf::Message> parse(Schema& schema, const char* fullName,
                                                 const void* data, std::size_t size);

}  // namespace pbwire
