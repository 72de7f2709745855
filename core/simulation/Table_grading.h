#pragma once

#include "simulation/Batch_options.h"
#include "simulation/Graded_row.h"
#include "simulation/variants_table.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

// A table of variants graded on a thread of its own, as the batch command's
// --variants grades it, a row at a time in input order so that each row is
// known as soon as it ends. Nothing it touches is shared but its cancel flag.
class Table_grading
{
public:
    // Each row read as read_row reads it onto `defaults` and graded is handed to
    // `row_graded`, then `ended` is called as the grading's last act, also when
    // cancelled; both on the grading's thread, and must only hand the news to
    // another thread. No row is handed on once cancelled. The header must be
    // sound (header_error).
    Table_grading(Variants_reader table, const Batch_options &defaults, std::uint64_t seed,
                  std::function<void(Graded_row row)> row_graded, std::function<void()> ended);
    // Cancels the rows and waits for them.
    ~Table_grading();

    Table_grading(const Table_grading &) = delete;
    Table_grading &operator=(const Table_grading &) = delete;

    // The table's rows, counted before the grading starts.
    int rows() const { return rows_; }
    // The blank records the table leaves out.
    int blank_records() const { return blank_records_; }
    // The runs stop soon and no further row is handed on.
    void cancel();

private:
    Variants_reader table;
    const Batch_options defaults;
    const std::uint64_t seed;
    int rows_ = 0;
    int blank_records_ = 0;
    std::atomic<bool> cancelled{false};
    const std::function<void(Graded_row)> row_graded;
    const std::function<void()> ended;
    // Last: the thread starts once everything it reads is in place.
    std::thread thread;
};
