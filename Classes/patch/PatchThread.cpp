#include "patch/PatchThread.h"

#include <curl/curl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <thread>
#include <unzip.h>

#include "rapidjson/error/en.h"
#include "rapidjson/reader.h"

#include "base/CCConsole.h"

#include "PatchManager.h"
#include "network/CurlSupport.h"
#include "ThirdpartySdk.h"

namespace patch_status {
const char* const kChecking = "检查版本更新";
const char* const kCheckFailed1 = "检查版本失败(1)";
const char* const kCheckFailed2 = "检查版本失败(2)";
const char* const kCheckFailed3 = "检查版本失败(3)";
const char* const kCannotWrite = "无法写入更新文件";
const char* const kDownloading = "下载更新文件";
const char* const kDownloadFailed1 = "下载更新文件失败(1)";
const char* const kDownloadFailed2 = "下载更新文件失败(2)";
const char* const kFinished = "更新完成，正在进入游戏";
const char* const kStartFailed = "检查更新失败";
}

namespace {

const char* const kDefaultBaseUrl = "http://patch.tulsk.invalid/patch/";
const size_t kMaxLocalPath = 255;
const size_t kMaxUrl = 1023;
// A version reply lists servers and patches: a few kilobytes. Anything far larger, or nested far
// deeper than its three levels, is no reply of ours and is refused before it can exhaust memory
// or the patch thread's stack.
const size_t kMaxReplyBytes = 4 * 1024 * 1024;
const int kMaxReplyDepth = 32;

std::mutex g_resultsMutex;
PatchCheckResults g_results;

void sleepMs(int ms)
{
    if (ms > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

bool hasMember(const rapidjson::Value& value, const char* name)
{
    return value.IsObject() && value.HasMember(name);
}

bool getJsonString(const rapidjson::Value& value, const char* name, std::string* out)
{
    if (!value.IsObject()) {
        return false;
    }
    auto it = value.FindMember(name);
    if (it == value.MemberEnd() || !it->value.IsString()) {
        return false;
    }
    out->assign(it->value.GetString(), it->value.GetStringLength());
    return true;
}

// An archive already mounted from the same file (same inode, size and time) is not opened again.
struct MountedFile {
    dev_t dev;
    ino_t ino;
    off_t size;
    time_t mtime;
};
std::mutex g_mountedMutex;
std::map<std::string, MountedFile> g_mounted;

void mountArchive(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(g_mountedMutex);
        auto it = g_mounted.find(path);
        if (it != g_mounted.end() && it->second.dev == st.st_dev && it->second.ino == st.st_ino
            && it->second.size == st.st_size && it->second.mtime == st.st_mtime) {
            return;
        }
        g_mounted[path] = MountedFile{st.st_dev, st.st_ino, st.st_size, st.st_mtime};
    }
    cocos2d::PatchManager::getInstance()->addPatchFile(path);
}

bool checkArchive(const std::string& path, long long size)
{
    return cocos2d::PatchManager::getInstance()->checkPatchFie(path, static_cast<unsigned long>(size));
}

void makeDirectories(const std::string& dir)
{
    for (size_t pos = 1; pos <= dir.size(); ++pos) {
        if (pos == dir.size() || dir[pos] == '/') {
            mkdir(dir.substr(0, pos).c_str(), 0755);
        }
    }
}

// Writes `path` through a temporary file beside it, so an archive that is mounted (and so read
// through an open handle) is never overwritten in place.
std::string temporaryPathFor(const std::string& path)
{
    return path + ".part";
}

bool isFullUrl(const std::string& file)
{
    return file.compare(0, 7, "http://") == 0 || file.compare(0, 8, "https://") == 0;
}

// The local name of a download: the name itself, or the last path component of a full URL.
std::string localNameOf(const std::string& file)
{
    if (!isFullUrl(file)) {
        return file;
    }
    std::string rest = file.substr(file.find("://") + 3);
    size_t query = rest.find_first_of("?#");
    if (query != std::string::npos) {
        rest.resize(query);
    }
    size_t slash = rest.rfind('/');
    if (slash == std::string::npos) {
        return "";
    }
    return rest.substr(slash + 1);
}

// Loud transfers report their bytes to the scene; every transfer aborts when the process quits.
int xferInfo(void* state, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow)
{
    if (zw_curl_aborting()) {
        return 1;
    }
    if (!state) {
        return 0;
    }
    return _progress_callback(state, static_cast<double>(dltotal), static_cast<double>(dlnow),
                              static_cast<double>(ultotal), static_cast<double>(ulnow));
}

void setProgress(CURL* curl, PatchCheckState* state, bool on)
{
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, xferInfo);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, on ? state : nullptr);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
}

