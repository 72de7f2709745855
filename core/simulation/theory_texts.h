#pragma once

#include <QString>

struct Exact_values;
struct Figure_errors;
struct Figures;

// The lines the results window shows, on request, under the run's figures:
// the long-run values of the ideal laws, those of the laws as they are drawn,
// how far the run's figures lie from the latter, and how to read that.
struct Theory_texts
{
    QString textbook;
    QString as_drawn;
    QString deviation;
    QString reading; // empty where there are no deviations to read
};

// Values as the figures are shown, 6 significant digits; the deviations in
// standard errors with 2 decimals, "—" where one is undefined.
Theory_texts theory_texts(const Figures &simulated, const Figure_errors &errors,
                          const Exact_values &textbook, const Exact_values &as_drawn);
