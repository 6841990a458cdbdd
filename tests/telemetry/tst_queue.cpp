/*
 * Exercises TelemetryQueue, which keeps items in a folder under limits on count, bytes and age,
 * against real temporary folders. The tests date each item in seconds from kStart and pass the
 * current time to oldest(), so ages are exact and nothing has to wait. QueueLimits takes the
 * limits in the order items, bytes, age, and an age of 0h means that items do not expire.
 */
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "TelemetryTestSupport.h"
#include "telemetry/TelemetryQueue.h"

using namespace std::chrono_literals;
using tevra::QueueLimits;
using tevra::TelemetryQueue;
using tevra::test::StorageFailure;
using tevra::test::StorageFailureScope;

Q_DECLARE_METATYPE(StorageFailure)

namespace {

const QDateTime kStart = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

// Reduces items to their payloads in the order given, so one comparison covers both content and
// order.
QList<QByteArray> contents(const QList<tevra::QueuedItem> &items)
{
    QList<QByteArray> result;
    for (const auto &item : items)
        result << item.content;
    return result;
}

} // namespace

class TelemetryQueueTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The calls come as b, a, c, but the items are dated 2, 1 and 3 seconds after the start.
    // Getting a, b back shows that the creation time sets the order.
    void keepsItemsInOrderUntilRemoved()
    {
        QTemporaryDir dir;
        TelemetryQueue queue(dir.filePath(QStringLiteral("q")), QueueLimits{10, 10'000, 0h});
        QVERIFY(queue.enqueue("b", kStart.addSecs(2)));
        QVERIFY(queue.enqueue("a", kStart.addSecs(1)));
        QVERIFY(queue.enqueue("c", kStart.addSecs(3)));

        const auto items = queue.oldest(2, kStart.addSecs(4));
        QCOMPARE(contents(items), (QList<QByteArray>{"a", "b"}));
        QCOMPARE(items.first().createdAt, kStart.addSecs(1));

        // Reading does not take items out: b was handed out together with a and is still there
        // afterwards, as only the id given here is removed.
        queue.remove({items.first().id});
        // A second queue object on the same folder, as another running instance sees it.
        TelemetryQueue sameFolder(queue.folder(), queue.limits());
        QCOMPARE(contents(sameFolder.oldest(10, kStart.addSecs(4))), (QList<QByteArray>{"b", "c"}));
    }

    void dropsTheOldestWhenFull_data()
    {
        QTest::addColumn<int>("maxItems");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<QList<QByteArray>>("kept");

        QTest::newRow("by count") << 3 << qint64(10'000) << QList<QByteArray>{"item-3", "item-4", "item-5"};
        // Each payload has 6 bytes: two make 12 and fit into 13, three make 18 and do not.
        QTest::newRow("by bytes") << 100 << qint64(13) << QList<QByteArray>{"item-4", "item-5"};
        QTest::newRow("room for all") << 10 << qint64(10'000)
                                      << QList<QByteArray>{"item-1", "item-2", "item-3", "item-4", "item-5"};
    }

    void dropsTheOldestWhenFull()
    {
        QFETCH(int, maxItems);
        QFETCH(qint64, maxBytes);
        QFETCH(QList<QByteArray>, kept);

        QTemporaryDir dir;
        TelemetryQueue queue(dir.path(), QueueLimits{maxItems, maxBytes, 0h});
        // A full queue still accepts each new item and makes room by dropping older ones.
        for (int i = 1; i <= 5; ++i)
            QVERIFY(queue.enqueue("item-" + QByteArray::number(i), kStart.addSecs(i)));
        QCOMPARE(contents(queue.oldest(100, kStart.addSecs(10))), kept);
    }

    void expiredItemsAreNeverHandedOut()
    {
        QTemporaryDir dir;
        TelemetryQueue queue(dir.path(), QueueLimits{10, 10'000, 72h});
        QVERIFY(queue.enqueue("old", kStart));
        QVERIFY(queue.enqueue("new", kStart.addSecs(3600)));

        // The age limit is inclusive: at exactly 72 hours "old" is still handed out, one second
        // later it is not. "new" is then 71 hours and one second old and stays.
        QCOMPARE(contents(queue.oldest(10, kStart.addSecs(72 * 3600))), (QList<QByteArray>{"old", "new"}));
        QCOMPARE(contents(queue.oldest(10, kStart.addSecs(72 * 3600 + 1))), QList<QByteArray>{"new"});
        // The expired item has left the queue, not just the answer.
        QCOMPARE(queue.count(), 1);
    }

    void refusesAnItemLargerThanTheQueue()
    {
        QTemporaryDir dir;
        TelemetryQueue queue(dir.path(), QueueLimits{10, 4, 0h});
        // Exactly 4 bytes, so it just fits. The 7 bytes of "too big" must be refused before any
        // room is made, or this item would be lost for one that cannot be stored anyway.
        QVERIFY(queue.enqueue("fits", kStart));
        // Has to be announced before the call that warns; Qt Test also fails the test if the
        // warning does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("larger than its queue"));
        QVERIFY(!queue.enqueue("too big", kStart.addSecs(1)));
        QCOMPARE(contents(queue.oldest(10, kStart)), QList<QByteArray>{"fits"});
    }

    void storageFailureLosesTheItem_data()
    {
        QTest::addColumn<StorageFailure>("failure");
        QTest::newRow("folder under a file") << StorageFailure::FolderUnderAFile;
        QTest::newRow("read-only folder") << StorageFailure::ReadOnlyFolder;
        QTest::newRow("disk full") << StorageFailure::DiskFull;
    }

    void storageFailureLosesTheItem()
    {
        QFETCH(StorageFailure, failure);
        QTemporaryDir dir;
        StorageFailureScope scope(failure, dir);
        if (scope.dataFolder().isEmpty())
            QSKIP("This failure cannot be produced with the current user's rights");

        TelemetryQueue queue(scope.dataFolder(), QueueLimits{10, 10'000, 0h});
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("[Tt]elemetry"));
        // 500 bytes are far below the limit of 10,000, so the refusal comes from the storage and
        // not from the size check.
        QVERIFY(!queue.enqueue(QByteArray(500, 'x'), kStart));
        // The failure is lifted before the last checks, so that an empty result means nothing was
        // stored, not that the folder could not be read.
        scope.release();
        QVERIFY(queue.oldest(10, kStart).isEmpty());
        // Nothing half-written is left behind to be sent later.
        QCOMPARE(QDir(scope.dataFolder()).entryList(QDir::Files), QStringList{});
    }
};

QTEST_GUILESS_MAIN(TelemetryQueueTest)
#include "tst_queue.moc"
