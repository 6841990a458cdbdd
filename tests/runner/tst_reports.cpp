// The run reports: JUnit XML for CI dashboards and the HTML page for people,
// written to real files. The golden files under tests/data/reports/ hold
// both reports of one fixed run; after an intended change of either form,
// write them again with
//   TEVRA_UPDATE_REPORT_GOLDENS=1 ./tst_reports goldenFiles
// and review the difference before committing it.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <stdexcept>

#include "runner/HtmlReport.h"
#include "runner/JUnitReport.h"
#include "runner/RunReport.h"

using namespace tevra;

namespace {

const QString kReportsData = QStringLiteral(TEVRA_TEST_DATA_DIR "/reports");
// Stands for kReportsData in the JUnit golden file, which names the
// screenshot by its absolute path.
const QByteArray kReportsDataToken = "@REPORTS_DATA@";

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QDateTime utc(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).toUTC();
}

// One run of every kind of outcome: a failed test case with a passed, a
// failed (with its screenshot) and a skipped step, a passed one, one that
// could not be read and one without steps.
QList<CaseResult> fixedRun(const QString &screenshot)
{
    CaseResult login;
    login.title = QStringLiteral("Login");
    login.source = QStringLiteral("login.json");
    login.started = utc("2024-05-01T10:00:00Z");
    login.seconds = 3.5;
    login.steps = {
        {QStringLiteral("tap on button (login_button)"), StepResult::Kind::passed, 0.42, QString()},
        {QStringLiteral("check text (Welcome)"), StepResult::Kind::failed, 1.25,
         QStringLiteral("expected \"Welcome\" but found \"Sign in\"\nafter 1 retry"), screenshot},
        {QStringLiteral("tap on button (logout)"), StepResult::Kind::skipped, 0, QStringLiteral("not run")},
    };

    CaseResult settings;
    settings.title = QStringLiteral("Settings");
    settings.source = QStringLiteral("stored: Settings");
    settings.started = utc("2024-05-01T10:00:04Z");
    settings.seconds = 2.125;
    settings.steps = {
        {QStringLiteral("tap on icon (settings)"), StepResult::Kind::passed, 0.8, QString()},
        {QStringLiteral("wait 1 s"), StepResult::Kind::passed, 1.0, QString()},
    };

    CaseResult broken;
    broken.source = QStringLiteral("broken.json");
    broken.error = QStringLiteral("cannot read broken.json: unexpected end of input");

    CaseResult empty;
    empty.title = QStringLiteral("Empty");
    empty.source = QStringLiteral("empty.json");
    empty.started = utc("2024-05-01T10:00:07Z");
    empty.failure = QStringLiteral("the test case has no steps");

    return {login, settings, broken, empty};
}

QList<CaseResult> withoutScreenshots(QList<CaseResult> cases)
{
    for (CaseResult &result : cases) {
        for (StepResult &step : result.steps)
            step.screenshot.clear();
    }
    return cases;
}

CaseResult oneStep(StepResult::Kind kind, const QString &screenshot)
{
    CaseResult result;
    result.title = QStringLiteral("Shots");
    result.source = QStringLiteral("shots.json");
    result.steps = {{QStringLiteral("the step"), kind, 0.5, QStringLiteral("went wrong"), screenshot}};
    return result;
}

// What a JUnit file holds for each <testcase>, read back by an XML parser.
struct ReadCase {
    QString suite;
    QString name;
    QString failure;
    QString failureText;
    QStringList systemOut;
};

