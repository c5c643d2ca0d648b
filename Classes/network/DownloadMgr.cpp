#include "network/DownloadMgr.h"

#include <cstdio>
#include <memory>
#include <sys/stat.h>

#include "network/CurlSupport.h"
#include "network/NetServices.h"
#include "transfer_rules.h"
#include "network/ZWNetSocketWrapper.h"
#include "tolua_fix.h"
#include "utils/LuaBridge.h"
#include "LuaScriptAccess.h"

namespace {

DownloadMgr* g_instance = nullptr;

struct TempFile {
    std::string path;
    FILE* file = nullptr;
    bool failed = false;
};

// Aborts the running download when its queue is released or the process quits.
int cancelCheck(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* flag = static_cast<const std::atomic<bool>*>(cancel);
    return (flag && flag->load()) || zw_curl_aborting() ? 1 : 0;
}

// Opens the temporary file with the first chunk, so an error page of a failed request is all it
// holds.
size_t writeChunk(char* data, size_t size, size_t count, void* user)
{
    auto* temp = static_cast<TempFile*>(user);
    if (!temp->file && !temp->failed) {
        temp->file = std::fopen(temp->path.c_str(), "wb");
        if (!temp->file) temp->failed = true;
    }
    if (!temp->file) return 0;
    return std::fwrite(data, 1, size * count, temp->file) == size * count ? size * count : 0;
}

int l_pushToDownload(lua_State* L)
{
    const char* name = zwlua_tostring(L, 1);
    const char* dir = zwlua_tostring(L, 2);
    const char* url = zwlua_tostring(L, 3);
    if (!name || !dir || !url) return 0;
    auto* info = new DownInfo();
    info->name = name;
    info->dir = dir;
    info->url = url;
    const int handler = toluafix_ref_function(L, 4, 0);
    if (handler > 0) {
        info->callback = [handler](DownInfo* done, int code) { zw_call_result_handler(handler, done->path(), code); };
    } else {
        info->callback = [](DownInfo* done, int code) {
            if (code == 0) dispatch_lua_event(zw_main_lua_state(), "DOWNLOAD_SUCESS", &done->name);
        };
    }
    DownloadMgr::getInstace()->pushBack(info);
    return 0;
}

} // namespace

std::string DownInfo::path() const
{
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

DownloadMgr* DownloadMgr::getInstace()
{
    if (!g_instance) g_instance = new DownloadMgr();
    return g_instance;
}

void DownloadMgr::releaseInstace()
{
    DownloadMgr* instance = g_instance;
    g_instance = nullptr;
    if (instance) {
        instance->release();
        delete instance;
    }
}

DownloadMgr::~DownloadMgr()
{
    release();
}

void DownloadMgr::release()
{
    // Quitting must not wait for transfers: the queued requests are dropped without a
    // completion, and the running one is aborted (its ".temp" stays, as for a failed download).
    std::deque<DownInfo*> dropped;
    {
        std::lock_guard<std::mutex> hold(_lock);
        _stopping = true;
        _cancel.store(true);
        dropped.swap(_queue);
    }
    for (DownInfo* info : dropped) delete info;
    _wake.notify_all();
    if (_worker.joinable()) _worker.join();
}

void DownloadMgr::pushBack(DownInfo* info)
{
    if (!info) return;
    zw_curl_global_init();
    {
        std::lock_guard<std::mutex> hold(_lock);
        if (_stopping && _worker.joinable()) {
            delete info;  // the queue is closing
            return;
        }
        if (!_worker.joinable()) {
            _stopping = false;
            _cancel.store(false);
            _worker = std::thread(&DownloadMgr::workerLoop, this);
        }
        _queue.push_back(info);
    }
    _wake.notify_one();
}

void DownloadMgr::workerLoop()
{
    for (;;) {
        DownInfo* info = nullptr;
        {
            std::unique_lock<std::mutex> hold(_lock);
            _wake.wait(hold, [this] { return !_queue.empty() || _stopping; });
            if (_queue.empty()) return;  // stopping, and every request is done
            info = _queue.front();
            _queue.pop_front();
        }
        const int code = download(*info, &_cancel);
        // Owned by the posted function: a result dropped after the director's end frees it too.
        std::shared_ptr<DownInfo> owned(info);
        netServices()->performFunctionInMainThread([owned, code] {
            if (owned->callback) owned->callback(owned.get(), code);
        });
    }
}

int DownloadMgr::download(const DownInfo& info, const std::atomic<bool>* cancel)
{
    // The file lands in dir and nowhere else, and only the web's schemes are fetched (no local
    // files copied, no other protocols).
    if (!transfer_name_stays_inside(info.name)) return kHttpMoveFailed;
    if (!transfer_url_allowed(info.url)) return kHttpNoResponse;
    const std::string finalPath = info.path();
    TempFile temp;
    temp.path = finalPath + ".temp";
    // A name such as "sub/x" lands in a folder of dir, made here as dir itself is.
    transfer_make_folders(transfer_folder_of(finalPath));
    std::remove(temp.path.c_str());

    CURL* curl = zw_curl_new_get(info.url);
    if (!curl) return kHttpNoResponse;
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeChunk);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &temp);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, cancelCheck);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, cancel);
    const CURLcode result = zw_curl_perform(curl, cancel);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);

    // Closed before the move, so every byte is in the file that gets its final name.
    bool ok = result == CURLE_OK;
    if (temp.file && std::fclose(temp.file) != 0) ok = false;
    temp.file = nullptr;
    if (!(ok && status == 200)) return result == CURLE_OK ? zw_http_result(ok, status) : zw_http_result(result, status);
    // A 200 reply with an empty body is an empty file.
    struct stat st;
    if (stat(temp.path.c_str(), &st) != 0) {
        FILE* empty = std::fopen(temp.path.c_str(), "wb");
        if (!empty) return kHttpMoveFailed;
        std::fclose(empty);
    }
    return std::rename(temp.path.c_str(), finalPath.c_str()) == 0 ? 0 : kHttpMoveFailed;
}

void lua_register_DownloadMgr_interface(lua_State* L)
{
    if (!L) return;
    lua_script::registerFunction(L, "pushToDownload", l_pushToDownload);
}
