/*
 * Parses both messages with the data folder's battle schema and walks them in step by reflection,
 * stopping at the first field whose text differs. scalarText turns each value into text, and
 * differ writes the path and both texts into the shared ResultComparison, so only the first
 * difference is kept. Nested and repeated messages recurse with a dotted or indexed path prefix.
 */
#include "result_compare.h"

#include <cstdio>
#include <memory>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include "pb_adapter.h"

namespace pb = google::protobuf;

namespace battlerun {
namespace {

// Quote and backslash get a backslash, control bytes and 0x7F become \xHH (a line break reads
// \x0A), and bytes from 0x80 up pass unchanged.
std::string quoted(const std::string& bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\x%02X", c);
      out += esc;
    } else {
      out += static_cast<char>(c);  // UTF-8 names stay readable
    }
  }
  return out + "\"";
}

// One scalar (index < 0: the singular field) as text.
std::string scalarText(const pb::Message& m, const pb::FieldDescriptor* f, int index) {
  const pb::Reflection* r = m.GetReflection();
  const bool rep = index >= 0;
  // Float and double use 9 and 17 significant digits, enough to tell any two different values of
  // that type apart. Message fields give an empty text because the caller recurses into them
  // instead.
  switch (f->cpp_type()) {
    case pb::FieldDescriptor::CPPTYPE_INT32:
      return std::to_string(rep ? r->GetRepeatedInt32(m, f, index) : r->GetInt32(m, f));
    case pb::FieldDescriptor::CPPTYPE_UINT32:
      return std::to_string(rep ? r->GetRepeatedUInt32(m, f, index) : r->GetUInt32(m, f));
    case pb::FieldDescriptor::CPPTYPE_INT64:
      return std::to_string(pbwire::decodeSignMagnitude(
          static_cast<uint64_t>(rep ? r->GetRepeatedInt64(m, f, index) : r->GetInt64(m, f))));
    case pb::FieldDescriptor::CPPTYPE_UINT64:
      return std::to_string(
          pbwire::decodeSignMagnitude(rep ? r->GetRepeatedUInt64(m, f, index) : r->GetUInt64(m, f)));
    case pb::FieldDescriptor::CPPTYPE_BOOL:
      return (rep ? r->GetRepeatedBool(m, f, index) : r->GetBool(m, f)) ? "true" : "false";
    case pb::FieldDescriptor::CPPTYPE_ENUM:
      return std::to_string(rep ? r->GetRepeatedEnumValue(m, f, index) : r->GetEnumValue(m, f));
    case pb::FieldDescriptor::CPPTYPE_FLOAT: {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.9g", rep ? r->GetRepeatedFloat(m, f, index) : r->GetFloat(m, f));
      return buf;
    }
    case pb::FieldDescriptor::CPPTYPE_DOUBLE: {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.17g", rep ? r->GetRepeatedDouble(m, f, index) : r->GetDouble(m, f));
      return buf;
    }
    case pb::FieldDescriptor::CPPTYPE_STRING:
      return quoted(rep ? r->GetRepeatedString(m, f, index) : r->GetString(m, f));
    case pb::FieldDescriptor::CPPTYPE_MESSAGE:
      break;
  }
  return std::string();
}

// Fills out only on a mismatch and returns whether it did, so the caller can stop walking at once.
bool differ(ResultComparison& out, const std::string& field, std::string a, std::string b) {
  if (a == b) return false;
  out.same = false;
  out.field = field;
  out.expected = std::move(a);
  out.actual = std::move(b);
  return true;
}

// True when a difference was found (and written into out).
bool firstDifference(const pb::Message& a, const pb::Message& b, const std::string& prefix,
                     ResultComparison& out) {
  const pb::Descriptor* d = a.GetDescriptor();
  const pb::Reflection* ra = a.GetReflection();
  const pb::Reflection* rb = b.GetReflection();
  for (int i = 0; i < d->field_count(); ++i) {
    const pb::FieldDescriptor* f = d->field(i);
    const std::string name = prefix + f->name();
    const bool isMessage = f->cpp_type() == pb::FieldDescriptor::CPPTYPE_MESSAGE;
    // The shared prefix is compared element by element, then the lengths. With 3 entries expected
    // and 2 actual, [0] and [1] are compared first, and only then does the field report 3 entries
    // against 2 entries.
    if (f->is_repeated()) {
      const int na = ra->FieldSize(a, f), nb = rb->FieldSize(b, f);
      for (int k = 0; k < na && k < nb; ++k) {
        const std::string at = name + "[" + std::to_string(k) + "]";
        if (isMessage ? firstDifference(ra->GetRepeatedMessage(a, f, k), rb->GetRepeatedMessage(b, f, k),
                                        at + ".", out)
                      : differ(out, at, scalarText(a, f, k), scalarText(b, f, k)))
          return true;
      }
      if (differ(out, name, std::to_string(na) + (na == 1 ? " entry" : " entries"),
                 std::to_string(nb) + (nb == 1 ? " entry" : " entries")))
        return true;
    } else if (isMessage) {
      // An unset singular message reads as its default instance, so an absent submessage equals
      // one whose fields are all at their defaults.
      if (firstDifference(ra->GetMessage(a, f), rb->GetMessage(b, f), name + ".", out)) return true;
    } else if (differ(out, name, scalarText(a, f, -1), scalarText(b, f, -1))) {
      return true;
    }
  }
  return false;
}

}  // namespace

ResultComparison compareResults(const Bytes& expected, const Bytes& actual) {
  ResultComparison out;
  pbwire::Schema& schema = dataSchema();
  auto a = pbwire::parse(schema, "BattlefieldResult", expected.data(), expected.size());
  auto b = pbwire::parse(schema, "BattlefieldResult", actual.data(), actual.size());
  // The schema is checked first, so a folder without one is reported as such rather than as a bad
  // expected result.
  if (!a || !b) {
    out.readable = false;
    out.same = false;
    out.why = !schema.loaded() ? "no battle schema (battlefield/battlefield.pb) in the data folder"
              : !a             ? "the expected result is not a BattlefieldResult message"
                               : "the result is not a BattlefieldResult message";
    return out;
  }
  // The return value is not needed: out keeps same true unless differ wrote a difference.
  firstDifference(*a, *b, std::string(), out);
  return out;
}

}  // namespace battlerun
