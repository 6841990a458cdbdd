/*
 * Checks the three decisions behind sending telemetry again: what a status code means for the
 * item, how long a Retry-After header asks to wait, and how the wait grows from one attempt to the
 * next. The current time and, except in the last test, the random choice are passed in, so results
 * are exact and nothing sleeps or uses the network.
 */
#include <QTest>

#include "telemetry/RetryPolicy.h"

using namespace std::chrono_literals;
using tevra::RetryBackoff;
using tevra::UploadVerdict;

Q_DECLARE_METATYPE(UploadVerdict)
Q_DECLARE_METATYPE(std::optional<std::chrono::milliseconds>)

class RetryPolicyTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void statusDecidesTheItemsFate_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<UploadVerdict>("verdict");
        QTest::newRow("200") << 200 << UploadVerdict::Delivered;
        QTest::newRow("204") << 204 << UploadVerdict::Delivered;
        QTest::newRow("400") << 400 << UploadVerdict::Rejected;
        QTest::newRow("403") << 403 << UploadVerdict::Rejected;
        QTest::newRow("413") << 413 << UploadVerdict::Rejected;
        // 408 and 429 are 4xx codes too, but they describe a passing state; treating the whole
        // range as a rejection would lose these items.
        QTest::newRow("408 time-out") << 408 << UploadVerdict::RetryLater;
        QTest::newRow("429 too many") << 429 << UploadVerdict::RetryLater;
        QTest::newRow("500") << 500 << UploadVerdict::RetryLater;
        QTest::newRow("503") << 503 << UploadVerdict::RetryLater;
        QTest::newRow("no response") << 0 << UploadVerdict::RetryLater;
        QTest::newRow("redirect not followed") << 302 << UploadVerdict::RetryLater;
    }

    void statusDecidesTheItemsFate()
    {
        QFETCH(int, status);
        QFETCH(UploadVerdict, verdict);
        QCOMPARE(tevra::verdictForStatus(status), verdict);
    }

    void readsRetryAfter_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<std::optional<std::chrono::milliseconds>>("delay");
        using Delay = std::optional<std::chrono::milliseconds>;
        QTest::newRow("seconds") << QByteArray("120") << Delay(120s);
        QTest::newRow("zero") << QByteArray(" 0 ") << Delay(0s);
        // The test sets the current time to 12:00:00 UTC, so 12:01:30 is 90 seconds away.
        QTest::newRow("HTTP date") << QByteArray("Sun, 01 Mar 2026 12:01:30 GMT") << Delay(90s);
        // An hour ago is cut to zero, which means no wait. The negative number in the next row is
        // unreadable instead and gives no value at all.
        QTest::newRow("date in the past") << QByteArray("Sun, 01 Mar 2026 11:00:00 GMT") << Delay(0s);
        QTest::newRow("negative") << QByteArray("-5") << Delay();
        QTest::newRow("garbage") << QByteArray("soon") << Delay();
        QTest::newRow("absent") << QByteArray() << Delay();
    }

    void readsRetryAfter()
    {
        QFETCH(QByteArray, header);
        QFETCH(std::optional<std::chrono::milliseconds>, delay);
        const QDateTime now(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
        QCOMPARE(tevra::parseRetryAfter(header, now), delay);
    }

    void backoffDoublesUpToTheCapWithFullJitter()
    {
        QList<quint64> bounds;
        // The callback gets the current ceiling in milliseconds and picks the wait; returning the
        // ceiling itself makes its growth visible.
        RetryBackoff highest(1s, 10s, [&](quint64 bound) {
            bounds << bound;
            return bound;
        });
        QList<qint64> delays;
        for (int i = 0; i < 6; ++i)
            delays << highest.nextDelay().count();
        // The fifth step would be 16 seconds and is cut to the cap of 10, where it stays.
        QCOMPARE(delays, (QList<qint64>{1000, 2000, 4000, 8000, 10000, 10000}));

        highest.reset();
        QCOMPARE(highest.nextDelay(), 1000ms);

        // Full jitter: any value from zero up to the ceiling.
        RetryBackoff lowest(1s, 10s, [](quint64) { return quint64(0); });
        QCOMPARE(lowest.nextDelay(), 0ms);
        QCOMPARE(lowest.nextDelay(), 0ms);
    }

    void retryAfterIsAFloorWithinReason()
    {
        RetryBackoff backoff(1s, 10s, [](quint64 bound) { return bound / 2; });
        // The longer of the two waits wins: 500 ms of jitter against 120 s, which may go beyond
        // the backoff's own cap of 10 s.
        QCOMPARE(backoff.nextDelay(120s), 120s);
        QCOMPARE(backoff.nextDelay(100ms), 1000ms); // jitter (half of 2s) is later
        // A week is cut to the constant, so one header cannot hold uploads back that long.
        QCOMPARE(backoff.nextDelay(std::chrono::hours(24 * 7)), RetryBackoff::kMaxRetryAfter);
    }

    void defaultRandomnessStaysWithinTheCeiling()
    {
        RetryBackoff backoff(1s, 4s);
        // The ceiling goes 1, 2, 4 seconds and then stays, so most draws are made at the cap.
        for (int i = 0; i < 50; ++i) {
            const auto delay = backoff.nextDelay();
            QVERIFY(delay >= 0ms && delay <= 4s);
        }
    }
};

QTEST_GUILESS_MAIN(RetryPolicyTest)
#include "tst_retry.moc"
