/*
 * Turns packets to and from bytes and moves values between packets and Lua. For sending,
 * beginWrite sets the header and an empty root array, and each write appends to whatever the
 * cursor stack points at. PushAmfArray opens a detached array that popAmf attaches to its parent,
 * endWrite encodes the tree behind a 12-byte big-endian header, and sendDataToNetWork hands those
 * bytes to the transport. For receiving, packet_frame checks a receive buffer and
 * packet_from_frame decodes the body; readAmf and popTopAmf then move the cursor through the tree
 * while the SG reads pick elements of the current array. Byte blocks are length-prefixed
 * allocations, either on the C heap or as Lua userdata.
 */
#include "proto/DataCacheWrapper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <lua.hpp>

#include "network/PacketTransport.h"
#include "utils/LuaBridge.h"
#include "LuaScriptAccess.h"

namespace {

// The range of the client's signed integer type (29 bits).
constexpr int32_t kSignedMin = -268435456;
constexpr int32_t kSignedMax = 268435455;
// walkTable reads at most t[1] to t[100] of each table, nested tables included.
constexpr int kWalkLimit = 100;

// Most significant byte first: 0x0000002A becomes 00 00 00 2A.
void putBigEndian(uint8_t* out, uint32_t value)
{
    out[0] = uint8_t(value >> 24);
    out[1] = uint8_t(value >> 16);
    out[2] = uint8_t(value >> 8);
    out[3] = uint8_t(value);
}

// The Lua metatable of packet values, to tell packets from byte blocks.
bool isPacketUserdata(lua_State* L, int index)
{
    // Without a metatable nothing is pushed, so the early return leaves the stack as it was;
    // otherwise the metatable and the global are both popped below.
    if (!lua_getmetatable(L, index)) return false;
    lua_script::rawGetGlobal(L, "DataCacheWrapper_mt__");
    bool same = lua_rawequal(L, -1, -2);
    lua_pop(L, 2);
    return same;
}

// Writes t[1], t[2], ... of the table at an absolute index, one write per element, until the first
// nil or kWalkLimit. path holds the tables now being walked, outermost first. Each element is
// pushed, written and popped, so the stack returns to its height after every step.
void walkTable(DataCacheWrapper* packet, lua_State* L, int index, std::vector<const void*>& path)
{
    // Each level pushes one element and a nested call one more; without that room the table writes
    // nothing.
    if (!lua_checkstack(L, 2)) return;
    path.push_back(lua_topointer(L, index));
    for (int i = 1; i <= kWalkLimit; ++i) {
        lua_rawgeti(L, index, i);
        const int type = lua_type(L, -1);
        if (type == LUA_TNIL) {
            lua_pop(L, 1);
            break;
        }
        switch (type) {
        case LUA_TBOOLEAN:
            packet->writeBool(lua_toboolean(L, -1) != 0);
            break;
        case LUA_TNUMBER: {
            const double n = lua_tonumber(L, -1);
            // Numbers close to a whole value in int32 range go through writeInt32, others as
            // doubles: 3.00005 rounds to 3 and is written as 3, 2.5 rounds to 3 but differs by 0.5
            // and stays 2.5, and NaN fails every comparison and is written as a double.
            const double whole = std::round(n);
            if (whole >= -2147483648.0 && whole <= 2147483647.0 && std::fabs(n - whole) < 0.0001)
                packet->writeInt32(int32_t(whole));
            else
                packet->writeFloat64(n);
            break;
        }
        case LUA_TSTRING:
            packet->writeString(lua_tostring(L, -1));
            break;
        case LUA_TTABLE: {
            // A table already being walked, and tables nested deeper than the decoder reads, are
            // skipped like unsupported values.
            const void* self = lua_topointer(L, -1);
            // PushAmfArray opens a detached array, the nested walk fills it, and popAmf attaches
            // it to the array filled here. lua_gettop gives the nested table's absolute index,
            // which stays valid while the walk pushes more.
            if (std::find(path.begin(), path.end(), self) == path.end() && packet->PushAmfArray()) {
                walkTable(packet, L, lua_gettop(L), path);
                packet->popAmf();
            }
            break;
        }
        case LUA_TUSERDATA:
            // Packet values and any userdata that is no byte block give null and are skipped.
            if (const BattleSlice* block = zw_to_battleslice(L, -1)) packet->writeBinData(block);
            break;
        default:
            break;  // light userdata, functions, threads
        }
        lua_pop(L, 1);
    }
    path.pop_back();
}

uint32_t readBigEndian(const uint8_t* in)
{
    return (uint32_t(in[0]) << 24) | (uint32_t(in[1]) << 16) | (uint32_t(in[2]) << 8) | uint32_t(in[3]);
}

} // namespace

