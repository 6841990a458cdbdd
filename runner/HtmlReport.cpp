/*
 * Renders the results of a run as one self-contained HTML page, with styles inline and screenshots
 * embedded as base64. HtmlPageWriter produces the page strictly in order: head, summary, contents
 * list, then a section per test case with a row per step. Markup goes through raw() and record
 * values through text(), which escapes them; both fill one buffer that is passed to the device
 * whenever it grows large. A write error is remembered rather than thrown, so the caller has to
 * ask failed() after write(). The two public functions differ only in the device: memory or a file
 * replaced on success.
 */
#include "runner/HtmlReport.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string_view>

namespace tevra {

namespace {

// Everything but the text of titles, steps and messages; none of it comes
// from the user or the target.
constexpr std::string_view kHtmlStyle = R"(body{font:15px/1.45 system-ui,-apple-system,"Segoe UI",Roboto,Helvetica,Arial,sans-serif;color:#1d2127;background:#fff;max-width:1100px;margin:0 auto;padding:24px}
h1{font-size:1.6em;margin:0 0 .3em}
h2{font-size:1.2em;margin:0}
.badge{display:inline-block;padding:1px 8px;border-radius:4px;font-size:.85em;font-weight:700;color:#fff;vertical-align:middle}
.badge.passed{background:#1e7e34}
.badge.failed{background:#c62828}
table.summary{border-collapse:collapse;margin:.6em 0 1.2em}
table.summary th{text-align:left;font-weight:600;padding:2px 18px 2px 0}
table.summary td{padding:2px 0}
nav ol{padding-left:2em;margin:.4em 0 1.6em}
nav li.failed a{color:#c62828;font-weight:600}
.case{border:1px solid #d0d4da;border-left:6px solid #1e7e34;border-radius:4px;padding:12px 16px;margin:0 0 20px}
.case.failed{border-left-color:#c62828;background:#fff8f8}
.meta{color:#555;margin:.3em 0 .6em}
.problem{white-space:pre-wrap;overflow-wrap:anywhere;color:#b71c1c;font-weight:600;margin:.4em 0}
table.steps{border-collapse:collapse;width:100%}
table.steps th,table.steps td{border-top:1px solid #e2e5e9;padding:4px 8px;text-align:left;vertical-align:top}
table.steps td.num,table.steps td.time{white-space:nowrap;text-align:right}
tr.passed td.status{color:#1e7e34}
tr.failed td.status{color:#c62828;font-weight:700}
tr.skipped td{color:#777}
.message{white-space:pre-wrap;overflow-wrap:anywhere}
figure{margin:6px 0 0}
figure img{max-width:100%;height:auto;border:1px solid #c8ccd2}
.note{font-style:italic;color:#777}
)";

// Compared with the first bytes of a screenshot file. Only this start is checked; the picture
// itself is not decoded.
constexpr std::string_view kHtmlPngSignature("\x89PNG\r\n\x1a\n", 8);

bool allowedInHtml(char32_t u)
{
    // Tab and line feed have to pass before the control character test below, which would reject
    // them. A carriage return does not pass, so a Windows line ending is reduced to its line feed.
    if (u == '\t' || u == '\n')
        return true;
    // Control characters, C1 included, and the noncharacters.
    if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
        return false;
    // The mask ignores the lowest bit and the plane, so it catches the last two code points of
    // each plane: 0x1FFFE and 0x1FFFF both give 0xFFFE.
    if ((u >= 0xFDD0 && u <= 0xFDEF) || (u & 0xFFFE) == 0xFFFE)
        return false;
    return true;
}

// `text` as it may stand in element content and in a quoted attribute
// value: markup characters escaped, characters HTML does not allow dropped.
QString htmlEscaped(QStringView text)
{
    QString safe;
    // Leaves an eighth of extra room for escapes, so 800 characters reserve 900. A text with more
    // markup characters still works and merely reallocates.
    safe.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A surrogate pair is judged as one code point, since its halves mean nothing alone. The
        // index moves on to the low half here, and the loop then steps past it.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            const QChar low = text[++i];
            if (allowedInHtml(QChar::surrogateToUcs4(c, low))) {
                safe += c;
                safe += low;
            }
            continue;
        }
        // A surrogate that gets here has no partner and is dropped, because it could not be
        // encoded as valid UTF-8 later.
        if (c.isSurrogate() || !allowedInHtml(c.unicode()))
            continue;
        switch (c.unicode()) {
        case '&':
            safe += QStringLiteral("&amp;");
            break;
        case '<':
            safe += QStringLiteral("&lt;");
            break;
        case '>':
            safe += QStringLiteral("&gt;");
            break;
        case '"':
            safe += QStringLiteral("&quot;");
            break;
        // Both kinds of quotes are escaped, so the result fits an attribute value whichever quote
        // encloses it.
        case '\'':
            safe += QStringLiteral("&#39;");
            break;
        default:
            safe += c;
        }
    }
    return safe;
}

QString htmlSeconds(double seconds)
{
    // NaN, infinities and negative times are shown as 0.00 s, so a broken measurement cannot put
    // odd text in the page; 1.239 becomes 1.24 s.
    return QString::number(std::isfinite(seconds) && seconds > 0 ? seconds : 0.0, 'f', 2) + QStringLiteral(" s");
}

QString htmlDateTime(const QDateTime &when)
{
    // The offset is in seconds, so 19800 gives 330 minutes and the suffix UTC+05:30. The sign is
    // taken from the offset and the digits from its absolute value, so -12600 gives UTC-03:30
    // without a second minus. An offset of zero leaves plain UTC.
    const int offset = when.offsetFromUtc();
    QString zone = QStringLiteral(" UTC");
    if (offset != 0) {
        const int minutes = std::abs(offset) / 60;
        zone += QStringLiteral("%1%2:%3")
                    .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                    .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                    .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    }
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + zone;
}

QString htmlCaseName(const CaseResult &result)
{
    // Falls back from the title to the source and then to a fixed text, so a link in the contents
    // list has something to click on.
    if (!result.title.isEmpty())
        return result.title;
    return result.source.isEmpty() ? QStringLiteral("Untitled test case") : result.source;
}

QString htmlCaseOutcome(const CaseResult &result)
{
    // Tested before passed(), so a test case that could not be run is told apart from one whose
    // steps failed.
    if (result.error)
        return QStringLiteral("Not run");
    return result.passed() ? QStringLiteral("Passed") : QStringLiteral("Failed");
}

const char *htmlStepClass(StepResult::Kind kind)
{
    // The returned words are class names that kHtmlStyle selects on, so renaming one means
    // changing the style sheet too.
    switch (kind) {
    case StepResult::Kind::passed:
        return "passed";
    case StepResult::Kind::failed:
        return "failed";
    case StepResult::Kind::skipped:
        break;
    }
    return "skipped";
}

QString htmlStepStatus(StepResult::Kind kind)
{
    switch (kind) {
    case StepResult::Kind::passed:
        return QStringLiteral("Passed");
    case StepResult::Kind::failed:
        return QStringLiteral("Failed");
    case StepResult::Kind::skipped:
        break;
    }
    return QStringLiteral("Skipped");
}

// Reads the screenshot into `bytes` when it may be embedded: a regular file
// of at most the limit that begins like a PNG. `bytes` keeps its capacity
// from one screenshot to the next.
bool readEmbeddablePng(const QString &path, QByteArray &bytes)
{
    // No file name holds a NUL; QFileInfo would warn about it.
    if (path.isEmpty() || path.contains(QChar(0)))
        return false;
    const QFileInfo info(path);
    // Checked before opening, so directories and oversized files are turned down without reading
    // them.
    if (!info.isFile() || info.size() > kHtmlReportScreenshotLimit)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    // One byte more than measured shows a file that has grown since.
    const qint64 wanted = std::min(file.size(), kHtmlReportScreenshotLimit) + 1;
    // The buffer is at most one byte larger than the limit, however large the file has become. For
    // a file measured exactly at the limit, filling that extra byte makes the size test at the end
    // fail.
    bytes.resize(qsizetype(wanted));
    qint64 read = 0;
    // One read may return less than asked for, so the loop goes on until the buffer is full or the
    // file ends. A negative count is a read error and rejects the screenshot.
    while (read < wanted) {
        const qint64 got = file.read(bytes.data() + read, wanted - read);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        read += got;
    }
    // Cuts off the part of the buffer that was not filled, so that neither the signature test nor
    // the base64 encoding sees stale bytes.
    bytes.resize(qsizetype(read));
    return read <= kHtmlReportScreenshotLimit
        && bytes.startsWith(QByteArrayView(kHtmlPngSignature.data(), qsizetype(kHtmlPngSignature.size())));
}

// Appends `bytes` to `out` in base64, in place: a report embeds a lot of it.
void appendBase64(QByteArray &out, const QByteArray &bytes)
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Read as unsigned, because a plain char may be signed and a byte such as 0x89 would then
    // spread ones over the higher bits of the triple.
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype size = bytes.size();
    const qsizetype start = out.size();
    // Every started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8,
    // and an empty input adds nothing. The write pointer is taken only after this call, as growing
    // can move the data.
    out.resize(start + (size + 2) / 3 * 4);
    char *to = out.data() + start;
    qsizetype i = 0;
    for (; i + 3 <= size; i += 3) {
        // Three bytes make 24 bits, cut into four 6-bit indexes from the top. The bytes 0x89 0x50
        // 0x4E yield 34, 21, 1 and 14, which is iVBO.
        const unsigned triple = (unsigned(in[i]) << 16) | (unsigned(in[i + 1]) << 8) | unsigned(in[i + 2]);
        *to++ = alphabet[(triple >> 18) & 63];
        *to++ = alphabet[(triple >> 12) & 63];
        *to++ = alphabet[(triple >> 6) & 63];
        *to++ = alphabet[triple & 63];
    }
    // One or two bytes are left over. Missing bytes count as zero bits and padding completes the
    // group: the single byte 0x4D becomes TQ==, while two bytes give three characters and one
    // equals sign.
    if (i < size) {
        const bool two = i + 1 < size;
        const unsigned triple = (unsigned(in[i]) << 16) | (two ? unsigned(in[i + 1]) << 8 : 0u);
        *to++ = alphabet[(triple >> 18) & 63];
        *to++ = alphabet[(triple >> 12) & 63];
        *to++ = two ? alphabet[(triple >> 6) & 63] : '=';
        *to++ = '=';
    }
}

// Writes the page to a device in pieces, so that a report full of
// screenshots is never held whole when it goes to a file.
class HtmlPageWriter {
public:
    // Holds the device by reference, so it has to be open for writing and outlive the writer.
    explicit HtmlPageWriter(QIODevice &device) : m_device(device) {}

    // Meaningful once write() has returned, because the last piece is flushed at its end.
    bool failed() const { return m_failed; }

    void write(const QList<CaseResult> &cases, const QDateTime &generated, const QString &title)
    {
        const QString pageTitle = title.isEmpty() ? QStringLiteral("Test report") : title;
        // The policy blocks everything except inline styles and data: images, the two things the
        // page relies on. A script, a linked style sheet or an image loaded by address would not
        // work without changing it.
        raw("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src data:; "
            "style-src 'unsafe-inline'\">\n<title>");
        text(pageTitle);
        raw("</title>\n<style>\n");
        raw(kHtmlStyle);
        raw("</style>\n</head>\n<body>\n");
        summary(cases, generated, pageTitle);
        contents(cases);
        for (qsizetype i = 0; i < cases.size(); ++i)
            caseSection(cases[i], int(i + 1));
        raw("</body>\n</html>\n");
        // Sends what is left below the flush size; without this call a small report would stay in
        // the buffer and the device would get nothing.
        flush();
    }

private:
    void summary(const QList<CaseResult> &cases, const QDateTime &generated, const QString &pageTitle)
    {
        const RunSummary counts = summarizeRun(cases);
        raw("<header>\n<h1>");
        text(pageTitle);
        raw("</h1>\n");
        // Asked first, so that an empty run gets a neutral note instead of a badge saying it
        // passed or failed.
        if (counts.cases() == 0)
            raw("<p class=\"note\">No test cases were run.</p>\n");
        else if (counts.allPassed())
            raw("<p><span class=\"badge passed\">All passed</span></p>\n");
        else
            raw("<p><span class=\"badge failed\">Failed</span></p>\n");
        raw("<table class=\"summary\">\n<tr><th scope=\"row\">Test cases</th><td>");
        QString caseCounts = counts.casesText();
        if (counts.casesNotRun > 0)
            caseCounts += QStringLiteral(" (%1 not run)").arg(counts.casesNotRun);
        text(caseCounts);
        raw("</td></tr>\n<tr><th scope=\"row\">Steps</th><td>");
        text(counts.stepsText());
        raw("</td></tr>\n<tr><th scope=\"row\">Total time</th><td>");
        text(htmlSeconds(counts.seconds));
        raw("</td></tr>\n");
        // An invalid time leaves the whole row out, since it has no date to format.
        if (generated.isValid()) {
            raw("<tr><th scope=\"row\">Generated</th><td>");
            text(htmlDateTime(generated));
            raw("</td></tr>\n");
        }
        raw("</table>\n</header>\n");
    }

    void contents(const QList<CaseResult> &cases)
    {
        if (cases.isEmpty())
            return;
        raw("<nav>\n<h2>Test cases</h2>\n<ol>\n");
        for (qsizetype i = 0; i < cases.size(); ++i) {
            const CaseResult &result = cases[i];
            raw(result.passed() ? "<li class=\"passed\">" : "<li class=\"failed\">");
            raw("<a href=\"#case-");
            // Numbers start at 1 and follow the list order, exactly as write() numbers the
            // sections. The link #case-3 works only because the third section gets the id case-3.
            raw(QByteArray::number(i + 1));
            raw("\">");
            text(htmlCaseName(result));
            raw("</a> &ndash; ");
            text(htmlCaseOutcome(result));
            raw(", ");
            text(htmlSeconds(result.seconds));
            raw("</li>\n");
        }
        raw("</ol>\n</nav>\n");
    }

    void caseSection(const CaseResult &result, int number)
    {
        const bool passed = result.passed();
        raw(passed ? "<section class=\"case passed\" id=\"case-" : "<section class=\"case failed\" id=\"case-");
        raw(QByteArray::number(number));
        raw(passed ? "\">\n<h2><span class=\"badge passed\">" : "\">\n<h2><span class=\"badge failed\">");
        text(htmlCaseOutcome(result));
        raw("</span> ");
        text(htmlCaseName(result));
        raw("</h2>\n<p class=\"meta\">");
        if (!result.source.isEmpty()) {
            raw("Source: ");
            text(result.source);
            raw(" &middot; ");
        }
        if (result.started.isValid()) {
            raw("Started ");
            text(htmlDateTime(result.started));
            raw(" &middot; ");
        }
        raw("Time ");
        text(htmlSeconds(result.seconds));
        raw("</p>\n");
        // An error takes precedence over a failure, so at most one problem paragraph is written
        // even if both are set.
        if (result.error) {
            raw("<p class=\"problem\">Could not run: ");
            text(*result.error);
            raw("</p>\n");
        } else if (result.failure) {
            raw("<p class=\"problem\">");
            text(*result.failure);
            raw("</p>\n");
        }
        if (result.steps.isEmpty()) {
            // With an error the paragraph above already explains the missing steps, so the note is
            // kept for test cases that simply have none.
            if (!result.error)
                raw("<p class=\"note\">No steps.</p>\n");
        } else {
            raw("<table class=\"steps\">\n<thead><tr><th>#</th><th>Step</th><th>Status</th><th>Duration</th>"
                "<th>Details</th></tr></thead>\n<tbody>\n");
            for (qsizetype i = 0; i < result.steps.size(); ++i)
                stepRow(result.steps[i], int(i + 1));
            raw("</tbody>\n</table>\n");
        }
        raw("</section>\n");
    }

    void stepRow(const StepResult &step, int number)
    {
        raw("<tr class=\"");
        raw(htmlStepClass(step.kind));
        raw("\"><td class=\"num\">");
        raw(QByteArray::number(number));
        raw("</td><td>");
        text(step.name);
        raw("</td><td class=\"status\">");
        text(htmlStepStatus(step.kind));
        raw("</td><td class=\"time\">");
        text(htmlSeconds(step.seconds));
        raw("</td><td>");
        if (!step.message.isEmpty()) {
            raw("<div class=\"message\">");
            text(step.message);
            raw("</div>");
        }
        // A picture is shown only for a failed step that names a file; a path on a passed or
        // skipped step is ignored.
        if (step.kind == StepResult::Kind::failed && !step.screenshot.isEmpty())
            screenshot(step, number);
        raw("</td></tr>\n");
    }

    void screenshot(const StepResult &step, int number)
    {
        // A file that is gone, too large or not a PNG costs only the picture: a note takes its
        // place and the report goes on.
        if (!readEmbeddablePng(step.screenshot, m_png)) {
            raw("<p class=\"note\">Screenshot not available</p>");
            return;
        }
        raw("<figure><img src=\"data:image/png;base64,");
        // Encodes straight into the output buffer instead of through raw(), which would need a
        // second copy of a large text. That is why the size check has to be made by hand
        // afterwards.
        appendBase64(m_buffer, m_png);
        flushWhenFull();
        raw("\" alt=\"");
        text(QStringLiteral("Screenshot of step %1: ").arg(number) + step.name);
        raw("\"></figure>");
    }

    // Needed for string literals: a const char pointer converts equally well to a string view and
    // to a QByteArray, so without this overload the calls would be ambiguous.
    void raw(const char *bytes) { raw(std::string_view(bytes)); }
    void raw(std::string_view bytes)
    {
        m_buffer.append(bytes.data(), qsizetype(bytes.size()));
        flushWhenFull();
    }
    void raw(const QByteArray &bytes)
    {
        m_buffer.append(bytes);
        flushWhenFull();
    }
    // Values taken from the records have to come through here, as raw() writes its bytes
    // unescaped.
    void text(const QString &value) { raw(htmlEscaped(value).toUtf8()); }

    void flushWhenFull()
    {
        if (m_buffer.size() >= kFlushSize)
            flush();
    }
    void flush()
    {
        // A short write counts as a failure too. After the first one no further write is tried, so
        // the device does not receive later pieces behind a gap.
        if (!m_failed && !m_buffer.isEmpty() && m_device.write(m_buffer) != m_buffer.size())
            m_failed = true;
        // Emptied even after a failure, so the rest of the page cannot pile up in memory.
        m_buffer.resize(0); // keeps its capacity for the next piece
    }

    // A threshold of 1,048,576 bytes, not a maximum: a piece is appended whole before the size is
    // checked, so a large screenshot can take the buffer well beyond it.
    static constexpr qsizetype kFlushSize = 1 << 20;
    QIODevice &m_device;
    QByteArray m_buffer;
    QByteArray m_png;
    bool m_failed = false;
};

} // namespace

QByteArray htmlReport(const QList<CaseResult> &cases, const QDateTime &generated, const QString &title)
{
    QByteArray page;
    // The buffer writes into page directly, so page has to be declared first and holds the whole
    // report once the writer is done.
    QBuffer buffer(&page);
    buffer.open(QIODevice::WriteOnly);
    HtmlPageWriter(buffer).write(cases, generated, title);
    return page;
}

void writeHtmlReport(const QString &path, const QList<CaseResult> &cases, const QDateTime &generated, const QString &title)
{
    // QSaveFile collects the output in a temporary file and puts it in place on commit, so a
    // failed report leaves an existing file at the path as it was.
    QSaveFile file(path);
    // The page goes out in large pieces already.
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (written) {
        HtmlPageWriter writer(file);
        writer.write(cases, generated, title);
        // The commit is skipped when a piece could not be written; the file object then discards
        // the incomplete output when it is destroyed.
        written = !writer.failed() && file.commit();
    }
    // Failing to open, to write and to commit all end here, so the caller has a single exception
    // type to handle.
    if (!written)
        throw std::runtime_error(
            QStringLiteral("cannot write the HTML report %1: %2").arg(path, file.errorString()).toStdString());
}

} // namespace tevra
