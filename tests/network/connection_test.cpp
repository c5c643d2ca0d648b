#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <sys/socket.h>

#include "net_test_util.h"
#include "network/ZWNetSocketWrapper.h"
#include "proto/DataCacheWrapper.h"
#include "utils/LuaBridge.h"

namespace {

// An AMF body: an array of unsigned integers.
Bytes intsBody(std::initializer_list<uint32_t> values)
{
    amf_value* a = amf_new_array(0);
    for (uint32_t v : values) amf_push(a, amf_new_integer(v));
    Bytes out(amf_encoded_size(a));
    amf_encode(out.data(), out.size(), a);
    amf_free(a);
    return out;
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

class Connection : public ::testing::Test {
protected:
    TestNetServices services;
    LuaFixtureState lua;

    void SetUp() override
    {
        setNetServices(&services);
        zw_set_main_lua_state_provider([this] { return lua.L; });
        socket_register_script(lua.L);
        ASSERT_EQ("", lua.run(R"(
            got = {}
            function dispatch(p)
                got[#got + 1] = p and p:getPkgCMD() or "nil"
                last = p
            end
            events = {}
            EventManager = { dispatch = function(name) events[#events + 1] = name end }
            function send(cmd)
                local p = pkg_interface.DataCacheWrapper.create()
                p:beginWrite(cmd)
                p:writeInt32(-1)
                p:endWrite()
                p:sendDataToNetWork()
            end
        )"));
    }

    void TearDown() override
    {
        ZWNetSocketWrapper::destoryInstance();
        zw_set_main_lua_state_provider(nullptr);
        setNetServices(nullptr);
    }

    ZWNetSocketWrapperImp* imp() { return ZWNetSocketWrapper::sharedZWNetSocketWrapper()->imp(); }

    int luaNumber(const std::string& expression)
    {
        lua.run("__n = " + expression);
        lua_getglobal(lua.L, "__n");
        int n = int(lua_tointeger(lua.L, -1));
        lua_pop(lua.L, 1);
        return n;
    }
    int delivered() { return luaNumber("#got"); }
    int events() { return luaNumber("#events"); }

    template <class Pred>
    bool stepUntil(Pred pred, int frames = 500)
    {
        for (int i = 0; i < frames; ++i) {
            if (pred()) return true;
            services.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return pred();
    }

    // Connects to server through the scripts and returns once the server has the client.
    void connect(LoopbackServer& server, int command = 5)
    {
        ASSERT_EQ("", lua.run("setSocketIpAndPort('127.0.0.1', " + std::to_string(server.port) + ")"));
        ASSERT_EQ("", lua.run("send(" + std::to_string(command) + ")"));
        ASSERT_TRUE(server.acceptClient());
        ASSERT_TRUE(stepUntil([&] { return imp()->state() == ZWNetSocketWrapperImp::kConnected && imp()->queuedBytes() == 0; }));
        ASSERT_EQ(20u, server.receive(20).size());
    }
};

} // namespace

TEST_F(Connection, ConnectsAndSendsTheExactBytes)
{
    LoopbackServer server;
    ASSERT_EQ("", lua.run("setSocketIpAndPort('127.0.0.1', " + std::to_string(server.port) + ")"));
    EXPECT_EQ(ZWNetSocketWrapperImp::kIdle, imp()->state());
    ASSERT_EQ("", lua.run("send(5)"));
    EXPECT_EQ(1, imp()->attempts());
    ASSERT_TRUE(server.acceptClient());
    ASSERT_TRUE(stepUntil([&] { return imp()->queuedBytes() == 0; }));
    EXPECT_EQ("00 00 00 14 00 00 00 01 00 00 00 05 09 03 01 0D FF FF FF FF", toHex(server.receive(20)));
    EXPECT_EQ(ZWNetSocketWrapperImp::kConnected, imp()->state());
}

TEST_F(Connection, PacketsArriveOnePerFrame)
{
    LoopbackServer server;
    connect(server);
    server.sendBytes(concat({frame(11, intsBody({1})), frame(12, intsBody({2})), frame(13, intsBody({3}))}));
    ASSERT_TRUE(stepUntil([&] { return delivered() == 1; }));
    services.step();
    EXPECT_EQ(2, delivered());
    services.step();
    EXPECT_EQ(3, delivered());
    services.step();
    EXPECT_EQ(3, delivered());
    EXPECT_EQ("", lua.run("assert(got[1] == 11 and got[2] == 12 and got[3] == 13)"));
    EXPECT_EQ("", lua.run("assert(last:getPkgData()[1] == 3)"));
}

TEST_F(Connection, PartialPacketWaitsForTheRest)
{
    LoopbackServer server;
    connect(server);
    Bytes packet = frame(21, intsBody({7, 8, 9}));
    server.sendBytes(Bytes(packet.begin(), packet.begin() + 10));
    ASSERT_TRUE(stepUntil([&] { return imp()->bufferedBytes() == 10; }));
    for (int i = 0; i < 5; ++i) services.step();
    EXPECT_EQ(0, delivered());
    server.sendBytes(Bytes(packet.begin() + 10, packet.end()));
    ASSERT_TRUE(stepUntil([&] { return delivered() == 1; }));
    EXPECT_EQ("", lua.run("assert(got[1] == 21 and last:getPkgData()[3] == 9)"));
}

TEST_F(Connection, ServerCloseDeliversWhatWasBufferedAndTellsReconnectedOnce)
{
    LoopbackServer server;
    connect(server);
    // A system message with code 0, two packets, and an incomplete one; then the server closes.
    Bytes partial = frame(99, intsBody({1, 2}));
    partial.resize(partial.size() - 1);
    server.sendBytes(concat({frame(2, intsBody({5, 0})), frame(31, intsBody({1})), frame(32, intsBody({2})), partial}));
    server.closeClient();
    ASSERT_TRUE(stepUntil([&] { return delivered() == 3; }));
    EXPECT_EQ("", lua.run("assert(got[1] == 2 and got[2] == 31 and got[3] == 32)"));
    EXPECT_EQ(ZWNetSocketWrapperImp::kIdle, imp()->state());
    for (int i = 0; i < 5; ++i) services.step();
    EXPECT_EQ(3, delivered());  // the incomplete packet was dropped
    EXPECT_EQ(0u, imp()->bufferedBytes());
    EXPECT_EQ(1, events());
    EXPECT_EQ("", lua.run("assert(events[1] == 'SERVER_RECONNECTED')"));
    imp()->reset(true);  // a second reset tells nothing
    services.step();
    EXPECT_EQ(1, events());
}

TEST_F(Connection, ServerCloseDeliversEveryPacketBeforeReconnectedWhateverTheScriptsSend)
{
    LoopbackServer server;
    connect(server);
    // The scripts log in again when told "SERVER_RECONNECTED" (what a game does), and while the
    // old packets drain they send a login and an ordinary packet of their own.
    ASSERT_EQ("", lua.run(R"(
        order = {}
        function dispatch(p)
            local cmd = p:getPkgCMD()
            order[#order + 1] = tostring(cmd)
            if cmd == 31 then send(1) end
            if cmd == 32 then send(7) end
        end
        EventManager = { dispatch = function(name)
            order[#order + 1] = name
            if name == 'SERVER_RECONNECTED' then send(1) end
        end }
    )"));
    server.sendBytes(concat({frame(2, intsBody({5, 0})), frame(31, intsBody({1})), frame(32, intsBody({2})),
                             frame(33, intsBody({3})), frame(34, intsBody({4}))}));
    server.closeClient();
    ASSERT_TRUE(stepUntil([&] { return luaNumber("#order") >= 6; }));
    // The login on the event opened the live connection (the ones opened during the drain were
    // reset by it): the last one the server accepts. Its login arrives, and its reply reaches the
    // scripts after the event.
    ASSERT_TRUE(server.acceptClient());
    while (server.acceptClient(300)) {
    }
    ASSERT_TRUE(stepUntil([&] { return imp()->state() == ZWNetSocketWrapperImp::kConnected && imp()->queuedBytes() == 0; }));
    EXPECT_EQ("00 00 00 14 00 00 00 01 00 00 00 01 09 03 01 0D FF FF FF FF", toHex(server.receive(20)));
    server.sendBytes(frame(41, intsBody({9})));
    ASSERT_TRUE(stepUntil([&] { return luaNumber("#order") >= 7; }));
    for (int i = 0; i < 5; ++i) services.step();
    lua.run("joined = table.concat(order, ',')");
    lua_getglobal(lua.L, "joined");
    EXPECT_STREQ("2,31,32,33,34,SERVER_RECONNECTED,41", lua_tostring(lua.L, -1));
    lua_pop(lua.L, 1);
    EXPECT_EQ(0u, imp()->bufferedBytes());
}

TEST_F(Connection, SystemMessagesAndDisconnection)
{
    struct Case {
        const char* name;
        uint32_t command;
        uint32_t code;
        bool delivered;
        const char* dialog;     // message of the two-button dialog, or null
        const char* okText;
        const char* cancelText;
        const char* notice;     // the one-button message, or null
    };
    const Case cases[] = {
        {"version too old", 2, 812, false, "版本过低，请尝试更新游戏或重新下载？", "重试", "退出", nullptr},
        {"account frozen", 2, 20, false, nullptr, nullptr, nullptr, "提示: 帐号冻结，请与客服联系"},
        {"code 0", 2, 0, true, nullptr, nullptr, nullptr, nullptr},
        {"other code", 2, 7, true, nullptr, nullptr, nullptr, nullptr},
        {"disconnected", 4, 0, false, "已经与服务器断开连接，是否重新登陆？", "重登", "退出", nullptr},
        {"ordinary command", 9, 812, true, nullptr, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        for (int button = 0; button < 2; ++button) {
            SCOPED_TRACE(std::string(c.name) + (button ? " cancel" : " ok"));
            TearDown();
            services.dialogs.clear();
            services.messages.clear();
            services.restarts = services.ends = 0;
            SetUp();
            LoopbackServer server;
            connect(server);
            server.sendBytes(frame(c.command, intsBody({1, c.code})));
            ASSERT_TRUE(stepUntil([&] {
                return delivered() > 0 || !services.dialogs.empty() || !services.messages.empty();
            }));
            services.step();
            EXPECT_EQ(c.delivered ? 1 : 0, delivered());
            if (!c.delivered) {
                EXPECT_EQ(ZWNetSocketWrapperImp::kIdle, imp()->state());
                EXPECT_EQ(0, imp()->attempts());
            } else {
                EXPECT_EQ(ZWNetSocketWrapperImp::kConnected, imp()->state());
            }
            EXPECT_EQ(c.command == 2 && c.code == 0, imp()->sessionFlag());
            if (c.notice) {
                ASSERT_EQ(1u, services.messages.size());
                EXPECT_EQ(c.notice, services.messages[0]);
            } else {
                EXPECT_TRUE(services.messages.empty());
            }
            if (!c.dialog) {
                EXPECT_TRUE(services.dialogs.empty());
                continue;
            }
            ASSERT_EQ(1u, services.dialogs.size());
            const auto& d = services.dialogs[0];
            EXPECT_EQ(c.dialog, d.message);
            EXPECT_EQ("提示", d.title);
            EXPECT_EQ(c.okText, d.ok);
            EXPECT_EQ(c.cancelText, d.cancel);
            (button ? d.onCancel : d.onOK)();
            EXPECT_EQ(button ? 0 : 1, services.restarts);
            EXPECT_EQ(button ? 1 : 0, services.ends);
        }
    }
}

TEST_F(Connection, DisconnectionNoticeNeverTellsReconnected)
{
    LoopbackServer server;
    connect(server);
    server.sendBytes(frame(2, intsBody({1, 0})));
    ASSERT_TRUE(stepUntil([&] { return delivered() == 1; }));
    EXPECT_TRUE(imp()->sessionFlag());
    server.sendBytes(frame(4, {}));
    ASSERT_TRUE(stepUntil([&] { return !services.dialogs.empty(); }));
    for (int i = 0; i < 3; ++i) services.step();
    EXPECT_EQ(0, events());
}

TEST_F(Connection, FourFailedConnectsBringTheDialogAndKeepTheLogin)
{
    const int port = closedPort();
    ASSERT_EQ("", lua.run("setSocketIpAndPort('127.0.0.1', " + std::to_string(port) + ")"));
    ASSERT_EQ("", lua.run("send(1)"));
    ASSERT_TRUE(stepUntil([&] { return !services.dialogs.empty(); }));
    EXPECT_EQ(4, imp()->attempts());
    ASSERT_EQ(1u, services.dialogs.size());
    EXPECT_EQ("已经与服务器断开连接", services.dialogs[0].message);
    EXPECT_EQ("提示", services.dialogs[0].title);
    EXPECT_EQ("重连", services.dialogs[0].ok);
    EXPECT_EQ("退出", services.dialogs[0].cancel);
    EXPECT_EQ(20u, imp()->queuedBytes());  // the login survives the failed connects

    // Another send does not connect while the dialog waits.
    ASSERT_EQ("", lua.run("send(5)"));
    EXPECT_EQ(ZWNetSocketWrapperImp::kIdle, imp()->state());
    EXPECT_EQ(-1, imp()->socketFd());
    EXPECT_EQ(40u, imp()->queuedBytes());
    for (int i = 0; i < 5; ++i) services.step();
    EXPECT_EQ(1u, services.dialogs.size());

    // The server comes up; "重连" connects and the waiting bytes leave, the login first.
    LoopbackServer server(port);
    ASSERT_GT(server.listenFd, -1);
    services.dialogs[0].onOK();
    ASSERT_TRUE(server.acceptClient());
    ASSERT_TRUE(stepUntil([&] { return imp()->queuedBytes() == 0; }));
    Bytes sent = server.receive(40);
    ASSERT_EQ(40u, sent.size());
    EXPECT_EQ(1u, sent[11]);
    EXPECT_EQ(5u, sent[31]);
    EXPECT_EQ(0, services.ends);
}

TEST_F(Connection, ExitOfTheConnectDialogEndsAndCommandOneRetries)
{
    const int port = closedPort();
    ASSERT_EQ("", lua.run("setSocketIpAndPort('127.0.0.1', " + std::to_string(port) + ")"));
    ASSERT_EQ("", lua.run("send(5)"));
    ASSERT_TRUE(stepUntil([&] { return !services.dialogs.empty(); }));
    services.dialogs[0].onCancel();
    EXPECT_EQ(1, services.ends);
    // A packet with command 1 clears the attempts and connects again.
    LoopbackServer server(port);
    ASSERT_EQ("", lua.run("send(1)"));
    EXPECT_EQ(1, imp()->attempts());
    ASSERT_TRUE(server.acceptClient());
    ASSERT_TRUE(stepUntil([&] { return imp()->queuedBytes() == 0; }));
    Bytes sent = server.receive(20);
    ASSERT_EQ(20u, sent.size());
    EXPECT_EQ(1u, sent[11]);
}

TEST_F(Connection, AHostThatIsNoAddressFailsLikeAnyConnect)
{
    ASSERT_EQ("", lua.run("setSocketIpAndPort('no.such.host', 80)"));
    ASSERT_EQ("", lua.run("send(5)"));
    ASSERT_TRUE(stepUntil([&] { return !services.dialogs.empty(); }));
    EXPECT_EQ(4, imp()->attempts());
    EXPECT_EQ(ZWNetSocketWrapperImp::kIdle, imp()->state());
}

TEST_F(Connection, SetSocketIpAndPortRules)
{
    LoopbackServer server;
    connect(server);
    const int fd = imp()->socketFd();
    // None of these may touch the connection: the same server, or no usable host or port.
    const char* const calls[] = {
        "setSocketIpAndPort('127.0.0.1', PORT)",
        "setSocketIpAndPort('127.0.0.1', PORT + 0.7)",
        "setSocketIpAndPort('127.0.0.1', 0)",
        "setSocketIpAndPort('127.0.0.1')",
        "setSocketIpAndPort(nil, 1234)",
        "setSocketIpAndPort({}, 1234)",
        "setSocketIpAndPort('127.0.0.1', 'x')",
        "setSocketIpAndPort('127.0.0.1', 70000)",
        "setSocketIpAndPort('127.0.0.1', -5)",
    };
    for (const char* call : calls) {
        SCOPED_TRACE(call);
        ASSERT_EQ("", lua.run("PORT = " + std::to_string(server.port) + "; " + call));
        EXPECT_EQ(fd, imp()->socketFd());
        EXPECT_EQ(ZWNetSocketWrapperImp::kConnected, imp()->state());
    }
    ASSERT_EQ("", lua.run("setSocketIpAndPort(127001, 1234)"));  // a number is taken as text
    EXPECT_EQ("127001", imp()->host());
    EXPECT_EQ(1234, imp()->port());
    EXPECT_EQ(ZWNetSocketWrapperImp::kIdle, imp()->state());
}

TEST_F(Connection, ABadFrameLengthResetsTheConnection)
{
    for (uint32_t length : {5u, 0u, (16u << 20) + 1}) {
        SCOPED_TRACE(length);
        LoopbackServer server;
        connect(server);
        server.sendBytes({uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8), uint8_t(length),
                          0, 0, 0, 0, 0, 0, 0, 9, 1, 2, 3});
        ASSERT_TRUE(stepUntil([&] { return imp()->state() == ZWNetSocketWrapperImp::kIdle; }));
        EXPECT_EQ(0, imp()->attempts());
        EXPECT_EQ(0u, imp()->bufferedBytes());
        EXPECT_EQ(0, delivered());
    }
}

TEST_F(Connection, ScriptToServerToScriptRoundTrip)
{
    LoopbackServer server;
    ASSERT_EQ("", lua.run("setSocketIpAndPort('127.0.0.1', " + std::to_string(server.port) + ")"));
    ASSERT_EQ("", lua.run(R"(
        local p = pkg_interface.DataCacheWrapper.create()
        p:beginWrite(300)
        p:writePkg({42, "ping", {true, 2.5}})
        p:endWrite()
        p:sendDataToNetWork()
    )"));
    ASSERT_TRUE(server.acceptClient());
    ASSERT_TRUE(stepUntil([&] { return imp()->queuedBytes() == 0; }));
    Bytes header = server.receive(12);
    ASSERT_EQ(12u, header.size());
    const size_t total = (size_t(header[0]) << 24) | (size_t(header[1]) << 16) | (size_t(header[2]) << 8) | header[3];
    Bytes body = server.receive(total - 12);
    // Echo the body back under command 301.
    server.sendBytes(frame(301, body));
    ASSERT_TRUE(stepUntil([&] { return delivered() == 1; }));
    EXPECT_EQ("", lua.run(R"(
        assert(got[1] == 301)
        local d = last:getPkgData()
        assert(d[1] == 42 and d[2] == "ping" and d[3][1] == true and d[3][2] == 2.5)
    )"));
}

TEST_F(Connection, DestroyingDropsBufferedPacketsAndLaterCallbacksFindNothing)
{
    LoopbackServer server;
    connect(server);
    server.sendBytes(concat({frame(2, intsBody({1, 0})), frame(41, {}), frame(42, {})}));
    ASSERT_TRUE(stepUntil([&] { return delivered() == 1; }));
    ZWNetSocketWrapper::destoryInstance();
    EXPECT_EQ(nullptr, ZWNetSocketWrapper::existingInstance());
    for (int i = 0; i < 5; ++i) services.step();
    EXPECT_EQ(1, delivered());
    EXPECT_EQ(0, events());  // the destroyed connection tells nothing
    EXPECT_TRUE(services.updates.empty());

    // A connect dialog answered after the connection was destroyed does nothing.
    ASSERT_EQ("", lua.run("setSocketIpAndPort('127.0.0.1', " + std::to_string(closedPort()) + ")"));
    ASSERT_EQ("", lua.run("send(5)"));
    ASSERT_TRUE(stepUntil([&] { return !services.dialogs.empty(); }));
    ZWNetSocketWrapper::destoryInstance();
    services.dialogs[0].onOK();
    EXPECT_EQ(nullptr, ZWNetSocketWrapper::existingInstance());
}

TEST_F(Connection, AFloodIsHeldBackAtTheBoundAndEveryPacketArrivesOnceInOrder)
{
    LoopbackServer server;
    connect(server);
    // 256-byte packets: a 4 KiB read brings 16 of them while a frame hands one to the scripts,
    // so the unread bytes grow by 15 packets a frame until the bound stops the reading.
    const uint32_t kPackets = (24u << 20) / 256;
    Bytes flood;
    flood.reserve(size_t(kPackets) * 256);
    for (uint32_t i = 0; i < kPackets; ++i) {
        Bytes body = intsBody({i});
        body.resize(256 - 12, 0);  // bytes after the body's value are not read
        const Bytes packet = frame(7, body);
        flood.insert(flood.end(), packet.begin(), packet.end());
    }
    ASSERT_EQ("", lua.run(R"(
        expected, wrong = 0, 0
        function dispatch(p)
            if p:getPkgData()[1] ~= expected then wrong = wrong + 1 end
            expected = expected + 1
        end
    )"));
    // The sender goes in 4 KiB pieces and counts what the kernel took, so that a frame can wait
    // until the sender is a read ahead of the client: on a loaded machine the sender thread may
    // be starved while frames run, and a client that keeps draining the socket would never see the
    // flood it is meant to hold back.
    std::atomic<size_t> sent{0};
    std::atomic<bool> senderDone{false};
    std::thread sender([&] {
        for (size_t at = 0; at < flood.size(); at += 4096) {
            const size_t end = std::min(flood.size(), at + 4096);
            server.sendBytes(Bytes(flood.begin() + long(at), flood.begin() + long(end)));
            sent = end;
        }
        senderDone = true;
    });
    size_t most = 0;
    // Run frames until every packet is in, not for a fixed count. The deadline only stops a broken
    // client; shutting the socket down then frees the sender, which would otherwise wait in send()
    // for a reader that is gone and hang the join below.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    for (uint32_t frames = 1;; ++frames) {
        const size_t readByClient = size_t(luaNumber("expected")) * 256 + imp()->bufferedBytes();
        while (!senderDone && sent < readByClient + 4096 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        services.step();
        most = std::max(most, imp()->bufferedBytes());
        if (frames % 1024 == 0 &&
            (luaNumber("expected") == int(kPackets) || std::chrono::steady_clock::now() > deadline))
            break;
    }
    shutdown(server.clientFd, SHUT_RDWR);
    sender.join();
    EXPECT_EQ(int(kPackets), luaNumber("expected"));
    EXPECT_EQ(0, luaNumber("wrong"));
    const size_t bound = size_t(16) << 20; // 16 MiB of received bytes waiting for the scripts
    EXPECT_LE(most, bound + 4096);
    EXPECT_GT(most, bound - 4096) << "the flood reached the bound";
    EXPECT_EQ(ZWNetSocketWrapperImp::kConnected, imp()->state());
}