FrameStatus packet_frame(const uint8_t* bytes, size_t available, PacketHeader* header)
{
    // The checks run in this order: fewer than 12 bytes waits, a length field below 12 or above
    // kMaxPacketSize is Bad even before the rest arrives, and then it waits for length bytes. With
    // 12 bytes holding length 40 the result is NeedMore; with length 8 it is Bad.
    if (available < kPacketHeaderSize) return FrameStatus::NeedMore;
    const uint32_t length = readBigEndian(bytes);
    if (length < kPacketHeaderSize || length > kMaxPacketSize) return FrameStatus::Bad;
    if (available < length) return FrameStatus::NeedMore;
    // header may be null to test only whether a packet is complete.
    if (header) {
        header->length = length;
        header->second = readBigEndian(bytes + 4);
        header->command = readBigEndian(bytes + 8);
    }
    return FrameStatus::Ready;
}

DataCacheWrapper* packet_from_frame(const uint8_t* bytes, const PacketHeader& header)
{
    // The body is everything after the header, so a 40-byte frame gives 28 body bytes.
    amf_value* root = amf_read(bytes + kPacketHeaderSize, header.length - kPacketHeaderSize, nullptr);
    return DataCacheWrapper::createReceived(header, root);
}

BattleSlice* battleslice_new(const void* bytes, int32_t length)
{
    // Negative lengths become an empty block. The 5 extra bytes are the 4-byte length and a spare
    // byte that calloc leaves zero, so a 3-byte block takes 8 bytes.
    if (length < 0) length = 0;
    auto* slice = static_cast<BattleSlice*>(std::calloc(1, size_t(length) + 5));
    if (!slice) return nullptr;
    slice->length = length;
    if (length && bytes) std::memcpy(slice->data, bytes, size_t(length));
    return slice;
}

void battleslice_free(BattleSlice* slice) { std::free(slice); }

BattleSlice* zw_push_battleslice(lua_State* L, const void* bytes, int32_t length)
{
    if (length < 0) length = 0;
    auto* slice = static_cast<BattleSlice*>(lua_newuserdata(L, size_t(length) + 5));
    slice->length = length;
    if (length && bytes) std::memcpy(slice->data, bytes, size_t(length));
    // lua_newuserdata does not clear its memory, so the spare byte after the data is set to zero
    // here.
    slice->data[length] = 0;
    return slice;
}

BattleSlice* zw_to_battleslice(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TUSERDATA) return nullptr;  // light userdata is refused
    const size_t size = lua_objlen(L, index);
    // The length field is read only once 4 bytes exist, and it must fit what follows: a 9-byte
    // userdata may claim at most 5 bytes.
    if (size < 4) return nullptr;
    auto* slice = static_cast<BattleSlice*>(lua_touserdata(L, index));
    if (slice->length < 0 || size_t(slice->length) > size - 4) return nullptr;
    // A packet value can pass the size check, so it is told apart by its metatable.
    if (isPacketUserdata(L, index)) return nullptr;
    return slice;
}

DataCacheWrapper* DataCacheWrapper::create() { return new DataCacheWrapper(); }

DataCacheWrapper* DataCacheWrapper::createReceived(const PacketHeader& header, amf_value* root)
{
    auto* packet = new DataCacheWrapper();
    packet->_header = header;
    packet->_root = root;
    return packet;
}

DataCacheWrapper::~DataCacheWrapper()
{
    // The cursor goes first: detached arrays are not reachable from the root and would otherwise
    // leak.
    clearCursor();
    amf_free(_root);
}

void DataCacheWrapper::clearCursor()
{
    // Arrays opened by PushAmfArray and never closed are in no tree: they are released here.
    for (const Cursor& entry : _cursor)
        if (entry.detached) amf_free(entry.value);
    _cursor.clear();
}

amf_value* DataCacheWrapper::current() const
{
    return _cursor.empty() ? _root : _cursor.back().value;
}

void DataCacheWrapper::append(amf_value* value)
{
    // On success the current array keeps value. When amf_push refuses it, for instance because the
    // current value is no array, value is freed so it is not lost.
    if (!amf_push(current(), value)) amf_free(value);
}

void DataCacheWrapper::beginWrite(int32_t command)
{
    // Any earlier tree and open arrays are dropped; _bytes keeps the previous encoding until
    // endWrite.
    clearCursor();
    amf_free(_root);
    _header.second = 1;
    _header.command = uint32_t(command);
    _root = amf_new_array(0);
}

void DataCacheWrapper::endWrite()
{
    // The buffer is sized from amf_encoded_size and then cut to what amf_encode wrote. Only after
    // that is the header filled with the final total, so a 20-byte body gives length 32.
    const size_t bodySize = amf_encoded_size(_root);
    _bytes.assign(kPacketHeaderSize + bodySize, 0);
    const size_t written = amf_encode(_bytes.data() + kPacketHeaderSize, bodySize, _root);
    _bytes.resize(kPacketHeaderSize + written);
    _header.length = uint32_t(_bytes.size());
    putBigEndian(_bytes.data(), _header.length);
    putBigEndian(_bytes.data() + 4, _header.second);
    putBigEndian(_bytes.data() + 8, _header.command);
}

void DataCacheWrapper::writeBool(bool value)
{
    // A packet without a root, such as a new one before beginWrite, ignores writes.
    if (!current()) return;
    append(value ? amf_new_true() : amf_new_false());
}

