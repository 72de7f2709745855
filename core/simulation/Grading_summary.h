#pragma once

#include "simulation/Graded_row.h"

#include <QString>

// What the teacher is told to expect of a graded table: the rows judged,
// those flagged, and how many an honest group of as many would have flagged
// on average.
class Grading_summary
{
public:
    void add(const Graded_row &row);

    int rows_judged() const { return judged_; }
    int rows_flagged() const { return flagged_; }
    double honest_flags() const { return honest_; }
    // "отмечено строк («неправдоподобно» или «невозможно»): 2 из 30; у честной
    // группы такого размера в среднем 0.89"; empty while no row is judged.
    QString text() const;

private:
    int judged_ = 0;
    int flagged_ = 0;
    double honest_ = 0.0;
};
