/*
 * Reads and writes protobuf messages whose types come from a descriptor set loaded at run time,
 * through reflection only. Schema builds a descriptor pool and a dynamic factory from the set and
 * makes empty messages; parse fills one from bytes. Writer and Reader wrap a borrowed message
 * pointer and reach fields by name. They skip or default on any name, kind or arity that does not
 * fit, and route every integer kind through a 64-bit bit pattern. A message, and every Writer or
 * Reader over it, must be dropped before its Schema.
 */
#include "pb_adapter.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>

namespace pb = google::protobuf;

namespace pbwire {

// Example: 7 stays 7; -5 has magnitude 5 and gives 0x8000000000000005.
uint64_t encodeSignMagnitude(int64_t v) {
  if (v >= 0) return static_cast<uint64_t>(v);
  // Negate in unsigned arithmetic so INT64_MIN does not overflow; its magnitude 2^63 has no
  // room beside the sign and leaves only the sign bit.
  uint64_t magnitude = 0 - static_cast<uint64_t>(v);
  return (magnitude & 0x7FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
}

// Reverses encodeSignMagnitude: 0x8000000000000005 gives -5, and the bare sign bit gives
// INT64_MIN.
int64_t decodeSignMagnitude(uint64_t bits) {
  uint64_t magnitude = bits & 0x7FFFFFFFFFFFFFFFull;
  if (!(bits & 0x8000000000000000ull)) return static_cast<int64_t>(magnitude);
  if (magnitude == 0) return INT64_MIN;
  return -static_cast<int64_t>(magnitude);
}

Schema::Schema() = default;
Schema::~Schema() {
  // Messages made by the factory must be gone before it; callers own theirs through unique_ptr
  // and drop them before the schema (the codec's schema lives as long as its battle context).
  factory_.reset();
  // The pool is released after the factory, which was built over it.
  pool_.reset();
}

bool Schema::load(const void* data, std::size_t size) {
  pb::FileDescriptorSet set;
  // Null data or a size past INT32_MAX is refused, because ParseFromArray takes an int length.
  if (!data || size > static_cast<std::size_t>(INT32_MAX) ||
      !set.ParseFromArray(data, static_cast<int>(size)))
    return false;
  // Building into a fresh pool means a failure returns before pool_, factory_ or loaded_ change,
  // so an earlier load stays in use.
  auto pool = std::make_unique<pb::DescriptorPool>();
  for (const auto& file : set.file()) {
    if (!pool->BuildFile(file)) return false;
  }
  // The old factory goes first, while the old pool it refers to still exists; the new factory is
  // then built over the new pool.
  factory_.reset();
  pool_ = std::move(pool);
  factory_ = std::make_unique<pb::DynamicMessageFactory>(pool_.get());
  loaded_ = true;
  return true;
}

const pb::Descriptor* Schema::find(const char* fullName) const {
  return pool_ ? pool_->FindMessageTypeByName(fullName) : nullptr;
}

// Without a loaded schema find gives null, so factory_ is never used while it is still empty.
std::unique_ptr<pb::Message> Schema::newMessage(const char* fullName) {
  const pb::Descriptor* d = find(fullName);
  if (!d) return nullptr;
  const pb::Message* prototype = factory_->GetPrototype(d);
  // New() returns a message the caller owns; the prototype itself stays with the factory.
  return prototype ? std::unique_ptr<pb::Message>(prototype->New()) : nullptr;
}

std::unique_ptr<pb::Message> parse(Schema& schema, const char* fullName, const void* data,
                                   std::size_t size) {
  // Null data is accepted only with size 0, which yields an empty message whose fields all read as
  // defaults.
  if (!data && size) return nullptr;
  if (size > static_cast<std::size_t>(INT32_MAX)) return nullptr;
  auto msg = schema.newMessage(fullName);
  if (!msg) return nullptr;
  if (!msg->ParseFromArray(data, static_cast<int>(size))) return nullptr;
  // Clears this message's own unknown fields kept by parsing, so serializing it does not write
  // them back.
  msg->GetReflection()->MutableUnknownFields(msg.get())->Clear();
  return msg;
}

namespace {

// Bool counts as an integer, so the int calls work on bool fields. Enums, floats and strings do
// not count, so integer writes to them are skipped and reads give 0.
bool isInteger(const pb::FieldDescriptor* f) {
  switch (f->cpp_type()) {
    case pb::FieldDescriptor::CPPTYPE_INT32:
    case pb::FieldDescriptor::CPPTYPE_UINT32:
    case pb::FieldDescriptor::CPPTYPE_INT64:
    case pb::FieldDescriptor::CPPTYPE_UINT64:
    case pb::FieldDescriptor::CPPTYPE_BOOL:
      return true;
    default:
      return false;
  }
}

// What a field of f's type holds after storing `bits`, as 64 bits (32-bit signed types
// sign-extend, unsigned ones zero-extend).
uint64_t normalise(const pb::FieldDescriptor* f, uint64_t bits) {
  switch (f->cpp_type()) {
    case pb::FieldDescriptor::CPPTYPE_INT32:
      // Example: setInt(-1) passes 0x00000000FFFFFFFF. For an int32 field that becomes -1 and
      // sign-extends to 0xFFFFFFFFFFFFFFFF, the same form defaultBits gives for a default of -1.
      return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(bits))));
    case pb::FieldDescriptor::CPPTYPE_UINT32:
      return static_cast<uint32_t>(bits);
    case pb::FieldDescriptor::CPPTYPE_BOOL:
      return bits != 0;
    default:
      return bits;
  }
}

