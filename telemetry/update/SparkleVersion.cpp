#include "telemetry/update/SparkleVersion.h"

#include <QList>

#include <algorithm>

namespace tevra {

namespace {

enum class PartKind { Number, Letters, Period, Punctuation, Whitespace };

struct Part {
    PartKind kind;
    QStringView text;
};

bool isSeparator(PartKind kind)
{
    return kind == PartKind::Period || kind == PartKind::Punctuation || kind == PartKind::Whitespace;
}

PartKind kindOf(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return PartKind::Number;
    if (c == u'.')
        return PartKind::Period;
    if (c.isSpace())
        return PartKind::Whitespace;
    if (c.isPunct())
        return PartKind::Punctuation;
    return PartKind::Letters;
}

QList<Part> splitVersion(QStringView version)
{
    // Builds carry a commit suffix ("1.5.5-335d3e2") that must not count.
    if (const qsizetype dash = version.indexOf(u'-'); dash >= 0)
        version = version.first(dash);

    QList<Part> parts;
    qsizetype start = 0;
    while (start < version.size()) {
        const PartKind kind = kindOf(version[start]);
        qsizetype end = start + 1;
        if (!isSeparator(kind)) {
            while (end < version.size() && kindOf(version[end]) == kind)
                ++end;
        }
        parts.append({kind, version.sliced(start, end - start)});
        start = end;
    }
    return parts;
}

qsizetype leadingNumericLength(const QList<Part> &parts)
{
    qsizetype length = 0;
    while (length < parts.size()
           && (parts[length].kind == PartKind::Number || parts[length].kind == PartKind::Period))
        ++length;
    return length;
}

// "1.0" and "1.0.0" are the same release: the shorter leading numeric run is
// padded with ".0" before anything else is compared. Built in one pass, so
// the cost stays linear however long the versions are.
QList<Part> padLeadingNumbers(const QList<Part> &shorter, qsizetype shorterLength, qsizetype targetLength)
{
    static const QString period = QStringLiteral(".");
    static const QString zero = QStringLiteral("0");
    QList<Part> padded;
    padded.reserve(shorter.size() + targetLength - shorterLength + 1);
    padded.append(shorter.first(shorterLength));
    for (qsizetype at = shorterLength; at < targetLength; at += 2) {
        padded.append(Part{PartKind::Period, period});
        padded.append(Part{PartKind::Number, zero});
    }
    padded.append(shorter.sliced(shorterLength));
    return padded;
}

// Numbers may exceed 64 bits ("201210251627"), so they compare as digit strings.
int compareNumbers(QStringView a, QStringView b)
{
    while (a.size() > 1 && a.front() == u'0')
        a = a.sliced(1);
    while (b.size() > 1 && b.front() == u'0')
        b = b.sliced(1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b, Qt::CaseSensitive);
}

int compareParts(const Part &a, const Part &b)
{
    if (isSeparator(a.kind) && isSeparator(b.kind))
        return 0;
    if (a.kind == b.kind) {
        if (a.kind == PartKind::Number)
            return compareNumbers(a.text, b.text);
        return a.text.compare(b.text, Qt::CaseSensitive);
    }
    // A pre-release tag loses to anything else: "1.0.1" > "1.0b1".
    if (a.kind == PartKind::Letters)
        return -1;
    if (b.kind == PartKind::Letters)
        return 1;
    // Left are a number against a separator: "1.0.1" > "1.0 1".
    return a.kind == PartKind::Number ? 1 : -1;
}

int sign(int value)
{
    return (value > 0) - (value < 0);
}

} // namespace

int compareVersions(QStringView a, QStringView b)
{
    QList<Part> partsA = splitVersion(a);
    QList<Part> partsB = splitVersion(b);

    const qsizetype leadingA = leadingNumericLength(partsA);
    const qsizetype leadingB = leadingNumericLength(partsB);
    if (leadingA < leadingB)
        partsA = padLeadingNumbers(partsA, leadingA, leadingB);
    else if (leadingB < leadingA)
        partsB = padLeadingNumbers(partsB, leadingB, leadingA);

    const qsizetype common = std::min(partsA.size(), partsB.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (const int result = compareParts(partsA[i], partsB[i]); result != 0)
            return sign(result);
    }
    if (partsA.size() == partsB.size())
        return 0;

    // The longer side has more to say: a trailing tag makes it a pre-release
    // ("1.0" > "1.0b"), anything else a later release ("1.0.1" > "1.0").
    const bool aIsLonger = partsA.size() > partsB.size();
    const Part &next = aIsLonger ? partsA[common] : partsB[common];
    const bool longerIsNewer = next.kind != PartKind::Letters;
    return (aIsLonger == longerIsNewer) ? 1 : -1;
}

} // namespace tevra
