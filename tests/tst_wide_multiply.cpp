/*
 * Checks the 128-bit product of two 64-bit numbers, given as a high and a low half. A few products
 * worked out beforehand test the portable function and the selected one, and then a long run of
 * pseudo-random factors compares the two with each other. The known products guard against a
 * mistake that both functions share, which the comparison could not show.
 */
#include "model/Random_stream.h"
#include "wide_multiply.h"

#include <QTest>

#include <cstdint>

Q_DECLARE_METATYPE(std::uint64_t)

// The portable product is checked against known products, and the one the
// build selects against the portable one; under HOMEWORK_PORTABLE the two are
// the same function, and the known products still hold.
class Tst_wide_multiply : public QObject
{
    Q_OBJECT

private slots:
    void known_products_data();
    void known_products();
    void selected_equals_portable();
};

void Tst_wide_multiply::known_products_data()
{
    QTest::addColumn<std::uint64_t>("a");
    QTest::addColumn<std::uint64_t>("b");
    QTest::addColumn<std::uint64_t>("high");
    QTest::addColumn<std::uint64_t>("low");
    const std::uint64_t max = ~std::uint64_t(0);
    QTest::newRow("0 x max") << std::uint64_t(0) << max << std::uint64_t(0) << std::uint64_t(0);
    QTest::newRow("1 x max") << std::uint64_t(1) << max << std::uint64_t(0) << max;
    // (2^64 - 1)^2 = 2^128 - 2^65 + 1, so the high half is 2^64 - 2 and the low half is 1.
    QTest::newRow("max x max") << max << max << max - 1 << std::uint64_t(1);
    // The product is 2^64, the smallest that no longer fits in the low half.
    QTest::newRow("2^32 x 2^32") << (std::uint64_t(1) << 32) << (std::uint64_t(1) << 32)
                                 << std::uint64_t(1) << std::uint64_t(0);
    // (2^32 - 1)^2 + 2 (2^32 - 1) 2^32: every carry of the middle column.
    QTest::newRow("low halves full")
        << std::uint64_t(0xffffffff) << max << std::uint64_t(0xfffffffe)
        << std::uint64_t(0xffffffff00000001);
    QTest::newRow("engine constants")
        << std::uint64_t(0xa0761d6478bd642fULL) << std::uint64_t(0xe7037ed1a0b428dbULL)
        << std::uint64_t(0x90ccc56588c08119ULL) << std::uint64_t(0x8f3907f7b2b80c35ULL);
}

void Tst_wide_multiply::known_products()
{
    QFETCH(std::uint64_t, a);
    QFETCH(std::uint64_t, b);
    QFETCH(std::uint64_t, high);
    QFETCH(std::uint64_t, low);
    const Wide_product portable = wide_multiply_portable(a, b);
    QCOMPARE(portable.high, high);
    QCOMPARE(portable.low, low);
    // The factors are swapped here, so this also shows that their order does not matter.
    const Wide_product selected = wide_multiply(b, a);
    QCOMPARE(selected.high, high);
    QCOMPARE(selected.low, low);
}

void Tst_wide_multiply::selected_equals_portable()
{
    std::uint64_t x = 1;
    for (int i = 0; i < 100000; ++i) {
        const std::uint64_t a = splitmix64(x++);
        // The shift grows from 0 to 63 and starts again, which gives second factors of all
        // lengths, down to a single bit. The counter starts at 1 in every run, so a failure comes
        // back with the same factors.
        const std::uint64_t b = splitmix64(x++) >> (i % 64);
        const Wide_product selected = wide_multiply(a, b);
        const Wide_product portable = wide_multiply_portable(a, b);
        if (selected.high != portable.high || selected.low != portable.low)
            QFAIL(qPrintable(QString("%1 x %2").arg(a, 0, 16).arg(b, 0, 16)));
    }
}

QTEST_GUILESS_MAIN(Tst_wide_multiply)
#include "tst_wide_multiply.moc"
