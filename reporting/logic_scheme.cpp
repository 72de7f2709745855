/*
 * Turns a group number into a block diagram in three stages. scheme_of gives the labels, layout_of
 * turns them into pixel geometry without painting, and paint_logic_scheme sizes the image from
 * that geometry and draws on it. The layout keeps branches and blocks in the scheme's order, so
 * one pair of indices finds both a rectangle and its label.
 */
#include "logic_scheme.h"

#include "model/groups.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPainter>
#include <QPen>
#include <QRect>
#include <QStringList>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

struct Scheme
{
    QList<QStringList> branches; // parallel branches, each a chain of blocks in series
    QString voter;               // the k-out-of-n block after the branches, if any
};

// One row a group, in the order of the core's group table.
const Scheme &scheme_of(std::int32_t gruppa)
{
    // Built on the first call and kept for the whole program, so the returned reference stays
    // valid. A larger group_count needs a row here too: a missing one would be an empty scheme,
    // and painting needs at least one branch with a block in it.
    static const std::array<Scheme, group_count> schemes = {{
        {{{u"1"_s}, {u"2"_s}, {u"3"_s}}, {}},
        {{{u"1"_s, u"2"_s}, {u"3"_s, u"4"_s}, {u"5"_s, u"6"_s}}, {}},
        {{{u"1"_s}, {u"2"_s}, {u"3"_s}}, u"2/3"_s},
    }};
    return schemes[std::size_t(group_row(gruppa))];
}

constexpr int margin = 30;
constexpr int lead = 50;    // from a terminal to its bus
constexpr int bus_gap = 30; // from a bus to the nearest block
constexpr int block_w = 90;
constexpr int block_h = 50;
constexpr int series_gap = 40;
constexpr int branch_gap = 30;
constexpr int voter_w = 80;
constexpr int terminal_r = 6;

const QColor line_colour(64, 64, 64);
const QColor block_outline(31, 78, 121);

// Pixel positions for one picture. in_x and out_x are the terminals' centres, the buses are the
// vertical lines joining the branches, and mid_y is the height of both terminals. voter stays a
// null rectangle when the scheme has none.
struct Layout
{
    QSize size;
    int mid_y = 0;
    int in_x = 0;
    int left_bus = 0;
    int right_bus = 0;
    QRect voter;
    int out_x = 0;
    QList<QList<QRect>> blocks; // per branch, in series order
};

// Works from left to right, each x built on the one before. For group 1 the chain is 2 * 90 + 40 =
// 220 wide, so the buses stand at 80 and 360, out_x is 410 and the image is 440 by 270.
Layout layout_of(const Scheme &scheme)
{
    Layout layout;
    qsizetype longest = 0;
    for (const QStringList &branch : scheme.branches)
        longest = std::max(longest, branch.size());
    const int chain = int(longest) * block_w + std::max(0, int(longest) - 1) * series_gap;
    const int rows = int(scheme.branches.size());
    const int height = 2 * margin + rows * block_h + std::max(0, rows - 1) * branch_gap;

    layout.in_x = margin;
    layout.left_bus = layout.in_x + lead;
    layout.right_bus = layout.left_bus + 2 * bus_gap + chain;
    // x is the right edge of whatever comes last, the bus or the voter, and the output lead starts
    // from it.
    int x = layout.right_bus;
    layout.mid_y = height / 2;
    if (!scheme.voter.isEmpty()) {
        layout.voter = QRect(x + bus_gap, layout.mid_y - block_h / 2, voter_w, block_h);
        // QRect::right() is left + width - 1, hence the added 1: in group 2 the voter starts at
        // 260, right() gives 339 and the lead starts at 340.
        x = layout.voter.right() + 1;
    }
    layout.out_x = x + lead;
    layout.size = QSize(layout.out_x + margin, height);

    for (int row = 0; row < rows; ++row) {
        const QStringList &branch = scheme.branches[row];
        const int top = margin + row * (block_h + branch_gap);
        // A shorter chain is centred between the buses.
        const int width =
            int(branch.size()) * block_w + std::max(0, int(branch.size()) - 1) * series_gap;
        // A single block beside a chain of two would be moved right by (220 - 90) / 2 = 65; chains
        // of equal length are not moved.
        int bx = layout.left_bus + bus_gap + (chain - width) / 2;
        QList<QRect> rects;
        for (qsizetype i = 0; i < branch.size(); ++i) {
            rects.append(QRect(bx, top, block_w, block_h));
            bx += block_w + series_gap;
        }
        layout.blocks.append(rects);
    }
    return layout;
}

