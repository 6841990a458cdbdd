/*
 * Turns the bytes of an update feed into an Appcast, or into one that carries only an error
 * message. readAppcast() first scans the raw text for markup that would be costly to parse, then
 * lets AppcastReader walk the XML once, from the root through its channels to their items. A
 * release that cannot be used is skipped with a reason and the others are kept, whereas an XML
 * error anywhere refuses the whole feed. Dates go through parseFeedDate(), which accepts more
 * spellings than Qt does.
 */
#include "telemetry/update/Appcast.h"

#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <string_view>

namespace tevra {

namespace {

// Elements and attributes are matched by this namespace and not by prefix, so a feed may bind it
// to another prefix than "sparkle".
const QString kSparkle = QString::fromLatin1(kSparkleNamespace);

// Release text is plain or lightly marked up; a feed nesting deeper is broken
// or hostile.
constexpr int kMaxTextDepth = 64;

// QXmlStreamReader checks each attribute of an element against all earlier
// ones, so an element with n attributes costs n² (40,000 of them take
// seconds), and it copies a DTD's attribute defaults into every element. An
// appcast needs a handful of attributes per element and no DTD declarations,
// so a feed with either is refused after one linear pass, before Qt parses it.
constexpr int kMaxAttributes = 64;

// Returns an empty string when nothing is wrong. The position only moves forward, which keeps the
// scan linear; an unterminated construct moves it to the end and is left for the XML reader to
// report.
QString markupProblem(std::string_view xml)
{
    std::size_t at = 0;
    while ((at = xml.find('<', at)) != std::string_view::npos) {
        const std::string_view rest = xml.substr(at);
        const auto skipPast = [&](std::string_view end) {
            const std::size_t found = xml.find(end, at);
            at = found == std::string_view::npos ? xml.size() : found + end.size();
        };
        // Comments and CDATA sections have to be recognised before the general "<!" case: the "["
        // of "<![CDATA[" would otherwise be taken for an internal subset and the feed refused.
        if (rest.starts_with("<!--")) {
            skipPast("-->");
        } else if (rest.starts_with("<![CDATA[")) {
            skipPast("]]>");
        } else if (rest.starts_with("<?")) {
            skipPast("?>");
        } else if (rest.starts_with("<!")) {
            // <!DOCTYPE html> of a sign-in page is harmless; an internal
            // subset ("[...]") is where declarations live.
            const std::size_t end = xml.find_first_of(">[", at);
            // Whichever comes first decides: "<!DOCTYPE html>" reaches ">" and passes, "<!DOCTYPE
            // rss [" reaches "[" and is refused.
            if (end != std::string_view::npos && xml[end] == '[')
                return QStringLiteral("The update feed declares a document type, which an appcast never does.");
            skipPast(">");
        } else {
            // A tag: its attributes are the '=' outside quoted values.
            int attributes = 0;
            // Holds the quote character that opened the current value, or 0 outside one. Thus a
            // ">" inside a value does not end the tag, and in a tag with url="x?a=1" and
            // type='zip' the count is 2, not 3.
            char quote = 0;
            for (++at; at < xml.size(); ++at) {
                const char c = xml[at];
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '=') {
                    ++attributes;
                } else if (c == '>') {
                    break;
                }
            }
            if (attributes > kMaxAttributes)
                return QStringLiteral("The update feed has an element with more than %1 attributes.").arg(kMaxAttributes);
        }
    }
    return {};
}

// Attributes without a prefix have an empty namespace. An absent attribute and a blank one both
// come back as an empty string, so callers cannot tell them apart.
QString attribute(const QXmlStreamAttributes &attributes, QStringView namespaceUri, QStringView name)
{
    for (const QXmlStreamAttribute &candidate : attributes) {
        if (candidate.namespaceUri() == namespaceUri && candidate.name() == name)
            return candidate.value().trimmed().toString();
    }
    return {};
}

// "TevraTests_1.3.0.zip" -> "1.3.0": the last resort of feeds that state
// the version nowhere else. ".tar.gz" and friends count as one extension.
QString versionFromFileName(const QUrl &url)
{
    // An extension has to begin with a letter; otherwise "TevraTests_1.3.0" without one would lose
    // its ".0".
    static const QRegularExpression extension(QStringLiteral(R"((\.tar)?\.[A-Za-z][A-Za-z0-9]*$)"));
    QString name = url.fileName();
    name.remove(extension);
    // The last underscore counts, so "Tevra_Tests_1.3.0.zip" gives "1.3.0" as well. A name without
    // any gives no version.
    const qsizetype underscore = name.lastIndexOf(u'_');
    if (underscore < 0)
        return {};
    return name.mid(underscore + 1);
}

// Reads one feed, once. The methods share the cursor m_xml: each is called with it on a start
// element and has to leave it on that element's end, because readNextStartElement() stops at the
// first end tag it meets. A branch that left its element unread would send the caller's loop into
// the children and end it too early.
class AppcastReader {
public:
    // fromRawData() does not copy, so the bytes behind xml have to outlive the reader.
    AppcastReader(QByteArrayView xml, const QUrl &feedUrl)
        : m_xml(QByteArray::fromRawData(xml.data(), xml.size())), m_feedUrl(feedUrl)
    {
    }