size_t writeToFile(char* data, size_t size, size_t count, void* file)
{
    return fwrite(data, size, count, static_cast<FILE*>(file));
}

// Writes the current zip item to `out` through a temporary file. The item may hold at most
// `limit` bytes: one byte more is an error, and nothing beyond the limit reaches the disk.
bool writeZipItem(unzFile zip, const std::string& out, unsigned long long limit)
{
    std::string tmp = temporaryPathFor(out);
    FILE* f = fopen(tmp.c_str(), "wb");
    if (!f) {
        return false;
    }
    if (unzOpenCurrentFile(zip) != UNZ_OK) {
        fclose(f);
        remove(tmp.c_str());
        return false;
    }
    char buf[4096];
    bool ok = true;
    unsigned long long written = 0;
    for (;;) {
        int n = unzReadCurrentFile(zip, buf, sizeof(buf));
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (static_cast<unsigned long long>(n) > limit - written) {
            ok = false;
            break;
        }
        if (fwrite(buf, 1, static_cast<size_t>(n), f) != static_cast<size_t>(n)) {
            ok = false;
            break;
        }
        written += static_cast<unsigned long long>(n);
    }
    if (unzCloseCurrentFile(zip) != UNZ_OK) {
        ok = false; // CRC mismatch or a short item: not trusted
    }
    ok = (fclose(f) == 0) && ok;
    if (ok && rename(tmp.c_str(), out.c_str()) == 0) {
        return true;
    }
    remove(tmp.c_str());
    return false;
}

// Unpacks every item of a zip package into the patch directory. Answers the number of items
// that failed (a name that would leave the patch directory counts as a failure, and so does an
// item larger than its header says or an archive item larger than the entry's "archSize").
int unpackZip(unzFile zip, const PatchUnpackLimits& limits)
{
    const std::string& patchDir = limits.patchDir;
    int errors = 0;
    int rc = unzGoToFirstFile(zip);
    while (rc == UNZ_OK) {
        char name[256];
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK
            || info.size_filename >= sizeof(name)) {
            cocos2d::log("patch check: a zip item with an unreadable or overlong name is skipped");
            ++errors;
            rc = unzGoToNextFile(zip);
            continue;
        }
        std::string itemName(name);
        std::string out;
        bool isDir = !itemName.empty() && itemName.back() == '/';
        std::string checked = isDir ? itemName.substr(0, itemName.size() - 1) : itemName;
        if (!patch_local_path(patchDir, checked, &out)) {
            cocos2d::log("patch check: zip item \"%s\" would leave the patch directory; skipped", itemName.c_str());
            ++errors;
        } else if (isDir) {
            if (mkdir(out.c_str(), 0755) != 0) {
                chmod(out.c_str(), 0755);
            }
        } else {
            unsigned long long limit = info.uncompressed_size;
            bool isArchive = !limits.archivePaths.empty()
                             && std::find(limits.archivePaths.begin(), limits.archivePaths.end(), out)
                                    != limits.archivePaths.end();
            if (isArchive && limits.archSize > 0 && static_cast<unsigned long long>(limits.archSize) < limit) {
                limit = static_cast<unsigned long long>(limits.archSize);
            }
            if (info.uncompressed_size > limit || !writeZipItem(zip, out, limit)) {
                cocos2d::log("patch check: zip item \"%s\" cannot be unpacked (unreadable, or larger than %llu "
                             "bytes); skipped",
                             itemName.c_str(), limit);
                ++errors;
            }
        }
        rc = unzGoToNextFile(zip);
    }
    if (rc != UNZ_END_OF_LIST_OF_FILE) {
        ++errors;
    }
    return errors;
}

// The version reply, kept to kMaxReplyBytes: a longer one ends the transfer and is refused.
struct ReplyBuffer {
    std::string text;
    bool tooLarge = false;
};

size_t writeReply(char* data, size_t size, size_t count, void* target)
{
    auto* reply = static_cast<ReplyBuffer*>(target);
    if (reply->text.size() + size * count > kMaxReplyBytes) {
        reply->tooLarge = true;
        return 0;
    }
    return _write_to_buffer(data, size, count, &reply->text);
}