void paint_block(QPainter &p, const QRect &rect, const QColor &fill, const QString &label)
{
    // The pen is set twice because drawRect outlines with it and drawText writes with it.
    p.setPen(QPen(block_outline, 2));
    p.setBrush(fill);
    p.drawRect(rect);
    p.setPen(Qt::black);
    p.drawText(rect, Qt::AlignCenter, label);
}

void paint_terminal(QPainter &p, int x, int y)
{
    p.setPen(QPen(line_colour, 2));
    p.setBrush(line_colour);
    p.drawEllipse(QPoint(x, y), terminal_r, terminal_r);
}

} // namespace

QString logic_picture_name(std::int32_t gruppa)
{
    return QString::fromUtf8(group_of(gruppa).structure_picture);
}

QImage paint_logic_scheme(std::int32_t gruppa)
{
    const Scheme &scheme = scheme_of(gruppa);
    const Layout layout = layout_of(scheme);

    QImage image(layout.size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Asked by name for the same picture everywhere; the others stand in
    // where it is missing, as on Windows.
    QFont font;
    font.setFamilies({u"DejaVu Sans"_s, u"Arial"_s, u"Segoe UI"_s});
    // A size in pixels keeps the text in proportion to the blocks, whatever the resolution.
    font.setPixelSize(20);
    p.setFont(font);

    // The buses run only between the centres of the first and last rows, so they do not stick out
    // past the outer branches.
    const int first_y = layout.blocks.first().first().center().y();
    const int last_y = layout.blocks.last().first().center().y();
    p.setPen(QPen(line_colour, 2));
    p.drawLine(layout.in_x, layout.mid_y, layout.left_bus, layout.mid_y);
    p.drawLine(layout.left_bus, first_y, layout.left_bus, last_y);
    p.drawLine(layout.right_bus, first_y, layout.right_bus, last_y);
    for (const QList<QRect> &branch : layout.blocks) {
        const int y = branch.first().center().y();
        // from is where the next piece of wire begins: the left bus, then the right edge of each
        // block passed. The piece after the loop joins the last block to the right bus.
        int from = layout.left_bus;
        for (const QRect &block : branch) {
            p.drawLine(from, y, block.left(), y);
            from = block.right() + 1;
        }
        p.drawLine(from, y, layout.right_bus, y);
    }
    int tail = layout.right_bus;
    if (!scheme.voter.isEmpty()) {
        p.drawLine(layout.right_bus, layout.mid_y, layout.voter.left(), layout.mid_y);
        tail = layout.voter.right() + 1;
    }
    p.drawLine(tail, layout.mid_y, layout.out_x, layout.mid_y);

    // Blocks are painted after the wires, so their fill and outline cover the wire ends.
    for (qsizetype row = 0; row < layout.blocks.size(); ++row)
        for (qsizetype i = 0; i < layout.blocks[row].size(); ++i)
            paint_block(p, layout.blocks[row][i], logic_block_fill, scheme.branches[row][i]);
    if (!scheme.voter.isEmpty())
        paint_block(p, layout.voter, logic_voter_fill, scheme.voter);
    paint_terminal(p, layout.in_x, layout.mid_y);
    paint_terminal(p, layout.out_x, layout.mid_y);
    return image;
}
