#pragma once

#include "simulation/report_check.h"

#include <QString>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

// Report folders checked on a thread of their own, as the batch command's
// --check checks them, a report at a time in the folders' order so that each
// is known as soon as it ends. Nothing it touches is shared but its cancel flag.
class Report_checking
{
public:
    // Each folder's report read, repeated and judged on up to `threads`
    // threads is handed to `report_checked`, then `ended` is called as the
    // checking's last act, also when cancelled; both on the checking's thread,
    // and must only hand the news to another thread. No report is handed on
    // once cancelled.
    Report_checking(std::vector<Found_folder> folders, int threads, const QString &version,
                    std::function<void(Checked_report report)> report_checked,
                    std::function<void()> ended);
    // Cancels the runs and waits for them.
    ~Report_checking();

    Report_checking(const Report_checking &) = delete;
    Report_checking &operator=(const Report_checking &) = delete;

    // The reports to check, one a folder.
    int reports() const { return int(folders.size()); }
    // The runs stop soon and no further report is handed on.
    void cancel();

private:
    const std::vector<Found_folder> folders;
    const int threads;
    const QString version;
    std::atomic<bool> cancelled{false};
    const std::function<void(Checked_report)> report_checked;
    const std::function<void()> ended;
    // Last: the thread starts once everything it reads is in place.
    std::thread thread;
};
