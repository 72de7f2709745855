#pragma once

#include <QString>

#include <cstdio>

// Whether the stream is a terminal, where someone watches it.
bool is_terminal(std::FILE *stream);

// "Runs done: 3 of 60, 2.4 s".
QString progress_line(int done, int runs, double seconds);

// The runs done and the time gone, on one line of a terminal written over in
// place, once the work has taken more than a second; on a stream that is not
// a terminal (a pipe, a file, a test's capture) nothing at all.
class Run_progress
{
public:
    Run_progress(std::FILE *stream, int runs);

    // Called now and then, with the seconds since the work began.
    void update(int done, double seconds);
    // Ends the line, if one was written.
    void finish();

private:
    std::FILE *stream; // null: nothing is shown
    int runs;
    double shown_at = -1; // seconds of the last line written; -1 before the first
};
