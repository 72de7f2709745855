/*
 * Opens the program's windows on simulated screens and checks that a user can get at everything in
 * them. One test goes through three windows, four screens and two font sizes, scrolls to every
 * control in turn and checks that it is on the screen, uncovered, and that no caption is cut. The
 * other checks that on a large screen two of the windows open with fixed sizes, without scroll
 * bars. The window under test is a member, made by the test and destroyed in cleanup(), and init()
 * seeds the random source before it is made.
 */
#include "Form_generators.h"
#include "Glavnoe_okno.h"
#include "Grafik_frame.h"
#include "Okno_proverki.h"
#include "fixtures/offscreen_screens.h"
#include "model/random_source.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// The main window, the generator test window and the teacher's window on the
// screens students and teachers have, with the default font and with a
// 12-point one.

namespace {

using Window_maker = std::function<std::unique_ptr<QWidget>()>;

// Functions and not windows, because a window has to be made inside the test, after the row's font
// is set.
const Window_maker main_window = [] { return std::make_unique<Glavnoe_okno>(); };
const Window_maker generators_window = [] { return std::make_unique<Form_generators>(); };
const Window_maker grading_window = [] { return std::make_unique<Okno_proverki>(); };

// The room the style takes beside a caption's text in its widget.
int room_beside_text(const QWidget &widget)
{
    const QStyle *style = widget.style();
    // For a label this is its frame and contents margins, plus its own margin on both sides.
    if (const auto *label = qobject_cast<const QLabel *>(&widget))
        return label->width() - label->contentsRect().width() + 2 * label->margin();
    if (qobject_cast<const QCheckBox *>(&widget))
        return style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &widget)
               + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, &widget);
    if (qobject_cast<const QRadioButton *>(&widget))
        return style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, &widget)
               + style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, &widget);
    // Push buttons and whatever else is no label, check box or radio button.
    return 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &widget);
}

// The visible captions whose text is wider than its widget leaves it, each
// with the width it needs and the width it has.
QStringList cut_captions(const QWidget &window)
{
    QStringList cut;
    for (const QWidget *widget : window.findChildren<QWidget *>()) {
        QString text;
        if (const auto *label = qobject_cast<const QLabel *>(widget)) {
            // A wrapped label goes on in the next line, so its text may well be wider than the
            // label.
            if (label->wordWrap())
                continue;
            text = label->text();
        } else if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
            text = button->text();
        }
        if (text.isEmpty() || !widget->isVisible())
            continue;
        const int needed = QFontMetrics(widget->font()).horizontalAdvance(text);
        const int has = widget->width() - room_beside_text(*widget);
        // A caption that needs 80 pixels and has 70 is listed with "(70 of 80)".
        if (needed > has)
            cut.append(u"%1 (%2 of %3)"_s.arg(text).arg(has).arg(needed));
    }
    return cut;
}

// What a student works with in the window.
QList<QWidget *> controls_of(const QWidget &window)
{
    QList<QWidget *> controls;
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        // Scroll bars are sliders to Qt as well, but they only serve to reach the controls and are
        // left out.
        const bool control =
            qobject_cast<QAbstractButton *>(widget) || qobject_cast<QAbstractSpinBox *>(widget)
            || (qobject_cast<QAbstractSlider *>(widget) && !qobject_cast<QScrollBar *>(widget))
            || dynamic_cast<Grafik_frame *>(widget);
        if (control && widget->isVisible())
            controls.append(widget);
    }
    return controls;
}

QString frame_text(const QWidget &window)
{
    const QRect frame = window.frameGeometry();
    return u"%1x%2 at %3,%4"_s.arg(frame.width()).arg(frame.height()).arg(frame.x()).arg(frame.y());
}

} // namespace

Q_DECLARE_METATYPE(Window_maker)

class Tst_window_screens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void every_control_can_be_reached_data();
    void every_control_can_be_reached();
    void opens_as_before_on_a_large_screen_data();
    void opens_as_before_on_a_large_screen();

private:
    // Found by object name in the present window; null when that window has no such scroll area,
    // which the first test checks before use.
    QScrollArea *area() const { return window->findChild<QScrollArea *>(u"scrollArea_window"_s); }

    QFont default_font;
    std::unique_ptr<QWidget> window;
};

void Tst_window_screens::initTestCase()
{
    // Kept before any test changes the application's font, for cleanup() to put back.
    default_font = QApplication::font();
}

void Tst_window_screens::init()
{
    // The same seed before every row, so a window that draws random numbers starts alike each
    // time.
    random_source::seed(1);
}

void Tst_window_screens::cleanup()
{
    // QtTest calls this after a failed row too, so neither the window nor its font reaches the
    // next one. The window goes first and is not laid out again for the font change.
    window.reset();
    QApplication::setFont(default_font);
}

void Tst_window_screens::every_control_can_be_reached_data()
{
    QTest::addColumn<Window_maker>("make");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("points");
    const int default_points = QApplication::font().pointSize();
    const struct
    {
        const char *name;
        Window_maker make;
    } windows[] = {
        {"main", main_window}, {"generators", generators_window}, {"grading", grading_window}};
    const struct
    {
        const char *name;
        const char *screen;
    } screens[] = {{"1366x768 at 150 %", "laptop_150"},
                   {"1920x1080 at 200 %", "full_hd_200"},
                   {"1366x768 at 200 %", "laptop_200"},
                   {"1920x1080 at 100 %", "desktop_100"}};
    for (const auto &kind : windows)
        for (const auto &screen : screens)
            for (int points : {default_points, 12})
                QTest::addRow("%s, %s, %d pt", kind.name, screen.name, points)
                    << kind.make << QString::fromLatin1(screen.screen) << points;
}

