/*
 * Runs one HTTP transfer per send. send copies the method, URL, headers, body and timeout into a
 * shared Job and starts a detached thread, which runs the libcurl transfer into that Job and then
 * posts finish to the main thread. The worker's shared_ptr keeps the Job alive whatever the
 * request does meanwhile, and the request is retained until the posted callback releases it.
 * finish applies only a Job still equal to _job, so abort or a new open silently drops a transfer
 * already running.
 */
#include "network/CCXMLHttpRequest.h"

#include <strings.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>
#include <vector>

#include "base/CCDirector.h"
#include "transfer_rules.h"

namespace cocos2d {

// One transfer: what to send, filled in on the main thread; what came back, filled in by the
// worker and read on the main thread only after the worker posted it.
struct XMLHttpRequest::Job {
    bool post = false;
    std::string url;
    std::vector<std::string> headers;  // "Field: value"
    std::string body;
    unsigned timeout = 0;
    std::atomic<bool> cancel{false};

    bool ok = false;  // a complete response arrived
    long status = 0;
    std::string statusText;
    std::vector<std::pair<std::string, std::string>> responseHeaders;
    std::string response;
    bool tooLarge = false;
};

namespace {

std::string lowerCase(std::string text)
{
    // Passing unsigned char keeps bytes above 127 non-negative, as std::tolower requires.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// An all-blank line gives an empty string; leading and trailing spaces, tabs, CR and LF are
// removed, and inner blanks stay.
std::string trimmed(const std::string& text)
{
    const char* space = " \t\r\n";
    size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) return std::string();
    size_t last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

// libcurl's write callback. Returning 0 instead of n makes libcurl stop the transfer with a write
// error, and tooLarge then keeps ok false.
size_t appendBody(char* data, size_t size, size_t count, void* user)
{
    auto* job = static_cast<XMLHttpRequest::Job*>(user);
    const size_t n = size * count;
    // Past the cap the transfer ends: a server cannot make the client hold more.
    if (!transfer_body_fits(job->response.size(), n)) {
        job->tooLarge = true;
        return 0;
    }
    job->response.append(data, n);
    return n;
}

// libcurl calls this once per received header line, status lines and the blank closing line
// included; the blank line has no colon and is ignored.
size_t takeHeader(char* data, size_t size, size_t count, void* user)
{
    auto* job = static_cast<XMLHttpRequest::Job*>(user);
    const size_t n = size * count;
    xmlHttpReadHeaderLine(std::string(data, n), &job->statusText, &job->responseHeaders);
    return n;
}

// Runs on the worker thread. Each early return leaves ok false and status 0, which finish reports
// as a failure with no response.
void runJob(XMLHttpRequest::Job* job)
{
    if (!transfer_url_allowed(job->url)) return;  // no connection at all for other schemes
    CURL* curl = curl_easy_init();
    if (!curl) return;
    curl_easy_setopt(curl, CURLOPT_URL, job->url.c_str());
    transfer_apply_rules(curl);
    if (job->timeout > 0) curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(job->timeout));
    curl_slist* headers = nullptr;
    for (const std::string& h : job->headers) headers = curl_slist_append(headers, h.c_str());
    if (job->post) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(job->body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, job->body.data());
        // The body goes at once: no "Expect: 100-continue" round trip.
        headers = curl_slist_append(headers, "Expect:");
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, job);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, takeHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, job);
    const CURLcode result = transfer_perform(curl, &job->cancel);
    long status = 0;
    // Read before curl_easy_cleanup, after which the handle is gone; it stays 0 when no status
    // line was received.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    // A redirect that the rules refuse leaves the redirect's own response (3xx) as the answer.
    job->ok = !job->tooLarge && status != 0 && (result == CURLE_OK || result == CURLE_UNSUPPORTED_PROTOCOL);
    // Any failure reports status 0, even when a code had arrived: a capped 200 gives ok false and
    // status 0, while a 404 with CURLE_OK gives ok true and status 404.
    job->status = job->ok ? status : 0;
}

} // namespace

void xmlHttpReadHeaderLine(const std::string& raw, std::string* statusText,
                           std::vector<std::pair<std::string, std::string>>* headers)
{
    // Example: HTTP/1.1 301 Moved gives statusText 301 Moved. Only the first colon splits a field,
    // so Host: a:80 gives the value a:80.
    const std::string line = trimmed(raw);
    if (line.compare(0, 5, "HTTP/") == 0) {
        headers->clear();
        size_t codeAt = line.find(' ');
        *statusText = codeAt == std::string::npos ? std::string() : trimmed(line.substr(codeAt + 1));
        return;
    }
    size_t colon = line.find(':');
    if (colon == std::string::npos) return;
    std::string name = trimmed(line.substr(0, colon));
    if (!name.empty()) headers->emplace_back(std::move(name), trimmed(line.substr(colon + 1)));
}

