/*
 * Runs the window that draws samples of one stage's law on a chart and, when asked, judges each
 * sample by Pearson's chi-square test. The slider sets the sample size and the radio buttons the
 * stage; both go straight to the chart, which calls back after painting so that the fit line
 * matches the bars just drawn. The free functions turn numbers into the texts and the sample size
 * used here.
 */
#include "Form_generators.h"

#include "ui_Form_generators.h"

#include "button_keys.h"
#include "screen_fit.h"

#include "Grafik_frame.h"
#include "Test_grafik.h"
#include "model/laws.h"

#include <QScrollArea>
#include <QShortcut>
#include <QShowEvent>

#include <cmath>
#include <limits>

QString generator_title(Dist_kind kind, const Stage_params &params)
{
    const Law_facts *facts = find_law(kind);
    if (!facts)
        return {};
    QString title = QString::fromUtf8(facts->distribution) + QStringLiteral(" с ");
    // Empty before the first parameter only, so two parameters read as "a=1 и b=2".
    const char *separator = "";
    for (const Named_value &parameter : named_parameters(chosen_law(kind, params))) {
        title += QString::fromUtf8(separator) + QString::fromUtf8(parameter.name) + QLatin1Char('=')
                 + QString::number(parameter.value, 'g', 6);
        separator = " и ";
    }
    return title;
}

QString chi_square_text(const std::optional<Pearson_fit> &fit)
{
    if (!fit)
        return QStringLiteral("χ²: слишком мало значений для проверки");
    return QStringLiteral("χ² = ") + QString::number(fit->chi_square, 'f', 1)
           + QStringLiteral(", степеней свободы: ") + QString::number(fit->degrees_of_freedom)
           + QStringLiteral(", p = ") + QString::number(fit->p_value, 'g', 2);
}

// Compares as double before converting, since an out-of-range conversion to int is undefined: n =
// 30 gives 1073741824, while n = 31 gives 2147483648, above the largest int, and so returns
// 2147483647.
int sample_count_for(int n)
{
    const double count = std::pow(2.0, double(n));
    constexpr double largest = std::numeric_limits<int>::max();
    return count < largest ? int(count) : std::numeric_limits<int>::max();
}

Form_generators::Form_generators(QWidget *parent) :
    QWidget(parent), ui(std::make_unique<Ui_Form_generators>())
{
    ui->setupUi(this);
    // Read straight after setupUi(), while it is still the form's own minimum; showEvent() passes
    // it on.
    least = minimumSize();
    area = scrolled_content(*this, ui->gridLayout);
    // One line of its own font whatever the text: a letter another font
    // stands in for (χ, ²) may make a line taller, and the chart shorter.
    ui->label_chi2->setFixedHeight(ui->label_chi2->fontMetrics().height());

    frame = new Grafik_frame(area->widget(), Grafik_frame::Kind::Test_chart);
    ui->horizontalLayout->addWidget(frame);
    frame->test_grafik()->set_painted([this] { show_fit(); });
    // The connection below reports only later changes, so the box's initial state is applied by
    // hand; the frame must exist by now.
    show_density(ui->checkBox_density->isChecked());

    connect(ui->verticalSlider, &QSlider::valueChanged, this, &Form_generators::setN_rd);
    connect(ui->radioButton, &QRadioButton::toggled, this, &Form_generators::change_generator);
    connect(ui->radioButton_2, &QRadioButton::toggled, this, &Form_generators::change_generator);
    connect(ui->pushButton, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->checkBox_density, &QCheckBox::toggled, this, &Form_generators::show_density);
    // As in the results window: Esc closes it as «Закрытъ окно» does.
    auto *close_key = new QShortcut(QKeySequence::Cancel, this);
    connect(close_key, &QShortcut::activated, this, &QWidget::close);
    press_buttons_by_enter(*this);
}

Form_generators::~Form_generators() = default;

void Form_generators::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A spontaneous event comes from the window system, as on restoring a minimised window, and
    // must not undo the size the user chose.
    if (!event->spontaneous())
        fit_to_screen(*this, *area, size(), least);
}

void Form_generators::setN_rd(int n)
{
    frame->test_grafik()->sample_count = sample_count_for(n);
    ui->label_2->setText(QString::number(std::pow(2.0, double(n)), 'g', 6));
}

void Form_generators::change_generator()
{
    // The first button alone decides the stage, so it does not matter which button's signal led
    // here.
    const Stage stage = ui->radioButton->isChecked() ? STAGE_BEZOTKAZ : STAGE_VOSST;
    const Stage_params params = get_stage_params(stage);
    Test_grafik *chart = frame->test_grafik();
    chart->set_stage(stage);
    chart->set_title(generator_title(get_dist_kind(stage), params));
}

void Form_generators::show_density(bool shown)
{
    frame->test_grafik()->set_density_shown(shown);
    ui->label_chi2->setVisible(shown);
    // Fills the label at once instead of leaving it stale until the next paint.
    show_fit();
}

// After every paint: the sample it drew against the law it drew from.
void Form_generators::show_fit()
{
    // Painting calls this with the density hidden too; the test is then skipped.
    if (!ui->checkBox_density->isChecked())
        return;
    Test_grafik *chart = frame->test_grafik();
    ui->label_chi2->setText(
        chi_square_text(pearson_fit(chart->bin_counts(), chart->law_bins().probability)));
}
