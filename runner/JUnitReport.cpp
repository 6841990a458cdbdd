/*
 * Builds the whole JUnit document in memory, then writes it to disk in one step. The cases are
 * walked twice, because the totals are attributes of the root element and so must be known before
 * the first suite is written. Text that comes from a result passes through junitText on its way
 * into the XML, while escaping of markup is left to QXmlStreamWriter.
 */
#include "runner/JUnitReport.h"

#include <QSaveFile>
#include <QXmlStreamWriter>

#include <algorithm>
#include <stdexcept>

namespace tevra {

namespace {

// XML 1.0 cannot hold most control characters, not even escaped, and a
// target's error text may contain anything.
QString junitText(const QString &text)
{
    // Each bad UTF-16 unit becomes one U+FFFD, so the text keeps its length and shows where
    // something was lost: an escape character between "a" and "b" gives "a", U+FFFD, "b".
    QString safe;
    safe.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            safe += c;
            // Steps past the low half as well; otherwise the next turn would take it for a lone
            // surrogate and replace it.
            safe += text.at(++i);
        } else if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF || (u < 0x20 && u != '\t' && u != '\n' && u != '\r')) {
            safe += QChar(QChar::ReplacementCharacter);
        } else {
            safe += c;
        }
    }
    return safe;
}

// QString::number ignores the user's locale, so the decimal separator is a point: 1.5 gives
// "1.500". A negative time is written as "0.000".
QString junitSeconds(double value)
{
    return QString::number(std::max(value, 0.0), 'f', 3);
}

struct JUnitCounts {
    int tests = 0;
    int failures = 0;
    int errors = 0;
    int skipped = 0;
    double time = 0;

    void add(const JUnitCounts &other)
    {
        tests += other.tests;
        failures += other.failures;
        errors += other.errors;
        skipped += other.skipped;
        time += other.time;
    }
};

// An error is looked at before a failure, the same order in which writeJUnitSuite picks the
// element to write. Without either, each step counts as one test: one passed, one failed and one
// skipped step give tests 3, failures 1, skipped 1.
JUnitCounts junitCountsOf(const CaseResult &result)
{
    JUnitCounts counts;
    // Set before the early returns, so that a case which could not run still adds its time to the
    // total.
    counts.time = result.seconds;
    if (result.error) {
        counts.tests = 1;
        counts.errors = 1;
        return counts;
    }
    if (result.failure) {
        counts.tests = 1;
        counts.failures = 1;
        return counts;
    }
    for (const StepResult &step : result.steps) {
        ++counts.tests;
        if (step.kind == StepResult::Kind::failed)
            ++counts.failures;
        else if (step.kind == StepResult::Kind::skipped)
            ++counts.skipped;
    }
    return counts;
}

// Call it right after writeStartElement: the writer takes attributes only until text or a child
// element follows.
void writeJUnitCounts(QXmlStreamWriter &xml, const JUnitCounts &counts)
{
    xml.writeAttribute(QStringLiteral("tests"), QString::number(counts.tests));
    xml.writeAttribute(QStringLiteral("failures"), QString::number(counts.failures));
    xml.writeAttribute(QStringLiteral("errors"), QString::number(counts.errors));
    xml.writeAttribute(QStringLiteral("skipped"), QString::number(counts.skipped));
    xml.writeAttribute(QStringLiteral("time"), junitSeconds(counts.time));
}

// The message goes out twice, as an attribute and as the element's text. `type` is not passed
// through junitText, so give it plain literals as the callers here do.
void writeJUnitProblem(QXmlStreamWriter &xml, const QString &element, const QString &type, const QString &message)
{
    xml.writeStartElement(element);
    xml.writeAttribute(QStringLiteral("message"), junitText(message));
    xml.writeAttribute(QStringLiteral("type"), type);
    xml.writeCharacters(junitText(message));
    xml.writeEndElement();
}

void writeJUnitSuite(QXmlStreamWriter &xml, const CaseResult &result)
{
    // Also serves as the classname of each testcase below, which ties the steps to their suite.
    const QString suiteName = junitText(result.title.isEmpty() ? result.source : result.title);
    xml.writeStartElement(QStringLiteral("testsuite"));
    xml.writeAttribute(QStringLiteral("name"), suiteName);
    writeJUnitCounts(xml, junitCountsOf(result));
    // A result without a start time, such as one for a test case that never ran, gets no timestamp
    // attribute instead of an empty one.
    if (result.started.isValid())
        xml.writeAttribute(QStringLiteral("timestamp"), result.started.toUTC().toString(Qt::ISODate));
    if (!result.source.isEmpty())
        xml.writeAttribute(QStringLiteral("file"), junitText(result.source));

    // The outcome of the test case as a whole belongs to no step, so it gets a testcase element of
    // its own ahead of the steps.
    if (result.error || result.failure) {
        xml.writeStartElement(QStringLiteral("testcase"));
        xml.writeAttribute(QStringLiteral("name"), result.error ? QStringLiteral("Test case") : QStringLiteral("Steps"));
        xml.writeAttribute(QStringLiteral("classname"), suiteName);
        xml.writeAttribute(QStringLiteral("time"), junitSeconds(result.seconds));
        if (result.error)
            writeJUnitProblem(xml, QStringLiteral("error"), QStringLiteral("NotRun"), *result.error);
        else
            writeJUnitProblem(xml, QStringLiteral("failure"), QStringLiteral("TestCaseFailed"), *result.failure);
        xml.writeEndElement();
    }
    for (const StepResult &step : result.steps) {
        xml.writeStartElement(QStringLiteral("testcase"));
        xml.writeAttribute(QStringLiteral("name"), junitText(step.name));
        xml.writeAttribute(QStringLiteral("classname"), suiteName);
        xml.writeAttribute(QStringLiteral("time"), junitSeconds(step.seconds));
        if (step.kind == StepResult::Kind::failed) {
            writeJUnitProblem(xml, QStringLiteral("failure"), QStringLiteral("StepFailed"), step.message);
            // writeJUnitProblem has closed its element by now, so the attachment line becomes a
            // sibling of the failure, not part of its text.
            if (!step.screenshot.isEmpty())
                xml.writeTextElement(QStringLiteral("system-out"),
                                     QStringLiteral("[[ATTACHMENT|%1]]").arg(junitText(step.screenshot)));
        } else if (step.kind == StepResult::Kind::skipped) {
            xml.writeStartElement(QStringLiteral("skipped"));
            xml.writeAttribute(QStringLiteral("message"), junitText(step.message));
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

} // namespace

QByteArray junitXml(const QList<CaseResult> &cases)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("testsuites"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("tevra-run"));
    JUnitCounts total;
    for (const CaseResult &result : cases)
        total.add(junitCountsOf(result));
    writeJUnitCounts(xml, total);
    for (const CaseResult &result : cases)
        writeJUnitSuite(xml, result);
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

void writeJUnitReport(const QString &path, const QList<CaseResult> &cases)
{
    const QByteArray text = junitXml(cases);
    QSaveFile file(path);
    // A short write counts as a failure too. Only commit() puts the new file in place of the old
    // one, so a failure before it leaves an existing report as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw std::runtime_error(
            QStringLiteral("cannot write the JUnit report %1: %2").arg(path, file.errorString()).toStdString());
}

} // namespace tevra
