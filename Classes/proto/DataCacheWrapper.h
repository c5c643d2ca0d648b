#pragma once
// One game-server packet, outgoing or incoming: the 12-byte header, the body as an AMF value tree,
// the encoded bytes and a cursor stack through which scripts write nested arrays and walk into
// received ones.
#include <cstdint>
#include <string>
#include <vector>

#include "proto/BattleSlice.h"
#include "proto/amf.h"
#include "utils/ZWObject.h"

struct lua_State;
class DataCacheWrapper;

// The first 12 bytes of every packet on the wire, three big-endian words.
struct PacketHeader {
    uint32_t length;   // total length, header included
    uint32_t second;   // 1 on every packet the client sends
    uint32_t command;
};
constexpr size_t kPacketHeaderSize = 12;
// No honest packet is larger; a header claiming more is treated as a broken stream.
constexpr uint32_t kMaxPacketSize = 16u << 20;

enum class FrameStatus { NeedMore, Bad, Ready };
// Looks at the front of a receive buffer: NeedMore until the whole packet is there, Bad when the
// header's total length is below 12 or above kMaxPacketSize, Ready with *header filled otherwise.
FrameStatus packet_frame(const uint8_t* bytes, size_t available, PacketHeader* header);
// A received packet made from one complete frame (header as packet_frame read it).
DataCacheWrapper* packet_from_frame(const uint8_t* bytes, const PacketHeader& header);

class DataCacheWrapper : public ZWObject {
public:
    // A new packet with one reference, empty bytes, header 0 and no body.
    static DataCacheWrapper* create();
    // A received packet; takes ownership of root (may be null when the body could not be decoded).
    static DataCacheWrapper* createReceived(const PacketHeader& header, amf_value* root);

    ~DataCacheWrapper() override;

    // Writing: every write appends to the current value, which must be an array.
    void beginWrite(int32_t command);
    void cancelWrite() {}
    void endWrite();
    void writeBool(bool value);
    void writeInt8(int32_t value) { writeSigned(value); }
    void writeInt16(int32_t value) { writeSigned(value); }
    void writeInt32(int32_t value) { writeSigned(value); }
    void writeInt64(int64_t) {}
    void writeUint8(uint32_t value) { writeUnsigned(value); }
    void writeUint16(uint32_t value) { writeUnsigned(value); }
    void writeUint32(uint32_t value) { writeUnsigned(value); }
    void writeUint64(uint64_t) {}
    void writeFloat32(float value) { writeFloat64(value); }
    void writeFloat64(double value);
    // Writes the text up to its first zero byte; null writes the empty string.
    void writeString(const char* text);
    void writeCStr(const char* text) { writeString(text); }
    // Writes the block's bytes as a byte array; null writes an empty byte array.
    void writeBinData(const BattleSlice* block);
    // Opens a new array for the following writes; false (and nothing opened) when it would lie
    // deeper than the decoder reads (AMF_MAX_DEPTH).
    bool PushAmfArray();
    void popAmf();
    // Writes the array part of the Lua table at index (t[1] .. t[100], up to the first nil).
    void writeTable(lua_State* L, int index);
    // Sends the bytes as they are after the last endWrite (command 1 resets the connection first).
    bool sendDataToNetWork();

    // Reading.
    int32_t getPkgCMD() const { return int32_t(_header.command); }
    void beginReadSG();
    void readAmf(int32_t index);
    void popTopAmf();
    int32_t getCurAmfSize() const { return int32_t(amf_size(current())); }
    void endReadSG() {}
    bool readBoolSG(int32_t index) const;
    uint32_t readInt32SG(int32_t index) const { return amf_get_integer(select(index)); }
    uint32_t readUint32SG(int32_t index) const { return amf_get_integer(select(index)); }
    double readDoubleSG(int32_t index) const { return amf_get_double(select(index)); }
    std::string readStringSG(int32_t index) const;
    // A new block owned by the caller (battleslice_free), or null when nothing is selected.
    BattleSlice* readBinDataSG(int32_t index) const;

    // Fixed answers offered to the scripts for the stream-style reads.
    bool readBool() const { return true; }
    int32_t readInt32() const { return 0; }
    std::string readString() const { return std::string(); }
    void showMessageBox(const char*, const char*) {}

    const PacketHeader& header() const { return _header; }
    const std::vector<uint8_t>& bytes() const { return _bytes; }
    const amf_value* root() const { return _root; }
    // The value the cursor is on: the top of the cursor stack, or the root.
    amf_value* current() const;
    size_t cursorDepth() const { return _cursor.size(); }

protected:
    DataCacheWrapper() = default;

private:

    struct Cursor {
        amf_value* value;
        bool detached;  // opened by PushAmfArray and not yet part of the tree
    };

    void append(amf_value* value);
    void writeSigned(int32_t value);
    void writeUnsigned(uint32_t value);
    amf_value* select(int32_t index) const;
    void clearCursor();

    PacketHeader _header{0, 0, 0};
    std::vector<uint8_t> _bytes;
    amf_value* _root = nullptr;
    std::vector<Cursor> _cursor;
};
