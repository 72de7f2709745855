/*
 * Grades a table of variants on a worker thread that the constructor starts. The constructor first
 * counts the rows with a copy of the reader; the thread then takes the records from the reader
 * itself, grades each and reports it through the callbacks. The cancelled flag ties the two
 * threads together, and the destructor sets it before it joins.
 */
#include "Table_grading.h"

#include <utility>
#include <vector>

Table_grading::Table_grading(Variants_reader table, const Batch_options &defaults,
                             std::uint64_t seed, std::function<void(Graded_row row)> row_graded,
                             std::function<void()> ended) :
    table(std::move(table)),
    defaults(defaults), seed(seed), row_graded(std::move(row_graded)), ended(std::move(ended))
{
    // Counted by a reader of their own, for the progress.
    Variants_reader counting = this->table;
    while (counting.next())
        ++rows_;
    blank_records_ = counting.blank_records();
    thread = std::thread([this] {
        for (int number = 1; !cancelled.load(); ++number) {
            const std::optional<Table_record> record = this->table.next();
            if (!record)
                break;
            Graded_row row = read_row(*record, number, this->table, this->defaults, this->seed);
            grade_rows({&row.graded}, this->defaults.threads, {}, &cancelled);
            // A cancel may cut the grading short, so the flag is read again before the row goes
            // out.
            if (!cancelled.load())
                this->row_graded(std::move(row));
        }
        this->ended();
    });
}

Table_grading::~Table_grading()
{
    cancel();
    if (thread.joinable())
        thread.join();
}

void Table_grading::cancel()
{
    cancelled.store(true);
}
