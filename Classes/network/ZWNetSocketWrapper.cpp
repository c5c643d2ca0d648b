#include "network/ZWNetSocketWrapper.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "LuaScriptAccess.h"
#include "network/NetServices.h"
#include "proto/DataCacheWrapper.h"
#include "utils/LuaBridge.h"

namespace {

constexpr int kMaxAttempts = 3;  // attempts beyond this wait for the player's choice
constexpr size_t kReadChunk = 4096;
// Reading goes on while less than the bound is buffered, so any incomplete packet can complete.
static_assert(ZWNetSocketWrapperImp::kMaxBufferedBytes >= kMaxPacketSize, "the largest packet must fit");

ZWNetSocketWrapper* g_instance = nullptr;

// Dialog and event callbacks run later: they look the connection up then, never keep a pointer.
void postServerReconnected()
{
    netServices()->performFunctionInMainThread([] {
        if (ZWNetSocketWrapper* w = ZWNetSocketWrapper::existingInstance()) w->imp()->reconnectedEventDelivered();
        dispatch_lua_event(zw_main_lua_state(), "SERVER_RECONNECTED");
    });
}

void restartSoftly() { netServices()->restartSoftly(); }
void endDirector() { netServices()->endDirector(); }

} // namespace

void dispatch_lua_event(lua_State* L, const char* name, const std::string* text)
{
    if (!L) return;
    LuaGuard guard(L);
    if (!lua_checkstack(L, 3)) return;
    // A script's metatable may refuse either read (a strict _G): logged, and nothing delivered.
    lua_script::getGlobal(L, "EventManager");
    if (!lua_istable(L, -1)) return;
    lua_script::getField(L, -1, "dispatch");
    if (!lua_isfunction(L, -1)) return;
    lua_pushstring(L, name);
    if (text) lua_pushlstring(L, text->data(), text->size());
    zw_call_lua_func(L, text ? 2 : 1, 0, 0);
}

ZWNetSocketWrapperImp::ZWNetSocketWrapperImp()
{
    netServices()->scheduleUpdate(this, [this](float dt) { update(dt); });
}

ZWNetSocketWrapperImp::~ZWNetSocketWrapperImp()
{
    _destroying = true;
    netServices()->unscheduleUpdate(this);
    _sessionFlag = false;  // a destroyed connection tells the scripts nothing
    resetConnection(false, false, false);
}

void ZWNetSocketWrapperImp::update(float)
{
    // 1. Poll, without waiting. An error on the socket counts as readable and writable, so the
    //    steps below find it.
    _readiness = 0;
    if (_fd >= 0) {
        pollfd p{_fd, POLLIN | POLLOUT, 0};
        const int r = poll(&p, 1, 0);
        if (r < 0) {
            _readiness = -1;
        } else if (r > 0) {
            if (p.revents & (POLLIN | POLLERR | POLLHUP)) _readiness |= kReadable;
            if (p.revents & (POLLOUT | POLLERR | POLLHUP)) _readiness |= kWritable;
        }
    }
    // 2. Check the connect.
    if (_state == kConnecting && _readiness > 0 && (_readiness & kWritable)) {
        int error = 0;
        socklen_t length = sizeof error;
        if (getsockopt(_fd, SOL_SOCKET, SO_ERROR, &error, &length) < 0) error = errno;
        if (error == 0)
            _state = kConnected;
        else
            connectFailed();
    }
    // 3. Receive, once, while there is room: a full buffer leaves the bytes to the socket.
    if (_state == kConnected && _readiness > 0 && (_readiness & kReadable) && bufferedBytes() < kMaxBufferedBytes) {
        uint8_t chunk[kReadChunk];
        const ssize_t n = recv(_fd, chunk, sizeof chunk, 0);
        if (n > 0)
            appendReceived(chunk, size_t(n));
        else if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
            serverClosed();
    }
    // 4. Send, once.
    if (_state == kConnected && _readiness > 0 && (_readiness & kWritable) && !_sendQueue.empty()) {
        const ssize_t n = send(_fd, _sendQueue.data(), _sendQueue.size(), MSG_NOSIGNAL);
        if (n > 0) _sendQueue.erase(_sendQueue.begin(), _sendQueue.begin() + n);
    }
    // 5. One packet to the scripts.
    dispatchPackage();
}

