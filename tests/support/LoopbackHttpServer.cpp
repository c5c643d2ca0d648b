#include "LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <strings.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

// Loops because send may write only part of the data. It returns quietly on an error or a closed
// peer, so callers cannot see a short write. MSG_NOSIGNAL keeps a closed peer from raising
// SIGPIPE.
void sendAll(int fd, const std::string& data)
{
    size_t sent = 0;
    while (sent < data.size()) {
        ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        sent += static_cast<size_t>(n);
    }
}

// Any status not listed gets "Status", for example "HTTP/1.0 403 Status".
const char* reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// The value of the request head's Content-Length, or 0.
size_t contentLength(const std::string& head)
{
    size_t pos = 0;
    // Only text after a CRLF is compared, so the request line is never taken for a header. The
    // name match ignores case, and strtoull skips the spaces after the colon. A value that is not
    // a number gives 0.
    while ((pos = head.find("\r\n", pos)) != std::string::npos) {
        pos += 2;
        static const char kName[] = "content-length:";
        if (strncasecmp(head.c_str() + pos, kName, sizeof(kName) - 1) == 0) {
            return static_cast<size_t>(strtoull(head.c_str() + pos + sizeof(kName) - 1, nullptr, 10));
        }
    }
    return 0;
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer()
{
    _listenFd = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    // Port 0 lets the kernel choose, and getsockname below reads back the chosen port.
    setsockopt(_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (bind(_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(_listenFd, 16) != 0) {
        throw std::runtime_error("cannot listen on loopback");
    }
    socklen_t len = sizeof(addr);
    getsockname(_listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
    _port = ntohs(addr.sin_port);
    // Started last, once _port is known.
    _acceptThread = std::thread([this] { acceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // _stopping is set first so every loop sees it. release wakes serve threads blocked on _held.
    // Closing the listener ends accepting. The accept thread is joined before _workers is taken,
    // so no worker is added after the swap. Workers are joined outside the lock because serve
    // itself takes _mutex.
    _stopping = true;
    release();
    shutdown(_listenFd, SHUT_RDWR);
    close(_listenFd);
    _acceptThread.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        workers.swap(_workers);
    }
    for (auto& t : workers) {
        t.join();
    }
}

std::string LoopbackHttpServer::url(const std::string& path) const
{
    // path is appended as given, so it should start with "/".
    return "http://127.0.0.1:" + std::to_string(_port) + path;
}

void LoopbackHttpServer::set(const std::string& path, const Response& response)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // Replaces any earlier answer for the path. Requests whose lookup runs later get the new one.
    _routes[path] = response;
}

void LoopbackHttpServer::set(const std::string& path, int status, const std::string& body)
{
    Response r;
    r.status = status;
    r.body = body;
    set(path, r);
}

void LoopbackHttpServer::redirect(const std::string& path, const std::string& location, int status)
{
    Response r;
    r.status = status;
    r.headers["Location"] = location;
    set(path, r);
}

std::vector<std::string> LoopbackHttpServer::requests() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    // Returns a copy, so callers can read it without holding the lock.
    return _requests;
}

std::vector<LoopbackHttpServer::Received> LoopbackHttpServer::received() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _received;
}

bool LoopbackHttpServer::waitForRequests(size_t n, double seconds) const
{
    std::unique_lock<std::mutex> lock(_mutex);
    // Woken by serve after each recorded request. On timeout it returns the predicate's current
    // value.
    return _changed.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return _requests.size() >= n; });
}

void LoopbackHttpServer::hold()
{
    std::lock_guard<std::mutex> lock(_mutex);
    // Only requests that reach the wait in serve after this are held. Ones already past it are
    // still answered.
    _held = true;
}

void LoopbackHttpServer::release()
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _held = false;
    }
    // Notifies after unlocking. This also wakes waitForRequests callers, which simply check their
    // predicate again.
    _changed.notify_all();
}

size_t LoopbackHttpServer::requestCount(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    size_t n = 0;
    for (const auto& r : _requests) {
        // Compares the target without its query, so "/a?x=1" counts for "/a". A target without "?"
        // is compared whole.
        if (r.substr(0, r.find('?')) == path) {
            ++n;
        }
    }
    return n;
}

void LoopbackHttpServer::acceptLoop()
{
    while (!_stopping) {
        pollfd p{_listenFd, POLLIN, 0};
        // The 100 ms timeout lets the loop check _stopping at least that often.
        int ready = poll(&p, 1, 100);
        if (ready <= 0) {
            continue;
        }
        int fd = accept(_listenFd, nullptr, nullptr);
        if (fd < 0) {
            continue;
        }
        // Locked because the destructor swaps _workers.
        std::lock_guard<std::mutex> lock(_mutex);
        _workers.emplace_back([this, fd] { serve(fd); });
    }
}

