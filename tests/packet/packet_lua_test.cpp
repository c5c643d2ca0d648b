/*
 * Tests the Lua binding of DataCacheWrapper. It covers the registration of
 * pkg_interface.DataCacheWrapper and the DataCacheWrapper_mt__ metatable, the exact error text
 * each method raises, and the writing of values and tables into an AMF body. It also covers
 * reading received bodies back, the nesting limit shared with the decoder, reference counts shared
 * by C++ and Lua's collector, and the handing of packets to a script's global dispatch function.
 * The PacketLua fixture owns a Lua state and installs SentPackets as the packet transport around
 * each test, so sent bytes stay in memory. Bodies are checked by decoding the bytes after their
 * 12-byte header with amf_read.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "network/PacketTransport.h"
#include "proto/DataCacheWrapper.h"
#include "proto/DataCacheWrapperLua.h"
#include "test_util.h"
#include "utils/LuaBridge.h"

namespace {

// Keeps what packets send, so no test reaches for the game-server connection.
struct SentPackets : PacketTransport {
    // resets counts calls to reset(), and sent keeps a copy of each byte vector sendMsgToNetWork
    // is given; sending always reports success.
    int resets = 0;
    std::vector<Bytes> sent;
    void reset() override { ++resets; }
    bool sendMsgToNetWork(const std::vector<uint8_t>& bytes) override
    {
        sent.push_back(bytes);
        return true;
    }
};

class PacketLua : public ::testing::Test {
protected:
    LuaFixtureState lua;
    lua_State* L = lua.L;
    SentPackets transport;

    // The transport is installed before each test and cleared after it, so the global never keeps
    // pointing at a destroyed fixture member.
    void SetUp() override { setPacketTransport(&transport); }
    void TearDown() override { setPacketTransport(nullptr); }

    // lua.run returns the empty string when the code runs and the error text otherwise; the
    // failing code is printed with the mismatch.
    void expectRuns(const std::string& code) { EXPECT_EQ("", lua.run(code)) << code; }

    std::string global(const char* name)
    {
        lua_getglobal(L, name);
        // Strings and numbers come back as their text and anything else as its type name, so an
        // unset global reads "nil"; the pop keeps the stack balanced.
        std::string out = lua_isstring(L, -1) ? lua_tostring(L, -1) : lua_typename(L, lua_type(L, -1));
        lua_pop(L, 1);
        return out;
    }

    // A received packet made from a body.
    DataCacheWrapper* received(const char* bodyHex, uint32_t command = 77)
    {
        Bytes b = hex(bodyHex);
        // The header's length counts the 12 header bytes plus the body. A body that fails to
        // decode gives the packet a null tree, which GetPkgDataOfAnEmptyOrDeepPacket relies on.
        return DataCacheWrapper::createReceived({uint32_t(12 + b.size()), 0, command},
                                                amf_read(b.data(), b.size(), nullptr));
    }

    // A full collection runs the __gc of every unreachable packet userdata now, so reference
    // counts can be checked right after.
    void collect() { lua_gc(L, LUA_GCCOLLECT, 0); }
};

// A packet that counts its destructions.
struct CountedPacket : DataCacheWrapper {
    // Raised by each constructor and lowered by each destructor, so it tells whether a dispatched
    // packet was destroyed.
    static int alive;
    CountedPacket() { ++alive; }
    ~CountedPacket() override { --alive; }
};
int CountedPacket::alive = 0;

const char* const kCountPrefix = "argument count is invalid, need ";

} // namespace

TEST_F(PacketLua, RegistrationShape)
{
    // The class is reachable only through pkg_interface, not as a global. Its metatable indexes
    // itself and holds 47 functions, and create accepts and ignores arguments.
    expectRuns(R"(
        assert(DataCacheWrapper == nil)
        assert(type(pkg_interface.DataCacheWrapper.create) == "function")
        assert(type(pkg_interface.DataCacheWrapper.showMessageBox) == "function")
        assert(DataCacheWrapper_mt__.__index == DataCacheWrapper_mt__)
        local n = 0
        for k, v in pairs(DataCacheWrapper_mt__) do if type(v) == "function" then n = n + 1 end end
        assert(n == 47, n)
        local p = pkg_interface.DataCacheWrapper.create(1, "ignored", {})
        assert(type(p) == "userdata" and getmetatable(p) == DataCacheWrapper_mt__)
    )");
}

TEST_F(PacketLua, RegistrationKeepsAnExistingInterfaceTable)
{
    LuaFixtureState other;
    lua_State* S = other.L;
    ASSERT_EQ("", other.run("pkg_interface = { keep = 1 }"));
    // Registering into a state that already has pkg_interface adds DataCacheWrapper beside its
    // other keys and leaves nothing on the stack.
    zw_register_pkg_interface(S);
    EXPECT_EQ("", other.run("assert(pkg_interface.keep == 1 and pkg_interface.DataCacheWrapper.create)"));
    EXPECT_EQ(0, lua_gettop(S));
}

TEST_F(PacketLua, ErrorTexts)
{
    struct Case {
        const char* call;
        const char* message;
    };
    // Errors come in four forms. A wrong argument count names the number needed. A self that is
    // not userdata, such as a table, is a "miss object". Userdata that holds no packet (a proxy,
    // light userdata or a block) is a "null ptr". A wrong argument names its position and expected
    // type word. A missing DataCacheWrapper_mt__ makes create report the type as undefined.
    const Case cases[] = {
        {"DataCacheWrapper_mt__.getPkgCMD()",
         "argument count is invalid, need 0, when call cpp func `DataCacheWrapper::getPkgCMD` from lua code."},
        {"DataCacheWrapper_mt__.getPkgCMD({})", "miss object, when call cpp func `pObj->getPkgCMD` from lua code."},
        {"DataCacheWrapper_mt__.getPkgCMD(newproxy())", "null ptr when call cpp func `pObj->getPkgCMD` from lua code."},
        {"DataCacheWrapper_mt__.getPkgCMD(lightud())", "null ptr when call cpp func `pObj->getPkgCMD` from lua code."},
        {"DataCacheWrapper_mt__.getPkgCMD(mkblock('abcdefgh'))",
         "null ptr when call cpp func `pObj->getPkgCMD` from lua code."},
        {"p.writeInt8(p)",
         "argument count is invalid, need 1, when call cpp func `DataCacheWrapper::writeInt8` from lua code."},
        {"p:writeBool(1)", "1th argument is not a bool, when call cpp func `DataCacheWrapper::writeBool` from lua code."},
        {"p:writeInt32('x')",
         "1th argument is not a int32_t, when call cpp func `DataCacheWrapper::writeInt32` from lua code."},
        {"p:writeBinData(lightud())",
         "1th argument is not a BattleSlice, when call cpp func `DataCacheWrapper::writeBinData` from lua code."},
        {"p:writeBinData(badblock())",
         "1th argument is not a BattleSlice, when call cpp func `DataCacheWrapper::writeBinData` from lua code."},
        {"p:writeBinData(p)",
         "1th argument is not a BattleSlice, when call cpp func `DataCacheWrapper::writeBinData` from lua code."},
        {"p:writePkg(3)", "1th argument is not a table, when call cpp func `DataCacheWrapper::writePkg` from lua code."},
        {"DataCacheWrapper_mt__.writeInt8({}, 1)", "miss object, when call cpp func `pObj->writeInt8` from lua code."},
        {"pkg_interface.DataCacheWrapper.showMessageBox('a')",
         "argument count is invalid, need 2, when call cpp func `DataCacheWrapper::showMessageBox` from lua code."},
        {"pkg_interface.DataCacheWrapper.showMessageBox({}, 'a')",
         "1th argument is not a string_t, when call cpp func `DataCacheWrapper::showMessageBox` from lua code."},
        {"pkg_interface.DataCacheWrapper.showMessageBox('a', {})",
         "2th argument is not a string_t, when call cpp func `DataCacheWrapper::showMessageBox` from lua code."},
        {"local mt = DataCacheWrapper_mt__; DataCacheWrapper_mt__ = nil; "
         "local ok, e = pcall(pkg_interface.DataCacheWrapper.create); DataCacheWrapper_mt__ = mt; error(e, 0)",
         "type `DataCacheWrapper` undefined, when call cpp func `DataCacheWrapper::create` from lua code."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(c.message,
                  lua.run(std::string("local p = pkg_interface.DataCacheWrapper.create(); ") + c.call));
    }
    // nil and a number pass showMessageBox's string_t checks, which only a table failed above.
    EXPECT_EQ("", lua.run("pkg_interface.DataCacheWrapper.showMessageBox(nil, 3)"));
}

TEST_F(PacketLua, EveryMethodChecksItsArgument)
{
    struct Case {
        const char* method;
        const char* typeWord;  // null for methods without an argument
    };
    // The type words are those that appear in the error texts, so they must match the binding's
    // checks exactly.
    const Case cases[] = {
        {"beginWrite", "int32_t"}, {"writeBool", "bool"}, {"writeInt8", "int8_t"}, {"writeInt16", "int16_t"},
        {"writeInt32", "int32_t"}, {"writeInt64", "int64_t"}, {"writeUint8", "uint8_t"},
        {"writeUint16", "uint16_t"}, {"writeUint32", "uint32_t"}, {"writeUint64", "uint64_t"},
        {"writeFloat32", "float32_t"}, {"writeFloat64", "float64_t"}, {"writeCStr", "cstr_t"},
        {"writeString", "string_t"}, {"writeBinData", "BattleSlice"}, {"readAmf", "int32_t"},
        {"readBoolSG", "int32_t"}, {"readInt32SG", "int32_t"}, {"readUint32SG", "int32_t"},
        {"readDoubleSG", "int32_t"}, {"readStringSG", "int32_t"}, {"readBinDataSG", "int32_t"},
        {"writePkg", "table"},
        {"__gc", nullptr}, {"cancelWrite", nullptr}, {"endWrite", nullptr}, {"readBool", nullptr},
        {"readInt8", nullptr}, {"readInt16", nullptr}, {"readInt32", nullptr}, {"readInt64", nullptr},
        {"readUint8", nullptr}, {"readUint16", nullptr}, {"readUint32", nullptr}, {"readUint64", nullptr},
        {"readFloat32", nullptr}, {"readFloat64", nullptr}, {"readString", nullptr}, {"PushAmfArray", nullptr},
        {"popAmf", nullptr}, {"sendDataToNetWork", nullptr}, {"beginReadSG", nullptr}, {"popTopAmf", nullptr},
        {"getCurAmfSize", nullptr}, {"endReadSG", nullptr}, {"getPkgCMD", nullptr}, {"getPkgData", nullptr},
    };
    // 47 is the function count RegistrationShape finds in the metatable, so a method added there
    // without a case here fails one of the two tests.
    ASSERT_EQ(47u, sizeof(cases) / sizeof(cases[0]));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        const std::string m = c.method;
        // Each method is called three ways: with nothing, which must give the count error; with a
        // bad argument, which must give the type error; and with a good argument but 5 as self,
        // which must pass the argument check and give the missing-object error.
        const int need = c.typeWord ? 1 : 0;
        EXPECT_EQ(kCountPrefix + std::to_string(need) + ", when call cpp func `DataCacheWrapper::" + m +
                      "` from lua code.",
                  lua.run("DataCacheWrapper_mt__." + m + "()"));
        if (c.typeWord) {
            const std::string type = c.typeWord;
            const std::string bad = type == "table" ? "1" : "{}";
            // nil is a good BattleSlice, since writeBinData(nil) writes an empty byte array in
            // WritesThroughTheBinding.
            const std::string good = type == "table" ? "{}" : type == "bool" ? "true" : type == "BattleSlice" ? "nil" : "1";
            EXPECT_EQ("1th argument is not a " + type + ", when call cpp func `DataCacheWrapper::" + m +
                          "` from lua code.",
                      lua.run("local p = pkg_interface.DataCacheWrapper.create(); p." + m + "(p, " + bad + ")"));
            EXPECT_EQ("miss object, when call cpp func `pObj->" + m + "` from lua code.",
                      lua.run("DataCacheWrapper_mt__." + m + "(5, " + good + ")"));
        } else {
            EXPECT_EQ("miss object, when call cpp func `pObj->" + m + "` from lua code.",
                      lua.run("DataCacheWrapper_mt__." + m + "(5)"));
        }
    }
}

TEST_F(PacketLua, WritesThroughTheBinding)
{
    expectRuns(R"(
        local p = pkg_interface.DataCacheWrapper.create()
        p:beginWrite(5)
        p:writeInt32("12")       -- a string that reads as a number passes
        p:writeUint8(-1)         -- the int read as unsigned
        p:writeUint32(-5)        -- negatives give 0
        p:writeInt32(1e12)       -- clamped, then kept as a double
        p:writeFloat32(0.1)
        p:writeCStr(42)          -- a number goes as its text
        p:writeString(nil)
        p:writeBinData(mkblock("z\0"))
        p:writeBinData(nil)
        p:endWrite()
        assert(p:sendDataToNetWork() == true)
        assert(p:readBool() == true and p:readInt32() == 0 and p:readString() == "")
        bytes = p
    )");
    lua_getglobal(L, "bytes");
    DataCacheWrapper* p = zw_to_packet(L, -1);
    ASSERT_NE(nullptr, p);
    const Bytes& bytes = p->bytes();
    // sendDataToNetWork handed exactly the packet's own bytes to the transport, once, and never
    // called reset().
    ASSERT_EQ(1u, transport.sent.size());
    EXPECT_EQ(bytes, transport.sent[0]);
    EXPECT_EQ(0, transport.resets);
    // The body after the 12-byte header decodes as one array with an element for each of the nine
    // writes between beginWrite and endWrite.
    amf_value* tree = amf_read(bytes.data() + 12, bytes.size() - 12, nullptr);
    ASSERT_NE(nullptr, tree);
    ASSERT_EQ(9u, amf_size(tree));
    EXPECT_EQ(12, amf_get_sinteger(amf_get(tree, 0)));
    // writeUint8(-1) arrives as 4294967295, which amf_get_double reads whatever the element's
    // numeric type.
    EXPECT_EQ(4294967295.0, amf_get_double(amf_get(tree, 1)));
    EXPECT_EQ(0u, amf_get_integer(amf_get(tree, 2)));
    // 1e12 through writeInt32 arrives clamped to INT32_MAX.
    EXPECT_EQ(2147483647.0, amf_get_double(amf_get(tree, 3)));
    // writeFloat32 keeps only float precision, so the stored double is 0.1f widened, not 0.1.
    EXPECT_EQ(double(0.1f), amf_get_double(amf_get(tree, 4)));
    EXPECT_STREQ("42", amf_get_string(amf_get(tree, 5)));
    EXPECT_STREQ("", amf_get_string(amf_get(tree, 6)));
    uint32_t length = 0;
    ASSERT_NE(nullptr, amf_get_byte_array(amf_get(tree, 7), &length));
    EXPECT_EQ(2u, length);
    EXPECT_EQ(AMF_BYTE_ARRAY, amf_type(amf_get(tree, 8)));
    // writeBinData(nil) still writes an element: an empty byte array.
    EXPECT_EQ(0u, amf_size(amf_get(tree, 8)));
    amf_free(tree);
    lua_pop(L, 1);
}

TEST_F(PacketLua, TableWalk)
{
    struct Case {
        const char* table;
        const char* bodyHex;
    };
    // Integers go out as signed type 13 (1 is 0D 01), other numbers as doubles. 2^28 lies outside
    // the 29-bit signed range and becomes a double, while -2^28 fits as 0D C0 80 80 00. 2.99999
    // and -3.00001 round to 3 and -3, and 4294967296 becomes a double. In the first case the
    // elements before the nil are written and the 7 after it is not. Functions, light userdata,
    // proxies and coroutines are skipped. Strings end at their first NUL. A table containing
    // itself skips that entry, and a non-integer key is never written.
    const Case cases[] = {
        {"{1, 2.5, 'x', {true}, nil, 7}",
         "09 09 01 0D 01 05 40 04 00 00 00 00 00 00 06 03 78 09 03 01 03"},
        {"{-2.5}", "09 03 01 05 C0 04 00 00 00 00 00 00"},
        {"{268435456}", "09 03 01 05 41 B0 00 00 00 00 00 00"},
        {"{-268435456}", "09 03 01 0D C0 80 80 00"},
        {"{2.99999, -3.00001}", "09 05 01 0D 03 0D FF FF FF FD"},
        {"{4294967296}", "09 03 01 05 41 F0 00 00 00 00 00 00"},
        {"{print, lightud(), newproxy(), coroutine.create(print), false}", "09 03 01 02"},
        {"{mkblock('ab')}", "09 03 01 0C 05 61 62"},
        {"{'a\\0b'}", "09 03 01 06 03 61"},
        {"(function() local t = {1}; t[2] = t; t[3] = 2; return t end)()", "09 05 01 0D 01 0D 02"},
        {"{[1]=1, [2]=2, x=3, [4]=4}", "09 05 01 0D 01 0D 02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // The body is checked after the 12-byte header, which beginWrite and endWrite frame.
        ASSERT_EQ("", lua.run(std::string("local p = pkg_interface.DataCacheWrapper.create(); p:beginWrite(1); "
                                          "p:writePkg(") + c.table + "); p:endWrite(); last = p"));
        lua_getglobal(L, "last");
        DataCacheWrapper* p = zw_to_packet(L, -1);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(toHex(hex(c.bodyHex)), toHex(p->bytes().data() + 12, p->bytes().size() - 12));
        lua_pop(L, 1);
    }
}

TEST_F(PacketLua, TableWalkLimits)
{
    expectRuns(R"(
        local t = {}
        for i = 1, 150 do t[i] = i end
        local p = pkg_interface.DataCacheWrapper.create()
        p:beginWrite(1)
        p:writePkg(t)
        local deep = {}
        local cur = deep
        for i = 1, 100 do cur[1] = {}; cur = cur[1] end
        p:PushAmfArray()
        p:writePkg(deep)
        p:popAmf()
        p:endWrite()
        wide, nested = p, deep
    )");
    lua_getglobal(L, "wide");
    DataCacheWrapper* p = zw_to_packet(L, -1);
    ASSERT_NE(nullptr, p);
    const Bytes& bytes = p->bytes();
    amf_value* tree = amf_read(bytes.data() + 12, bytes.size() - 12, nullptr);
    ASSERT_NE(nullptr, tree) << "the walk must stay within what the decoder accepts";
    // 101 is the first 100 of the 150 entries plus the array PushAmfArray opened: the walk writes
    // at most 100 elements of a table.
    EXPECT_EQ(101u, amf_size(tree));
    EXPECT_EQ(100, amf_get_sinteger(amf_get(tree, 99)));
    int depth = 0;
    // Counts the nested arrays below the opened one; the walk stops opening levels where the whole
    // body reaches the decoder's 64.
    for (const amf_value* v = amf_get(tree, 100); v && amf_type(v) == AMF_ARRAY; v = amf_get(v, 0)) ++depth;
    EXPECT_EQ(63, depth);  // the root is the first of the 64 levels
    amf_free(tree);
    lua_pop(L, 1);
}

TEST_F(PacketLua, ReadsThroughTheBinding)
{
    // The body is an 8-element array (header 11): s-1, 2.5, "a\0b" (header 07, three bytes),
    // [true, u7], the bytes 01 02, false, null and s5.
    DataCacheWrapper* r = received(
        "09 11 01 0D FF FF FF FF 05 40 04 00 00 00 00 00 00 06 07 61 00 62 09 05 01 03 04 07 0C 05 01 02 02 01 0D 05");
    // zw_push_packet takes its own reference, so the test drops its one and the Lua value alone
    // keeps the packet alive.
    ASSERT_TRUE(zw_push_packet(L, r));
    r->release();
    lua_setglobal(L, "r");
    // readXxxSG(i) reads element i of the current array. A string read stops at the NUL while a
    // byte-array read keeps all three bytes, a double reads as bytes in its "%f" text, and a
    // missing index returns nothing. readAmf(3) makes element 3 the current array until popTopAmf.
    // getPkgData converts the whole body, with null as nil and byte arrays as blocks.
    expectRuns(R"(
        assert(r:getPkgCMD() == 77)
        assert(r:getCurAmfSize() == 8)
        assert(r:readInt32SG(0) == -1)
        assert(r:readUint32SG(0) == 4294967295)
        assert(r:readDoubleSG(0) == -1)
        assert(r:readDoubleSG(1) == 2.5)
        assert(r:readStringSG(2) == "a")
        assert(blockstr(r:readBinDataSG(2)) == "a\0b")
        assert(blockstr(r:readBinDataSG(1)) == "2.500000")
        assert(select('#', r:readBinDataSG(99)) == 0)
        assert(r:readBoolSG(3) == false)
        r:readAmf(3)
        assert(r:readBoolSG(0) == true and r:readInt32SG(1) == 7)
        r:popTopAmf()
        r:beginReadSG()
        r:endReadSG()
        local d = r:getPkgData()
        assert(d[1] == -1 and d[2] == 2.5 and d[3] == "a\0b")
        assert(d[4][1] == true and d[4][2] == 7)
        assert(blockstr(d[5]) == "\1\2")
        assert(d[6] == false and d[7] == nil and d[8] == 5)
    )");
}

TEST_F(PacketLua, GetPkgDataOfAnEmptyOrDeepPacket)
{
    // Marker 7 fails to decode, so this packet has no tree: getPkgData gives nil and string reads
    // give "". A fresh packet with nothing written also gives nil.
    DataCacheWrapper* r = received("07");
    ASSERT_TRUE(zw_push_packet(L, r));
    r->release();
    lua_setglobal(L, "broken");
    // 63 arrays opened below the root make 64 levels, the decoder's limit, and getPkgData converts
    // all of them down to the true.
    expectRuns(R"(
        assert(broken:getPkgData() == nil)
        assert(broken:readStringSG(0) == "")
        local p = pkg_interface.DataCacheWrapper.create()
        assert(p:getPkgData() == nil)
        p:beginWrite(3)
        for i = 1, 63 do p:PushAmfArray() end
        p:writeBool(true)
        for i = 1, 63 do p:popAmf() end
        local t, depth = p:getPkgData(), 0
        while type(t) == "table" do depth = depth + 1; t = t[1] end
        assert(depth == 64 and t == true, depth)
    )");
}

// Scripts cannot nest arrays deeper than the decoder reads: the 64th level below the root is
// refused with an error, nothing is opened, and what was written still encodes and decodes whole.
TEST_F(PacketLua, PushAmfArrayRefusesNestingTheDecoderWouldNotRead)
{
    DataCacheWrapper* r = received("09 03 01 09 03 01 09 03 01 03");  // three levels
    ASSERT_TRUE(zw_push_packet(L, r));
    r->release();
    lua_setglobal(L, "r");
    // The written packet's root and 63 opened arrays are 64 levels, so the 64th PushAmfArray is
    // refused. In the received packet, the root and two readAmf(0) steps are three levels, so 61
    // pushes reach 64 and the next one is refused.
    expectRuns(R"(
        local refusal = "array nesting is too deep, when call cpp func `pObj->PushAmfArray` from lua code."
        local p = pkg_interface.DataCacheWrapper.create()
        p:beginWrite(3)
        for i = 1, 63 do p:PushAmfArray() end
        local ok, err = pcall(p.PushAmfArray, p)
        assert(not ok and err == refusal, tostring(err))
        p:writeBool(true)
        for i = 1, 63 do p:popAmf() end
        p:endWrite()
        written = p

        -- a script that keeps nesting stops at the limit instead of building a million levels
        local runaway = pkg_interface.DataCacheWrapper.create()
        runaway:beginWrite(4)
        ok, err = pcall(function() for i = 1, 1000000 do runaway:PushAmfArray() end end)
        assert(not ok and err == refusal, tostring(err))
        runaway:endWrite()
        runaway = nil
        collectgarbage()

        -- entries walked into a received body count as levels too
        r:readAmf(0)
        r:readAmf(0)
        for i = 1, 61 do r:PushAmfArray() end
        ok, err = pcall(r.PushAmfArray, r)
        assert(not ok and err == refusal, tostring(err))
    )");
    lua_getglobal(L, "written");
    DataCacheWrapper* p = zw_to_packet(L, -1);
    ASSERT_NE(nullptr, p);
    amf_value* tree = amf_read(p->bytes().data() + 12, p->bytes().size() - 12, nullptr);
    ASSERT_NE(nullptr, tree);
    const amf_value* v = tree;
    // 63 steps down element 0 reach the deepest opened array, whose first element is the true
    // written after the refusal.
    for (int level = 0; level < 63; ++level) v = amf_get(v, 0);
    EXPECT_EQ(AMF_TRUE, amf_type(amf_get(v, 0)));
    amf_free(tree);
    lua_pop(L, 1);
}

TEST_F(PacketLua, RoundTripWritePkgGetPkgData)
{
    expectRuns(R"(
        local p = pkg_interface.DataCacheWrapper.create()
        p:beginWrite(11)
        p:writePkg({1, -7, 2.25, "text", {true, false, {"in"}}, mkblock("\0\1")})
        p:endWrite()
        out = p
    )");
    lua_getglobal(L, "out");
    DataCacheWrapper* sent = zw_to_packet(L, -1);
    ASSERT_NE(nullptr, sent);
    PacketHeader h;
    // packet_frame reads the header back from the written bytes, and packet_from_frame builds a
    // received packet from them, so the script reads what a receiver would.
    ASSERT_EQ(FrameStatus::Ready, packet_frame(sent->bytes().data(), sent->bytes().size(), &h));
    DataCacheWrapper* back = packet_from_frame(sent->bytes().data(), h);
    lua_pop(L, 1);
    ASSERT_TRUE(zw_push_packet(L, back));
    back->release();
    lua_setglobal(L, "back");
    expectRuns(R"(
        local d = back:getPkgData()
        assert(back:getPkgCMD() == 11)
        assert(d[1] == 1 and d[2] == -7 and d[3] == 2.25 and d[4] == "text")
        assert(d[5][1] == true and d[5][2] == false and d[5][3][1] == "in")
        assert(blockstr(d[6]) == "\0\1")
    )");
}

TEST_F(PacketLua, ReferencesAcrossCreateAndCollection)
{
    expectRuns("held = pkg_interface.DataCacheWrapper.create()");
    lua_getglobal(L, "held");
    DataCacheWrapper* p = zw_to_packet(L, -1);
    lua_pop(L, 1);
    ASSERT_NE(nullptr, p);
    // The Lua userdata holds the packet's only reference.
    EXPECT_EQ(1, p->getReferenceCount());
    p->retain();  // watch it from here
    collect();
    // The test's retain makes 2, and a collection while the global still holds the userdata drops
    // nothing.
    EXPECT_EQ(2, p->getReferenceCount());
    expectRuns("held = nil");
    collect();
    // Once the global is cleared, the collector's __gc gives up Lua's reference and leaves the
    // test's one.
    EXPECT_EQ(1, p->getReferenceCount());
    p->release();
}

TEST_F(PacketLua, ADispatchedPacketLivesAsLongAsTheScriptsKeepIt)
{
    expectRuns("function dispatch(p) if p:getPkgCMD() == 1 then kept = p end end");
    for (int command : {0, 1}) {
        SCOPED_TRACE(command);
        auto* packet = new CountedPacket();
        packet->beginWrite(command);
        dispatch(L, packet);
        packet->release();  // the connection drops its own reference after the hand-over
        EXPECT_EQ(1, CountedPacket::alive);
        collect();
        // The packet outlives the collection only when the script stored it in kept, which it does
        // for command 1.
        EXPECT_EQ(command == 1 ? 1 : 0, CountedPacket::alive);
    }
    expectRuns("kept = nil");
    collect();
    EXPECT_EQ(0, CountedPacket::alive);
}

TEST_F(PacketLua, GcByHandDropsTheReferenceOnce)
{
    DataCacheWrapper* p = DataCacheWrapper::create();
    p->retain();
    ASSERT_TRUE(zw_push_packet(L, p));
    p->release();
    lua_setglobal(L, "v");
    EXPECT_EQ(2, p->getReferenceCount());
    // A __gc called by hand drops Lua's reference at once.
    EXPECT_EQ("", lua.run("v:__gc()"));
    EXPECT_EQ(1, p->getReferenceCount());
    // A second call finds no packet left in the userdata and changes nothing.
    EXPECT_EQ("", lua.run("v:__gc()"));
    EXPECT_EQ(1, p->getReferenceCount());
    // After __gc the userdata is empty, so methods report a null pointer.
    EXPECT_EQ("null ptr when call cpp func `pObj->endWrite` from lua code.", lua.run("v:endWrite()"));
    expectRuns("v = nil");
    collect();
    // The collector's own __gc later drops nothing more; the test's reference is the one left.
    EXPECT_EQ(1, p->getReferenceCount());
    p->release();
}

TEST_F(PacketLua, DispatchDeliversAndKeepsTheStack)
{
    expectRuns(R"(
        seen = {}
        function dispatch(p) seen[#seen + 1] = p == nil and "nil" or p:getPkgCMD() end
    )");
    lua_pushinteger(L, 99);  // something of the caller's on the stack
    const int top = lua_gettop(L);
    // A null packet reaches the script as nil, and the caller's stack top is restored either way.
    dispatch(L, nullptr);
    EXPECT_EQ(top, lua_gettop(L));
    DataCacheWrapper* p = received("03", 42);
    dispatch(L, p);
    EXPECT_EQ(top, lua_gettop(L));
    EXPECT_EQ(2, p->getReferenceCount());  // the script value holds one
    collect();
    EXPECT_EQ(1, p->getReferenceCount());  // the script kept nothing
    // A null state delivers nothing, so seen keeps two entries.
    dispatch(nullptr, p);
    expectRuns("assert(seen[1] == 'nil' and seen[2] == 42 and #seen == 2)");
    p->release();
    lua_pop(L, 1);
}

TEST_F(PacketLua, DispatchWithARaisingHandler)
{
    expectRuns(R"(
        handled = nil
        function zwlua_error_func(e) handled = e; return e end
        function dispatch(p) kept = p; error("boom", 0) end
    )");
    DataCacheWrapper* p = received("03", 1);
    const int top = lua_gettop(L);
    // zwlua_error_func is used as the message handler, so it sees "boom". The error does not
    // escape dispatch and the stack top is restored.
    dispatch(L, p);
    EXPECT_EQ(top, lua_gettop(L));
    EXPECT_EQ("boom", global("handled"));
    // The reference taken by kept survives the error, and clearing kept and collecting gives it
    // back.
    EXPECT_EQ(2, p->getReferenceCount());
    expectRuns("kept = nil");
    collect();
    EXPECT_EQ(1, p->getReferenceCount());

    // Without a message handler the error is still caught.
    expectRuns("zwlua_error_func = nil");
    // With no handler defined the error is still caught and the stack still restored.
    dispatch(L, p);
    EXPECT_EQ(top, lua_gettop(L));
    p->release();
}

TEST_F(PacketLua, DispatchWithoutFunctionOrMetatableDeliversNothing)
{
    DataCacheWrapper* p = received("03", 1);
    // With no global dispatch function, or with DataCacheWrapper_mt__ removed, no userdata is made
    // and no reference taken.
    dispatch(L, p);  // no global dispatch
    EXPECT_EQ(1, p->getReferenceCount());
    expectRuns("function dispatch(p) called = true end; DataCacheWrapper_mt__ = nil");
    dispatch(L, p);
    EXPECT_EQ(1, p->getReferenceCount());
    EXPECT_EQ("nil", global("called"));
    EXPECT_EQ(0, lua_gettop(L));
    p->release();
}

TEST_F(PacketLua, BridgeHelpers)
{
    lua_pushnil(L);
    lua_pushstring(L, "s");
    lua_pushnumber(L, 2.5);
    lua_newtable(L);
    lua_pushboolean(L, 1);
    // nil counts as a string here even though zwlua_tostring gives null for it; numbers convert,
    // tables and booleans do not.
    EXPECT_TRUE(zwlua_isstring(L, 1));
    EXPECT_TRUE(zwlua_isstring(L, 2));
    EXPECT_TRUE(zwlua_isstring(L, 3));
    EXPECT_FALSE(zwlua_isstring(L, 4));
    EXPECT_FALSE(zwlua_isstring(L, 5));
    EXPECT_EQ(nullptr, zwlua_tostring(L, 1));
    EXPECT_STREQ("s", zwlua_tostring(L, 2));
    EXPECT_STREQ("2.5", zwlua_tostring(L, 3));
    EXPECT_EQ(nullptr, zwlua_tostring(L, 4));
    // A null string pushes nil.
    zwlua_pushstring(L, nullptr);
    EXPECT_TRUE(lua_isnil(L, -1));
    zwlua_pushstring(L, "t");
    EXPECT_STREQ("t", lua_tostring(L, -1));
    EXPECT_FALSE(zwraise_lua_error());
    {
        LuaGuard guard(L);
        lua_pushinteger(L, 1);
        lua_pushinteger(L, 2);
    }
    // The five values pushed first plus the two from zwlua_pushstring; the guard dropped the two
    // integers pushed in its scope.
    EXPECT_EQ(7, lua_gettop(L));
    luaL_loadstring(L, "error('x', 0)");
    // A raising chunk makes zw_call_lua_func return false with the error message left on top of
    // the stack.
    EXPECT_FALSE(zw_call_lua_func(L, 0, 0, 0));
    EXPECT_STREQ("x", lua_tostring(L, -1));
    LuaGuard nullGuard(nullptr);
    lua_settop(L, 0);

    // A provider set here is what zw_main_lua_state returns, and clearing it falls back to a
    // different state.
    zw_set_main_lua_state_provider([this] { return L; });
    EXPECT_EQ(L, zw_main_lua_state());
    zw_set_main_lua_state_provider(nullptr);
    lua_State* engineState = zw_main_lua_state();  // the engine's Lua engine
    EXPECT_NE(nullptr, engineState);
    EXPECT_NE(L, engineState);
}

TEST_F(PacketLua, MathBitFlags)
{
    // Flag k lives in byte k / 8 under mask 0x80 >> (k % 8): flag 1 is 0x40 of byte 0, flag 8 is
    // 0x80 of byte 1, and flag 1024 is 0x80 of byte 128. So 129 bytes hold all flags 1 to 1024.
    // 5.9 sets a flag while 0.9, -3 and a missing value clear it. Out-of-range flags, flags past
    // the block's end and non-blocks read -1, and setting them changes nothing.
    expectRuns(R"(
        local b = mkblock("\128\0")
        for k = 1, 7 do assert(MathBit_getFlag(b, k) == 0, k) end
        local c = mkblock("\64")
        assert(MathBit_getFlag(c, 1) == 1)
        assert(MathBit_setFlag(b, 8, 1) == b)
        assert(blockstr(b) == "\128\128")
        assert(MathBit_getFlag(b, 8) == 1)
        MathBit_setFlag(c, 3, 1)
        assert(MathBit_getFlag(c, 3) == 1)
        MathBit_setFlag(c, 3)              -- no value clears
        assert(MathBit_getFlag(c, 3) == 0)
        MathBit_setFlag(c, 7, 5.9); assert(MathBit_getFlag(c, 7) == 1)
        MathBit_setFlag(c, 7, 0.9); assert(MathBit_getFlag(c, 7) == 0)
        MathBit_setFlag(c, 1, -3);  assert(MathBit_getFlag(c, 1) == 0)
        assert(MathBit_getFlag(c, 2.9) == 0 and MathBit_getFlag(c, 1.5) == 0)
        assert(MathBit_getFlag(c, 0) == -1 and MathBit_getFlag(c, 1025) == -1)
        assert(MathBit_getFlag(c) == -1)
        assert(MathBit_getFlag(c, 8) == -1)       -- byte 1 is beyond a one-byte block
        local before = blockstr(c)
        MathBit_setFlag(c, 0, 1); MathBit_setFlag(c, 1025, 1); MathBit_setFlag(c, 9, 1)
        assert(blockstr(c) == before)
        local full = mkblock(string.rep("\0", 129))
        MathBit_setFlag(full, 1024, 1)
        assert(MathBit_getFlag(full, 1024) == 1 and blockstr(full):byte(129) == 128)
        assert(MathBit_getFlag({}, 1) == -1 and MathBit_getFlag(lightud(), 1) == -1)
        assert(MathBit_getFlag(badblock(), 1) == -1)
        assert(MathBit_setFlag("x", 1, 1) == nil)
    )");
}

TEST_F(PacketLua, ASharedStringIsMadeOncePerCallWhateverItsReferences)
{
    // One inline string of 1 MiB and 399,999 references to it: a 1.8 MB body.
    const uint32_t kLength = 1u << 20;
    const uint32_t kCount = 400000;
    Bytes body = {0x09};
    uint8_t u29[4];
    // The array header counts every element: the inline string plus 399999 references.
    body.insert(body.end(), u29, u29 + amf_write_u29(u29, sizeof u29, kCount * 2 + 1));
    body.push_back(0x01);
    body.push_back(0x06);
    body.insert(body.end(), u29, u29 + amf_write_u29(u29, sizeof u29, kLength * 2 + 1));
    body.insert(body.end(), kLength, 'q');
    for (uint32_t i = 1; i < kCount; ++i) {
        body.push_back(0x06);
        body.push_back(0x00);
    }
    // Command 9 with the header length counting 12 bytes plus the body.
    DataCacheWrapper* r = DataCacheWrapper::createReceived({uint32_t(12 + body.size()), 0, 9},
                                                           amf_read(body.data(), body.size(), nullptr));
    ASSERT_TRUE(zw_push_packet(L, r));
    r->release();
    lua_setglobal(L, "r");
    // Made again for every reference the Lua string costs its whole length each time (seconds of
    // a frozen main thread); made once, the call costs about the packet's bytes. The bound is many
    // times what the call takes.
    const auto started = std::chrono::steady_clock::now();
    expectRuns(R"(
        local d = r:getPkgData()
        assert(#d == 400000)
        assert(#d[1] == 1048576 and d[1]:sub(1, 3) == "qqq")
        for i = 2, #d, 99991 do assert(d[i] == d[1]) end
        assert(d[400000] == d[1])
        local again = r:getPkgData()
        assert(again ~= d and again[7] == d[1])
    )");
    // Both getPkgData calls together must finish within three seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
}