    Appcast read()
    {
        // Items of several channels would all collect here, in feed order.
        Appcast appcast;
        bool sawChannel = false;
        if (m_xml.readNextStartElement()) {
            if (m_xml.name() != QStringLiteral("rss") || !m_xml.namespaceUri().isEmpty())
                return failure(QStringLiteral("The update feed is not an RSS feed: its root element is <%1>.")
                                   .arg(m_xml.qualifiedName()));
            while (m_xml.readNextStartElement()) {
                if (isPlain(QStringLiteral("channel"))) {
                    sawChannel = true;
                    readChannel(appcast);
                } else {
                    m_xml.skipCurrentElement();
                }
            }
        }
        // Reads on to the end of the document, so that a fault after the last element read is
        // noticed too.
        while (!m_xml.atEnd())
            m_xml.readNext();
        // Tested before the content checks: a feed cut off in the middle should be reported as
        // broken XML, not as one without releases, and the items read up to then are given up.
        if (m_xml.hasError()) {
            return failure(QStringLiteral("The update feed is not valid XML: %1 (line %2).")
                               .arg(m_xml.errorString())
                               .arg(m_xml.lineNumber()));
        }
        if (!sawChannel)
            return failure(QStringLiteral("The update feed has no channel."));
        if (appcast.items.isEmpty() && appcast.skippedItems.isEmpty())
            return failure(QStringLiteral("The update feed lists no releases."));
        // With nothing usable left, the reasons for each skipped release become part of the error.
        if (appcast.items.isEmpty()) {
            return failure(QStringLiteral("The update feed lists no usable release. %1")
                               .arg(appcast.skippedItems.join(u' ')));
        }
        return appcast;
    }

private:
    // Starts from a fresh Appcast, so releases already collected never accompany an error.
    static Appcast failure(QString message)
    {
        Appcast appcast;
        appcast.error = std::move(message);
        return appcast;
    }

    bool isPlain(QStringView name) const { return m_xml.namespaceUri().isEmpty() && m_xml.name() == name; }
    bool isSparkle(QStringView name) const { return m_xml.namespaceUri() == kSparkle && m_xml.name() == name; }

    // The element's text, that of child elements included, read in a loop:
    // Qt's readElementText(IncludeChildElements) recurses once per level and
    // a hostile feed nests deep enough to overflow the stack. Deeper than
    // kMaxTextDepth the item is unusable; the reader still ends up past the
    // element.
    QString text()
    {
        // The element itself is level 1, so the 64th element nested below it is the first to
        // exceed the limit.
        QString result;
        int depth = 1;
        while (depth > 0 && !m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement:
                if (++depth > kMaxTextDepth)
                    m_tooDeep = true;
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                break;
            case QXmlStreamReader::Characters:
            case QXmlStreamReader::EntityReference:
                // Once the limit is passed no more text is gathered, but the loop goes on counting
                // levels to find the matching end tag.
                if (!m_tooDeep)
                    result += m_xml.text();
                break;
            default:
                break;
            }
        }
        return m_tooDeep ? QString() : result.trimmed();
    }

    // Relative links are resolved against the feed: "notes/1.3.0.html" in a feed at
    // "/updates/appcast.xml" becomes "/updates/notes/1.3.0.html". Empty text is turned away first,
    // since an empty reference would resolve to the feed's own address.
    QUrl url(const QString &text) const
    {
        const QUrl url(text);
        if (text.isEmpty() || !url.isValid())
            return {};
        return m_feedUrl.isEmpty() ? url : m_feedUrl.resolved(url);
    }

