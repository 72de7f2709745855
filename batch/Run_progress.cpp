#include "Run_progress.h"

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

QString progress_line(int done, int runs, double seconds)
{
    return QString("Runs done: %1 of %2, %3 s").arg(done).arg(runs).arg(seconds, 0, 'f', 1);
}

Run_progress::Run_progress(std::FILE *stream, int runs) :
    stream(is_terminal(stream) ? stream : nullptr), runs(runs)
{}

void Run_progress::update(int done, double seconds)
{
    if (!stream || seconds < quiet_seconds)
        return;
    if (shown_at >= 0 && seconds - shown_at < line_interval && done < runs)
        return;
    // The line only grows, so each one covers the one before.
    std::fputs(("\r" + progress_line(done, runs, seconds)).toUtf8().constData(), stream);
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