// The declared default in the same 64-bit form singularBits gives, so setBits can compare the two
// after normalise.
uint64_t defaultBits(const pb::FieldDescriptor* f) {
  switch (f->cpp_type()) {
    case pb::FieldDescriptor::CPPTYPE_INT32:
      return static_cast<uint64_t>(static_cast<int64_t>(f->default_value_int32()));
    case pb::FieldDescriptor::CPPTYPE_UINT32:
      return f->default_value_uint32();
    case pb::FieldDescriptor::CPPTYPE_INT64:
      return static_cast<uint64_t>(f->default_value_int64());
    case pb::FieldDescriptor::CPPTYPE_UINT64:
      return f->default_value_uint64();
    case pb::FieldDescriptor::CPPTYPE_BOOL:
      return f->default_value_bool();
    default:
      return 0;
  }
}

uint64_t singularBits(const pb::Message& m, const pb::FieldDescriptor* f) {
  const pb::Reflection* r = m.GetReflection();
  switch (f->cpp_type()) {
    case pb::FieldDescriptor::CPPTYPE_INT32:
      return static_cast<uint64_t>(static_cast<int64_t>(r->GetInt32(m, f)));
    case pb::FieldDescriptor::CPPTYPE_UINT32:
      return r->GetUInt32(m, f);
    case pb::FieldDescriptor::CPPTYPE_INT64:
      return static_cast<uint64_t>(r->GetInt64(m, f));
    case pb::FieldDescriptor::CPPTYPE_UINT64:
      return r->GetUInt64(m, f);
    case pb::FieldDescriptor::CPPTYPE_BOOL:
      return r->GetBool(m, f);
    default:
      return 0;
  }
}

uint64_t repeatedBits(const pb::Message& m, const pb::FieldDescriptor* f, int i) {
  const pb::Reflection* r = m.GetReflection();
  switch (f->cpp_type()) {
    case pb::FieldDescriptor::CPPTYPE_INT32:
      return static_cast<uint64_t>(static_cast<int64_t>(r->GetRepeatedInt32(m, f, i)));
    case pb::FieldDescriptor::CPPTYPE_UINT32:
      return r->GetRepeatedUInt32(m, f, i);
    case pb::FieldDescriptor::CPPTYPE_INT64:
      return static_cast<uint64_t>(r->GetRepeatedInt64(m, f, i));
    case pb::FieldDescriptor::CPPTYPE_UINT64:
      return r->GetRepeatedUInt64(m, f, i);
    case pb::FieldDescriptor::CPPTYPE_BOOL:
      return r->GetRepeatedBool(m, f, i);
    default:
      return 0;
  }
}

}  // namespace