QList<ReadCase> readJUnitCases(const QByteArray &xml, QString *problem)
{
    QList<ReadCase> cases;
    QXmlStreamReader reader(xml);
    QString suite;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QLatin1StringView("testsuite")) {
            suite = reader.attributes().value(QLatin1StringView("name")).toString();
        } else if (reader.name() == QLatin1StringView("testcase")) {
            cases.append({suite, reader.attributes().value(QLatin1StringView("name")).toString(), QString(), QString(), {}});
        } else if (reader.name() == QLatin1StringView("failure")) {
            cases.last().failure = reader.attributes().value(QLatin1StringView("message")).toString();
            cases.last().failureText = reader.readElementText();
        } else if (reader.name() == QLatin1StringView("system-out")) {
            cases.last().systemOut.append(reader.readElementText());
        }
    }
    if (reader.hasError())
        *problem = reader.errorString();
    return cases;
}

// Texts a user or a target could produce that would break a report written
// without care, each with how the HTML page shows it.
struct HostileText {
    QString text;
    QString inHtml;
};

QList<HostileText> hostileTexts()
{
    return {
        {QStringLiteral("<script>alert(1)</script>"), QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt;")},
        {QStringLiteral("<SCRIPT SRC=//evil.example/x.js></SCRIPT>"),
         QStringLiteral("&lt;SCRIPT SRC=//evil.example/x.js&gt;&lt;/SCRIPT&gt;")},
        {QStringLiteral("x\" onerror=\"alert(1)"), QStringLiteral("x&quot; onerror=&quot;alert(1)")},
        {QStringLiteral("x' onerror='alert(1)"), QStringLiteral("x&#39; onerror=&#39;alert(1)")},
        {QStringLiteral("]]><injected/><![CDATA["), QStringLiteral("]]&gt;&lt;injected/&gt;&lt;![CDATA[")},
        {QStringLiteral("<!-- comment --><img src=x>"), QStringLiteral("&lt;!-- comment --&gt;&lt;img src=x&gt;")},
        {QStringLiteral("&amp; &lt; & <"), QStringLiteral("&amp;amp; &amp;lt; &amp; &lt;")},
        {QStringLiteral("bell \a nul ") + QChar(0) + QStringLiteral(" esc \x1b del \x7f c1 ") + QChar(0x85) + QStringLiteral(" cr \r"),
         QStringLiteral("bell  nul  esc  del  c1  cr ")},
        {QStringLiteral("lone high ") + QChar(0xD800) + QStringLiteral(" lone low ") + QChar(0xDC00) + QStringLiteral(" end"),
         QStringLiteral("lone high  lone low  end")},
        {QStringLiteral("swapped ") + QChar(0xDC00) + QChar(0xD800) + QStringLiteral(" pair ") + QChar(0xD83D) + QChar(0xDE00),
         QStringLiteral("swapped  pair \U0001F600")},
        {QStringLiteral("nonchar ") + QChar(0xFFFE) + QChar(0xFFFF) + QChar(0xFDD0) + QStringLiteral(" tab\tline\n"),
         QStringLiteral("nonchar  tab\tline\n")},
    };
}

CaseResult hostileCase(const QString &text)
{
    CaseResult result;
    result.title = text;
    result.source = text;
    result.failure = text;
    result.steps = {
        {text, StepResult::Kind::failed, 1, text, QStringLiteral("/nonexistent/") + text + QStringLiteral(".png")},
        {text, StepResult::Kind::skipped, 0, text},
    };
    return result;
}

// The elements and attributes the HTML report is made of; anything else in
// a page came from text that was not escaped.
const QSet<QString> kHtmlTags = {QStringLiteral("!DOCTYPE"), QStringLiteral("html"),    QStringLiteral("head"),
                                 QStringLiteral("meta"),     QStringLiteral("title"),   QStringLiteral("style"),
                                 QStringLiteral("body"),     QStringLiteral("header"),  QStringLiteral("h1"),
                                 QStringLiteral("h2"),       QStringLiteral("p"),       QStringLiteral("span"),
                                 QStringLiteral("table"),    QStringLiteral("thead"),   QStringLiteral("tbody"),
                                 QStringLiteral("tr"),       QStringLiteral("th"),      QStringLiteral("td"),
                                 QStringLiteral("nav"),      QStringLiteral("ol"),      QStringLiteral("li"),
                                 QStringLiteral("a"),        QStringLiteral("section"), QStringLiteral("div"),
                                 QStringLiteral("figure"),   QStringLiteral("img")};
const QSet<QString> kHtmlAttributes = {QStringLiteral("lang"),    QStringLiteral("charset"), QStringLiteral("name"),
                                       QStringLiteral("content"), QStringLiteral("http-equiv"), QStringLiteral("class"),
                                       QStringLiteral("id"),      QStringLiteral("href"),    QStringLiteral("scope"),
                                       QStringLiteral("src"),     QStringLiteral("alt")};

// Everything wrong with the page's markup: elements or attributes it is not
// made of, links or sources that would fetch something, ids not generated,
// bytes that are not UTF-8 or characters HTML does not allow.
QStringList htmlMarkupProblems(const QByteArray &page)
{
    QStringList problems;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(page);
    if (decoder.hasError())
        problems << QStringLiteral("not UTF-8");
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if ((u < 0x20 && u != '\t' && u != '\n') || (u >= 0x7F && u <= 0x9F) || u == 0xFFFE || u == 0xFFFF)
            problems << QStringLiteral("character U+%1 at %2").arg(int(u), 4, 16, QLatin1Char('0')).arg(i);
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            problems << QStringLiteral("lone surrogate at %1").arg(i);
    }
    if (text.contains(QLatin1StringView("<script"), Qt::CaseInsensitive))
        problems << QStringLiteral("a <script");

    static const QRegularExpression tagPattern(QStringLiteral("<(/?)([^\\s<>/]*)([^<>]*)>"));
    static const QRegularExpression attributePattern(QStringLiteral("\\s+([a-zA-Z-]+)(?:=\"([^\"<>]*)\")?"));
    static const QRegularExpression idPattern(QStringLiteral("^case-[1-9][0-9]*$"));
    // The style sheet holds no markup and the page's text has every '<'
    // escaped: each '<' opens one of the page's own elements.
    qsizetype tags = 0;
    for (auto match = tagPattern.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch tag = match.next();
        ++tags;
        const QString name = tag.captured(2);
        if (!kHtmlTags.contains(name)) {
            problems << QStringLiteral("element <%1>").arg(name);
            continue;
        }
        if (name == QLatin1StringView("!DOCTYPE"))
            continue;
        QString rest = tag.captured(3);
        for (auto attributes = attributePattern.globalMatch(rest); attributes.hasNext();) {
            const QRegularExpressionMatch attribute = attributes.next();
            const QString key = attribute.captured(1);
            const QString value = attribute.captured(2);
            if (!kHtmlAttributes.contains(key))
                problems << QStringLiteral("attribute %1 in <%2>").arg(key, name);
            if (key == QLatin1StringView("href") && !value.startsWith(QLatin1StringView("#case-")))
                problems << QStringLiteral("link to %1").arg(value);
            if (key == QLatin1StringView("src") && !value.startsWith(QLatin1StringView("data:image/png;base64,")))
                problems << QStringLiteral("source %1").arg(value);
            if (key == QLatin1StringView("id") && !idPattern.match(value).hasMatch())
                problems << QStringLiteral("id %1").arg(value);
        }
        rest.remove(attributePattern);
        if (!rest.trimmed().isEmpty())
            problems << QStringLiteral("stray markup in <%1>: %2").arg(name, rest.left(80));
    }
    if (const qsizetype stray = text.count(QLatin1Char('<')) - tags; stray != 0)
        problems << QStringLiteral("%1 '<' outside the page's elements").arg(stray);
    return problems;
}

