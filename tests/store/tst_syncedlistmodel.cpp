/*
 * Checks that SyncedListModel::syncTo() turns one list into another with the fewest useful
 * signals, so views redraw or move only the rows concerned. Each data row names a list before and
 * after and how many insert, remove, move and change signals the step between them may send. A
 * small model over key and value pairs does the syncing, and signal spies count what it announces.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "store/SyncedListModel.h"

using namespace tevra;

namespace {

// The key tells which row is which across two lists, while the comparison covers the value too; a
// row with the same key and another value is a change, not a removal and an insertion.
struct Row {
    QString key;
    QString value;
    friend bool operator==(const Row &, const Row &) = default;
};

// "a", "b=2": a key and an optional value.
QList<Row> rowsFrom(const QStringList &texts)
{
    QList<Row> rows;
    for (const QString &text : texts) {
        // Splits at the first equals sign: "b=2" gives key b and value 2, "b" gives key b without
        // a value, and "=1" gives an empty key.
        const qsizetype equals = text.indexOf(QLatin1Char('='));
        rows.append(equals < 0 ? Row{text, QString()} : Row{text.left(equals), text.mid(equals + 1)});
    }
    return rows;
}

class Rows : public SyncedListModel {
public:
    using SyncedListModel::SyncedListModel;
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != Qt::DisplayRole)
            return {};
        return rows[index.row()].key + QLatin1Char('=') + rows[index.row()].value;
    }
    void follow(const QList<Row> &next)
    {
        syncTo(rows, next, [](const Row &row) { return row.key; });
    }
    QList<Row> rows;
};

} // namespace

class SyncedListModelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void viewsHearOnlyWhatChanged_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("inserts");
        QTest::addColumn<int>("removals");
        QTest::addColumn<int>("moves");
        QTest::addColumn<int>("changes");
        QTest::newRow("nothing") << QStringList{"a", "b"} << QStringList{"a", "b"} << 0 << 0 << 0 << 0;
        QTest::newRow("append") << QStringList{"a", "b"} << QStringList{"a", "b", "c"} << 1 << 0 << 0 << 0;
        // Neighbouring rows go in as one range, so two new rows send a single insert signal.
        QTest::newRow("into empty") << QStringList{} << QStringList{"a", "b"} << 1 << 0 << 0 << 0;
        QTest::newRow("insert after") << QStringList{"a", "b", "c"} << QStringList{"a", "b", "x", "c"} << 1 << 0 << 0 << 0;
        QTest::newRow("remove middle") << QStringList{"a", "b", "c"} << QStringList{"a", "c"} << 0 << 1 << 0 << 0;
        // Only "a" moves; shifting "b" and "c" forward instead would count two moves.
        QTest::newRow("first to end") << QStringList{"a", "b", "c"} << QStringList{"b", "c", "a"} << 0 << 0 << 1 << 0;
        QTest::newRow("last to front") << QStringList{"a", "b", "c"} << QStringList{"c", "a", "b"} << 0 << 0 << 1 << 0;
        QTest::newRow("swap") << QStringList{"a", "b"} << QStringList{"b", "a"} << 0 << 0 << 1 << 0;
        QTest::newRow("one value") << QStringList{"a=1", "b=1", "c=1"} << QStringList{"a=1", "b=2", "c=1"} << 0 << 0 << 0 << 1;
        // Changes are announced row by row, so two changed values give two signals even though the
        // rows are neighbours.
        QTest::newRow("every value") << QStringList{"a=1", "b=1"} << QStringList{"a=0", "b=0"} << 0 << 0 << 0 << 2;
        // Row "a" goes to the end and its value turns from 1 to 2, which takes one move and one
        // change.
        QTest::newRow("moved and changed") << QStringList{"a=1", "b", "c"} << QStringList{"b", "c", "a=2"} << 0 << 0 << 1 << 1;
        QTest::newRow("another list") << QStringList{"a", "b"} << QStringList{"x", "y", "z"} << 1 << 1 << 0 << 0;
        QTest::newRow("to empty") << QStringList{"a", "b"} << QStringList{} << 0 << 1 << 0 << 0;
        // All keys are empty here, so they cannot tell the rows apart. Three rows become two by
        // one removal, and one remaining row takes another value.
        QTest::newRow("repeated keys") << QStringList{"=1", "=2", "=3"} << QStringList{"=1", "=3"} << 0 << 1 << 0 << 1;
    }

    void viewsHearOnlyWhatChanged()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(int, inserts);
        QFETCH(int, removals);
        QFETCH(int, moves);
        QFETCH(int, changes);
        Rows model;
        // Attached before the first fill, so the tester also checks the step from an empty model.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.follow(rowsFrom(before));
        // The spies start after the first fill, so they count only the step from before to after.
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.follow(rowsFrom(after));
        QCOMPARE(model.rows, rowsFrom(after));
        QCOMPARE(inserted.size(), inserts);
        QCOMPARE(removed.size(), removals);
        QCOMPARE(moved.size(), moves);
        QCOMPARE(changed.size(), changes);
        // A reset would end in the right rows too, but would make views rebuild everything.
        QCOMPARE(reset.size(), 0);
    }
};

QTEST_GUILESS_MAIN(SyncedListModelTest)
#include "tst_syncedlistmodel.moc"
