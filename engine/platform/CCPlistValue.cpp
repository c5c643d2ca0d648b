#include "platform/CCPlistValue.h"

#include <cstring>
#include <plist/plist.h>

#include "platform/CCTextBom.h"
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <limits>
#include <string_view>
#include <vector>

#include "base/CCConsole.h"

NS_CC_BEGIN

namespace plistvalue {

namespace {

Value convert(plist_t node, int depth)
{
    // Hostile files may nest deeply; the depth bound keeps the recursion finite.
    if (!node || depth > kMaxNesting) return Value();
    switch (plist_get_node_type(node))
    {
    case PLIST_DICT:
    {
        ValueMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        if (!it)
            return Value(map);
        for (;;)
        {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, it, &key, &item);
            if (!item)
            {
                free(key);
                break;
            }
            Value v = convert(item, depth + 1);
            if (key && !v.isNull())
                map[key] = std::move(v);
            free(key);
        }
        free(it);
        return Value(std::move(map));
    }
    case PLIST_ARRAY:
    {
        ValueVector vec;
        const uint32_t n = plist_array_get_size(node);
        vec.reserve(n);
        for (uint32_t i = 0; i < n; ++i)
        {
            Value v = convert(plist_array_get_item(node, i), depth + 1);
            if (!v.isNull())
                vec.push_back(std::move(v));
        }
        return Value(std::move(vec));
    }
    case PLIST_STRING:
    case PLIST_KEY:
    {
        if (plist_get_node_type(node) == PLIST_STRING)
        {
            // Read in place: a string holding a zero byte (a binary list may carry one) would
            // stop the process inside plist_get_string_val's consistency check. The text ends
            // at its first zero byte, as a C string would.
            uint64_t length = 0;
            const char* s = plist_get_string_ptr(node, &length);
            return Value(s ? std::string(s, strnlen(s, static_cast<size_t>(length))) : std::string());
        }
        char* s = nullptr;
        plist_get_key_val(node, &s);
        Value v(s ? s : "");
        free(s);
        return v;
    }
    case PLIST_UINT:
    {
        // Numbers and booleans keep their kinds, so scripts get numbers and booleans back. libplist
        // keeps negative integers as their two's complement; one beyond an int is kept as a double
        // rather than wrapped.
        uint64_t u = 0;
        plist_get_uint_val(node, &u);
        const long long v = static_cast<long long>(u);
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            return Value(static_cast<int>(v));
        return Value(static_cast<double>(v));
    }
    case PLIST_REAL:
    {
        double d = 0;
        plist_get_real_val(node, &d);
        return Value(d);
    }
    case PLIST_BOOLEAN:
    {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return Value(b != 0);
    }
    default:
        return Value();
    }
}

plist_t build(const Value& value, int depth)
{
    if (depth > kMaxNesting) return nullptr;
    switch (value.getType())
    {
    case Value::Type::MAP:
    {
        plist_t dict = plist_new_dict();
        for (const auto& item : value.asValueMap())
            if (plist_t child = build(item.second, depth + 1))
                plist_dict_set_item(dict, item.first.c_str(), child);
        return dict;
    }
    case Value::Type::INT_KEY_MAP:
    {
        plist_t dict = plist_new_dict();
        for (const auto& item : value.asIntKeyMap())
            if (plist_t child = build(item.second, depth + 1))
                plist_dict_set_item(dict, std::to_string(item.first).c_str(), child);
        return dict;
    }
    case Value::Type::VECTOR:
    {
        plist_t arr = plist_new_array();
        for (const auto& item : value.asValueVector())
            if (plist_t child = build(item, depth + 1))
                plist_array_append_item(arr, child);
        return arr;
    }
    case Value::Type::STRING: return plist_new_string(value.asString().c_str());
    case Value::Type::BYTE:
    case Value::Type::INTEGER: return plist_new_uint(static_cast<uint64_t>(static_cast<int64_t>(value.asInt())));
    case Value::Type::FLOAT:
    case Value::Type::DOUBLE: return plist_new_real(value.asDouble());
    case Value::Type::BOOLEAN: return plist_new_bool(value.asBool() ? 1 : 0);
    default: return nullptr;
    }
}

uint64_t bigEndian(const unsigned char* p, size_t n)
{
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i)
        v = (v << 8) | p[i];
    return v;
}

