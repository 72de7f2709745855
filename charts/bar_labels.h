#pragma once

#include <QList>

#include <array>
#include <cstdint>
#include <functional>

class QPainter;

// The advance of each digit 0..9 in a font, in pixels.
using Digit_advances = std::array<double, 10>;

// The step k of a row of bar numbers: the least of 1, 2, 5, 10, 20, 50, ...
// for which number 1 and the multiples of k up to count keep at least
// min_gap pixels between each one's box and the next one's, when number i
// has its baseline origin at x(i) and its box spans from there the advances
// of its digits. x moves one way as i grows (or stays). A step that would
// show more numbers than the row has room for is ruled out without a look,
// so the cost follows the numbers that fit, not count.
std::int64_t bar_label_step(int count, const std::function<int(int)> &x,
                            const Digit_advances &advances, double min_gap = 2);

// Number 1 and the multiples of bar_label_step() up to count, in order.
QList<int> bar_labels_shown(int count, const std::function<int(int)> &x,
                            const Digit_advances &advances);

// Draws the numbers of bar_labels_shown() in the painter's font and pen,
// number i with its baseline origin at (x(i), y): the picture of one
// drawText() per number shown, but as one run of glyphs.
void draw_bar_labels(QPainter &painter, int count, const std::function<int(int)> &x, int y);
