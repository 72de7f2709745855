#pragma once

#include <QList>

#include <array>
#include <functional>

class QPainter;

// The advance of each digit 0..9 in a font, in pixels.
using Digit_advances = std::array<double, 10>;

// The numbers among 1..count that a row of bar labels shows, in order, when
// number i has its baseline origin at x(i) and its box spans from there the
// advances of its digits: number 1, then each number whose box does not
// overlap the box of the last number shown. Where no two boxes overlap,
// every number is shown; a crowded row shows as many as keep clear of each
// other instead of a black band. x moves one way as i grows (or stays). The
// cost follows the numbers shown: each next one is found by probing ahead
// at doubling distances, not by visiting every number. Only where x falls
// with many numbers to a pixel may a number clear of the last one shown be
// left out as well, for that bound on the cost.
QList<int> bar_labels_shown(int count, const std::function<int(int)> &x,
                            const Digit_advances &advances);

// Draws the numbers of bar_labels_shown() in the painter's font and pen,
// number i with its baseline origin at (x(i), y): the picture of one
// drawText() per number shown, but as one run of glyphs.
void draw_bar_labels(QPainter &painter, int count, const std::function<int(int)> &x, int y);