// ---- Writer ----

const pb::FieldDescriptor* Writer::field(const char* name, bool repeated) const {
  // A Writer over no message turns every call into a no-op.
  if (!msg_) return nullptr;
  const pb::FieldDescriptor* f = msg_->GetDescriptor()->FindFieldByName(name);
  // The arity must match the call: a singular setter skips a repeated field, and addInt skips a
  // singular one.
  if (!f || f->is_repeated() != repeated) return nullptr;
  return f;
}

void Writer::setBits(const char* name, uint64_t bits, bool repeated) {
  const pb::FieldDescriptor* f = field(name, repeated);
  if (!f || !isInteger(f)) return;
  const pb::Reflection* r = msg_->GetReflection();
  // A singular value equal to the declared default is cleared rather than set, so it is left out
  // of the serialized bytes; repeated values are always appended. Example: setInt with v 0 on an
  // int64 field whose default is 0 clears the field.
  if (!repeated && normalise(f, bits) == normalise(f, defaultBits(f))) {
    r->ClearField(msg_, f);
    return;
  }
  switch (f->cpp_type()) {
    case pb::FieldDescriptor::CPPTYPE_INT32: {
      // Only the low 32 bits are used, so a value passed by setInt keeps its sign here.
      int32_t v = static_cast<int32_t>(static_cast<uint32_t>(bits));
      repeated ? r->AddInt32(msg_, f, v) : r->SetInt32(msg_, f, v);
      break;
    }
    case pb::FieldDescriptor::CPPTYPE_UINT32: {
      uint32_t v = static_cast<uint32_t>(bits);
      repeated ? r->AddUInt32(msg_, f, v) : r->SetUInt32(msg_, f, v);
      break;
    }
    case pb::FieldDescriptor::CPPTYPE_INT64: {
      int64_t v = static_cast<int64_t>(bits);
      repeated ? r->AddInt64(msg_, f, v) : r->SetInt64(msg_, f, v);
      break;
    }
    case pb::FieldDescriptor::CPPTYPE_UINT64:
      repeated ? r->AddUInt64(msg_, f, bits) : r->SetUInt64(msg_, f, bits);
      break;
    case pb::FieldDescriptor::CPPTYPE_BOOL:
      repeated ? r->AddBool(msg_, f, bits != 0) : r->SetBool(msg_, f, bits != 0);
      break;
    default:
      break;
  }
}

// Example: into an int64 field, -1 is stored as 4294967295; getInt reads the low 32 bits and gives
// -1 back.
void Writer::setInt(const char* name, int32_t v) {
  // The 32-bit pattern with a high word of 0.
  setBits(name, static_cast<uint32_t>(v), false);
}

// Example: -5 is stored in an int64 field as the bit pattern 0x8000000000000005.
void Writer::setInt64(const char* name, int64_t v) { setBits(name, encodeSignMagnitude(v), false); }

// Appends even a default value, since setBits clears only singular fields.
void Writer::addInt(const char* name, int32_t v) { setBits(name, static_cast<uint32_t>(v), true); }

void Writer::setString(const char* name, const std::string& v) {
  const pb::FieldDescriptor* f = field(name, false);
  if (!f || f->cpp_type() != pb::FieldDescriptor::CPPTYPE_STRING) return;
  const pb::Reflection* r = msg_->GetReflection();
  // A string equal to the declared default is cleared, so it is not written.
  if (v == f->default_value_string())
    r->ClearField(msg_, f);
  else
    r->SetString(msg_, f, v);
}

Writer Writer::message(const char* name) {
  const pb::FieldDescriptor* f = field(name, false);
  if (!f || f->cpp_type() != pb::FieldDescriptor::CPPTYPE_MESSAGE) return Writer(nullptr);
  // MutableMessage creates the sub-message and marks it present, so it is written even when
  // nothing is set in it. The returned Writer points into the parent and lives only as long as the
  // parent.
  return Writer(msg_->GetReflection()->MutableMessage(msg_, f));
}

