#pragma once

#include <functional>

class QPainter;

// Draws the numbers 1..count in the painter's font and pen, number i with its
// baseline origin at (x(i), y): the picture of one drawText() per number, in
// that order, but as one run of glyphs. Dense histograms have more numbers
// than pixels, and laying out each as text costs microseconds.
void draw_bar_labels(QPainter &painter, int count, const std::function<int(int)> &x, int y);