void DataCacheWrapper::writeSigned(int32_t value)
{
    if (!current()) return;
    // The signed type holds 29 bits; anything wider keeps its value as a double.
    if (value < kSignedMin || value > kSignedMax)
        append(amf_new_double(double(value)));
    else
        append(amf_new_sinteger(value));
}

void DataCacheWrapper::writeUnsigned(uint32_t value)
{
    if (!current()) return;
    append(amf_new_integer(value));
}

void DataCacheWrapper::writeFloat64(double value)
{
    if (!current()) return;
    append(amf_new_double(value));
}

void DataCacheWrapper::writeString(const char* text)
{
    if (!current()) return;
    append(amf_new_string(text ? text : "", 0));
}

void DataCacheWrapper::writeBinData(const BattleSlice* block)
{
    if (!current()) return;
    if (block && block->length > 0)
        append(amf_new_byte_array(block->data, uint32_t(block->length)));
    else
        append(amf_new_byte_array(nullptr, 0));
}

bool DataCacheWrapper::PushAmfArray()
{
    // The root lies at depth 0 and every cursor entry one level below the one before it.
    if (_cursor.size() + 1 >= size_t(AMF_MAX_DEPTH)) return false;
    // The new array belongs to no tree until popAmf appends it to its parent, or clearCursor or
    // popTopAmf frees it.
    _cursor.push_back({amf_new_array(0), true});
    return true;
}

void DataCacheWrapper::popAmf()
{
    if (_cursor.empty()) return;
    // The entry is copied and popped before appending, so append targets the parent that is
    // current afterwards and not the array itself.
    Cursor top = _cursor.back();
    _cursor.pop_back();
    // Entries pushed by readAmf already belong to the tree: they are only popped.
    if (top.detached) append(top.value);
}

void DataCacheWrapper::writeTable(lua_State* L, int index)
{
    if (!L || !lua_istable(L, index)) return;
    LuaGuard guard(L);
    // A relative index is made absolute because walkTable pushes values, which would shift a
    // negative index.
    if (index < 0) index = lua_gettop(L) + index + 1;
    std::vector<const void*> path;
    walkTable(this, L, index, path);
}

bool DataCacheWrapper::sendDataToNetWork()
{
    PacketTransport* transport = packetTransport();
    // Without a transport nothing is sent, and the result is true either way.
    if (!transport) return true;
    if (_header.command == 1) transport->reset();
    transport->sendMsgToNetWork(_bytes);
    return true;
}

void DataCacheWrapper::beginReadSG()
{
    // Reading starts again at the root; detached arrays still open from writing are freed.
    clearCursor();
}

void DataCacheWrapper::readAmf(int32_t index)
{
    if (index < 0) return;
    // A negative index, or an element that amf_get does not find, leaves the cursor where it is. A
    // found element is entered as part of the tree, not owned by the cursor.
    if (amf_value* element = amf_get(current(), uint32_t(index))) _cursor.push_back({element, false});
}

void DataCacheWrapper::popTopAmf()
{
    if (_cursor.empty()) return;
    // Unlike popAmf, an open written array is freed here rather than attached.
    if (_cursor.back().detached) amf_free(_cursor.back().value);
    _cursor.pop_back();
}

amf_value* DataCacheWrapper::select(int32_t index) const
{
    amf_value* cur = current();
    if (!cur) return nullptr;
    // A current value that is no array is returned for any index, so a scalar entered by readAmf
    // can be read with any index.
    if (amf_type(cur) != AMF_ARRAY) return cur;
    if (index < 0) return nullptr;
    return amf_get(cur, uint32_t(index));
}

bool DataCacheWrapper::readBoolSG(int32_t index) const
{
    // Only a value of type AMF_TRUE reads as true.
    return amf_type(select(index)) == AMF_TRUE;
}

std::string DataCacheWrapper::readStringSG(int32_t index) const
{
    const char* text = amf_get_string(select(index));
    // A value with no string, as amf_get_string reports it, reads as the empty string.
    return text ? std::string(text) : std::string();
}

BattleSlice* DataCacheWrapper::readBinDataSG(int32_t index) const
{
    const amf_value* value = select(index);
    if (!value) return nullptr;
    uint32_t length = 0;
    // Byte arrays are copied, with the length capped at INT32_MAX - 8 so it stays a valid
    // non-negative int32_t.
    if (const char* bytes = amf_get_byte_array(value, &length))
        return battleslice_new(bytes, int32_t(std::min<uint32_t>(length, INT32_MAX - 8)));
    char text[512];
    int n;
    // Other values become text. A double is narrowed to float and printed with %f, so 1.5 gives
    // "1.500000"; anything else goes through amf_get_integer and %d, so 42 gives "42".
    if (amf_type(value) == AMF_DOUBLE)
        n = std::snprintf(text, sizeof text, "%f", double(float(value->v.number)));
    else
        n = std::snprintf(text, sizeof text, "%d", int32_t(amf_get_integer(value)));
    if (n < 0) n = 0;
    // snprintf reports the length it would have written, so the clamp keeps the copy inside the
    // 512-byte buffer.
    if (n >= int(sizeof text)) n = int(sizeof text) - 1;
    return battleslice_new(text, n);
}
