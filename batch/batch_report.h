#pragma once

#include "Batch_options.h"
#include "model/Interval.h"
#include "simulation/Figures.h"

#include <QList>
#include <QString>

// The folder of the report's fragments: --templates; else the current folder
// if it holds them, as the desktop program reads them; else the built-in set.
QString templates_folder(const Batch_options &options);

// The document, the two histograms of the run and the group's structure
// picture (unless one is there, a teacher's own, which is kept), all into
// report_dir/report, all or nothing: on a failure the earlier files stay as
// they were. Returns the document's path, or empty with the error line. Needs
// a QGuiApplication.
QString write_report(const Batch_options &options, const Figures &figures,
                     const QList<Interval> &up, const QList<Interval> &down, QString &error);
