/*
 * Adds up graded rows one add() at a time and words the totals for the teacher.
 */
#include "Grading_summary.h"

#include <algorithm>

void Grading_summary::add(const Graded_row &row)
{
    const int figures_judged = int(std::ranges::count_if(
        row.graded.verdicts, [](const Figure_verdict &f) { return judged(f.verdict); }));
    // A row left out here enters neither the flagged count nor the honest expectation, so both
    // cover the same judged rows.
    if (!row.error.isEmpty() || figures_judged == 0)
        return;
    ++judged_;
    flagged_ += flagged(row.graded.verdicts);
    honest_ += honest_flag_chance(figures_judged);
}

QString Grading_summary::text() const
{
    if (judged_ == 0)
        return {};
    return QString("отмечено строк («%1» или «%2»): %3 из %4; у честной группы такого размера в "
                   "среднем %5")
        .arg(verdict_text(Verdict::Implausible), verdict_text(Verdict::Impossible))
        .arg(flagged_)
        .arg(judged_)
        .arg(QString::number(honest_, 'f', 2));
}
