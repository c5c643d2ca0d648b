#pragma once
// How a tracker transport posts one request body: an interface, so the transport can be driven by
// a recorder in tests, and its libcurl implementation.
#include <atomic>
#include <string>

class RecordPoster {
public:
    virtual ~RecordPoster() {}
    // Posts the body to the URL and waits for the answer. Answers the HTTP status, or 0 when no
    // HTTP response arrived at all. A set `abort` ends a running transfer soon (answering 0).
    virtual long post(const std::string& url, const std::string& body, const std::atomic<bool>& abort) = 0;
};

// Posts with libcurl, using the client's transfer defaults. A transfer that cannot connect within
// `connectSeconds`, or that receives nothing for `stallSeconds`, ends without a response.
class CurlRecordPoster : public RecordPoster {
public:
    explicit CurlRecordPoster(long connectSeconds = 5, long stallSeconds = 5)
        : _connectSeconds(connectSeconds), _stallSeconds(stallSeconds)
    {
    }
    long post(const std::string& url, const std::string& body, const std::atomic<bool>& abort) override;

private:
    long _connectSeconds;
    long _stallSeconds;
};