// Feeds a document the events of rapidjson's iterative reader (no recursion however deep the
// text), refusing to open more than `limit` arrays and objects inside one another.
template <typename Handler>
struct DepthLimit : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, DepthLimit<Handler>> {
    DepthLimit(Handler& h, int limit) : handler(h), limit(limit) {}
    bool Null() { return handler.Null(); }
    bool Bool(bool b) { return handler.Bool(b); }
    bool Int(int i) { return handler.Int(i); }
    bool Uint(unsigned u) { return handler.Uint(u); }
    bool Int64(int64_t i) { return handler.Int64(i); }
    bool Uint64(uint64_t u) { return handler.Uint64(u); }
    bool Double(double d) { return handler.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return handler.RawNumber(s, n, copy); }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return handler.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return handler.Key(s, n, copy); }
    bool StartObject() { return ++depth <= limit && handler.StartObject(); }
    bool EndObject(rapidjson::SizeType n) { --depth; return handler.EndObject(n); }
    bool StartArray() { return ++depth <= limit && handler.StartArray(); }
    bool EndArray(rapidjson::SizeType n) { --depth; return handler.EndArray(n); }

    Handler& handler;
    int limit;
    int depth = 0;
};

// Every status the player sees also goes to the log, so a headless run tells how its check went.
void showStatus(PatchCheckState& state, const char* status)
{
    if (state.status.load(std::memory_order_acquire) != status) {
        cocos2d::log("patch check: %s", status);
    }
    state.setStatus(status);
}

void failAndFinish(const PatchCheckJob& job, CURL* curl, const char* status)
{
    PatchCheckState& state = *job.state;
    showStatus(state, status);
    state.setCounters(0, 0);
    if (curl) {
        curl_easy_cleanup(curl);
    }
    sleepMs(job.failurePauseMs);
    state.finish();
}

} // namespace

PatchCheckResults patch_check_get_results()
{
    std::lock_guard<std::mutex> lock(g_resultsMutex);
    return g_results;
}

void patch_check_set_results(const PatchCheckResults& results)
{
    std::lock_guard<std::mutex> lock(g_resultsMutex);
    g_results = results;
}

bool patch_parse_version_reply(const std::string& reply, rapidjson::Document* doc)
{
    // A zero byte is never part of JSON text; the reader below would stop there.
    if (reply.size() > kMaxReplyBytes || reply.find('\0') != std::string::npos) {
        return false;
    }
    bool parsed = false;
    auto generator = [&](rapidjson::Document& target) {
        DepthLimit<rapidjson::Document> limited(target, kMaxReplyDepth);
        rapidjson::Reader reader;
        rapidjson::StringStream stream(reply.c_str());
        parsed = !reader.Parse<rapidjson::kParseIterativeFlag>(stream, limited).IsError();
        return parsed;
    };
    doc->SetNull();
    doc->Populate(generator);
    return parsed;
}

size_t _write_to_buffer(char* data, size_t size, size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

int _progress_callback(void* state, double dltotal, double dlnow, double, double)
{
    auto* s = static_cast<PatchCheckState*>(state);
    s->setCounters(static_cast<long long>(dltotal), static_cast<long long>(dlnow));
    return 0;
}

std::string getJsonStringElement(const rapidjson::Value& value, const char* name, const std::string& def)
{
    std::string out;
    return getJsonString(value, name, &out) ? out : def;
}

int getJsonIntElement(const rapidjson::Value& value, const char* name, int def)
{
    if (!value.IsObject()) {
        return def;
    }
    auto it = value.FindMember(name);
    if (it == value.MemberEnd() || !it->value.IsInt()) {
        return def;
    }
    return it->value.GetInt();
}

bool patch_local_path(const std::string& patchDir, const std::string& name, std::string* out)
{
    if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos) {
        return false;
    }
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) {
            end = name.size();
        }
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) {
            return false;
        }
        start = end + 1;
    }
    std::string path = patchDir + name;
    if (path.size() > kMaxLocalPath) {
        return false;
    }
    *out = path;
    return true;
}

std::string patch_archive_path(const std::string& patchDir, const std::string& archName)
{
    std::string path = patchDir + archName;
    if (!path.empty() && path.back() == 'z') {
        path.pop_back();
    }
    return path;
}

PatchCheckResults patch_read_results(const rapidjson::Value& doc)
{
    PatchCheckResults results;
    if (hasMember(doc, "redirect") && doc["redirect"].IsObject()) {
        const rapidjson::Value& redirect = doc["redirect"];
        results.redirectUrl = getJsonStringElement(redirect, "url", "");
        results.redirectPrompt = getJsonStringElement(redirect, "prompt", "");
        // Only the JSON value false turns the stop off.
        results.redirectStopGame = !(redirect.HasMember("stop") && redirect["stop"].IsFalse());
    }
    if (hasMember(doc, "server_list") && doc["server_list"].IsArray()) {
        for (const auto& entry : doc["server_list"].GetArray()) {
            std::string name;
            std::string host;
            if (!getJsonString(entry, "name", &name) || !getJsonString(entry, "host", &host)) {
                continue;
            }
            std::map<std::string, std::string> server;
            server["id"] = getJsonStringElement(entry, "id", "0");
            server["name"] = name;
            server["host"] = host;
            server["port"] = std::to_string(getJsonIntElement(entry, "port", 9811));
            server["flag"] = std::to_string(getJsonIntElement(entry, "flag", 0));
            results.serverList.push_back(server);
        }
    }
    return results;
}