    void readChannel(Appcast &appcast)
    {
        while (m_xml.readNextStartElement()) {
            if (!isPlain(QStringLiteral("item"))) {
                m_xml.skipCurrentElement();
                continue;
            }
            QString problem;
            // When the XML itself breaks inside an item, no skipped release is recorded, because
            // read() then refuses the feed with the parser's message.
            if (std::optional<AppcastItem> item = readItem(problem))
                appcast.items.append(std::move(*item));
            else if (!m_xml.hasError())
                appcast.skippedItems.append(problem);
        }
    }

    // Gathers the children in whatever order they come and judges the item only at its end.
    // Returns nothing and fills in problem when the release cannot be used. If an element other
    // than the enclosure is repeated, its last value stands.
    std::optional<AppcastItem> readItem(QString &problem)
    {
        // The flag belongs to one item; left set, it would make text() return nothing for all the
        // items that follow.
        m_tooDeep = false;
        AppcastItem item;
        // The version may be stated on the enclosure, in an element of its own, or both, and
        // either can come first, so the two are kept apart until the whole item is read.
        QString enclosureVersion;
        QString enclosureShortVersion;
        QString elementVersion;
        QString elementShortVersion;
        while (m_xml.readNextStartElement()) {
            if (isPlain(QStringLiteral("title"))) {
                item.title = text();
            } else if (isPlain(QStringLiteral("link"))) {
                item.link = url(text());
            } else if (isPlain(QStringLiteral("description"))) {
                item.description = text();
            } else if (isPlain(QStringLiteral("pubDate"))) {
                item.pubDate = parseFeedDate(text());
            } else if (isPlain(QStringLiteral("enclosure")) && !item.enclosure) {
                // Taken while the cursor is still on the start tag, since the attributes belong to
                // the current token. Only the first enclosure is used; later ones are skipped by
                // the last branch.
                const QXmlStreamAttributes attributes = m_xml.attributes();
                enclosureVersion = attribute(attributes, kSparkle, QStringLiteral("version"));
                enclosureShortVersion = attribute(attributes, kSparkle, QStringLiteral("shortVersionString"));
                item.enclosure = readEnclosure(attributes);
                m_xml.skipCurrentElement();
            } else if (isSparkle(QStringLiteral("version"))) {
                elementVersion = text();
            } else if (isSparkle(QStringLiteral("shortVersionString"))) {
                elementShortVersion = text();
            } else if (isSparkle(QStringLiteral("releaseNotesLink"))) {
                item.releaseNotesLink = url(text());
            } else if (isSparkle(QStringLiteral("minimumSystemVersion"))) {
                item.minimumSystemVersion = text();
            } else if (isSparkle(QStringLiteral("maximumSystemVersion"))) {
                item.maximumSystemVersion = text();
            } else if (isSparkle(QStringLiteral("channel"))) {
                item.channel = text();
            } else if (isSparkle(QStringLiteral("criticalUpdate"))) {
                // The element's presence is enough, whatever it contains.
                item.criticalUpdate = true;
                m_xml.skipCurrentElement();
            } else if (isSparkle(QStringLiteral("tags"))) {
                // Older feeds wrap the flag: <sparkle:tags><sparkle:criticalUpdate/></sparkle:tags>.
                while (m_xml.readNextStartElement()) {
                    item.criticalUpdate = item.criticalUpdate || isSparkle(QStringLiteral("criticalUpdate"));
                    m_xml.skipCurrentElement();
                }
            } else {
                // <sparkle:deltas> lands here too: its enclosures patch older
                // builds and are never the item's own download.
                m_xml.skipCurrentElement();
            }
        }

        // The enclosure's version wins: with "130" there and "129" in the element, the item is
        // version 130. The file name is tried only when both are empty.
        item.version = !enclosureVersion.isEmpty() ? enclosureVersion : elementVersion;
        if (item.version.isEmpty() && item.enclosure)
            item.version = versionFromFileName(item.enclosure->url);
        item.shortVersionString = !enclosureShortVersion.isEmpty() ? enclosureShortVersion : elementShortVersion;
        // Comes before the version check: text() returns nothing once the limit is passed, so a
        // version that follows would look missing and the wrong reason would be given.
        if (m_tooDeep) {
            problem = QStringLiteral("Release \"%1\" nests elements more than %2 levels deep.")
                          .arg(item.title)
                          .arg(kMaxTextDepth);
            return std::nullopt;
        }
        if (item.version.isEmpty()) {
            problem = QStringLiteral("Release \"%1\" has no version.").arg(item.title);
            return std::nullopt;
        }
        for (const QString *version : {&item.version, &item.shortVersionString, &item.minimumSystemVersion,
                                       &item.maximumSystemVersion}) {
            // Applies to the system versions as well as the item's own. The title is shortened in
            // the message because it has no limit itself.
            if (version->size() > kMaxVersionLength) {
                problem = QStringLiteral("Release \"%1\" has a version longer than %2 characters.")
                              .arg(item.title.left(kMaxVersionLength))
                              .arg(kMaxVersionLength);
                return std::nullopt;
            }
        }
        return item;
    }

