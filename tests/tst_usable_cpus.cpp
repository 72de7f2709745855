/*
 * Compares usable_cpus() with what the machine reports and with the default that the built batch
 * program prints in its help. The first test does so with the process as it was started; the
 * second narrows it to one CPU through a guard object and expects both numbers to become 1. The
 * batch program runs as a child process, so its figure shows what a separate process works out for
 * itself.
 */
#include "fixtures/built_program.h"
#include "usable_cpus.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <thread>

#ifdef Q_OS_LINUX
#include <sched.h>
#endif
#ifdef Q_OS_WIN
#include "windows_api.h"
#endif

namespace {

// This process narrowed to one CPU of those it may use, and back as it was
// when the object goes; a child started meanwhile inherits the narrow mask.
class One_cpu
{
public:
    // Leaves narrowed false when the mask cannot be read or set; the destructor then restores
    // nothing and the test skips.
    One_cpu()
    {
#if defined(Q_OS_LINUX)
        CPU_ZERO(&kept);
        if (sched_getaffinity(0, sizeof kept, &kept) != 0)
            return;
        // The first CPU of the present mask is taken, not CPU 0, which this process may not be
        // allowed to use.
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &kept)) {
                cpu_set_t one;
                CPU_ZERO(&one);
                CPU_SET(cpu, &one);
                narrowed = sched_setaffinity(0, sizeof one, &one) == 0;
                return;
            }
        }
#elif defined(Q_OS_WIN)
        DWORD_PTR system = 0;
        if (!GetProcessAffinityMask(GetCurrentProcess(), &kept, &system) || kept == 0)
            return;
        // kept & (~kept + 1) keeps the lowest set bit alone: 1100 in binary gives 0100.
        narrowed = SetProcessAffinityMask(GetCurrentProcess(), kept & (~kept + 1)) != 0;
#endif
    }
    ~One_cpu()
    {
        if (!narrowed)
            return;
#if defined(Q_OS_LINUX)
        sched_setaffinity(0, sizeof kept, &kept);
#elif defined(Q_OS_WIN)
        SetProcessAffinityMask(GetCurrentProcess(), kept);
#endif
    }
    One_cpu(const One_cpu &) = delete;
    One_cpu &operator=(const One_cpu &) = delete;

    bool narrowed = false;

private:
#if defined(Q_OS_LINUX)
    cpu_set_t kept;
#elif defined(Q_OS_WIN)
    DWORD_PTR kept = 0;
#endif
};

// The default of --threads as the built batch command's help states it.
int batch_threads_default()
{
    QProcess process;
    process.start(built_program("batch", "homework-batch"), {"--help"});
    if (!process.waitForFinished(60'000))
        return -1;
    // simplified() folds line breaks and runs of spaces into single spaces, so the pattern matches
    // however the help is wrapped.
    const QString help = QString::fromUtf8(process.readAllStandardOutput()).simplified();
    const QRegularExpressionMatch match =
        QRegularExpression("--threads <K> .*?\\(default (\\d+), the CPUs this process may use")
            .match(help);
    // -1 stands for no answer, and since usable_cpus() must be at least 1 it cannot pass for a
    // match.
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

} // namespace

class Tst_usable_cpus : public QObject
{
    Q_OBJECT

private slots:
    void within_the_machine();
    void one_cpu_mask_is_the_batch_default();
};

void Tst_usable_cpus::within_the_machine()
{
    const int usable = usable_cpus();
    QVERIFY(usable >= 1);
    const unsigned cores = std::thread::hardware_concurrency();
    if (cores > 0)
        QVERIFY(usable <= int(cores));
    QCOMPARE(batch_threads_default(), usable);
}

void Tst_usable_cpus::one_cpu_mask_is_the_batch_default()
{
#if defined(HOMEWORK_PORTABLE) || !(defined(Q_OS_LINUX) || defined(Q_OS_WIN))
    QSKIP("usable_cpus() reads no affinity mask in this build");
#else
    // Has to live to the end of the test: both checks below need the narrow mask.
    const One_cpu one;
    if (!one.narrowed)
        QSKIP("this process's affinity cannot be narrowed here");
    QCOMPARE(usable_cpus(), 1);
    QCOMPARE(batch_threads_default(), 1);
#endif
}

QTEST_GUILESS_MAIN(Tst_usable_cpus)
#include "tst_usable_cpus.moc"
