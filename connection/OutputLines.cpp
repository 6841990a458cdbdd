/*
 * Splits decoded text into lines one character at a time. The unfinished line, a "\r" just seen
 * and the cut flag carry over from one feed() to the next, so chunks must arrive in stream order.
 * finish() hands out what is left.
 */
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
    const auto endLine = [&] {
        if (!m_cut)
            lines << std::exchange(m_partial, QString());
        m_cut = false;
    };
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            if (!m_afterCarriageReturn)
                endLine();
            m_afterCarriageReturn = false;
        } else if (c == QLatin1Char('\r')) {
            endLine();
            m_afterCarriageReturn = true;
        } else {
            m_afterCarriageReturn = false;
            if (m_cut)
                continue;
            m_partial += c;
            if (m_partial.size() == kMaxLineLength) {
                lines << std::exchange(m_partial, QString());
                // The cut line has already gone out; the flag keeps its real ending from adding an
                // empty line later.
                m_cut = true;
            }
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
