#pragma once
// The HTTP client scripts use (cc.XMLHttpRequest): open, headers, send with an optional body,
// then one transfer on a worker thread under the client's transfer rules (http and https only,
// also after a redirect; the body cap; the connect and stall limits). The result is handed back on
// the main thread through the running director's scheduler, where the ready-state callback runs.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/CCRef.h"

namespace cocos2d {

// Reads one header line of a response as it arrives. A status line ("HTTP/1.1 200 OK") starts a
// new response (each one of a redirect chain does): the headers so far are dropped and statusText
// becomes the code and reason ("200 OK"). A "Field: value" line adds the field with both sides
// trimmed of blanks and line ends. Anything else is ignored.
void xmlHttpReadHeaderLine(const std::string& line, std::string* statusText,
                           std::vector<std::pair<std::string, std::string>>* headers);

class XMLHttpRequest : public Ref {
public:
    enum class ResponseType { STRING = 0, ARRAY_BUFFER, BLOB, DOCUMENT, JSON };
    enum ReadyState { UNSENT = 0, OPENED = 1, HEADERS_RECEIVED = 2, LOADING = 3, DONE = 4 };

    static XMLHttpRequest* create();
    XMLHttpRequest();
    ~XMLHttpRequest() override;

    // Starts a new request: "POST" (in any case) posts, every other method is a GET. Forgets the
    // previous response and request headers; readyState becomes OPENED. A running transfer of this
    // object is abandoned.
    void open(const std::string& method, const std::string& url);
    // A header for the next send; a field set twice sends both values joined by ",". Fields or
    // values holding a line break are refused (false), so no header can be smuggled in.
    bool setRequestHeader(const std::string& field, const std::string& value);
    // Starts the transfer (the body is sent with POST only). False when the request is not opened
    // or already sent. A URL that is not http or https fails without any connection.
    bool send(const std::string& body = std::string());
    // Abandons the running transfer: no callback for it; readyState back to UNSENT.
    void abort();

    int getReadyState() const { return _readyState; }
    long getStatus() const { return _status; }
    // "200 OK": the code and the reason phrase of the last response's status line.
    const std::string& getStatusText() const { return _statusText; }
    const std::string& getResponseData() const { return _response; }
    // The value of a response header (field names compare without regard to case); false when the
    // response has no such header.
    bool getResponseHeader(const std::string& field, std::string* value) const;
    // Every response header as "Field: value\n" lines, in the order of their names.
    std::string getAllResponseHeaders() const;

    ResponseType getResponseType() const { return _responseType; }
    void setResponseType(ResponseType type) { _responseType = type; }
    // Seconds the whole transfer may take; 0 leaves only the transfer rules' own limits.
    unsigned getTimeout() const { return _timeout; }
    void setTimeout(unsigned seconds) { _timeout = seconds; }
    bool getWithCredentials() const { return _withCredentials; }
    void setWithCredentials(bool value) { _withCredentials = value; }
    const std::string& getURL() const { return _url; }
    const std::string& getMethod() const { return _method; }

    // Called on the main thread when a sent request is done (readyState DONE), also when it failed
    // without a response (status 0).
    void setReadyStateCallback(std::function<void(XMLHttpRequest*)> callback) { _onReadyState = std::move(callback); }

    struct Job;

private:
    void finish(const std::shared_ptr<Job>& job);

    std::string _method = "GET";
    std::string _url;
    std::map<std::string, std::string> _requestHeaders;
    std::map<std::string, std::string> _responseHeaders;  // keyed by the lower-case field name
    std::map<std::string, std::string> _responseHeaderNames;  // lower-case -> as the server wrote it
    std::string _response;
    std::string _statusText;
    long _status = 0;
    int _readyState = UNSENT;
    ResponseType _responseType = ResponseType::STRING;
    unsigned _timeout = 0;
    bool _withCredentials = false;
    std::shared_ptr<Job> _job;  // the transfer in flight, if any
    std::function<void(XMLHttpRequest*)> _onReadyState;
};

} // namespace cocos2d
