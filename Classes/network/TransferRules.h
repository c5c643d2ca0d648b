#pragma once
// What the client's transfers may reach and how much they may bring: one set of rules for the
// patch check, the scripts' requests and downloads, and the event tracker.
#include <cstddef>
#include <string>

#include <curl/curl.h>

// The largest body a script's request hands over; a longer one is a failed transfer.
constexpr size_t kMaxHttpBodyBytes = size_t(64) << 20;

// True for an absolute URL whose scheme is http or https (in any case). Everything else (other
// schemes, local paths, bare host names libcurl would guess a scheme for) is refused.
bool transfer_url_allowed(const std::string& url);

// Restricts a libcurl handle to http and https, for the request and for every redirect.
void transfer_restrict_to_web(CURL* curl);

// True for a file name that stays inside the folder it is joined to: not empty, not absolute, no
// ".." component and no zero byte.
bool transfer_name_stays_inside(const std::string& name);
