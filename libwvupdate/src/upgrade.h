// The update package engine: one run's context, its progress record and its steps.
#pragma once

#include "manifest.h"

#include "wvcrate.h"
#include "wvupdate.h"

#include <cJSON.h>

#include <cstdint>

namespace wvupdate
{

// upgrade_context flags.
enum : uint32_t {
    kDiffPackage = 0x01,    // "update_package.json"
    kWholePackage = 0x02,   // "whole_package.json"
    kUpdateModePath = 0x04, // the running firmware takes the writes in its data update mode
    kBootloaderPath = 0x08, // the bootloader takes them
    kDetectedUpdate = 0x10, // the device was already in its update state at the start
    kDetectedNormal = 0x20,
};

// The run's progress; handed to the command library as the progress adapter's user pointer.
struct upgrade_progress {
    uint64_t package_total; // uncompressed sizes of all members
    uint64_t manifest_size;
    uint64_t bytes_to_write; // the progress denominator
    uint64_t current_file_size;
    float completed; // fraction done before the current write
    wvupdate_progress_callback callback;
    void *user;
};

struct upgrade_context;

struct upgrade_step {
    int (*function)(upgrade_context *ctx);
    uint8_t skip_after_failure; // 1: not run once a step has failed
    const char *name;           // for the log
};

// One run's state, zeroed at the start and released at the end. Used by one thread.
struct upgrade_context {
    pack_context *pack;         // owned
    cJSON *manifest;            // owned
    upgrade_progress *progress; // owned
    int32_t step_count;
    upgrade_step *steps; // owned copy of a step table
    char device_data_version[100];
    const update_data_param *chosen; // points into diff_param
    wvorder_handle *handle;          // the caller's
    int32_t channel_type;
    const char *dev_info;             // the caller's
    dev_param *param;                 // owned
    bool device_opened;               // opened by this run: closed at the end
    bool device_reachable;            // opened by this run, or held open by the caller and answering
    whole_package_param *whole_param; // owned; whole packages
    update_package_param *diff_param; // owned; diff packages
    uint32_t flags;
    bool skip_firmware;
    bool skip_data;
};

// Values the checks compare, from whichever manifest the run read (empty before it was read).
manifest_view manifest(const upgrade_context *ctx);

// Progress adapter registered in callback slot 0 for every write of a run: `record` is the run's
// upgrade_progress.
void upgrade_progress_forward(float *fraction, void *record);
// completed += bytes / bytes to write (nothing when there is nothing to write).
void progress_add(upgrade_progress *progress, uint64_t bytes);

// Steps of both paths (upgrade_steps.cpp) and those that read the package (package_steps.cpp).
int ir_enter_upgrade_mode_v1(upgrade_context *ctx);
int ir_cal_total_data_size_v1(upgrade_context *ctx);
int ir_wait_fw_restart_v1(upgrade_context *ctx);
int ir_leave_upgrade_mode_v1(upgrade_context *ctx);
int ir_finish_upgrade_v1(upgrade_context *ctx);
int ir_cal_total_data_size_v2(upgrade_context *ctx);
int ir_enter_bootloader(upgrade_context *ctx);
int ir_switch_transfer_into_bootloader(upgrade_context *ctx);
int ir_check_device_in_bootloader(upgrade_context *ctx);
int ir_leave_bootloader(upgrade_context *ctx);
int ir_switch_transfer_outof_bootloader(upgrade_context *ctx);
int ir_check_pkg_match(upgrade_context *ctx);
int ir_judge_skip_fw_download(upgrade_context *ctx);
int ir_check_fw_download(upgrade_context *ctx);
int ir_judge_skip_algo_download(upgrade_context *ctx);
int ir_update_data_version(upgrade_context *ctx);
int ir_check_whole_version(upgrade_context *ctx);

int ir_parse_json(upgrade_context *ctx);
int ir_search_diff_pkg_algo_data(upgrade_context *ctx);
int ir_download_diff_pkg_algo_data(upgrade_context *ctx);
int ir_download_whole_data(upgrade_context *ctx);
int ir_upgrade_firmware_v1(upgrade_context *ctx);
int ir_download_firmware_v2(upgrade_context *ctx);

} // namespace wvupdate