void LoopbackHttpServer::serve(int fd)
{
    std::string request;
    char buf[4096];
    // Read the request head (bounded in size and time).
    for (int rounds = 0; rounds < 100 && request.find("\r\n\r\n") == std::string::npos && request.size() < 65536; ++rounds) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) {
            continue;
        }
        ssize_t n = recv(fd, buf, sizeof(buf), 0);
        if (n <= 0) {
            break;
        }
        request.append(buf, static_cast<size_t>(n));
    }
    // Then the body, when the head announces one (bounded as well).
    const size_t headEnd = request.find("\r\n\r\n");
    std::string body;
    if (headEnd != std::string::npos) {
        // For example, "POST /x HTTP/1.0\r\nContent-Length: 5\r\n\r\nab" gives length 5 and a body
        // starting "ab", and reading continues until 5 bytes. A length above 64 MiB is not read
        // further.
        const size_t length = contentLength(request.substr(0, headEnd + 2));
        body = request.substr(headEnd + 4);
        for (int rounds = 0; rounds < 100 && body.size() < length && length <= (64u << 20); ++rounds) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) {
                continue;
            }
            ssize_t n = recv(fd, buf, sizeof(buf), 0);
            if (n <= 0) {
                break;
            }
            body.append(buf, static_cast<size_t>(n));
        }
    }
    std::string target;
    size_t sp1 = request.find(' ');
    // The target lies between the first two spaces: "GET /a?b HTTP/1.0" gives "/a?b". Without a
    // second space it stays empty.
    size_t sp2 = sp1 == std::string::npos ? std::string::npos : request.find(' ', sp1 + 1);
    if (sp2 != std::string::npos) {
        target = request.substr(sp1 + 1, sp2 - sp1 - 1);
    }
    Response response;
    response.status = 404;
    response.body = "not found";
    {
        std::unique_lock<std::mutex> lock(_mutex);
        // Recorded before the hold wait, so held requests still show up in requests() and
        // waitForRequests. The method is empty when there is no space.
        _requests.push_back(target);
        _received.push_back(Received{sp1 == std::string::npos ? std::string() : request.substr(0, sp1), target, body,
                                     headEnd == std::string::npos ? request : request.substr(0, headEnd)});
        auto it = _routes.find(target.substr(0, target.find('?')));
        if (it != _routes.end()) {
            response = it->second;
        }
        _changed.notify_all();
        _changed.wait(lock, [this] { return !_held; });
    }
    if (!response.noResponse) {
        // announcedLength wins; otherwise the length is the body size plus fillBytes. For example,
        // body "abc" with fillBytes 10 announces 13. fillBytes defaults to 0, so Content-Length is
        // sent unless the filler is endless and no length is announced.
        long long length = response.announcedLength >= 0
                               ? response.announcedLength
                               : static_cast<long long>(response.body.size()) + response.fillBytes;
        std::string head = "HTTP/1.0 " + std::to_string(response.status) + " " + reason(response.status) + "\r\n";
        if (response.announcedLength >= 0 || response.fillBytes >= 0) {
            head += "Content-Length: " + std::to_string(length) + "\r\n";
        }
        head += "Connection: close\r\n";
        for (const auto& h : response.headers) {
            head += h.first + ": " + h.second + "\r\n";
        }
        head += "\r\n";
        // The head is sent whole, then one body byte every dripMs. This stops early on a send
        // failure or when the server stops.
        if (response.dripMs > 0) {
            sendAll(fd, head);
            for (size_t i = 0; i < response.body.size() && !_stopping; ++i) {
                if (send(fd, response.body.data() + i, 1, MSG_NOSIGNAL) != 1) {
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(response.dripMs));
            }
        } else {
            sendAll(fd, head + response.body);
        }
        const std::string filler(64 * 1024, 'x');
        // A fixed count is sent in 64 KiB chunks. The endless case (-1) sends until send fails or
        // the server stops. left drops by what was actually sent, which may be a partial chunk.
        for (long long left = response.fillBytes; (left > 0 || response.fillBytes < 0) && !_stopping;) {
            size_t n = response.fillBytes < 0 ? filler.size()
                                              : static_cast<size_t>(std::min<long long>(left, filler.size()));
            ssize_t sent = send(fd, filler.data(), n, MSG_NOSIGNAL);
            if (sent <= 0) {
                break; // the client gave up
            }
            left -= sent;
        }
    }
    // Keeps the connection open, polling every 50 ms and discarding whatever arrives, until the
    // peer closes, recv fails, or the server stops.
    while (response.stall && !_stopping) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) > 0 && recv(fd, buf, sizeof(buf), 0) <= 0) {
            break; // the client gave up
        }
    }
    shutdown(fd, SHUT_RDWR);
    close(fd);
}

int loopback_unused_port()
{
    // Binds port 0 to learn a free port and closes the socket without listening, so connecting to
    // that port finds nothing.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    socklen_t len = sizeof(addr);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    int port = ntohs(addr.sin_port);
    close(fd);
    return port;
}
