/*
 * Turns the results of a run into JUnit XML and saves it. junitXml() goes over the cases twice:
 * first it sums countsOf() for the attributes of the root element, then writeSuite() writes one
 * suite per case, with attributes from the same function. Free text from test cases and the target
 * passes through xmlText() on the way out. writeJUnitReport() builds the whole document in memory
 * before it touches the disk.
 */
#include "cli/JUnitReport.h"

#include <QSaveFile>
#include <QXmlStreamWriter>

#include <algorithm>
#include <stdexcept>

namespace tevra::cli {

namespace {

// XML 1.0 cannot hold most control characters, not even escaped, and a
// target's error text may contain anything.
QString xmlText(const QString &text)
{
    QString safe;
    safe.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        // A valid pair is copied whole and ++i steps over its second half. The bound check makes a
        // high surrogate at the very end count as a lone one, which the next branch replaces, as
        // it does a control character: a, U+0001, b comes out as a, U+FFFD, b.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            safe += c;
            safe += text.at(++i);
        } else if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF || (u < 0x20 && u != '\t' && u != '\n' && u != '\r')) {
            safe += QChar(QChar::ReplacementCharacter);
        } else {
            safe += c;
        }
    }
    return safe;
}

// Fixed notation with three decimals, never an exponent: 1.23456 gives "1.235", 0.00004 gives
// "0.000". A negative time is written as zero.
QString seconds(double value)
{
    return QString::number(std::max(value, 0.0), 'f', 3);
}

struct Counts {
    int tests = 0;
    int failures = 0;
    int errors = 0;
    int skipped = 0;
    double time = 0;

    void add(const Counts &other)
    {
        tests += other.tests;
        failures += other.failures;
        errors += other.errors;
        skipped += other.skipped;
        time += other.time;
    }
};

// An error, or a failure of the case as a whole, counts as one test and returns before the steps
// are looked at; it stands for the single testcase writeSuite() adds for it. Otherwise each step
// is a test: two passed, one failed and one skipped give tests 4, failures 1, skipped 1.
Counts countsOf(const CaseResult &result)
{
    Counts counts;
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

void writeCounts(QXmlStreamWriter &xml, const Counts &counts)
{
    xml.writeAttribute(QStringLiteral("tests"), QString::number(counts.tests));
    xml.writeAttribute(QStringLiteral("failures"), QString::number(counts.failures));
    xml.writeAttribute(QStringLiteral("errors"), QString::number(counts.errors));
    xml.writeAttribute(QStringLiteral("skipped"), QString::number(counts.skipped));
    xml.writeAttribute(QStringLiteral("time"), seconds(counts.time));
}

void writeProblem(QXmlStreamWriter &xml, const QString &element, const QString &type, const QString &message)
{
    xml.writeStartElement(element);
    xml.writeAttribute(QStringLiteral("message"), xmlText(message));
    xml.writeAttribute(QStringLiteral("type"), type);
    xml.writeCharacters(xmlText(message));
    xml.writeEndElement();
}

void writeSuite(QXmlStreamWriter &xml, const CaseResult &result)
{
    const QString suiteName = xmlText(result.title.isEmpty() ? result.source : result.title);
    xml.writeStartElement(QStringLiteral("testsuite"));
    xml.writeAttribute(QStringLiteral("name"), suiteName);
    // QXmlStreamWriter takes attributes only until the element gets content, so all of them are
    // written before the first testcase.
    writeCounts(xml, countsOf(result));
    if (result.started.isValid())
        xml.writeAttribute(QStringLiteral("timestamp"), result.started.toUTC().toString(Qt::ISODate));
    if (!result.source.isEmpty())
        xml.writeAttribute(QStringLiteral("file"), xmlText(result.source));

    // These outcomes belong to no step, so a testcase made up for them carries the message. When
    // both are set the error wins, as in countsOf().
    if (result.error || result.failure) {
        xml.writeStartElement(QStringLiteral("testcase"));
        xml.writeAttribute(QStringLiteral("name"), result.error ? QStringLiteral("Test case") : QStringLiteral("Steps"));
        xml.writeAttribute(QStringLiteral("classname"), suiteName);
        xml.writeAttribute(QStringLiteral("time"), seconds(result.seconds));
        if (result.error)
            writeProblem(xml, QStringLiteral("error"), QStringLiteral("NotRun"), *result.error);
        else
            writeProblem(xml, QStringLiteral("failure"), QStringLiteral("TestCaseFailed"), *result.failure);
        xml.writeEndElement();
    }
    for (const StepResult &step : result.steps) {
        xml.writeStartElement(QStringLiteral("testcase"));
        xml.writeAttribute(QStringLiteral("name"), xmlText(step.name));
        xml.writeAttribute(QStringLiteral("classname"), suiteName);
        xml.writeAttribute(QStringLiteral("time"), seconds(step.seconds));
        if (step.kind == StepResult::Kind::failed) {
            writeProblem(xml, QStringLiteral("failure"), QStringLiteral("StepFailed"), step.message);
        } else if (step.kind == StepResult::Kind::skipped) {
            xml.writeStartElement(QStringLiteral("skipped"));
            xml.writeAttribute(QStringLiteral("message"), xmlText(step.message));
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

} // namespace

// Skipped steps do not stand in the way, and a case with no steps, error or failure passes.
bool CaseResult::passed() const
{
    return !error && !failure
        && std::none_of(steps.cbegin(), steps.cend(), [](const StepResult &step) { return step.kind == StepResult::Kind::failed; });
}

QByteArray junitXml(const QList<CaseResult> &cases)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("testsuites"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("tevra-run"));
    Counts total;
    for (const CaseResult &result : cases)
        total.add(countsOf(result));
    writeCounts(xml, total);
    for (const CaseResult &result : cases)
        writeSuite(xml, result);
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

void writeJUnitReport(const QString &path, const QList<CaseResult> &cases)
{
    const QByteArray text = junitXml(cases);
    QSaveFile file(path);
    // A short write counts as a failure too. Only commit() puts the new file in place; when one of
    // the three fails, the temporary file is dropped and an earlier report at this path stays as
    // it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw std::runtime_error(
            QStringLiteral("cannot write the JUnit report %1: %2").arg(path, file.errorString()).toStdString());
}

} // namespace tevra::cli