// The count of the binary object at `at` (its marker's low nibble, or the integer object after it
// when that nibble is 15) and where its contents start; false when the count runs past the data.
bool objectCount(const unsigned char* bytes, size_t size, uint64_t at, uint64_t* count, uint64_t* start)
{
    *count = bytes[at] & 0x0F;
    *start = at + 1;
    if (*count != 0x0F) return true;
    if (*start >= size || (bytes[*start] & 0xF0) != 0x10) return false;
    const size_t width = size_t(1) << (bytes[*start] & 0x0F);
    if (width > 8 || *start + 1 + width > size) return false;
    *count = bigEndian(bytes + *start + 1, width);
    *start += 1 + width;
    return true;
}

// The trailer of a binary list: the width of offsets and object references, the number of
// objects, the top object and where the offset table starts.
struct BinaryTrailer {
    size_t offsetSize = 0;
    size_t refSize = 0;
    uint64_t objects = 0;
    uint64_t top = 0;
    uint64_t table = 0;

    // Where object `i` (below `objects`) starts in the list.
    uint64_t offsetOf(const unsigned char* bytes, uint64_t i) const
    {
        return bigEndian(bytes + table + i * offsetSize, offsetSize);
    }
};

// Reads the trailer of a binary list of `size` bytes; false when the list is too short for one or
// its offset table does not lie whole inside the list.
bool readTrailer(const unsigned char* bytes, size_t size, BinaryTrailer* out)
{
    if (size < 8 + 32) return false;
    const unsigned char* trailer = bytes + size - 32;
    out->offsetSize = trailer[6];
    out->refSize = trailer[7];
    out->objects = bigEndian(trailer + 8, 8);
    out->top = bigEndian(trailer + 16, 8);
    out->table = bigEndian(trailer + 24, 8);
    return out->offsetSize != 0 && out->offsetSize <= 8 && out->table < size &&
           out->objects <= (size - out->table) / out->offsetSize;
}

// Whether a list holds a text with a zero character, which libplist keeps but its accessors of
// keys and strings stop the process on. XML never holds a zero byte; in a binary list only a
// UTF-16 string object can carry one. What this scan cannot follow is left to libplist.
bool holdsZeroCharacter(const unsigned char* bytes, size_t size)
{
    if (size < 8 || std::memcmp(bytes, "bplist00", 8) != 0)
        return std::memchr(bytes, 0, size) != nullptr;
    BinaryTrailer trailer;
    if (!readTrailer(bytes, size, &trailer)) return false;
    for (uint64_t i = 0; i < trailer.objects; ++i) {
        const uint64_t at = trailer.offsetOf(bytes, i);
        if (at >= size || (bytes[at] & 0xF0) != 0x60)
            continue;
        uint64_t count = 0;
        uint64_t start = 0;
        if (!objectCount(bytes, size, at, &count, &start)) continue;
        if (start > size || count > (size - start) / 2)
            continue;
        for (uint64_t c = 0; c < count; ++c)
            if (bytes[start + 2 * c] == 0 && bytes[start + 2 * c + 1] == 0)
                return true;
    }
    return false;
}

// Whether an XML list nests its elements at most `limit` deep. Comments, processing
// instructions, CDATA sections and the document type are skipped; a document this scan cannot
// follow to its end is left to libplist, which refuses it.
bool xmlNestingWithin(const unsigned char* bytes, size_t size, int limit)
{
    const char* text = reinterpret_cast<const char*>(bytes);
    const std::string_view doc(text, size);
    int depth = 0;
    size_t at = 0;
    auto skipPast = [&](const char* end) {
        const size_t found = doc.find(end, at);
        at = found == std::string_view::npos ? size : found + std::strlen(end);
    };
    while ((at = doc.find('<', at)) != std::string_view::npos) {
        const std::string_view rest = doc.substr(at);
        if (rest.compare(0, 4, "<!--") == 0)
            skipPast("-->");
        else if (rest.compare(0, 9, "<![CDATA[") == 0)
            skipPast("]]>");
        else if (rest.compare(0, 2, "<?") == 0)
            skipPast("?>");
        else if (rest.compare(0, 2, "<!") == 0) {
            const size_t close = doc.find('>', at);
            const size_t subset = doc.find('[', at);
            if (subset < close) at = subset, skipPast("]");
            skipPast(">");
        } else {
            // To the tag's end, outside quoted attribute values.
            size_t end = at + 1;
            char quote = 0;
            for (; end < size; ++end) {
                const char c = text[end];
                if (quote)
                    quote = c == quote ? 0 : quote;
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '>')
                    break;
            }
            if (end >= size) return true;
            if (text[at + 1] == '/')
                depth = depth > 0 ? depth - 1 : 0;
            else if (text[end - 1] != '/' && ++depth > limit)
                return false;
            at = end + 1;
        }
    }
    return true;
}