    AppcastEnclosure readEnclosure(const QXmlStreamAttributes &attributes) const
    {
        AppcastEnclosure enclosure;
        enclosure.url = url(attribute(attributes, {}, QStringLiteral("url")));
        bool lengthOk = false;
        const qint64 length = attribute(attributes, {}, QStringLiteral("length")).toLongLong(&lengthOk);
        // A missing length or one that is not a plain number, such as "12 MB", becomes -1, which
        // keeps it distinct from a stated 0.
        enclosure.length = lengthOk ? length : -1;
        enclosure.type = attribute(attributes, {}, QStringLiteral("type"));
        enclosure.edSignature = attribute(attributes, kSparkle, QStringLiteral("edSignature"));
        enclosure.os = attribute(attributes, kSparkle, QStringLiteral("os"));
        enclosure.deltaFrom = attribute(attributes, kSparkle, QStringLiteral("deltaFrom"));
        return enclosure;
    }

    QXmlStreamReader m_xml;
    QUrl m_feedUrl;
    bool m_tooDeep = false; // the item being read nests too deep to use
};

} // namespace

// The scan has to run before the reader is given the data, since the cost it guards against arises
// during parsing. Callers tell failure by a non-empty error.
Appcast readAppcast(QByteArrayView xml, const QUrl &feedUrl)
{
    if (QString problem = markupProblem(std::string_view(xml.data(), std::size_t(xml.size()))); !problem.isEmpty()) {
        Appcast appcast;
        appcast.error = std::move(problem);
        return appcast;
    }
    return AppcastReader(xml, feedUrl).read();
}

// Tries ISO 8601 first and then the RFC 822 form, which is rewritten until Qt can read it: "Wed,
// 09 Jan 2006 12:00:00 EST" becomes "09 Jan 2006 12:00:00 -0500". Text that fits neither gives an
// invalid date, and the item is kept without a usable one.
QDateTime parseFeedDate(QStringView text)
{
    QString date = text.trimmed().toString();
    if (date.isEmpty())
        return {};
    if (QDateTime iso = QDateTime::fromString(date, Qt::ISODateWithMs); iso.isValid())
        return iso;

    // Qt rejects a weekday that does not match the date ("Wed, 09 Jan 2006"
    // was a Monday); the date itself is what counts.
    static const QRegularExpression weekday(QStringLiteral(R"(^[A-Za-z]+\.?,?\s*(?=\d))"));
    date.remove(weekday);

    // Qt only reads numeric zones; RFC 822 also allows names.
    static const QRegularExpression namedZone(QStringLiteral(R"(\s([A-Za-z]{1,3})$)"));
    // Matches letters only, so a numeric zone such as "+0100" passes through unchanged.
    if (const QRegularExpressionMatch match = namedZone.match(date); match.hasMatch()) {
        static const QHash<QString, QString> offsets{
            {QStringLiteral("GMT"), QStringLiteral("+0000")}, {QStringLiteral("UT"), QStringLiteral("+0000")},
            {QStringLiteral("UTC"), QStringLiteral("+0000")}, {QStringLiteral("Z"), QStringLiteral("+0000")},
            {QStringLiteral("EST"), QStringLiteral("-0500")}, {QStringLiteral("EDT"), QStringLiteral("-0400")},
            {QStringLiteral("CST"), QStringLiteral("-0600")}, {QStringLiteral("CDT"), QStringLiteral("-0500")},
            {QStringLiteral("MST"), QStringLiteral("-0700")}, {QStringLiteral("MDT"), QStringLiteral("-0600")},
            {QStringLiteral("PST"), QStringLiteral("-0800")}, {QStringLiteral("PDT"), QStringLiteral("-0700")},
        };
        // A zone name not in the table makes the date invalid instead of letting it pass with a
        // wrong offset.
        const QString offset = offsets.value(match.captured(1).toUpper());
        if (offset.isEmpty())
            return {};
        date.replace(match.capturedStart(1), match.capturedLength(1), offset);
    }
    return QDateTime::fromString(date, Qt::RFC2822Date);
}

} // namespace tevra