void Tst_window_screens::every_control_can_be_reached()
{
    QFETCH(Window_maker, make);
    QFETCH(QString, screen);
    QFETCH(int, points);
    QFont font = QApplication::font();
    font.setPointSize(points);
    // Set before the window is made, so that its layout is worked out with this font from the
    // start.
    QApplication::setFont(font);
    window = make();
    show_on_screen(*window, screen);
    // A failed check inside show_on_screen() returns from that function only; without this the
    // test would go on with a window that may not be shown.
    if (QTest::currentTestFailed())
        return;

    const QRect available = window->screen()->availableGeometry();
    // The frame counts too: a title bar off the screen could not be used to move the window.
    QVERIFY2(available.contains(window->frameGeometry()), qPrintable(frame_text(*window)));
    QScrollArea *scroll = area();
    QVERIFY(scroll);
    const QList<QWidget *> controls = controls_of(*window);
    // Without a least number the loop below would pass on a window where no control was found.
    QVERIFY(controls.size() >= 4);
    for (QWidget *control : controls) {
        const QString name = control->objectName() + u" "_s + control->metaObject()->className();
        // Scrolled to as far as the view holds it.
        const QRect in_content(control->mapTo(scroll->widget(), QPoint(0, 0)), control->size());
        const QSize view = scroll->viewport()->size();
        // A control larger than the view can be shown only in part. One of 500x40 in a view of
        // 300x200 is held to 300x40, and that much must be seen.
        const QSize held = in_content.size().boundedTo(view);
        // The margins are half of the held size around the control's centre, which brings the
        // whole held part into the view. Halving an odd size loses a pixel, and the check below
        // allows for it.
        scroll->ensureVisible(in_content.center().x(), in_content.center().y(), held.width() / 2,
                              held.height() / 2);
        const QRect in_view(control->mapTo(scroll->viewport(), QPoint(0, 0)), control->size());
        const QRect shown = in_view.intersected(scroll->viewport()->rect());
        QVERIFY2(shown.width() >= held.width() - 1 && shown.height() >= held.height() - 1,
                 qPrintable(name));
        const QPoint point = scroll->viewport()->mapTo(window.get(), shown.center());
        QVERIFY2(available.contains(window->mapToGlobal(point)), qPrintable(name));
        // Not covered by another part of the window.
        QWidget *hit = window->childAt(point);
        // childAt() gives the innermost widget at the point, so a part of the control, such as the
        // line edit in a spin box, counts as the control itself.
        QVERIFY2(hit == control || control->isAncestorOf(hit), qPrintable(name));
    }
    const QStringList cut = cut_captions(*window);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u"; "_s)));
}

void Tst_window_screens::opens_as_before_on_a_large_screen_data()
{
    QTest::addColumn<Window_maker>("make");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("minimum");
    // The main window as large as its controls let it be: measured before the
    // scroll area with Linux's fonts; where the fonts differ, no window was
    // measured before, and its content's least size stands in (an invalid size).
#ifdef Q_OS_LINUX
    const QSize main_size(679, 389);
#else
    // A QSize made without arguments is invalid, and that is what the test looks for before it
    // measures the content.
    const QSize main_size;
#endif
    // The one size serves as both: the window opens at its smallest. The generators window opens
    // at 721x509 and can be made smaller, down to 420x420.
    QTest::newRow("main") << main_window << main_size << main_size;
    QTest::newRow("generators") << generators_window << QSize(721, 509) << QSize(420, 420);
}

void Tst_window_screens::opens_as_before_on_a_large_screen()
{
    QFETCH(Window_maker, make);
    QFETCH(QSize, size);
    QFETCH(QSize, minimum);
    window = make();
    window->setScreen(screen_named(u"desktop_100"_s));
    // Read after the screen is chosen and before the window is shown, to be compared once it is on
    // the screen.
    const QPoint placed_by_system = window->pos();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Both expected sizes come from the content's own least size here, so the check still asks
    // that the scroll area adds nothing to the window.
    if (!size.isValid())
        size = minimum = area()->widget()->minimumSizeHint();
    QCOMPARE(window->size(), size);
    QCOMPARE(window->minimumSize(), minimum);
    // Not moved: the system places it as before.
    QCOMPARE(window->pos(), placed_by_system);
    // The content fills the window, unscrolled, as it did without the area.
    QScrollArea *scroll = area();
    QVERIFY(!scroll->verticalScrollBar()->isVisible());
    QVERIFY(!scroll->horizontalScrollBar()->isVisible());
    // Starting at 0,0 with the window's full size means that the area leaves no frame or margin
    // around the content.
    QCOMPARE(scroll->widget()->geometry(), QRect(QPoint(0, 0), size));
    QCOMPARE(cut_captions(*window), QStringList());
}

int main(int argc, char *argv[])
{
    return run_on_offscreen_screens<Tst_window_screens>(argc, argv);
}

#include "tst_window_screens.moc"