// Whether a binary list nests its arrays, sets and dictionaries at most `limit` deep, following
// object references from the top object (a reference cycle is as deep as it gets). Each object's
// depth is worked out once, so shared objects cost nothing more.
bool binaryNestingWithin(const unsigned char* bytes, size_t size, int limit)
{
    BinaryTrailer trailer;
    if (!readTrailer(bytes, size, &trailer) || trailer.refSize == 0 || trailer.refSize > 8 ||
        trailer.top >= trailer.objects)
        return true;
    const size_t refSize = trailer.refSize;
    const uint64_t objects = trailer.objects;
    // Whether an object is an array, set or dictionary, and the references it holds:
    // [first, first + count * refSize), none when its count is damaged.
    auto container = [&](uint64_t object, uint64_t* first, uint64_t* count) {
        *count = 0;
        const uint64_t at = trailer.offsetOf(bytes, object);
        if (at >= size) return false;
        const unsigned kind = bytes[at] >> 4;
        if (kind != 0xA && kind != 0xC && kind != 0xD) return false;
        uint64_t n = 0;
        uint64_t start = 0;
        if (!objectCount(bytes, size, at, &n, &start)) return true;
        if (kind == 0xD) n = n > std::numeric_limits<uint64_t>::max() / 2 ? n : n * 2;
        if (start > size || n > (size - start) / refSize) return true;
        *first = start;
        *count = n;
        return true;
    };
    // Per object, the containers on the deepest path down from it, itself included (0 for a
    // scalar): an object reached along several paths counts from the deepest of them.
    enum : int { kUnknown = -1, kOpen = -2 };
    std::vector<int> levels(size_t(objects), kUnknown);
    struct Frame {
        uint64_t object, first, count, next;
        int tallest;
    };
    std::vector<Frame> path; // the containers from the top down to the one being walked
    auto enter = [&](uint64_t object) {
        Frame f{object, 0, 0, 0, 0};
        if (!container(object, &f.first, &f.count)) {
            levels[size_t(object)] = 0;
            return true;
        }
        levels[size_t(object)] = kOpen;
        path.push_back(f);
        return int(path.size()) <= limit;
    };
    if (!enter(trailer.top)) return false;
    while (!path.empty()) {
        Frame& f = path.back();
        if (f.next == f.count) {
            const int h = f.tallest + 1;
            levels[size_t(f.object)] = h;
            path.pop_back();
            if (!path.empty()) path.back().tallest = std::max(path.back().tallest, h);
            continue;
        }
        const uint64_t child = bigEndian(bytes + f.first + f.next * refSize, refSize);
        ++f.next;
        if (child >= objects) continue;
        const int h = levels[size_t(child)];
        if (h == kOpen) return false;
        if (h == kUnknown) {
            if (!enter(child)) return false;
        } else if (int(path.size()) + h > limit)
            return false;
        else
            f.tallest = std::max(f.tallest, h);
    }
    return true;
}

} // namespace

void* readTree(const unsigned char* bytes, size_t size)
{
    const size_t bom = utf8BomLength(bytes, size);
    bytes += bom;
    size -= bom;
    if (!bytes || size == 0 || size > std::numeric_limits<uint32_t>::max()) return nullptr;
    if (holdsZeroCharacter(bytes, size)) return nullptr;
    const bool binary = size >= 8 && std::memcmp(bytes, "bplist00", 8) == 0;
    // In XML every element counts: the <plist> element and a leaf inside the innermost container
    // come on top of the containers.
    if (binary ? !binaryNestingWithin(bytes, size, kMaxNesting) : !xmlNestingWithin(bytes, size, kMaxNesting + 2)) {
        log("property list refused: it nests deeper than %d levels", kMaxNesting);
        return nullptr;
    }
    plist_t root = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(bytes), static_cast<uint32_t>(size), &root);
    return root;
}

bool parse(const unsigned char* bytes, size_t size, Value& out)
{
    out = Value();
    plist_t root = static_cast<plist_t>(readTree(bytes, size));
    if (!root)
        return false;
    out = convert(root, 0);
    plist_free(root);
    return !out.isNull();
}

Value fromNode(const void* node)
{
    return convert(const_cast<plist_t>(node), 0);
}

std::string toXml(const Value& value)
{
    plist_t root = build(value, 0);
    if (!root)
        return std::string();
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    std::string out = xml ? std::string(xml, length) : std::string();
    plist_to_xml_free(xml);
    plist_free(root);
    return out;
}

} // namespace plistvalue

NS_CC_END