XMLHttpRequest* XMLHttpRequest::create()
{
    auto* request = new XMLHttpRequest();
    request->autorelease();
    return request;
}

XMLHttpRequest::XMLHttpRequest() = default;

XMLHttpRequest::~XMLHttpRequest()
{
    // Only flags the job: the worker holds its own reference, so the Job outlives this object.
    if (_job) _job->cancel.store(true);
}

void XMLHttpRequest::open(const std::string& method, const std::string& url)
{
    // abort runs first, so a transfer still in flight no longer matches _job and finish ignores
    // it; strcasecmp makes post in lower case a POST as well.
    abort();
    _method = strcasecmp(method.c_str(), "POST") == 0 ? "POST" : "GET";
    _url = url;
    _requestHeaders.clear();
    _readyState = OPENED;
}

bool XMLHttpRequest::setRequestHeader(const std::string& field, const std::string& value)
{
    auto hasBreak = [](const std::string& s) { return s.find_first_of("\r\n", 0) != std::string::npos || s.find('\0') != std::string::npos; };
    if (field.empty() || hasBreak(field) || hasBreak(value) || field.find(':') != std::string::npos) return false;
    // Fields are std::map keys, so names differing in case stay apart: Accept and accept are sent
    // as two lines, while Accept set to a and then b sends Accept: a,b.
    auto it = _requestHeaders.find(field);
    if (it == _requestHeaders.end()) _requestHeaders[field] = value;
    else it->second += "," + value;
    return true;
}

bool XMLHttpRequest::send(const std::string& body)
{
    // Only from OPENED with no job in flight. readyState stays OPENED until finish, so a second
    // send before then returns false.
    if (_readyState != OPENED || _job) return false;
    transfer_global_init();
    auto job = std::make_shared<Job>();
    job->post = _method == "POST";
    job->url = _url;
    for (const auto& h : _requestHeaders) job->headers.push_back(h.first + ": " + h.second);
    if (job->post) job->body = body;
    job->timeout = _timeout;
    _job = job;
    retain();  // released by the delivery on the main thread
    std::thread([this, job] {
        runJob(job.get());
        bool posted = Director::performInCocosThreadIfRunning([this, job] {
            finish(job);
            release();
        });
        (void)posted;  // without a director nothing runs the callback, and the request stays held
    }).detach();
    return true;
}

void XMLHttpRequest::abort()
{
    if (_job) {
        // Dropping _job makes finish ignore this transfer when it arrives; the worker still
        // completes it with its own copy of the Job.
        _job->cancel.store(true);
        _job.reset();
    }
    _readyState = UNSENT;
    _status = 0;
    _statusText.clear();
    _response.clear();
    _responseHeaders.clear();
    _responseHeaderNames.clear();
}

void XMLHttpRequest::finish(const std::shared_ptr<Job>& job)
{
    if (_job != job) return;  // aborted or opened again meanwhile
    _job.reset();
    _status = job->status;
    _statusText = job->ok ? job->statusText : std::string();
    _response = job->ok ? std::move(job->response) : std::string();
    _responseHeaders.clear();
    _responseHeaderNames.clear();
    // Names are lower-cased as keys, so a repeated field keeps only its last value, under that
    // line's spelling: Set-Cookie: a followed by set-cookie: b leaves one entry, b, named
    // set-cookie.
    if (job->ok) {
        for (const auto& h : job->responseHeaders) {
            std::string key = lowerCase(h.first);
            _responseHeaders[key] = h.second;
            _responseHeaderNames[key] = h.first;
        }
    }
    _readyState = DONE;
    if (_onReadyState) _onReadyState(this);
}

bool XMLHttpRequest::getResponseHeader(const std::string& field, std::string* value) const
{
    auto it = _responseHeaders.find(lowerCase(field));
    if (it == _responseHeaders.end()) return false;
    if (value) *value = it->second;
    return true;
}

std::string XMLHttpRequest::getAllResponseHeaders() const
{
    std::string all;
    // Walks the lower-case keys in map order; at() always finds the key because finish fills both
    // maps with the same keys.
    for (const auto& h : _responseHeaders) all += _responseHeaderNames.at(h.first) + ": " + h.second + "\n";
    return all;
}

} // namespace cocos2d
