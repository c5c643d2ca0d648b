#include "proto/amf.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "int_convert.h"

namespace {

constexpr uint32_t kU29Max = 0x1FFFFFFF;
constexpr uint32_t kMaxInlineLength = 0x0FFFFFFF;  // (length * 2 + 1) must stay a U29

amf_value* new_node(int32_t type, uint32_t size)
{
    auto* v = static_cast<amf_value*>(std::calloc(1, sizeof(amf_value)));
    if (!v) throw std::bad_alloc();
    v->type = type;
    v->size = size;
    return v;
}

char* copy_bytes(const void* bytes, uint32_t length)
{
    auto* out = static_cast<char*>(std::malloc(size_t(length) + 1));
    if (!out) throw std::bad_alloc();
    if (length) std::memcpy(out, bytes, length);
    out[length] = 0;
    return out;
}

amf_value* new_bytes_node(int32_t type, const void* bytes, uint32_t length)
{
    amf_value* v = new_node(type, length);
    v->v.bytes = copy_bytes(bytes, length);
    return v;
}

// Length written for strings and byte arrays: a stored size of 0 is measured up to the first zero.
uint32_t inline_length(const amf_value* v)
{
    if (v->size || !v->v.bytes) return v->size;
    return uint32_t(std::strlen(v->v.bytes));
}

void put_double(uint8_t* out, double d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    for (int i = 0; i < 8; ++i) out[i] = uint8_t(bits >> (56 - 8 * i));
}

double get_double(const uint8_t* in)
{
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = (bits << 8) | in[i];
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

// --- Holding -------------------------------------------------------------------------------------
//
// Nodes made by amf_new_* own their bytes and slots and are freed one by one. A decoded tree lives
// in a few blocks that its root owns: nodes, copies and slot arrays are carved out of them, and a
// string reference, like every boolean, null and empty value of the body, is the node it equals.
// So a decode costs a few allocations whatever the body holds, and its memory stays proportional
// to the body.

enum : uint32_t {
    // The node's storage belongs to a decoded tree: amf_free leaves it (an array among them is still
    // walked for values pushed into it after decoding).
    kNodeBorrowed = 1u << 0,
    // The node is the root of a decoded tree; freeing it frees the tree's blocks.
    kTreeRoot = 1u << 1,
    // The array's slots are not its own (a block of its tree, or the shared empty slots): the first
    // push moves the elements to slots of its own.
    kSlotsBorrowed = 1u << 2,
};

// The slots of every decoded empty array: 32 of them, as amf_new_array(0) has, never written.
amf_value* g_noSlots[32] = {};
char g_noBytes[1] = {0};

// Counts pushes into decoded arrays. A decoded tree notes the count when it is made; when it is
// freed with the count unchanged, nothing was ever pushed into it and its blocks go without a walk.
std::atomic<uint64_t> g_pushesIntoDecoded{0};

struct Block {
    Block* next;
    uint64_t pad;  // keeps what follows 16-byte aligned
};

// At the start of a decoded tree's first block, right before the root node.
struct TreeHead {
    Block* blocks;
    uint64_t pushesAtDecode;
};
static_assert(sizeof(Block) % 16 == 0 && sizeof(TreeHead) % 16 == 0, "aligned headers");

TreeHead* treeHead(amf_value* root)
{
    return reinterpret_cast<TreeHead*>(reinterpret_cast<char*>(root) - sizeof(TreeHead));
}

void freeBlocks(Block* block)
{
    while (block) {
        Block* next = block->next;
        std::free(block);
        block = next;
    }
}

// Whether amf_free must visit the elements of v.
bool mustVisit(amf_value* v)
{
    if (v->type != AMF_ARRAY || v->size == 0) return false;
    if (v->holding & kTreeRoot)
        return treeHead(v)->pushesAtDecode != g_pushesIntoDecoded.load(std::memory_order_relaxed);
    return true;
}

// Releases what v itself holds, once its elements are done with.
void releaseNode(amf_value* v)
{
    if (v->type == AMF_ARRAY && !(v->holding & kSlotsBorrowed)) std::free(v->v.elements);
    if (v->holding & kTreeRoot) {
        freeBlocks(treeHead(v)->blocks);  // the root node is in the first block
        return;
    }
    if (v->holding & kNodeBorrowed) return;
    if (v->type == AMF_STRING || v->type == AMF_BYTE_ARRAY) std::free(v->v.bytes);
    std::free(v);
}

// --- Encoding ------------------------------------------------------------------------------------

// Writes a value that is not an array (see amf_encode).
size_t encodeScalar(uint8_t* out, size_t room, const amf_value* v)
{
    if (!v) {
        if (room < 1) return 0;
        out[0] = AMF_NULL;
        return 1;
    }
    switch (v->type) {
    case AMF_UNDEFINED:
    case AMF_NULL:
    case AMF_FALSE:
    case AMF_TRUE:
        if (room < 1) return 0;
        out[0] = uint8_t(v->type);
        return 1;
    case AMF_INTEGER:
    case AMF_SINTEGER:
    case AMF_DOUBLE: {
        uint32_t bits;
        if (v->type == AMF_SINTEGER) {
            bits = uint32_t(v->v.sinteger) & kU29Max;
        } else if (v->type == AMF_INTEGER && v->v.integer <= kU29Max) {
            bits = v->v.integer;
        } else {
            // A double, or an unsigned integer too large for a U29, which travels as a double.
            if (room < 9) return 0;
            out[0] = AMF_DOUBLE;
            put_double(out + 1, v->type == AMF_DOUBLE ? v->v.number : double(v->v.integer));
            return 9;
        }
        if (room < 1 + amf_u29_length(bits)) return 0;
        out[0] = uint8_t(v->type);
        return 1 + amf_write_u29(out + 1, room - 1, bits);
    }
    case AMF_STRING:
    case AMF_BYTE_ARRAY: {
        uint32_t length = inline_length(v);
        if (length > kMaxInlineLength) return 0;
        uint32_t header = length * 2 + 1;
        size_t need = 1 + amf_u29_length(header) + size_t(length);
        if (room < need) return 0;
        out[0] = uint8_t(v->type);
        size_t n = 1 + amf_write_u29(out + 1, room - 1, header);
        if (length) std::memcpy(out + n, v->v.bytes, length);
        return need;
    }
    default:
        return 0;
    }
}

size_t scalarSize(const amf_value* v)
{
    if (!v) return 1;
    switch (v->type) {
    case AMF_UNDEFINED:
    case AMF_NULL:
    case AMF_FALSE:
    case AMF_TRUE:
        return 1;
    case AMF_INTEGER:
        return v->v.integer > kU29Max ? 9 : 1 + amf_u29_length(v->v.integer);
    case AMF_SINTEGER:
        return 1 + amf_u29_length(uint32_t(v->v.sinteger) & kU29Max);
    case AMF_DOUBLE:
        return 9;
    case AMF_STRING:
    case AMF_BYTE_ARRAY: {
        uint32_t length = inline_length(v);
        if (length > kMaxInlineLength) return 0;
        return 1 + amf_u29_length(length * 2 + 1) + size_t(length);
    }
    default:
        return 0;
    }
}

// The arrays being written, innermost last. Trees of the usual depth stay in the fixed part; any
// deeper one goes on in memory of its own, so no tree can exhaust the machine stack.
class ArrayStack {
public:
    struct Frame {
        const amf_value* array;
        uint32_t next;
    };
    bool empty() const { return _depth == 0; }
    Frame& top() { return _depth <= kFixed ? _fixed[_depth - 1] : _more[_depth - 1 - kFixed]; }
    void push(const amf_value* array)
    {
        if (_depth < kFixed)
            _fixed[_depth] = {array, 0};
        else
            _more.push_back({array, 0});
        ++_depth;
    }
    void pop()
    {
        if (_depth > kFixed) _more.pop_back();
        --_depth;
    }

private:
    static constexpr size_t kFixed = AMF_MAX_DEPTH + 1;
    Frame _fixed[kFixed];
    std::vector<Frame> _more;
    size_t _depth = 0;
};

// The array head: type byte, U29 of (count * 2 + 1), the empty associative part. 0 when the count
// has no U29 form.
size_t arrayHeadSize(const amf_value* v)
{
    if (v->size > kMaxInlineLength) return 0;
    return 1 + amf_u29_length(v->size * 2 + 1) + 1;
}

size_t encode(uint8_t* out, size_t room, const amf_value* root)
{
    if (!root || root->type != AMF_ARRAY) return encodeScalar(out, room, root);
    size_t n = 0;
    ArrayStack stack;
    const amf_value* array = root;
    for (;;) {
        if (array) {
            // An array whose head does not fit contributes nothing; its elements are not looked at.
            const size_t head = arrayHeadSize(array);
            if (head && room - n >= head) {
                out[n] = AMF_ARRAY;
                n += 1 + amf_write_u29(out + n + 1, room - n - 1, array->size * 2 + 1);
                out[n++] = 0x01;
                stack.push(array);
            }
            array = nullptr;
        }
        if (stack.empty()) return n;
        ArrayStack::Frame& frame = stack.top();
        if (frame.next == frame.array->size) {
            stack.pop();
            continue;
        }
        const amf_value* element = frame.array->v.elements[frame.next++];
        if (element && element->type == AMF_ARRAY)
            array = element;
        else
            n += encodeScalar(out + n, room - n, element);
    }
}

size_t encoded_size(const amf_value* root)
{
    if (!root || root->type != AMF_ARRAY) return scalarSize(root);
    size_t n = 0;
    ArrayStack stack;
    const amf_value* array = root;
    for (;;) {
        if (array) {
            const size_t head = arrayHeadSize(array);
            if (head) {
                n += head;
                stack.push(array);
            }
            array = nullptr;
        }
        if (stack.empty()) return n;
        ArrayStack::Frame& frame = stack.top();
        if (frame.next == frame.array->size) {
            stack.pop();
            continue;
        }
        const amf_value* element = frame.array->v.elements[frame.next++];
        if (element && element->type == AMF_ARRAY)
            array = element;
        else
            n += scalarSize(element);
    }
}

// --- Decoding ------------------------------------------------------------------------------------

// Reads a U29; returns the bytes it took, or 0 when the bytes end inside it.
size_t read_u29(const uint8_t* in, size_t avail, uint32_t* value)
{
    uint32_t result = 0;
    for (size_t i = 0; i < 4; ++i) {
        if (i >= avail) return 0;
        uint8_t b = in[i];
        if (i == 3) {
            *value = (result << 8) | b;
            return 4;
        }
        result = (result << 7) | (b & 0x7F);
        if (!(b & 0x80)) {
            *value = result;
            return i + 1;
        }
    }
    return 0;  // not reached
}

// One decoding of one body, into blocks that the tree's root will own. The string reference
// table lives here, so decodes never share state.
class Decoder {
public:
    Decoder(const uint8_t* bytes, size_t length) : _base(bytes), _length(length) {}

    ~Decoder() { freeBlocks(_blocks); }  // what was not handed to a tree

    amf_value* decode(size_t* used)
    {
        // The first block holds the tree's head, its root and, for most bodies, everything else.
        const size_t first = std::min<size_t>(kFirstBlockMax, std::max<size_t>(512, _length * 8 + 64));
        char* start = static_cast<char*>(newBlock(first));
        if (!start) return nullptr;
        auto* head = reinterpret_cast<TreeHead*>(start);
        auto* root = reinterpret_cast<amf_value*>(start + sizeof(TreeHead));
        _cursor = start + sizeof(TreeHead) + sizeof(amf_value);
        _end = start + first;
        _nextBlock = first * 2;

        const amf_value* value = this->value(0, 0, used);
        if (!value) return nullptr;
        *root = *value;
        root->holding = kNodeBorrowed | kTreeRoot | (value->holding & kSlotsBorrowed);
        head->pushesAtDecode = g_pushesIntoDecoded.load(std::memory_order_relaxed);
        head->blocks = _blocks;
        _blocks = nullptr;
        return root;
    }

private:
    // Below the allocator's usual threshold for mapping memory of its own.
    static constexpr size_t kFirstBlockMax = 120 * 1024;
    static constexpr size_t kBlockMax = 1024 * 1024;

    // A new block of at least size usable bytes, linked for release; null when memory is out.
    void* newBlock(size_t size)
    {
        auto* block = static_cast<Block*>(std::malloc(sizeof(Block) + size));
        if (!block) return nullptr;
        block->next = _blocks;
        _blocks = block;
        return block + 1;
    }

    void* take(size_t size)
    {
        size = (size + 7) & ~size_t(7);
        if (size <= size_t(_end - _cursor)) {
            void* p = _cursor;
            _cursor += size;
            return p;
        }
        return takeSlow(size);
    }

    void* takeSlow(size_t size)
    {
        // A large copy gets a block of its own; the current block goes on being filled.
        if (size >= kBlockMax / 8) return newBlock(size);
        const size_t blockSize = std::max(size, _nextBlock);
        char* start = static_cast<char*>(newBlock(blockSize));
        if (!start) return nullptr;
        _cursor = start + size;
        _end = start + blockSize;
        _nextBlock = std::min(kBlockMax, blockSize * 2);
        return start;
    }

    amf_value* node(int32_t type, uint32_t size, size_t extra = 0)
    {
        auto* v = static_cast<amf_value*>(take(sizeof(amf_value) + extra));
        if (!v) return nullptr;
        v->type = type;
        v->size = size;
        v->capacity = 0;
        v->holding = kNodeBorrowed;
        return v;
    }

    // undefined, null, false, true and the empty string and byte array: one node each per tree.
    amf_value* shared(int32_t type)
    {
        const int slot = type == AMF_STRING ? 4 : type == AMF_BYTE_ARRAY ? 5 : type;
        if (!_shared[slot]) {
            amf_value* v = node(type, type == AMF_UNDEFINED || type == AMF_STRING || type == AMF_BYTE_ARRAY ? 0 : 1);
            if (!v) return nullptr;
            v->v.bytes = type == AMF_STRING || type == AMF_BYTE_ARRAY ? g_noBytes : nullptr;
            _shared[slot] = v;
        }
        return _shared[slot];
    }

    amf_value* bytesNode(int32_t type, const uint8_t* bytes, uint32_t count)
    {
        if (count == 0) return shared(type);
        amf_value* v = node(type, count, size_t(count) + 1);
        if (!v) return nullptr;
        v->v.bytes = reinterpret_cast<char*>(v + 1);
        std::memcpy(v->v.bytes, bytes, count);
        v->v.bytes[count] = 0;
        return v;
    }

    // Decodes the value at pos. Returns the node (null on failure) and sets *used.
    amf_value* value(size_t pos, int depth, size_t* used)
    {
        if (pos >= _length) return nullptr;
        const uint8_t type = _base[pos];
        const uint8_t* p = _base + pos + 1;
        const size_t avail = _length - pos - 1;
        *used = 1;  // the type byte; an incomplete payload consumes nothing more
        switch (type) {
        case AMF_UNDEFINED:
        case AMF_NULL:
        case AMF_FALSE:
        case AMF_TRUE:
            return shared(type);
        case AMF_INTEGER:
        case AMF_SINTEGER: {
            uint32_t u = 0;
            size_t n = read_u29(p, avail, &u);
            if (!n) u = 0;
            *used += n;
            amf_value* v = node(type, 1);
            if (!v) return nullptr;
            if (type == AMF_INTEGER)
                v->v.integer = u;
            else
                v->v.sinteger = (u & 0x10000000) ? int32_t(u) - 0x20000000 : int32_t(u);
            return v;
        }
        case AMF_DOUBLE: {
            amf_value* v = node(AMF_DOUBLE, 1);
            if (!v) return nullptr;
            v->v.number = 0.0;
            if (avail >= 8) {
                *used += 8;
                v->v.number = get_double(p);
            }
            return v;
        }
        case AMF_STRING:
            return string(p, avail, used);
        case AMF_BYTE_ARRAY: {
            uint32_t header = 0;
            size_t n = read_u29(p, avail, &header);
            uint32_t count = header >> 1;  // the reference bit is not looked at
            if (!n || avail - n < count) return shared(AMF_BYTE_ARRAY);
            *used += n + count;
            return bytesNode(AMF_BYTE_ARRAY, p + n, count);
        }
        case AMF_ARRAY:
            return array(pos, p, avail, depth, used);
        default:
            return nullptr;
        }
    }

    amf_value* string(const uint8_t* p, size_t avail, size_t* used)
    {
        uint32_t header = 0;
        size_t n = read_u29(p, avail, &header);
        if (!n) return shared(AMF_STRING);
        uint32_t count = header >> 1;
        if (header & 1) {
            if (avail - n < count) return shared(AMF_STRING);
            amf_value* v = bytesNode(AMF_STRING, p + n, count);
            if (!v) return nullptr;
            if (_stringsSeen < uint32_t(AMF_STRING_REFS)) _refs[_stringsSeen] = v;
            ++_stringsSeen;
            *used += n + count;
            return v;
        }
        if (count >= _stringsSeen) return shared(AMF_STRING);
        *used += n;
        if (count >= uint32_t(AMF_STRING_REFS)) return shared(AMF_STRING);
        return _refs[count];  // the very node: a reference costs no memory of its own
    }

    amf_value* array(size_t pos, const uint8_t* p, size_t avail, int depth, size_t* used)
    {
        if (depth >= AMF_MAX_DEPTH) return nullptr;
        uint32_t header = 0;
        size_t n = read_u29(p, avail, &header);
        if (!n || !(header & 1) || n >= avail || p[n] != 0x01) return nullptr;
        uint32_t count = header >> 1;
        size_t at = pos + 1 + n + 1;
        // Every element takes at least one byte: a count beyond the bytes left cannot be honest.
        if (count > _length - at) return nullptr;
        amf_value* array = node(AMF_ARRAY, count, size_t(count) * sizeof(amf_value*));
        if (!array) return nullptr;
        array->holding |= kSlotsBorrowed;
        if (count == 0) {
            array->capacity = 32;
            array->v.elements = g_noSlots;
        } else {
            array->capacity = count;
            array->v.elements = reinterpret_cast<amf_value**>(array + 1);
        }
        for (uint32_t i = 0; i < count; ++i) {
            size_t took = 0;
            amf_value* element = value(at, depth + 1, &took);
            if (!element) return nullptr;  // the blocks go with the decoder
            array->v.elements[i] = element;
            at += took;
        }
        *used = at - pos;
        return array;
    }

    const uint8_t* _base;
    size_t _length;
    Block* _blocks = nullptr;
    char* _cursor = nullptr;
    char* _end = nullptr;
    size_t _nextBlock = 0;
    amf_value* _shared[6] = {};
    uint32_t _stringsSeen = 0;
    amf_value* _refs[AMF_STRING_REFS];  // the nodes of the first inline strings
};

} // namespace

size_t amf_u29_length(uint32_t value)
{
    if (value < 0x80) return 1;
    if (value < 0x4000) return 2;
    if (value < 0x200000) return 3;
    return 4;
}

size_t amf_write_u29(uint8_t* out, size_t room, uint32_t value)
{
    if (value > kU29Max) return 0;
    size_t n = amf_u29_length(value);
    if (room < n) return 0;
    switch (n) {
    case 1:
        out[0] = uint8_t(value);
        break;
    case 2:
        out[0] = uint8_t(0x80 | (value >> 7));
        out[1] = uint8_t(value & 0x7F);
        break;
    case 3:
        out[0] = uint8_t(0x80 | (value >> 14));
        out[1] = uint8_t(0x80 | ((value >> 7) & 0x7F));
        out[2] = uint8_t(value & 0x7F);
        break;
    default:
        out[0] = uint8_t(0x80 | (value >> 22));
        out[1] = uint8_t(0x80 | ((value >> 15) & 0x7F));
        out[2] = uint8_t(0x80 | ((value >> 8) & 0x7F));
        out[3] = uint8_t(value & 0xFF);
        break;
    }
    return n;
}

amf_value* amf_new_undefined() { return new_node(AMF_UNDEFINED, 0); }
amf_value* amf_new_null() { return new_node(AMF_NULL, 1); }
amf_value* amf_new_true() { return new_node(AMF_TRUE, 1); }
amf_value* amf_new_false() { return new_node(AMF_FALSE, 1); }

amf_value* amf_new_integer(uint32_t value)
{
    amf_value* v = new_node(AMF_INTEGER, 1);
    v->v.integer = value;
    return v;
}

amf_value* amf_new_sinteger(int32_t value)
{
    amf_value* v = new_node(AMF_SINTEGER, 1);
    v->v.sinteger = value;
    return v;
}

amf_value* amf_new_double(double value)
{
    amf_value* v = new_node(AMF_DOUBLE, 1);
    v->v.number = value;
    return v;
}

amf_value* amf_new_string(const char* bytes, uint32_t length)
{
    if (!bytes) return new_bytes_node(AMF_STRING, "", 0);
    if (length == 0) length = uint32_t(std::strlen(bytes));
    return new_bytes_node(AMF_STRING, bytes, length);
}

amf_value* amf_new_byte_array(const void* bytes, uint32_t length)
{
    if (!bytes) length = 0;
    return new_bytes_node(AMF_BYTE_ARRAY, bytes, length);
}

amf_value* amf_new_array(uint32_t count)
{
    amf_value* v = new_node(AMF_ARRAY, count);
    v->capacity = count ? count : 32;
    v->v.elements = static_cast<amf_value**>(std::calloc(v->capacity, sizeof(amf_value*)));
    if (!v->v.elements) {
        std::free(v);
        throw std::bad_alloc();
    }
    return v;
}

bool amf_push(amf_value* array, amf_value* value)
{
    if (!array || array->type != AMF_ARRAY) return false;
    if (array->holding & kNodeBorrowed) g_pushesIntoDecoded.fetch_add(1, std::memory_order_relaxed);
    if (array->size == array->capacity || (array->holding & kSlotsBorrowed)) {
        uint32_t capacity = array->capacity;
        if (array->size == capacity) capacity = capacity ? capacity * 2 : 8;
        amf_value** slots;
        if (array->holding & kSlotsBorrowed) {
            // The first push into a decoded array: its elements move to slots of its own.
            slots = static_cast<amf_value**>(std::malloc(size_t(capacity) * sizeof(amf_value*)));
            if (!slots) throw std::bad_alloc();
            if (array->size) std::memcpy(slots, array->v.elements, size_t(array->size) * sizeof(amf_value*));
            array->holding &= ~kSlotsBorrowed;
        } else {
            slots = static_cast<amf_value**>(
                std::realloc(array->v.elements, size_t(capacity) * sizeof(amf_value*)));
            if (!slots) throw std::bad_alloc();
        }
        std::memset(slots + array->size, 0, size_t(capacity - array->size) * sizeof(amf_value*));
        array->v.elements = slots;
        array->capacity = capacity;
    }
    array->v.elements[array->size++] = value;
    return true;
}

void amf_free(amf_value* value)
{
    if (!value) return;
    // A node inside a decoded tree goes with the tree's root only.
    if ((value->holding & kNodeBorrowed) && !(value->holding & kTreeRoot)) return;
    // Depth-first without recursion: the way back up is kept in the slot each array was left
    // through (arrays are emptied from the back, so that slot is free).
    amf_value* node = value;
    amf_value* parent = nullptr;
    for (;;) {
        if (mustVisit(node)) {
            const uint32_t i = --node->size;
            amf_value* child = node->v.elements[i];
            if (!child) continue;
            if (mustVisit(child)) {
                node->v.elements[i] = parent;
                parent = node;
                node = child;
            } else {
                releaseNode(child);
            }
            continue;
        }
        releaseNode(node);
        if (!parent) return;
        node = parent;
        parent = node->v.elements[node->size];
    }
}

int32_t amf_type(const amf_value* value) { return value ? value->type : 0; }
uint32_t amf_size(const amf_value* value) { return value ? value->size : 0; }

amf_value* amf_get(const amf_value* array, uint32_t index)
{
    if (!array || array->type != AMF_ARRAY || index >= array->size) return nullptr;
    return array->v.elements[index];
}

uint32_t amf_get_integer(const amf_value* value)
{
    if (!value) return 0;
    switch (value->type) {
    case AMF_TRUE:
        return 1;
    case AMF_INTEGER:
        return value->v.integer;
    case AMF_SINTEGER:
        return uint32_t(value->v.sinteger);
    case AMF_DOUBLE:
        return u32_from_double(value->v.number);
    default:
        return 0;
    }
}

int32_t amf_get_sinteger(const amf_value* value)
{
    if (!value) return 0;
    switch (value->type) {
    case AMF_TRUE:
        return 1;
    case AMF_INTEGER:
        return int32_t(value->v.integer);
    case AMF_SINTEGER:
        return value->v.sinteger;
    case AMF_DOUBLE:
        return i32_from_double(value->v.number);
    default:
        return 0;
    }
}

double amf_get_double(const amf_value* value)
{
    if (!value) return 0.0;
    switch (value->type) {
    case AMF_TRUE:
        return 1.0;
    case AMF_INTEGER:
        return double(value->v.integer);
    case AMF_SINTEGER:
        return double(value->v.sinteger);
    case AMF_DOUBLE:
        return value->v.number;
    default:
        return 0.0;
    }
}

const char* amf_get_string(const amf_value* value)
{
    if (!value || value->type != AMF_STRING) return nullptr;
    return value->v.bytes;
}

const char* amf_get_byte_array(const amf_value* value, uint32_t* length)
{
    if (!value || (value->type != AMF_STRING && value->type != AMF_BYTE_ARRAY)) {
        if (length) *length = 0;
        return nullptr;
    }
    if (length) *length = value->size;
    return value->v.bytes;
}

size_t amf_encode(uint8_t* buffer, size_t room, const amf_value* value)
{
    if (!buffer) return 0;
    return encode(buffer, room, value);
}

size_t amf_encoded_size(const amf_value* value) { return encoded_size(value); }

amf_value* amf_read(const uint8_t* bytes, size_t length, size_t* consumed)
{
    if (consumed) *consumed = 0;
    if (!bytes || length == 0) return nullptr;
    Decoder decoder(bytes, length);
    size_t used = 0;
    amf_value* root = decoder.decode(&used);
    if (root && consumed) *consumed = used;
    return root;
}
