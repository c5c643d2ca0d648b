/*
 * Writes status texts and counters into the shared check state; both ending functions call finish
 * last, so a reader that sees done also sees the status and counters stored before it.
 */
#include "patch/PatchStatus.h"

#include <chrono>
#include <thread>

#include "base/CCConsole.h"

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

void patch_show_status(PatchCheckState& state, const char* status)
{
    // Compared by pointer: the same constant text shown again is not logged twice.
    if (state.status.load(std::memory_order_acquire) != status) {
        cocos2d::log("patch check: %s", status);
    }
    state.setStatus(status);
    state.setCounters(0, 0);
}

void patch_fail_check(PatchCheckState& state, const char* status, int pauseMs)
{
    patch_show_status(state, status);
    if (pauseMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
    state.finish();
}

void patch_report_finished(PatchCheckState& state, int count)
{
    patch_show_status(state, patch_status::kFinished);
    state.setCounters(100, 100);
    // Index equal to count shows the whole list as gone through, e.g. 5 of 5.
    state.count.store(count);
    state.index.store(count);
    state.toDownload.store(0);
    state.finish();
}