Writer Writer::addMessage(const char* name) {
  const pb::FieldDescriptor* f = field(name, true);
  if (!f || f->cpp_type() != pb::FieldDescriptor::CPPTYPE_MESSAGE) return Writer(nullptr);
  // Each call appends one new element, even if it is left empty.
  return Writer(msg_->GetReflection()->AddMessage(msg_, f));
}

std::vector<unsigned char> Writer::bytes() const {
  std::vector<unsigned char> out;
  if (!msg_) return out;
  std::string s;
  // A serialization failure gives the same empty result as an invalid writer, and so does a
  // message with no field present.
  if (!msg_->SerializeToString(&s)) return out;
  out.assign(s.begin(), s.end());
  return out;
}

// ---- Reader ----

const pb::FieldDescriptor* Reader::field(const char* name, bool repeated) const {
  if (!msg_) return nullptr;
  const pb::FieldDescriptor* f = msg_->GetDescriptor()->FindFieldByName(name);
  if (!f || f->is_repeated() != repeated) return nullptr;
  return f;
}

bool Reader::has(const char* name) const {
  const pb::FieldDescriptor* f = field(name, false);
  // Presence is reported only for singular fields; a repeated or unknown name gives false.
  return f && msg_->GetReflection()->HasField(*msg_, f);
}

uint64_t Reader::bits(const char* name) const {
  const pb::FieldDescriptor* f = field(name, false);
  // Non-integer fields, and names the message lacks, read as 0.
  if (!f || !isInteger(f)) return 0;
  return singularBits(*msg_, f);  // an absent field gives its default
}

int32_t Reader::getInt(const char* name) const {
  // Example: an int64 field holding 4294967295 gives -1, the same as an int32 field holding -1.
  return static_cast<int32_t>(static_cast<uint32_t>(bits(name)));
}

// Example: a stored 0x8000000000000005 gives -5; a plain non-negative value reads back unchanged.
int64_t Reader::getInt64(const char* name) const { return decodeSignMagnitude(bits(name)); }

std::string Reader::getString(const char* name) const {
  const pb::FieldDescriptor* f = field(name, false);
  if (!f || f->cpp_type() != pb::FieldDescriptor::CPPTYPE_STRING) return std::string();
  return msg_->GetReflection()->GetString(*msg_, f);
}

Reader Reader::message(const char* name) const {
  const pb::FieldDescriptor* f = field(name, false);
  // Only a name that is not a singular message field gives an invalid Reader; an absent
  // sub-message still yields a valid one.
  if (!f || f->cpp_type() != pb::FieldDescriptor::CPPTYPE_MESSAGE) return Reader();
  return Reader(&msg_->GetReflection()->GetMessage(*msg_, f));
}

int Reader::count(const char* name) const {
  const pb::FieldDescriptor* f = field(name, true);
  // A name that is missing or not repeated counts as 0.
  return f ? msg_->GetReflection()->FieldSize(*msg_, f) : 0;
}

int32_t Reader::intAt(const char* name, int index) const {
  const pb::FieldDescriptor* f = field(name, true);
  // An index out of range, or a non-integer field, gives 0 instead of reaching into reflection
  // with a bad index.
  if (!f || !isInteger(f) || index < 0 || index >= msg_->GetReflection()->FieldSize(*msg_, f)) return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(repeatedBits(*msg_, f, index)));
}

Reader Reader::messageAt(const char* name, int index) const {
  const pb::FieldDescriptor* f = field(name, true);
  // Out-of-range indexes give an invalid Reader. A valid one borrows the element, which lives as
  // long as the parent message.
  if (!f || f->cpp_type() != pb::FieldDescriptor::CPPTYPE_MESSAGE || index < 0 ||
      index >= msg_->GetReflection()->FieldSize(*msg_, f))
    return Reader();
  return Reader(&msg_->GetReflection()->GetRepeatedMessage(*msg_, f, index));
}

}  // namespace pbwire