void ZWNetSocketWrapperImp::appendReceived(const uint8_t* bytes, size_t count)
{
    _recvBuffer.append(bytes, count);
}

void ZWNetSocketWrapperImp::setServer(const std::string& host, int port)
{
    if (host == _host && port == _port) return;
    _host = host;
    _port = port;
    resetConnection(false, false, true);
}

bool ZWNetSocketWrapperImp::sendMsgToNetWork(const std::vector<uint8_t>& bytes)
{
    _sendQueue.insert(_sendQueue.end(), bytes.begin(), bytes.end());
    if (_state == kIdle) startConnect();
    return true;
}

void ZWNetSocketWrapperImp::reset(bool clearAttempts) { resetConnection(clearAttempts, false, true); }

void ZWNetSocketWrapperImp::reconnect()
{
    // The bytes that never left (the login among them) go once the connection is up.
    resetConnection(true, true, true);
    startConnect();
}

void ZWNetSocketWrapperImp::closeSocket()
{
    if (_fd >= 0) close(_fd);
    _fd = -1;
    _state = kIdle;
    _readiness = 0;
}

void ZWNetSocketWrapperImp::resetConnection(bool clearAttempts, bool keepUnsent, bool frameFirst)
{
    // One complete packet still buffered is handled first (not while a packet is being handled:
    // a reset from inside the scripts' dispatch must not deliver another one in the middle).
    if (frameFirst && !_framing && !_destroying) dispatchPackage();
    closeSocket();
    if (clearAttempts) _attempts = 0;
    if (!keepUnsent) _sendQueue.clear();
    _recvBuffer.clear();
    // While the packets of a closed connection still go to the scripts, the event waits for them.
    if (_drain.empty()) tellReconnectedIfSession();
}

void ZWNetSocketWrapperImp::tellReconnectedIfSession()
{
    if (!_sessionFlag || _destroying) return;
    _sessionFlag = false;
    _reconnectedInFlight = true;
    postServerReconnected();
}

void ZWNetSocketWrapperImp::connectFailed()
{
    resetConnection(false, true, true);
    if (_attempts > kMaxAttempts) {
        netServices()->messageBox2(
            "已经与服务器断开连接", "提示", "重连", "退出",
            [] {
                if (ZWNetSocketWrapper* w = ZWNetSocketWrapper::existingInstance()) w->imp()->reconnect();
            },
            endDirector);
    } else {
        startConnect();
    }
}

void ZWNetSocketWrapperImp::dropIncompleteTail()
{
    size_t at = 0;
    PacketHeader header;
    while (packet_frame(_recvBuffer.data() + at, _recvBuffer.size() - at, &header) == FrameStatus::Ready)
        at += header.length;
    _recvBuffer.truncate(at);
}

void ZWNetSocketWrapperImp::serverClosed()
{
    // The complete packets that arrived before the close still reach the scripts, one per frame,
    // in order, and all of them before "SERVER_RECONNECTED": they move to the drain, which no later
    // reset empties (a login the scripts send meanwhile opens a new connection beside it). Only an
    // incomplete tail is dropped.
    closeSocket();
    _attempts = 0;
    _sendQueue.clear();
    dropIncompleteTail();
    _drain.append(_recvBuffer);
    _recvBuffer.clear();
    if (_drain.empty()) tellReconnectedIfSession();
}

void ZWNetSocketWrapperImp::startConnect()
{
    if (_state != kIdle || _host.empty() || _port == 0 || _attempts > kMaxAttempts) return;
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(_port));
    // Dotted IPv4 only: host names are not resolved.
    address.sin_addr.s_addr = inet_addr(_host.c_str());
    _fd = fd;
    const int r = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    const int error = errno;
    ++_attempts;
    if (r == 0) {
        _state = kConnected;
    } else if (error == EINPROGRESS || error == EAGAIN) {
        _state = kConnecting;
    } else {
        // Refused at once: the same road as a connect that fails later.
        connectFailed();
    }
}