int patch_unpack_zip(const std::string& zipPath, const PatchUnpackLimits& limits)
{
    unzFile zip = unzOpen64(zipPath.c_str());
    if (!zip) {
        return -1;
    }
    int errors = unpackZip(zip, limits);
    unzClose(zip);
    return errors;
}

bool patch_archive_local_path(const std::string& patchDir, const std::string& archName, std::string* out)
{
    std::string path;
    if (!patch_local_path(patchDir, archName, &path)) {
        return false;
    }
    *out = patch_archive_path(patchDir, archName);
    return true;
}

void run_patch_check(const PatchCheckJob& job)
{
    PatchCheckState& state = *job.state;
    auto isReady = job.isReady ? job.isReady : [] { return thirdparty_is_ready(); };

    // 1. The channel values come from the SDK aggregator: wait for it, but not forever.
    std::string channelName;
    std::string channelId;
    bool ready = false;
    for (int waited = 0;; waited += job.readyPollMs) {
        if (isReady()) {
            ready = true;
            break;
        }
        if (waited >= job.readyWaitLimitMs) {
            break;
        }
        sleepMs(job.readyPollMs);
    }
    if (ready) {
        channelName = job.channelName ? job.channelName() : thirdparty_get_channel_name();
        channelId = job.channelId;
    }

    // 2.
    CURL* curl = curl_easy_init();
    if (!curl) {
        failAndFinish(job, nullptr, patch_status::kCheckFailed1);
        return;
    }
    makeDirectories(job.patchDir);

    // 3. The version request.
    std::string url = job.patchServer + "?v=" TULSK_GAME_VERSION "&s=" + channelName + "&os=ios&app=" + channelId;
    if (job.zezaro) {
        url += "&from=zezaro";
    }
    showStatus(state, patch_status::kChecking);
    state.setCounters(0, 0);
    ReplyBuffer reply;
    zw_curl_set_defaults(curl);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeReply);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    setProgress(curl, &state, true);
    CURLcode rc = curl_easy_perform(curl);
    long httpStatus = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &httpStatus);
    if (rc != CURLE_OK && !reply.tooLarge) {
        failAndFinish(job, curl, patch_status::kCheckFailed1);
        return;
    }
    if (httpStatus != 200) {
        failAndFinish(job, curl, patch_status::kCheckFailed3);
        return;
    }
    rapidjson::Document doc;
    if (reply.tooLarge || !patch_parse_version_reply(reply.text, &doc)) {
        cocos2d::log("patch check: the version reply (%zu bytes%s) is no JSON this client reads", reply.text.size(),
                     reply.tooLarge ? ", cut at the size limit" : "");
        failAndFinish(job, curl, patch_status::kCheckFailed2);
        return;
    }

    // 4. and 5. The results kept for the Lua boot.
    getJsonStringElement(doc, "version", "");
    std::string baseUrl = getJsonStringElement(doc, "baseUrl", kDefaultBaseUrl);
    PatchCheckResults results = patch_read_results(doc);
    patch_check_set_results(results);

    // 6.
    if (!hasMember(doc, "patch_list") || !doc["patch_list"].IsArray()) {
        curl_easy_cleanup(curl);
        state.finish();
        return;
    }
    const rapidjson::Value& list = doc["patch_list"];
    const int count = static_cast<int>(list.Size());

    // 7. The sum the player approves.
    long long sum = 0;
    for (const auto& entry : list.GetArray()) {
        std::string archName;
        if (getJsonString(entry, "archName", &archName)) {
            std::string path;
            if (!patch_archive_local_path(job.patchDir, archName, &path)) {
                continue; // refused below as well
            }
            if (!checkArchive(path, getJsonIntElement(entry, "archSize", 0))) {
                sum += getJsonIntElement(entry, "size", 0);
            }
        } else {
            // Counted with what the second pass will count down for it.
            sum += getJsonIntElement(entry, "size", 0);
        }
    }

    // 8.
    showStatus(state, patch_status::kChecking);
    state.setCounters(0, 0);
    if (sum >= 0) {
        state.toDownload.store(sum);
    }
    if (sum > 0) {
        while (state.dialogState.load(std::memory_order_acquire) < 2) {
            sleepMs(job.dialogPollMs);
        }
    }

    // 9. The second pass.
    long long remaining = sum;
    for (int i = 0; i < count; ++i) {
        const rapidjson::Value& entry = list[static_cast<rapidjson::SizeType>(i)];
        int flag = getJsonIntElement(entry, "flag", 0);
        int archSize = getJsonIntElement(entry, "archSize", 0);
        std::string archName;
        bool hasArch = getJsonString(entry, "archName", &archName);
        std::string archPath;
        if (hasArch && !patch_archive_local_path(job.patchDir, archName, &archPath)) {
            // An archive name from the server never leaves the patch directory.
            cocos2d::log("patch check: entry %d names the archive \"%s\" outside the patch directory; skipped", i,
                         archName.c_str());
            continue;
        }
        if (hasArch && flag == 0) {
            const std::string& path = archPath;
            if (checkArchive(path, archSize)) {
                mountArchive(path);
                continue;
            }
        }
        std::string version;
        std::string file;
        if (!getJsonString(entry, "version", &version) || !getJsonString(entry, "file", &file)) {
            continue;
        }
        std::string local;
        std::string downloadUrl = isFullUrl(file) ? file : baseUrl + "/" + file;
        if (!patch_local_path(job.patchDir, localNameOf(file), &local) || downloadUrl.size() > kMaxUrl) {
            continue; // a name that would leave the patch directory, or too long: as if "file" were missing
        }
        int size = getJsonIntElement(entry, "size", 0);
        remaining -= size;
        if (!(flag & 1) && checkArchive(local, size)) {
            mountArchive(local);
            continue;
        }
        std::string tmp = temporaryPathFor(local);
        FILE* out = fopen(tmp.c_str(), "wb");
        if (!out) {
            failAndFinish(job, curl, patch_status::kCannotWrite);
            return;
        }
        bool quiet = (flag & 2) != 0;
        showStatus(state, quiet ? patch_status::kChecking : patch_status::kDownloading);
        state.setCounters(0, 0);
        if (!quiet) {
            state.index.store(i + 1);
            state.count.store(count);
        }
        if (remaining >= 0) {
            state.toDownload.store(remaining);
        }
        setProgress(curl, &state, !quiet);
        curl_easy_setopt(curl, CURLOPT_URL, downloadUrl.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToFile);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, out);
        rc = curl_easy_perform(curl);
        httpStatus = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &httpStatus);
        bool closed = fclose(out) == 0;
        if (rc != CURLE_OK || !closed || httpStatus != 200) {
            remove(tmp.c_str());
            failAndFinish(job, curl, rc != CURLE_OK || !closed ? patch_status::kDownloadFailed1
                                                                : patch_status::kDownloadFailed2);
            return;
        }
        if (rename(tmp.c_str(), local.c_str()) != 0) {
            remove(tmp.c_str());
            failAndFinish(job, curl, patch_status::kCannotWrite);
            return;
        }

        PatchUnpackLimits limits;
        limits.patchDir = job.patchDir;
        if (hasArch) {
            limits.archivePaths = {archPath, job.patchDir + archName};
            limits.archSize = archSize;
        }
        if (patch_unpack_zip(local, limits) == 0) {
            remove(local.c_str());
        }

        if (hasArch && checkArchive(archPath, archSize)) {
            mountArchive(archPath);
        }
    }

    // 10.
    showStatus(state, patch_status::kFinished);
    state.setCounters(100, 100);
    state.count.store(count);
    state.index.store(count);
    state.toDownload.store(0);
    curl_easy_cleanup(curl);
    state.finish();
}

void* download_patch_thread(void* arg)
{
    std::unique_ptr<PatchCheckJob> job(static_cast<PatchCheckJob*>(arg));
    run_patch_check(*job);
    return nullptr;
}

void start_patch_check(PatchCheckJob job)
{
    // libcurl's global state is set up once, on the main thread, before any transfer.
    zw_curl_global_init();

    std::shared_ptr<PatchCheckState> state = job.state;
    auto* heapJob = new PatchCheckJob(std::move(job));
    try {
        std::thread(download_patch_thread, heapJob).detach();
    } catch (const std::system_error&) {
        delete heapJob;
        cocos2d::log("patch check: %s", patch_status::kStartFailed);
        state->setStatus(patch_status::kStartFailed);
        state->setCounters(0, 0);
        state->finish();
    }
}
