#include "logic_scheme.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPainter>
#include <QPen>
#include <QRect>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

struct Scheme
{
    QList<QStringList> branches; // parallel branches, each a chain of blocks in series
    QString voter;               // the k-out-of-n block after the branches, if any
};

Scheme scheme_of(std::int32_t gruppa)
{
    switch (gruppa) {
    case 0:
        return {{{u"1"_s}, {u"2"_s}, {u"3"_s}}, {}};
    case 1:
        return {{{u"1"_s, u"2"_s}, {u"3"_s, u"4"_s}, {u"5"_s, u"6"_s}}, {}};
    default:
        return {{{u"1"_s}, {u"2"_s}, {u"3"_s}}, u"2/3"_s};
    }
}

constexpr int margin = 30;
constexpr int lead = 50;      // from a terminal to its bus
constexpr int bus_gap = 30;   // from a bus to the nearest block
constexpr int block_w = 90;
constexpr int block_h = 50;
constexpr int series_gap = 40;
constexpr int branch_gap = 30;
constexpr int voter_w = 80;
constexpr int terminal_r = 6;

const QColor line_colour(64, 64, 64);
const QColor block_outline(31, 78, 121);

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

Layout layout_of(const Scheme &scheme)
{
    Layout l;
    qsizetype longest = 0;
    for (const QStringList &branch : scheme.branches)
        longest = std::max(longest, branch.size());
    const int chain = int(longest) * block_w + std::max(0, int(longest) - 1) * series_gap;
    const int rows = int(scheme.branches.size());
    const int height = 2 * margin + rows * block_h + std::max(0, rows - 1) * branch_gap;

    l.in_x = margin;
    l.left_bus = l.in_x + lead;
    l.right_bus = l.left_bus + 2 * bus_gap + chain;
    int x = l.right_bus;
    l.mid_y = height / 2;
    if (!scheme.voter.isEmpty()) {
        l.voter = QRect(x + bus_gap, l.mid_y - block_h / 2, voter_w, block_h);
        x = l.voter.right() + 1;
    }
    l.out_x = x + lead;
    l.size = QSize(l.out_x + margin, height);

    for (int row = 0; row < rows; ++row) {
        const QStringList &branch = scheme.branches[row];
        const int top = margin + row * (block_h + branch_gap);
        // A shorter chain is centred between the buses.
        const int width = int(branch.size()) * block_w + std::max(0, int(branch.size()) - 1) * series_gap;
        int bx = l.left_bus + bus_gap + (chain - width) / 2;
        QList<QRect> rects;
        for (qsizetype i = 0; i < branch.size(); ++i) {
            rects.append(QRect(bx, top, block_w, block_h));
            bx += block_w + series_gap;
        }
        l.blocks.append(rects);
    }
    return l;
}

void draw_block(QPainter &p, const QRect &rect, const QColor &fill, const QString &label)
{
    p.setPen(QPen(block_outline, 2));
    p.setBrush(fill);
    p.drawRect(rect);
    p.setPen(Qt::black);
    p.drawText(rect, Qt::AlignCenter, label);
}

void draw_terminal(QPainter &p, int x, int y)
{
    p.setPen(QPen(line_colour, 2));
    p.setBrush(line_colour);
    p.drawEllipse(QPoint(x, y), terminal_r, terminal_r);
}

} // namespace

QString logic_picture_name(std::int32_t gruppa)
{
    switch (gruppa) {
    case 0:
        return u"logic1.png"_s;
    case 1:
        return u"logic2.png"_s;
    default:
        return u"logic3.png"_s;
    }
}

QImage draw_logic_scheme(std::int32_t gruppa)
{
    const Scheme scheme = scheme_of(gruppa);
    const Layout l = layout_of(scheme);

    QImage image(l.size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font(u"DejaVu Sans"_s);
    font.setPixelSize(20);
    p.setFont(font);

    const int first_y = l.blocks.first().first().center().y();
    const int last_y = l.blocks.last().first().center().y();
    p.setPen(QPen(line_colour, 2));
    p.drawLine(l.in_x, l.mid_y, l.left_bus, l.mid_y);
    p.drawLine(l.left_bus, first_y, l.left_bus, last_y);
    p.drawLine(l.right_bus, first_y, l.right_bus, last_y);
    for (const QList<QRect> &branch : l.blocks) {
        const int y = branch.first().center().y();
        int from = l.left_bus;
        for (const QRect &block : branch) {
            p.drawLine(from, y, block.left(), y);
            from = block.right() + 1;
        }
        p.drawLine(from, y, l.right_bus, y);
    }
    int tail = l.right_bus;
    if (!scheme.voter.isEmpty()) {
        p.drawLine(l.right_bus, l.mid_y, l.voter.left(), l.mid_y);
        tail = l.voter.right() + 1;
    }
    p.drawLine(tail, l.mid_y, l.out_x, l.mid_y);

    for (qsizetype row = 0; row < l.blocks.size(); ++row)
        for (qsizetype i = 0; i < l.blocks[row].size(); ++i)
            draw_block(p, l.blocks[row][i], logic_block_fill, scheme.branches[row][i]);
    if (!scheme.voter.isEmpty())
        draw_block(p, l.voter, logic_voter_fill, scheme.voter);
    draw_terminal(p, l.in_x, l.mid_y);
    draw_terminal(p, l.out_x, l.mid_y);
    return image;
}