// The first line where two texts differ, for a readable golden file failure.
QString firstDifference(const QByteArray &actual, const QByteArray &expected)
{
    const QList<QByteArray> a = actual.split('\n');
    const QList<QByteArray> e = expected.split('\n');
    for (qsizetype i = 0; i < std::max(a.size(), e.size()); ++i) {
        const QByteArray left = i < a.size() ? a[i] : QByteArray("<end>");
        const QByteArray right = i < e.size() ? e[i] : QByteArray("<end>");
        if (left != right)
            return QStringLiteral("line %1:\n  written:  %2\n  expected: %3")
                .arg(i + 1)
                .arg(QString::fromUtf8(left.left(200)), QString::fromUtf8(right.left(200)));
    }
    return QString();
}

QByteArray imgSource(const QByteArray &page)
{
    const qsizetype start = page.indexOf("data:image/png;base64,");
    if (start < 0)
        return QByteArray();
    const qsizetype from = start + qsizetype(qstrlen("data:image/png;base64,"));
    return QByteArray::fromBase64(page.mid(from, page.indexOf('"', from) - from));
}

} // namespace

class ReportsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString pathIn(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Both reports of the fixed run, as written to a file, byte for byte.
    void goldenFiles_data()
    {
        QTest::addColumn<QString>("golden");
        QTest::newRow("junit") << QStringLiteral("run.junit.xml");
        QTest::newRow("html") << QStringLiteral("run.html");
    }
    void goldenFiles()
    {
        QFETCH(QString, golden);
        const QList<CaseResult> run = fixedRun(kReportsData + QStringLiteral("/screenshot.png"));
        const QString path = pathIn(golden);
        if (golden.endsWith(QLatin1StringView(".xml")))
            writeJUnitReport(path, run);
        else
            writeHtmlReport(path, run, utc("2024-05-01T10:00:09Z"), QStringLiteral("Nightly run"));
        const QByteArray written = readAll(path).replace(kReportsData.toUtf8(), kReportsDataToken);

        const QString goldenPath = kReportsData + QLatin1Char('/') + golden;
        if (qEnvironmentVariableIsSet("TEVRA_UPDATE_REPORT_GOLDENS")) {
            writeAll(goldenPath, written);
            QSKIP("golden file written");
        }
        const QByteArray expected = readAll(goldenPath);
        QVERIFY2(written == expected, qPrintable(firstDifference(written, expected)));
    }

    // Without screenshots the JUnit report is what it always was: the
    // golden file less its attachment lines.
    void junitWithoutScreenshotsKeepsItsForm()
    {
        QByteArray expected = readAll(kReportsData + QStringLiteral("/run.junit.xml"));
        static const QRegularExpression attachmentLine(QStringLiteral("\n *<system-out>[^\n]*</system-out>"));
        expected = QString::fromUtf8(expected).remove(attachmentLine).toUtf8();
        QVERIFY(!expected.contains("system-out"));
        const QByteArray written = junitXml(withoutScreenshots(fixedRun(kReportsData + QStringLiteral("/screenshot.png"))));
        QVERIFY2(written == expected, qPrintable(firstDifference(written, expected)));
    }

    // Only a failed step with a screenshot carries it: in JUnit as one
    // attachment line inside its own <testcase>, in HTML as the picture.
    void screenshotsOnlyForFailedSteps_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("withScreenshot");
        QTest::addColumn<bool>("attached");
        QTest::newRow("failed with") << int(StepResult::Kind::failed) << true << true;
        QTest::newRow("failed without") << int(StepResult::Kind::failed) << false << false;
        QTest::newRow("passed with") << int(StepResult::Kind::passed) << true << false;
        QTest::newRow("skipped with") << int(StepResult::Kind::skipped) << true << false;
    }
    void screenshotsOnlyForFailedSteps()
    {
        QFETCH(int, kind);
        QFETCH(bool, withScreenshot);
        QFETCH(bool, attached);
        const QString shot = kReportsData + QStringLiteral("/screenshot.png");
        CaseResult result = oneStep(StepResult::Kind(kind), withScreenshot ? shot : QString());
        // A neighbour that failed without a screenshot stays without one.
        result.steps.prepend({QStringLiteral("before"), StepResult::Kind::failed, 0.1, QStringLiteral("no picture")});

        QString problem;
        const QList<ReadCase> cases = readJUnitCases(junitXml({result}), &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(cases.size(), 2);
        QCOMPARE(cases[0].systemOut, QStringList());
        QCOMPARE(cases[1].systemOut, attached ? QStringList{QStringLiteral("[[ATTACHMENT|%1]]").arg(shot)} : QStringList());

        const QByteArray page = htmlReport({result}, QDateTime());
        QCOMPARE(page.count("<img "), attached ? 1 : 0);
        QCOMPARE(imgSource(page), attached ? readAll(shot) : QByteArray());
        QVERIFY(!page.contains("Screenshot not available"));
        if (attached)
            QVERIFY(page.contains("alt=\"Screenshot of step 2: the step\""));
    }

    // The HTML page embeds PNG files of bounded size only; anything else is
    // a short note, never its bytes.
    void htmlEmbedsOnlyBoundedPngFiles_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("embedded");
        const QByteArray png("\x89PNG\r\n\x1a\n", 8);
        // 28, 84 (the golden file's) and 50 MB bytes: each way base64 ends.
        QTest::newRow("png") << png + "rest of the picture!" << qint64(-1) << true;
        QTest::newRow("png at the limit") << png << kHtmlReportScreenshotLimit << true;
        QTest::newRow("png over the limit") << png << kHtmlReportScreenshotLimit + 1 << false;
        QTest::newRow("jpeg") << QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10) << qint64(-1) << false;
        QTest::newRow("html") << QByteArray("<script>alert(1)</script>") << qint64(-1) << false;
        QTest::newRow("signature cut short") << png.left(7) << qint64(-1) << false;
        QTest::newRow("empty") << QByteArray() << qint64(-1) << false;
        QTest::newRow("missing") << QByteArray() << qint64(-2) << false;
        QTest::newRow("folder") << QByteArray() << qint64(-3) << false;
    }
    void htmlEmbedsOnlyBoundedPngFiles()
    {
        QFETCH(QByteArray, head);
        QFETCH(qint64, size);
        QFETCH(bool, embedded);
        const QString path = pathIn(QStringLiteral("shot-%1.png").arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
        if (size == -3) {
            QVERIFY(QDir().mkpath(path));
        } else if (size != -2) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(head), head.size());
            if (size >= 0)
                QVERIFY(file.resize(size)); // sparse: cheap even at 50 MB
        }

        const QByteArray page = htmlReport({oneStep(StepResult::Kind::failed, path)}, QDateTime());
        QCOMPARE(page.count("<img "), embedded ? 1 : 0);
        QCOMPARE(page.contains("Screenshot not available"), !embedded);
        if (embedded && size < 0) {
            QVERIFY(page.contains("base64," + readAll(path).toBase64() + '"'));
        } else if (embedded) {
            const QByteArray shown = imgSource(page);
            QCOMPARE(shown.size(), size);
            QVERIFY(shown.startsWith(head));
        }
        QVERIFY(!page.contains("alert(1)"));
        QVERIFY(!page.contains("JFIF"));
        QVERIFY(!page.contains(path.toUtf8())); // the page is whole without the file system
    }

    // Texts from users and targets cannot break out of the JUnit XML: it
    // parses and holds them with what XML cannot hold replaced.
    void junitHoldsHostileTexts()
    {
        QStringList texts;
        for (const HostileText &hostile : hostileTexts())
            texts << hostile.text;
        QList<CaseResult> run;
        for (const QString &text : texts)
            run.append(hostileCase(text));
        const QString path = pathIn(QStringLiteral("hostile.xml"));
        writeJUnitReport(path, run);

        QString problem;
        const QList<ReadCase> cases = readJUnitCases(readAll(path), &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // Per test case: the case's own failure, then its two steps.
        QCOMPARE(cases.size(), texts.size() * 3);
        static const QRegularExpression unsafe(QStringLiteral("[\\x00-\\x08\\x0B\\x0C\\x0E-\\x1F\\x{FFFE}\\x{FFFF}]"));
        for (qsizetype i = 0; i < texts.size(); ++i) {
            QString expected = texts[i];
            for (qsizetype j = 0; j < expected.size(); ++j) {
                if (expected[j].isHighSurrogate() && j + 1 < expected.size() && expected[j + 1].isLowSurrogate())
                    ++j;
                else if (expected[j].isSurrogate() || unsafe.match(QString(expected[j])).hasMatch())
                    expected[j] = QChar::ReplacementCharacter;
            }
            const ReadCase &step = cases[i * 3 + 1];
            QCOMPARE(step.suite, expected);
            QCOMPARE(step.name, expected);
            QCOMPARE(step.failure, expected);
            // XML reads a line break in text as '\n' whichever way it was written.
            QCOMPARE(step.failureText, QString(expected).replace(u'\r', u'\n'));
            QCOMPARE(step.systemOut,
                     QStringList{QStringLiteral("[[ATTACHMENT|/nonexistent/%1.png]]").arg(QString(expected).replace(u'\r', u'\n'))});
            QCOMPARE(cases[i * 3 + 2].systemOut, QStringList());
        }
    }

    // The same texts in the HTML page stay text: no element, attribute or
    // character of theirs reaches the markup, in any place they are shown.
    void htmlHoldsHostileTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("inHtml");
        const QList<HostileText> texts = hostileTexts();
        for (qsizetype i = 0; i < texts.size(); ++i)
            QTest::addRow("text %d", int(i)) << texts[i].text << texts[i].inHtml;
    }
    void htmlHoldsHostileTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, inHtml);
        const QString shot = kReportsData + QStringLiteral("/screenshot.png");
        CaseResult failing = hostileCase(text);
        failing.steps[0].screenshot = shot; // its name goes into the picture's alt text
        CaseResult notRun;
        notRun.title = text;
        notRun.error = text;
        const QString path = pathIn(QStringLiteral("hostile.html"));
        writeHtmlReport(path, {failing, hostileCase(text), notRun}, utc("2024-05-01T10:00:00Z"), text);
        const QByteArray page = readAll(path);

        const QStringList problems = htmlMarkupProblems(page);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        QCOMPARE(page.count("<img "), 1);
        QCOMPARE(page.count("<section "), 3);
        // Shown once as a page title, in the list and in its section, for
        // each of the three test cases, ...
        const QString shown = QString::fromUtf8(page);
        QCOMPARE(shown.count(QStringLiteral("<title>%1</title>").arg(inHtml)), 1);
        QCOMPARE(shown.count(QStringLiteral("\">%1</a>").arg(inHtml)), 3);
        QCOMPARE(shown.count(QStringLiteral("</span> %1</h2>").arg(inHtml)), 3);
        // ... as the failure texts and the steps' names, messages and
        // the picture's alt text.
        QCOMPARE(shown.count(QStringLiteral("<p class=\"problem\">%1</p>").arg(inHtml)), 2);
        QCOMPARE(shown.count(QStringLiteral("<p class=\"problem\">Could not run: %1</p>").arg(inHtml)), 1);
        QCOMPARE(shown.count(QStringLiteral("<td>%1</td>").arg(inHtml)), 4);
        QCOMPARE(shown.count(QStringLiteral("<div class=\"message\">%1</div>").arg(inHtml)), 4);
        QCOMPARE(shown.count(QStringLiteral("alt=\"Screenshot of step 1: %1\"").arg(inHtml)), 1);
    }

    // Test cases keep the run's order; each failed one is marked, and the
    // list at the top links to every section by an id of the report's own.
    void htmlSectionsFollowTheRun()
    {
        QList<CaseResult> run;
        const QStringList titles = {QStringLiteral("case-2"), QStringLiteral("Zeta"), QStringLiteral("Alpha"), QStringLiteral("case-2")};
        for (qsizetype i = 0; i < titles.size(); ++i) {
            CaseResult result = oneStep(i % 2 == 1 ? StepResult::Kind::failed : StepResult::Kind::passed, QString());
            result.title = titles[i];
            result.seconds = 1.5 * double(i);
            run.append(result);
        }
        const QString page = QString::fromUtf8(htmlReport(run, QDateTime()));

        static const QRegularExpression section(QStringLiteral("<section class=\"case (passed|failed)\" id=\"([^\"]+)\">\n<h2>"
                                                               "<span class=\"badge \\1\">(\\w+)</span> ([^<]*)</h2>"));
        QStringList seen;
        for (auto match = section.globalMatch(page); match.hasNext();) {
            const QRegularExpressionMatch m = match.next();
            seen << QStringLiteral("%1 %2 %3 %4").arg(m.captured(1), m.captured(2), m.captured(3), m.captured(4));
            QCOMPARE(page.count(QStringLiteral("href=\"#%1\"").arg(m.captured(2))), 1);
        }
        QCOMPARE(seen, (QStringList{QStringLiteral("passed case-1 Passed case-2"), QStringLiteral("failed case-2 Failed Zeta"),
                                    QStringLiteral("passed case-3 Passed Alpha"), QStringLiteral("failed case-4 Failed case-2")}));
        QVERIFY(page.contains(QLatin1StringView("<th scope=\"row\">Test cases</th><td>2 passed, 2 failed</td>")));
        QVERIFY(page.contains(QLatin1StringView("<th scope=\"row\">Total time</th><td>9.00 s</td>")));
    }

    // The counts behind "3 passed, 1 failed": a test case that could not
    // run or failed without a failing step counts as failed.
    void summaryCounts()
    {
        const RunSummary summary = summarizeRun(fixedRun(QString()));
        QCOMPARE(summary.casesPassed, 1);
        QCOMPARE(summary.casesFailed, 3);
        QCOMPARE(summary.casesNotRun, 1);
        QCOMPARE(summary.cases(), 4);
        QCOMPARE(summary.stepsPassed, 3);
        QCOMPARE(summary.stepsFailed, 1);
        QCOMPARE(summary.stepsSkipped, 1);
        QCOMPARE(summary.steps(), 5);
        QCOMPARE(summary.seconds, 5.625);
        QVERIFY(!summary.allPassed());
        QCOMPARE(summary.casesText(), QStringLiteral("1 passed, 3 failed"));
        QCOMPARE(summary.stepsText(), QStringLiteral("3 passed, 1 failed, 1 skipped"));

        const RunSummary none = summarizeRun({});
        QCOMPARE(none.cases(), 0);
        QCOMPARE(none.casesText(), QStringLiteral("0 passed, 0 failed"));
    }

    // A report that cannot be written says where, and leaves nothing behind.
    void unwritablePathsThrow_data()
    {
        QTest::addColumn<bool>("html");
        QTest::newRow("junit") << false;
        QTest::newRow("html") << true;
    }
    void unwritablePathsThrow()
    {
        QFETCH(bool, html);
        const QString path = pathIn(QStringLiteral("no-such-folder/report"));
        QString message;
        try {
            if (html)
                writeHtmlReport(path, fixedRun(QString()), QDateTime::currentDateTimeUtc());
            else
                writeJUnitReport(path, fixedRun(QString()));
        } catch (const std::runtime_error &error) {
            message = QString::fromStdString(error.what());
        }
        QVERIFY2(message.contains(path), qPrintable(message));
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_GUILESS_MAIN(ReportsTest)
#include "tst_reports.moc"
