#include "Report_checking.h"

#include <utility>

Report_checking::Report_checking(std::vector<Found_folder> folders, int threads,
                                 const QString &version,
                                 std::function<void(Checked_report report)> report_checked,
                                 std::function<void()> ended) :
    folders(std::move(folders)),
    threads(threads), version(version), report_checked(std::move(report_checked)),
    ended(std::move(ended))
{
    thread = std::thread([this] {
        for (const Found_folder &folder : this->folders) {
            if (cancelled.load())
                break;
            // One at a time: a report's runs depend on its seed alone, so the
            // verdicts are those of the reports checked together.
            Checked_report report = read_found(folder);
            repeat_reports({&report}, this->threads, this->version, {}, &cancelled);
            if (!cancelled.load())
                this->report_checked(std::move(report));
        }
        this->ended();
    });
}

Report_checking::~Report_checking()
{
    cancel();
    if (thread.joinable())
        thread.join();
}

void Report_checking::cancel()
{
    cancelled.store(true);
}
