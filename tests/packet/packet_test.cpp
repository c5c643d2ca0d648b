/*
 * Tests for packet wrappers: building bodies with beginWrite/endWrite, reading a received tree by
 * index with a movable cursor, sending through the transport, and splitting raw bytes into frames
 * with packet_frame. Packet and Received own one wrapper each and release it at scope exit. body
 * decodes an ended packet again, and RecordingTransport logs transport calls in order. Write tests
 * compare hex dumps of the encoded bytes. Read tests build a received wrapper from a hex body and
 * check each typed read, including the values returned for wrong indexes or a failed decode.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "network/PacketTransport.h"
#include "proto/DataCacheWrapper.h"
#include "test_util.h"

namespace {

// Holds one wrapper from create() and releases it at scope exit; operator-> lets a test call
// wrapper methods on the holder itself.
struct Packet {
    DataCacheWrapper* p = DataCacheWrapper::create();
    ~Packet() { p->release(); }
    DataCacheWrapper* operator->() { return p; }
};

// The body of an ended packet decoded again.
amf_value* body(const DataCacheWrapper* p)
{
    // Skips the kPacketHeaderSize header bytes and decodes the rest; the caller must amf_free the
    // returned tree, as the large-body test does.
    const Bytes& bytes = p->bytes();
    return amf_read(bytes.data() + kPacketHeaderSize, bytes.size() - kPacketHeaderSize, nullptr);
}

// Builds a receiving-side wrapper: header length is 12 plus the body size, the second field is 0,
// and the command defaults to 7. A one-byte body such as "07" gives length 13, and its decoded
// tree may be null.
struct Received {
    DataCacheWrapper* p;
    explicit Received(const char* bodyHex, uint32_t command = 7)
    {
        Bytes b = hex(bodyHex);
        p = DataCacheWrapper::createReceived({uint32_t(12 + b.size()), 0, command},
                                             amf_read(b.data(), b.size(), nullptr));
    }
    ~Received() { p->release(); }
    DataCacheWrapper* operator->() { return p; }
};

// Records each transport call as text so a test can check their order; every send reports success.
struct RecordingTransport : PacketTransport {
    std::vector<std::string> calls;
    void reset() override { calls.push_back("reset"); }
    bool sendMsgToNetWork(const std::vector<uint8_t>& bytes) override
    {
        calls.push_back("send " + toHex(bytes));
        return true;
    }
};

} // namespace

// The eight body bytes plus the 12-byte header give 20, which must match both the header bytes and
// header().length.
TEST(PacketWrite, HeaderAndBodyBytes)
{
    Packet p;
    p->beginWrite(5);
    p->writeInt32(-1);
    p->endWrite();
    EXPECT_EQ("00 00 00 14 00 00 00 01 00 00 00 05 09 03 01 0D FF FF FF FF", toHex(p->bytes()));
    EXPECT_EQ(20u, p->header().length);
}

// Without beginWrite the write is dropped, yet endWrite still emits a header and a one-byte body,
// so the length is 12 + 1 = 13.
TEST(PacketWrite, NeverBegunEncodesNull)
{
    Packet p;
    p->writeInt32(3);  // does nothing
    p->endWrite();
    EXPECT_EQ("00 00 00 0D 00 00 00 00 00 00 00 00 01", toHex(p->bytes()));
}

TEST(PacketWrite, EachWriteAppendsItsType)
{
    struct Case {
        const char* name;
        std::function<void(DataCacheWrapper*)> write;
        const char* body;
    };
    // Each case writes under command 9 and is checked only on its body bytes, so the cases do not
    // depend on the header.
    const Case cases[] = {
        {"bool", [](DataCacheWrapper* p) { p->writeBool(true); p->writeBool(false); }, "09 05 01 03 02"},
        {"int8 is not narrowed", [](DataCacheWrapper* p) { p->writeInt8(300); }, "09 03 01 0D 82 2C"},
        {"int16", [](DataCacheWrapper* p) { p->writeInt16(-2); }, "09 03 01 0D FF FF FF FE"},
        {"int32 at the top of the signed range", [](DataCacheWrapper* p) { p->writeInt32(268435455); },
         "09 03 01 0D BF FF FF FF"},
        {"int32 at the bottom of the signed range", [](DataCacheWrapper* p) { p->writeInt32(-268435456); },
         "09 03 01 0D C0 80 80 00"},
        {"int32 above the signed range keeps its value", [](DataCacheWrapper* p) { p->writeInt32(268435456); },
         "09 03 01 05 41 B0 00 00 00 00 00 00"},
        {"int32 below the signed range keeps its value",
         [](DataCacheWrapper* p) { p->writeInt32(-2147483647 - 1); }, "09 03 01 05 C1 E0 00 00 00 00 00 00"},
        {"int64 and uint64 write nothing",
         [](DataCacheWrapper* p) { p->writeInt64(1); p->writeUint64(1); p->cancelWrite(); }, "09 01 01"},
        {"uint8", [](DataCacheWrapper* p) { p->writeUint8(200); }, "09 03 01 04 81 48"},
        {"uint32 max as double", [](DataCacheWrapper* p) { p->writeUint32(4294967295u); },
         "09 03 01 05 41 EF FF FF FF E0 00 00"},
        {"float32 widened", [](DataCacheWrapper* p) { p->writeFloat32(0.5f); }, "09 03 01 05 3F E0 00 00 00 00 00 00"},
        {"string up to zero", [](DataCacheWrapper* p) { p->writeString("ab"); p->writeCStr("c"); },
         "09 05 01 06 05 61 62 06 03 63"},
        {"null text writes the empty string", [](DataCacheWrapper* p) { p->writeString(nullptr); }, "09 03 01 06 01"},
        {"bin data",
         [](DataCacheWrapper* p) {
             BattleSlice* b = battleslice_new("\x01\x00", 2);
             p->writeBinData(b);
             battleslice_free(b);
         },
         "09 03 01 0C 05 01 00"},
        {"null block writes an empty byte array", [](DataCacheWrapper* p) { p->writeBinData(nullptr); },
         "09 03 01 0C 01"},
        {"nested arrays",
         [](DataCacheWrapper* p) {
             p->PushAmfArray();
             p->writeBool(true);
             p->PushAmfArray();
             p->popAmf();
             p->popAmf();
             // Popping at the root is ignored, so the next writeBool still lands in the top-level
             // array.
             p->popAmf();  // nothing left to pop
             p->writeBool(false);
         },
         "09 05 01 09 05 01 03 09 01 01 02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Packet p;
        p->beginWrite(9);
        c.write(p.p);
        p->endWrite();
        // hex then toHex puts the expected text into the same spacing as the dump, which starts
        // after the 12 header bytes.
        EXPECT_EQ(toHex(hex(c.body)), toHex(p->bytes().data() + 12, p->bytes().size() - 12));
    }
}

// A second beginWrite drops the earlier command, values and open arrays; only command 2 and one
// value remain, for a length of 12 + 4 = 16.
TEST(PacketWrite, BeginAgainStartsOverAndReleasesOpenArrays)
{
    Packet p;
    p->beginWrite(1);
    p->writeInt32(1);
    p->PushAmfArray();
    p->PushAmfArray();
    p->writeBool(true);  // in an unclosed array: released by the next beginWrite (ASan checks)
    p->beginWrite(2);
    p->writeBool(false);
    // The array left open here does not appear in the expected body.
    p->PushAmfArray();   // unclosed at destruction
    p->endWrite();
    EXPECT_EQ("00 00 00 10 00 00 00 01 00 00 00 02 09 03 01 02", toHex(p->bytes()));
}

// 100 strings of 100 characters push the body past 4096 bytes; the frame must still be Ready with
// a length equal to the full size, and all 100 entries must decode.
TEST(PacketWrite, LargeBodyIsEncodedWhole)
{
    Packet p;
    p->beginWrite(3);
    const std::string text(100, 'q');
    for (int i = 0; i < 100; ++i) p->writeString(text.c_str());
    p->endWrite();
    const Bytes& bytes = p->bytes();
    ASSERT_GT(bytes.size(), 4096u + 12u);
    PacketHeader header;
    ASSERT_EQ(FrameStatus::Ready, packet_frame(bytes.data(), bytes.size(), &header));
    EXPECT_EQ(bytes.size(), header.length);
    amf_value* tree = body(p.p);
    ASSERT_NE(nullptr, tree);
    EXPECT_EQ(100u, amf_size(tree));
    EXPECT_STREQ(text.c_str(), amf_get_string(amf_get(tree, 99)));
    amf_free(tree);
}

// readAmf(0) moves the cursor into entry 0 at depth 1, and popAmf only moves it back without
// adding anything to the root, which keeps two entries. An array pushed while the cursor sits in
// entry 0 is appended there, so entry 0 grows to two entries.
TEST(PacketWrite, PopAmfNeverAttachesAnEntryOfTheTree)
{
    Received r("09 05 01 09 03 01 04 07 03");
    r->beginReadSG();
    r->readAmf(0);
    EXPECT_EQ(1u, r->cursorDepth());
    r->popAmf();  // an entry read out of the tree is only popped
    EXPECT_EQ(0u, r->cursorDepth());
    EXPECT_EQ(2u, amf_size(r->root()));
    r->readAmf(0);
    r->PushAmfArray();
    r->writeBool(true);
    r->popAmf();  // a new array goes into the array read out of the tree
    r->popAmf();
    r->popTopAmf();  // nothing left
    EXPECT_EQ(2u, amf_size(amf_get(r->root(), 0)));
}

// Command 1 makes the wrapper reset the transport before its send; command 2 only sends, so three
// calls are logged.
TEST(PacketSend, GoesThroughTheTransportAndCommandOneResetsFirst)
{
    RecordingTransport transport;
    setPacketTransport(&transport);
    Packet login;
    login->beginWrite(1);
    login->endWrite();
    EXPECT_TRUE(login->sendDataToNetWork());
    Packet other;
    other->beginWrite(2);
    other->endWrite();
    EXPECT_TRUE(other->sendDataToNetWork());
    // The transport is a local object, so the global pointer is cleared before it goes out of
    // scope.
    setPacketTransport(nullptr);
    ASSERT_EQ(3u, transport.calls.size());
    EXPECT_EQ("reset", transport.calls[0]);
    EXPECT_EQ("send 00 00 00 0F 00 00 00 01 00 00 00 01 09 01 01", transport.calls[1]);
    EXPECT_EQ("send 00 00 00 0F 00 00 00 01 00 00 00 02 09 01 01", transport.calls[2]);
}

// Index reads convert the selected value: slot 6 reads as -1.0 as a double and as 4294967295 as a
// uint32. Indexes 99 and -1 give an empty string or zero.
TEST(PacketRead, SelectionAndCursor)
{
    // [s1, 2.5, "hi", [true, u7], null-slot-free false, b"\x01\x02", -1]
    Received r("09 0F 01 0D 01 05 40 04 00 00 00 00 00 00 06 05 68 69 09 05 01 03 04 07 02 0C 05 01 02 0D FF FF FF FF");
    EXPECT_EQ(7, r->getPkgCMD());
    EXPECT_EQ(7, r->getCurAmfSize());
    EXPECT_EQ(1u, r->readInt32SG(0));
    EXPECT_EQ(2u, r->readUint32SG(1));
    EXPECT_EQ(2.5, r->readDoubleSG(1));       // the double itself
    EXPECT_EQ(-1.0, r->readDoubleSG(6));      // a signed -1 is -1
    EXPECT_EQ(4294967295u, r->readUint32SG(6));
    EXPECT_EQ("hi", r->readStringSG(2));
    EXPECT_EQ("", r->readStringSG(0));
    EXPECT_EQ("", r->readStringSG(99));
    EXPECT_FALSE(r->readBoolSG(4));
    EXPECT_EQ(0.0, r->readDoubleSG(4));
    EXPECT_EQ(0u, r->readInt32SG(-1));
    r->readAmf(3);
    EXPECT_EQ(2, r->getCurAmfSize());
    EXPECT_TRUE(r->readBoolSG(0));
    EXPECT_EQ(7u, r->readInt32SG(1));
    // An index past the array's two entries leaves the cursor in the array.
    r->readAmf(5);  // beyond the array: nothing
    r->readAmf(0);  // a scalar becomes current: every index selects it
    EXPECT_TRUE(r->readBoolSG(42));
    EXPECT_EQ(1, r->getCurAmfSize());
    // popTopAmf and beginReadSG bring the cursor back to the root, whose size is 7 again.
    r->popTopAmf();
    r->beginReadSG();
    EXPECT_EQ(7, r->getCurAmfSize());
}

// readBinDataSG turns every value kind into bytes: numbers as decimal text, and strings and byte
// arrays as their raw bytes, including a zero byte. An index past the seven entries gives null.
TEST(PacketRead, BinDataOfEachKind)
{
    Received r("09 0F 01 05 40 04 00 00 00 00 00 00 0D FF FF FF FF 06 07 61 00 62 0C 05 01 02 04 07 02 09 01 01");
    struct Case {
        int index;
        const char* bytes;
    };
    const Case cases[] = {
        {0, "32 2E 35 30 30 30 30 30"},  // "2.500000"
        {1, "2D 31"},                    // "-1"
        {2, "61 00 62"},
        {3, "01 02"},
        {4, "37"},
        {5, "30"},
        {6, "30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        BattleSlice* b = r->readBinDataSG(c.index);
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(c.bytes, toHex(reinterpret_cast<const uint8_t*>(b->data), size_t(b->length)));
        battleslice_free(b);
    }
    EXPECT_EQ(nullptr, r->readBinDataSG(7));
}

// A body that fails to decode leaves no root, so reads fall back to an empty string, null and size
// 0.
TEST(PacketRead, UndecodableBodyHasNoRoot)
{
    Received r("07");
    EXPECT_EQ(nullptr, r->root());
    EXPECT_EQ("", r->readStringSG(0));
    EXPECT_EQ(nullptr, r->readBinDataSG(0));
    EXPECT_EQ(0, r->getCurAmfSize());
}

TEST(PacketFrame, HeaderRules)
{
    struct Case {
        const char* bytes;
        FrameStatus status;
    };
    // Fewer than 12 bytes, or fewer than the stated length, need more input, and a stated length
    // below 12 is Bad. The last two cases differ only in the length field, and one is Bad while
    // the other needs more.
    const Case cases[] = {
        {"", FrameStatus::NeedMore},
        {"00 00 00 0D 00 00 00 00 00 00", FrameStatus::NeedMore},
        {"00 00 00 0D 00 00 00 00 00 00 00 02", FrameStatus::NeedMore},
        {"00 00 00 0D 00 00 00 00 00 00 00 02 03", FrameStatus::Ready},
        {"00 00 00 0C 00 00 00 00 00 00 00 02", FrameStatus::Ready},
        {"00 00 00 0B 00 00 00 00 00 00 00 02", FrameStatus::Bad},
        {"00 00 00 00 00 00 00 00 00 00 00 02", FrameStatus::Bad},
        {"01 00 00 01 00 00 00 00 00 00 00 02", FrameStatus::Bad},
        {"01 00 00 00 00 00 00 00 00 00 00 02", FrameStatus::NeedMore},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        Bytes b = hex(c.bytes);
        EXPECT_EQ(c.status, packet_frame(b.data(), b.size(), nullptr));
    }
    // The buffer holds 15 bytes, but the stated length is 14, so the trailing FF is ignored. The
    // command field 00 00 01 02 gives 1 × 256 + 2 = 258.
    Bytes b = hex("00 00 00 0E 00 00 00 09 00 00 01 02 04 05 FF");
    PacketHeader h;
    ASSERT_EQ(FrameStatus::Ready, packet_frame(b.data(), b.size(), &h));
    EXPECT_EQ(14u, h.length);
    EXPECT_EQ(9u, h.second);
    EXPECT_EQ(258u, h.command);
    // The wrapper built from the frame carries the header's command and the decoded body; the test
    // releases it by hand.
    DataCacheWrapper* p = packet_from_frame(b.data(), h);
    EXPECT_EQ(5u, amf_get_integer(p->root()));
    EXPECT_EQ(258, p->getPkgCMD());
    p->release();
}
