#include "connection/OutputLines.h"

namespace tevra {

QStringList OutputLines::feed(const QByteArray &bytes)
{
    QStringList lines;
    if (m_error)
        return lines;
    const QString text = m_decoder.decode(bytes);
    if (m_decoder.hasError()) {
        m_error = true;
        return lines;
    }
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            if (!m_afterCarriageReturn)
                lines << std::exchange(m_partial, QString());
            m_afterCarriageReturn = false;
        } else if (c == QLatin1Char('\r')) {
            lines << std::exchange(m_partial, QString());
            m_afterCarriageReturn = true;
        } else {
            m_partial += c;
            m_afterCarriageReturn = false;
        }
    }
    return lines;
}

QStringList OutputLines::finish()
{
    if (m_error || m_partial.isEmpty())
        return {};
    return {std::exchange(m_partial, QString())};
}

} // namespace tevra
