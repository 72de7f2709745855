#pragma once

#include "model/Interval.h"
#include "simulation/Batch_options.h"
#include "simulation/replications.h"

#include <QList>
#include <QString>

#include <cstdint>

// The folder of the report's fragments: --templates; else the current folder
// if it holds them, as the desktop program reads them; else the built-in set.
QString templates_folder(const Batch_options &options);

// The document, the two histograms of the run and the group's structure
// picture (unless one is there, a teacher's own, which is kept) and the run's
// data, all into report_dir/report, all or nothing: on a failure the earlier
// files stay as they were. run: the report's, drawn from the seed's own
// stream. Returns the document's path, or empty with the error line. Needs a
// QGuiApplication.
QString write_report(const Batch_options &options, std::uint64_t seed, const Run_summary &run,
                     const QList<Interval> &up, const QList<Interval> &down, QString &error);
