#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

namespace tevra {

// Turns a child process's output stream into lines as the bytes arrive: the
// bytes are strict UTF-8 and a line ends at "\n", "\r\n" or "\r" (a "\r" at
// the end of one chunk and a "\n" at the start of the next are one ending).
class OutputLines {
public:
    // Longer lines are cut here and the rest up to the line's end dropped, so
    // a tool that prints without a line break cannot fill memory. The tool's
    // event lines are a few hundred characters.
    static constexpr qsizetype kMaxLineLength = 1024 * 1024;

    // The lines completed by `bytes`. After malformed UTF-8 the stream is
    // broken: hasError() is true and nothing more comes out.
    QStringList feed(const QByteArray &bytes);
    // The unterminated rest, once the stream has ended.
    QStringList finish();
    bool hasError() const { return m_error; }

private:
    QStringDecoder m_decoder{QStringDecoder::Utf8};
    QString m_partial;
    bool m_afterCarriageReturn = false;
    bool m_cut = false; // the current line reached kMaxLineLength
    bool m_error = false;
};

} // namespace tevra
