/*
 * Builds and serializes tracker records. Properties is a list kept in insertion order with linear
 * key lookup. tracker_record_json writes a Record as one JSON object, with property fields as
 * nested objects, and tracker_escape_body percent-escapes that text into a request body. Every key
 * and text is checked as UTF-8 first, and any failure yields nothing rather than a partial body.
 */
#include "tracker/TrackerRecord.h"

#include <cstring>

#include "rapidjson/stringbuffer.h"
#include "rapidjson/writer.h"

Properties::Properties(std::initializer_list<std::pair<std::string, PropertyValue>> items)
{
    // Duplicate keys in the list collapse: each keeps the place of its first occurrence and takes
    // its last value.
    for (const auto& item : items) set(item.first, item.second);
}

void Properties::set(const std::string& key, PropertyValue value)
{
    // Linear search, so each set costs one comparison per existing key.
    for (auto& item : _items) {
        if (item.first == key) {
            item.second = std::move(value);
            return;
        }
    }
    _items.emplace_back(key, std::move(value));
}

void Properties::erase(const std::string& key)
{
    // Removes only the first match; set never creates duplicates, so there is no second one.
    for (auto it = _items.begin(); it != _items.end(); ++it) {
        if (it->first == key) {
            _items.erase(it);
            return;
        }
    }
}

const PropertyValue* Properties::find(const std::string& key) const
{
    for (const auto& item : _items) {
        if (item.first == key) return &item.second;
    }
    return nullptr;
}

std::string Properties::text(const std::string& key) const
{
    const PropertyValue* value = find(key);
    // A numeric value gives the empty text, just as a missing key does.
    const std::string* text = value ? std::get_if<std::string>(value) : nullptr;
    return text ? *text : std::string();
}

namespace {

typedef rapidjson::Writer<rapidjson::StringBuffer> JsonWriter;

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF). Checked here rather than by the JSON writer, whose check reads past the end of a
// text cut inside a character.
bool isUtf8(const std::string& text)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        size_t extra;
        // Some first bytes narrow this range: E0 needs A0–BF (no overlong forms), ED needs 80–9F
        // (no surrogates), F0 needs 90–BF and F4 needs 80–8F (nothing above U+10FFFF).
        unsigned int low = 0x80, high = 0xBF; // the allowed range of the first continuation byte
        if (c < 0x80) {
            ++p;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        // Every continuation byte must be present. For example, a lone E4 at the end fails,
        // because end - p is 1, which is not more than 2.
        if (static_cast<size_t>(end - p) <= extra) return false;
        if (p[1] < low || p[1] > high) return false;
        for (size_t i = 2; i <= extra; ++i) {
            if (p[i] < 0x80 || p[i] > 0xBF) return false;
        }
        p += extra + 1;
    }
    return true;
}

bool writeText(JsonWriter& writer, const std::string& text)
{
    return isUtf8(text) && writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

bool writeProperties(JsonWriter& writer, const Properties& properties)
{
    if (!writer.StartObject()) return false;
    for (const auto& item : properties) {
        if (!writeText(writer, item.first)) return false;
        if (const std::string* text = std::get_if<std::string>(&item.second)) {
            if (!writeText(writer, *text)) return false;
        } else if (!writer.Int64(std::get<long long>(item.second))) {
            return false;
        }
    }
    return writer.EndObject();
}

} // namespace

std::optional<std::string> tracker_record_json(const Record& record)
{
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    if (!writer.StartObject()) return std::nullopt;
    for (const auto& field : record) {
        if (!writeText(writer, field.first)) return std::nullopt;
        if (const std::string* text = std::get_if<std::string>(&field.second)) {
            if (!writeText(writer, *text)) return std::nullopt;
        } else if (!writeProperties(writer, std::get<Properties>(field.second))) {
            return std::nullopt;
        }
    }
    if (!writer.EndObject()) return std::nullopt;
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::string tracker_escape_body(const std::string& json)
{
    static const char* const kKept = "-._~!*'();:@&=+$,/?";
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    // Reserves 1.5 times the input length; for example, a 100-byte JSON text reserves 150.
    out.reserve(json.size() * 3 / 2);
    for (unsigned char c : json) {
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        // '+' is in kKept, so it is tested first so that it becomes %2B. A space becomes %20 and a
        // double quote %22.
        if (c == '+') {
            out += "%2B";
        } else if (alnum || (c != 0 && std::strchr(kKept, c))) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High nibble, then low nibble; for example, '{' (0x7B) becomes %7B.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}
