/*
 * Feeds byte inputs to the fuzz target functions listed in kTargets and expects each call to
 * return 0. One test reads its inputs from corpus folders on disk, the other builds very large
 * ones in memory. In both, a data function fills rows with a target name and an input or path, and
 * the test looks the name up and calls the function through run(). Row text and target names have
 * to agree, since the name is the only link between them.
 */
#include <QDir>
#include <QFile>
#include <QTest>

#include "fuzz/FuzzTargets.h"

using namespace tevra::fuzz;

namespace {

// Size of the filler alone, 52,428,800 bytes; the JSON or XML wrapped around it comes on top.
constexpr qsizetype kLarge = 50 * 1024 * 1024;

// Linear search by name. An unknown name gives a null entry, which run() would call without
// checking, so rows may only use names found in kTargets.
Entry entryNamed(const QByteArray &name)
{
    for (const Target &target : kTargets) {
        if (name == target.name)
            return target.entry;
    }
    return nullptr;
}

int run(Entry entry, const QByteArray &input)
{
    // The pointer is borrowed from the byte array and holds only for the duration of this call.
    return entry(reinterpret_cast<const std::uint8_t *>(input.constData()), std::size_t(input.size()));
}

} // namespace

// Every input the fuzzers were given or found, read again through the same
// functions with the normal build: a fix that breaks stays visible here. An
// input fails the test by crashing it, or by breaking a rule the function
// checks (which aborts).
class FuzzCorpusTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyCorpusInputIsReadSafely_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QString>("path");
        for (const Target &target : kTargets) {
            // The directory macro has to expand to a string literal, because it is joined to "/"
            // at compile time.
            const QDir folder(QStringLiteral(TEVRA_FUZZ_CORPUS_DIR "/") + QLatin1StringView(target.name));
            const QStringList files = folder.entryList(QDir::Files, QDir::Name);
            // A missing folder also gives an empty list, so a wrong path or a target without
            // inputs fails here instead of passing with no rows.
            QVERIFY2(!files.isEmpty(), target.name);
            for (const QString &file : files)
                QTest::addRow("%s/%s", target.name, qPrintable(file)) << QByteArray(target.name) << folder.filePath(file);
        }
    }

    void everyCorpusInputIsReadSafely()
    {
        QFETCH(QByteArray, target);
        QFETCH(QString, path);
        QFile file(path);
        // Without this check an unreadable file would be tested as empty input and pass.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(run(entryNamed(target), file.readAll()), 0);
    }

    // Too large to keep in the repository: made here.
    void largeInputsAreReadSafely_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("input");
        // The rows are all built before the first one runs, and eight of them hold about 50 MB
        // each, so this test needs several hundred megabytes of memory.
        const QByteArray text(kLarge, 'a');
        QTest::newRow("import file, 50 MB title") << QByteArray("import_file")
                                                  << "{\"title\": \"" + text + "\", \"steps\": []}";
        QTest::newRow("import file, 50 MB of brackets") << QByteArray("import_file") << QByteArray(kLarge, '[');
        QTest::newRow("stored document, 50 MB title")
            << QByteArray("stored_document") << "[{\"testCaseId\": \"a\", \"title\": \"" + text + "\", \"steps\": []}]";
        QTest::newRow("VM Service frame, 50 MB result")
            << QByteArray("rpc_message") << "{\"jsonrpc\": \"2.0\", \"id\": \"1\", \"result\": \"" + text + "\"}";
        QTest::newRow("device listing, 50 MB banner") << QByteArray("devices_output") << text + "[]";
        QTest::newRow("run output, 50 MB without a line break") << QByteArray("run_output") << "\xff[" + text;
        QTest::newRow("release feed, 50 MB title")
            << QByteArray("release_feed")
            << "<rss><channel><item><title>" + text + "</title><sparkle:version>1</sparkle:version></item></channel></rss>";
        // 249,999 repeated children plus a last one without a comma make 250,000 and keep the JSON
        // valid.
        QTest::newRow("inspector answer, 250,000 widgets") << QByteArray("inspector_answer")
                                                           << "{\"result\":{\"description\":\"[root]\",\"children\":["
                                                                  + QByteArray("{\"description\":\"Text\"},").repeated(249999)
                                                                  + "{\"description\":\"Text\"}]}}";
        QTest::newRow("inspector answer, 50 MB preview")
            << QByteArray("inspector_answer") << "{\"result\":[{\"node\":{\"description\":\"Text\",\"textPreview\":\"" + text + "\"}}]}";
        // Padding "1" to the other side's length was quadratic.
        QTest::newRow("versions, 500000 levels") << QByteArray("version_compare")
                                                 << "1\n1" + QByteArray(".0").repeated(500000) + ".1";
    }

    void largeInputsAreReadSafely()
    {
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, input);
        QCOMPARE(run(entryNamed(target), input), 0);
    }
};

QTEST_GUILESS_MAIN(FuzzCorpusTest)
#include "tst_fuzz_corpus.moc"
