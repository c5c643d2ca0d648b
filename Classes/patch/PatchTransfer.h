#pragma once
// The patch check's transfers: one libcurl handle for the version request and every download,
// under the client's transfer rules, with the byte counters of loud transfers shown to the player.
#include <curl/curl.h>

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

#include "patch/PatchCheckState.h"

using PatchCurlHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

// A new handle (null when libcurl cannot make one), freed on every way out.
PatchCurlHandle patch_curl_handle();

// How a transfer ended.
struct PatchTransferResult {
    CURLcode code = CURLE_OK;
    long httpStatus = 0;
    bool tooLarge = false; // more bytes came than the transfer may take
};

// GETs the version reply into `reply`, at most kVersionReplyMaxBytes of it, reporting the byte
// counters; the whole request ends after deadlineMs.
PatchTransferResult patch_fetch_version(CURL* curl, const std::string& url, int deadlineMs, PatchCheckState& state,
                                        std::string* reply);

// GETs `url` into `file` (open for writing; the caller closes it), at most `limit` bytes of it;
// byte counters go to the state only when `loud`.
PatchTransferResult patch_download_file(CURL* curl, const std::string& url, FILE* file, unsigned long long limit,
                                        PatchCheckState& state, bool loud);

// The most bytes a download declared with `size` may bring: the size and a small margin.
unsigned long long patch_download_limit(long long size);

// Transfer callbacks, exposed for tests: appends to a std::string, and stores the whole-number
// parts of the download total and of the bytes so far in a PatchCheckState (held at the ends of
// long long's range; 0 for a NaN).
size_t patch_append_to_text(char* data, size_t size, size_t count, void* text);
int patch_store_progress(void* state, double dltotal, double dlnow, double ultotal, double ulnow);
