#pragma once

#include "simulation/Batch_options.h"

#include <QCommandLineOption>
#include <QString>

#include <functional>
#include <vector>

// One option with a value: what its error line says was expected, in the
// command line's English and in the Russian of a teacher's table, and how
// its value is read (false: not as expected).
struct Value_option
{
    QCommandLineOption option;
    QString expected;
    QString expected_ru;
    std::function<bool(const QString &value, Batch_options &options)> read;
};

// The command's options with a value, in the order of the help text, which
// is also the order of the checks.
const std::vector<Value_option> &value_options();

// Whether a table of variants may set the option: the command's own, such as
// the threads or the report's folder, it may not.
bool tabled(const QCommandLineOption &option);
