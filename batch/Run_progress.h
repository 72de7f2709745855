#pragma once

#include <QString>

#include <cstdio>

// Whether the stream is a terminal, where someone watches it.
bool is_terminal(std::FILE *stream);

// One run: "Simulated:  42.0% of the test time, 5.9 s"; more: "Runs done: 3
// of 60, the slowest at  42.0%, 2.4 s", the least advanced run under way. The
// share is from 0 to 1; the percentage is never rounded up to a whole run.
QString progress_line(int done, int runs, double least_share, double seconds);
// A table's rows: "Rows done: 3 of 25, 2.4 s".
QString rows_progress_line(int done, int rows, double seconds);

// What is said before work expected to take long: "homework-batch: this is
// expected to take about 2.7 h".
QString long_work_notice(double seconds);

// Work expected to take longer than this is announced on a terminal.
inline constexpr double long_work_seconds = 60.0;

// The runs done and the time gone, on one line of a terminal written over in
// place, once the work has taken more than a second; on a stream that is not
// a terminal (a pipe, a file, a test's capture) nothing at all.
class Run_progress
{
public:
    // What the line counts: runs, or a table's rows, whose runs go on together.
    enum class Counted { runs, rows };

    Run_progress(std::FILE *stream, int runs, Counted counted = Counted::runs);

    // Called now and then, with the seconds since the work began; the share
    // is the least advanced run's, not read for rows.
    void update(int done, double least_share, double seconds);
    // Ends the line, if one was written.
    void finish();

private:
    std::FILE *stream; // null: nothing is shown
    int runs;
    Counted counted;
    double shown_at = -1; // seconds of the last line written; -1 before the first
};
