#pragma once
// What the player sees of a patch check: the status texts and the counters of the check state.
#include "patch/PatchCheckState.h"

// Status texts of the patch check, shown to the player as they stand.
namespace patch_status {
extern const char* const kChecking;        // "检查版本更新"
extern const char* const kCheckFailed1;    // transfer error of the version request
extern const char* const kCheckFailed2;    // the reply is not JSON, or not one this client reads
extern const char* const kCheckFailed3;    // HTTP status other than 200
extern const char* const kCannotWrite;     // the local file cannot be created
extern const char* const kDownloading;     // "下载更新文件"
extern const char* const kDownloadFailed1; // transfer error of a download
extern const char* const kDownloadFailed2; // HTTP status other than 200
extern const char* const kFinished;        // "更新完成，正在进入游戏"
extern const char* const kStartFailed;     // "检查更新失败"
}

// Shows a status with cleared byte counters; a new status also goes to the log, so a headless
// run tells how its check went.
void patch_show_status(PatchCheckState& state, const char* status);

// Ends a failed check: the failure stays on screen for pauseMs before `done` is set.
void patch_fail_check(PatchCheckState& state, const char* status, int pauseMs);

// Ends a check that went through all `count` entries of the patch list.
void patch_report_finished(PatchCheckState& state, int count);
