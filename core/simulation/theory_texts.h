#pragma once

#include "simulation/verdict.h"

#include <QString>

#include <array>
#include <cstdint>

struct Exact_values;

// The lines the results window shows, on request, under the run's figures:
// the long-run values of the ideal laws and those of the laws as they are
// drawn; then how the run's figures compare with runs like it, and how to
// read that.
struct Theory_texts
{
    QString textbook;
    QString as_drawn;
};

// Values as the figures are shown, 6 significant digits; where a mean is
// longer than the test, a warning that the run will not come near them.
Theory_texts theory_texts(const Exact_values &textbook, const Exact_values &as_drawn,
                          double test_time);

// The lines under a run's figures, always shown, for a run with this many
// system failures: that Тв is undefined where it never failed, and that
// under rough_failures failures its estimates are rough; empty above.
QString figures_note(std::int64_t failures);
// «Доля времени работоспособности: 0.990312.», and where the run failed
// fewer than biased_failures times, by how much its Кг is biased and that
// the share is not.
QString up_share_text(double share, std::int64_t failures);

// «Сравнение с 200 прогонами той же длины: 37 %…», while `done` of them have ended.
QString comparison_progress_text(int done, int runs);
// «Сравнение с 200 прогонами той же длины: Кг — правдоподобно (дальше от
// медианы 37 % прогонов), Т0 — …, Тв — нет данных.»: each figure's verdict,
// and its share where the verdict rests on one.
QString comparison_text(const std::array<Figure_verdict, 3> &verdicts, int runs);
// How to read the shares, beneath them.
QString comparison_reading();

// A share as the comparison gives it, in percent: whole percents, tenths
// below 1 %, cut rather than rounded there so that no implausible share
// reads as 1 %.
QString share_percent(double share);
