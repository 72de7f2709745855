#include "Run_progress.h"

#include <algorithm>
#include <cmath>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

// The work that shows its progress, and how often the line is written over.
constexpr double quiet_seconds = 1.0;
constexpr double line_interval = 0.1;

} // namespace

bool is_terminal(std::FILE *stream)
{
#ifdef _WIN32
    return _isatty(_fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

QString progress_line(int done, int runs, double least_share, double seconds)
{
    // In tenths, since a run of hours spends minutes on each whole percent;
    // at a fixed width, so that the line never shrinks as the share falls back.
    const double share = std::isfinite(least_share) ? std::clamp(least_share, 0.0, 1.0) : 0.0;
    const QString percent = QString("%1%").arg(std::floor(share * 1000) / 10, 5, 'f', 1);
    const QString time = QString("%1 s").arg(seconds, 0, 'f', 1);
    if (runs == 1)
        return QString("Simulated: %1 of the test time, %2").arg(percent, time);
    return QString("Runs done: %1 of %2, the slowest at %3, %4")
        .arg(done)
        .arg(runs)
        .arg(percent, time);
}

QString rows_progress_line(int done, int rows, double seconds)
{
    return QString("Rows done: %1 of %2, %3 s").arg(done).arg(rows).arg(seconds, 0, 'f', 1);
}

QString long_work_notice(double seconds)
{
    const QString estimate = seconds < 3600 ? QString("%1 min").arg(std::round(seconds / 60))
                                            : QString("%1 h").arg(seconds / 3600, 0, 'f', 1);
    return "homework-batch: this is expected to take about " + estimate + "\n";
}

Run_progress::Run_progress(std::FILE *stream, int runs, Counted counted) :
    stream(is_terminal(stream) ? stream : nullptr), runs(runs), counted(counted)
{}

void Run_progress::update(int done, double least_share, double seconds)
{
    if (!stream || seconds < quiet_seconds)
        return;
    if (shown_at >= 0 && seconds - shown_at < line_interval && done < runs)
        return;
    // The line only grows, so each one covers the one before.
    const QString line = counted == Counted::rows ? rows_progress_line(done, runs, seconds)
                                                  : progress_line(done, runs, least_share, seconds);
    std::fputs(("\r" + line).toUtf8().constData(), stream);
    std::fflush(stream);
    shown_at = seconds;
}

void Run_progress::finish()
{
    if (stream && shown_at >= 0) {
        std::fputs("\n", stream);
        std::fflush(stream);
    }
}
