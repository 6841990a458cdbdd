#include "connection/AuthCode.h"

#include <QRegularExpression>

namespace tevra {

namespace {

const QString kMask = QStringLiteral("****");

// Replaces capture 2 of every match by the mask, unless it is the bare
// WebSocket path.
QString maskSegments(const QString &text, const QRegularExpression &pattern)
{
    QString result;
    qsizetype copied = 0;
    auto matches = pattern.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (match.capturedView(2) == QLatin1StringView("ws") || match.capturedView(2) == kMask)
            continue;
        result += QStringView(text).mid(copied, match.capturedStart(2) - copied);
        result += kMask;
        copied = match.capturedEnd(2);
    }
    if (copied == 0)
        return text;
    result += QStringView(text).mid(copied);
    return result;
}

} // namespace

QString maskAuthCodesInText(const QString &text)
{
    // Addresses with a scheme anywhere in the text.
    static const QRegularExpression nested(
        QStringLiteral(R"(((?:https?|wss?)://[^/?#\s"'<>]+/)([^/?#\s"'<>&]+))"),
        QRegularExpression::CaseInsensitiveOption);
    return maskSegments(text, nested);
}

QString maskAuthCode(const QString &address)
{
    // The address itself, with or without a scheme: host[:port]/CODE...
    static const QRegularExpression leading(
        QStringLiteral(R"(^(\s*(?:[A-Za-z][A-Za-z0-9+.\-]*://)?[^/?#\s]+/)([^/?#\s]+))"));
    return maskAuthCodesInText(maskSegments(address, leading));
}

} // namespace tevra
