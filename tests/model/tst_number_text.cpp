/*
 * Checks the text form of doubles, first against a table of exact texts and then with random bit
 * patterns that must read back unchanged. The table pins the edges of the plain and exponent
 * forms; the random test checks the same rule over the whole range of doubles.
 */
#include <QTest>

#include "model/NumberText.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

using namespace tevra;

class NumberTextTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void knownValues_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 5.0 << "5.0";
        QTest::newRow("two") << 2.0 << "2.0";
        QTest::newRow("negative whole") << -3.0 << "-3.0";
        QTest::newRow("fraction") << 250.5 << "250.5";
        QTest::newRow("tenth") << 0.1 << "0.1";
        // The sum is not the double nearest to 0.3, so it takes 17 digits to tell the two apart. A
        // shorter text would read back as another value.
        QTest::newRow("shortest digits") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::newRow("zero") << 0.0 << "0.0";
        QTest::newRow("negative zero") << -0.0 << "-0.0";
        QTest::newRow("1e-6 plain") << 1e-6 << "0.000001";
        QTest::newRow("small plain") << 1.5e-6 << "0.0000015";
        // The neighbouring double below 1e-6 already takes an exponent, which shows that 1e-6
        // itself is the first plain value.
        QTest::newRow("just below 1e-6") << std::nextafter(1e-6, 0.0) << "9.999999999999997e-7";
        QTest::newRow("1e-7") << 1e-7 << "1e-7";
        QTest::newRow("1.5e-7") << 1.5e-7 << "1.5e-7";
        QTest::newRow("below 1e21 plain") << 123456789012345680000.0 << "123456789012345680000.0";
        QTest::newRow("1e20 plain") << 1e20 << "100000000000000000000.0";
        // Digits beyond the shortest form are filled with zeros, not with the exact decimal
        // expansion.
        QTest::newRow("just below 1e21") << std::nextafter(1e21, 0.0) << "999999999999999900000.0";
        QTest::newRow("1e21") << 1e21 << "1e+21";
        QTest::newRow("negative large") << -2.5e300 << "-2.5e+300";
        QTest::newRow("max") << std::numeric_limits<double>::max() << "1.7976931348623157e+308";
        QTest::newRow("min subnormal") << std::numeric_limits<double>::denorm_min() << "5e-324";
        QTest::newRow("integer digits with fraction") << 1234.5678 << "1234.5678";
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << "NaN";
        QTest::newRow("Infinity") << std::numeric_limits<double>::infinity() << "Infinity";
        QTest::newRow("-Infinity") << -std::numeric_limits<double>::infinity() << "-Infinity";
    }

    void knownValues()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(numberText(value), text);
    }

    // Any finite double reads back bit for bit, and the text keeps the float
    // shape: a point or an exponent, plain exactly in [1e-6, 1e21).
    void roundTripsEveryBitPattern()
    {
        // The fixed seed gives the same values on each run, so a failure can be repeated.
        std::mt19937_64 generator(20240611);
        for (int i = 0; i < 200000; ++i) {
            // Random bits spread the values over all exponents, which random numbers from a range
            // would not. Patterns that are NaN or infinite are skipped here and covered by the
            // table.
            const double value = std::bit_cast<double>(generator());
            if (!std::isfinite(value))
                continue;
            const std::string text = numberTextUtf8(value);
            double parsed = 0;
            const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
            // The parser must also stop at the very end, since it would accept a valid number
            // followed by stray characters.
            QVERIFY2(result.ec == std::errc() && result.ptr == text.data() + text.size(), text.c_str());
            // Comparing bits catches a lost sign of zero, because -0.0 == 0.0 is true.
            QVERIFY2(std::bit_cast<std::uint64_t>(parsed) == std::bit_cast<std::uint64_t>(value), text.c_str());

            const double magnitude = std::fabs(value);
            // Zero lies below 1e-6 but is written plainly, so it needs its own case.
            const bool plain = magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e21);
            QVERIFY2(plain == (text.find('e') == std::string::npos), text.c_str());
            if (plain)
                QVERIFY2(text.find('.') != std::string::npos, text.c_str());
        }
    }
};

QTEST_GUILESS_MAIN(NumberTextTest)
#include "tst_number_text.moc"