bool ZWNetSocketWrapperImp::dispatchPackage()
{
    if (_framing) return false;
    // The packets of a closed connection go first; the live connection's wait for them and for
    // the "SERVER_RECONNECTED" that follows them.
    const bool fromDrain = !_drain.empty();
    if (!fromDrain && _reconnectedInFlight) return false;
    ByteQueue& buffer = fromDrain ? _drain : _recvBuffer;
    PacketHeader header;
    const FrameStatus status = packet_frame(buffer.data(), buffer.size(), &header);
    if (status == FrameStatus::NeedMore) return false;
    if (status == FrameStatus::Bad) {
        // A length no packet can have: the stream cannot be trusted any more.
        resetConnection(true, false, false);
        return false;
    }
    _framing = true;
    amf_value* root = amf_read(buffer.data() + kPacketHeaderSize, header.length - kPacketHeaderSize, nullptr);
    buffer.consume(header.length);

    bool deliver = true;
    if (header.command == 2) {
        const uint32_t code = amf_get_integer(amf_get(root, 1));
        if (code == 812) {
            deliver = false;
            resetConnection(true, false, false);
            netServices()->messageBox2("版本过低，请尝试更新游戏或重新下载？", "提示", "重试", "退出",
                                       restartSoftly, endDirector);
        } else if (code == 20) {
            deliver = false;
            netServices()->messageBox("帐号冻结，请与客服联系", "提示");
            resetConnection(true, false, false);
        } else if (code == 0) {
            _sessionFlag = true;
        }
    } else if (header.command == 4) {
        deliver = false;
        _sessionFlag = false;
        resetConnection(true, false, false);
        netServices()->messageBox2("已经与服务器断开连接，是否重新登陆？", "提示", "重登", "退出",
                                   restartSoftly, endDirector);
    }

    if (deliver && !_destroying) {
        DataCacheWrapper* packet = DataCacheWrapper::createReceived(header, root);
        dispatch(zw_main_lua_state(), packet);
        packet->release();
    } else {
        amf_free(root);
    }
    _framing = false;
    if (fromDrain && _drain.empty()) tellReconnectedIfSession();
    return true;
}

ZWNetSocketWrapper::ZWNetSocketWrapper() : _imp(new ZWNetSocketWrapperImp()) {}

ZWNetSocketWrapper::~ZWNetSocketWrapper() { delete _imp; }

ZWNetSocketWrapper* ZWNetSocketWrapper::sharedZWNetSocketWrapper()
{
    if (!g_instance) g_instance = new ZWNetSocketWrapper();
    return g_instance;
}

ZWNetSocketWrapper* ZWNetSocketWrapper::existingInstance() { return g_instance; }

void ZWNetSocketWrapper::destoryInstance()
{
    ZWNetSocketWrapper* instance = g_instance;
    g_instance = nullptr;
    delete instance;
}

void ZWNetSocketWrapper::setServer(const char* host, int port) { _imp->setServer(host ? host : "", port); }

bool ZWNetSocketWrapper::sendMsgToNetWork(const std::vector<uint8_t>& bytes) { return _imp->sendMsgToNetWork(bytes); }

void ZWNetSocketWrapper::reset() { _imp->reset(true); }

namespace {

int l_setSocketIpAndPort(lua_State* L)
{
    const char* host = zwlua_tostring(L, 1);
    if (!host || !lua_isnumber(L, 2)) return 0;
    const double port = std::trunc(lua_tonumber(L, 2));
    // Port 0 is ignored; so is anything no TCP port can be.
    if (!(port >= 1 && port <= 65535)) return 0;
    ZWNetSocketWrapper::sharedZWNetSocketWrapper()->setServer(host, int(port));
    return 0;
}

} // namespace

void socket_register_script(lua_State* L)
{
    if (!L) return;
    lua_script::registerFunction(L, "setSocketIpAndPort", l_setSocketIpAndPort);
}
