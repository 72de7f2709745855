#include "screen_fit.h"

#include "simulation/Form_grafiki.h"

#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>

QScrollArea *scrolled_content(QWidget &window, QLayout *content)
{
    // setLayout() below takes the layout and its widgets away from the window, which must be
    // without a layout before the QVBoxLayout can be installed on it.
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents_window"));
    contents->setLayout(content);
    auto *area = new QScrollArea(&window);
    area->setObjectName(QStringLiteral("scrollArea_window"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    // Tab goes from control to control, as without the area; the area shows each one reached.
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidget(contents);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area);
    return area;
}

void fit_to_screen(QWidget &window, const QScrollArea &area, QSize wanted, QSize least)
{
    // Known once the window exists on most platforms; on others the window
    // manager keeps the title bar on the screen.
    const QMargins margins =
        window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
    const QRect available = window.screen()->availableGeometry();
    const QSize room = available.marginsRemoved(margins).size();
    const QSize size = wanted.expandedTo(area.widget()->minimumSizeHint());
    window.setMinimumSize(least.boundedTo(room));
    window.setMaximumSize(window.maximumSize().expandedTo(size));
    const QRect now = window.geometry().marginsAdded(margins);
    const QRect placed =
        placed_within(QRect(window.geometry().topLeft(), size).marginsAdded(margins), available);
    // A window the system places itself stays unmoved where it fits.
    if (placed.topLeft() == now.topLeft())
        window.resize(placed.marginsRemoved(margins).size());
    else
        window.setGeometry(placed.marginsRemoved(margins));
}
