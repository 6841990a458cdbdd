/*
 * Reads printed stack traces line by line, trying one pattern per layout in a fixed order and
 * taking the first that matches. Parts a layout does not supply stay empty, or 0 for the line
 * number. Lines that match no pattern still become frames, so no text is lost below the frame
 * limit.
 */
#include "telemetry/StackFrames.h"

#include <QRegularExpression>

#include <cstdlib>
#include <memory>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#define TEVRA_HAVE_CXXABI 1
#endif

namespace tevra {

namespace {

QString demangled(const QString &symbol)
{
#ifdef TEVRA_HAVE_CXXABI
    // Without this test a plain C name could be read as an encoded type: "i" would demangle to
    // "int".
    if (!symbol.startsWith(QLatin1StringView("_Z")))
        return symbol;
    int status = 0;
    const QByteArray mangled = symbol.toLatin1();
    // __cxa_demangle returns a malloc'ed buffer, so it must be released with free, not delete.
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status),
                                                     &std::free);
    return status == 0 && name ? QString::fromUtf8(name.get()) : symbol;
#else
    return symbol;
#endif
}

bool isAddress(const QString &text)
{
    return text.startsWith(QLatin1StringView("0x"));
}

StackFrame parseLine(const QString &line)
{
    static const QRegularExpression dart(QStringLiteral(R"(^#\d+\s+(.+?)\s+\((.+?):(\d+)(?::\d+)?\)$)"));
    static const QRegularExpression ours(
        QStringLiteral(R"(^#\d+\s+(.+?)(?:\s+\+\s+(0x[0-9A-Fa-f]+))?\s+in\s+(\S+)$)"));
    static const QRegularExpression glibc(
        QStringLiteral(R"(^(.*?)\((.*?)(?:\+(0x[0-9A-Fa-f]+))?\)\s*\[(0x[0-9A-Fa-f]+)\]$)"));
    static const QRegularExpression bareAddress(QStringLiteral(R"(^\[(0x[0-9A-Fa-f]+)\]$)"));
    static const QRegularExpression boost(QStringLiteral(R"(^\d+#\s+(.*?)(?:\s+at\s+(.+):(\d+))?(?:\s+in\s+(.+))?$)"));

    StackFrame frame;
    if (const auto m = dart.match(line); m.hasMatch()) {
        frame.function = m.captured(1);
        frame.file = m.captured(2);
        frame.line = m.captured(3).toInt();
        return frame;
    }
    if (const auto m = ours.match(line); m.hasMatch()) {
        // "#2 0x7f3a in libA.so" has an address where the name would be. With an offset, as in
        // "run + 0x4c", the text is taken as a function and the offset is dropped.
        if (isAddress(m.captured(1)) && !m.hasCaptured(2))
            frame.address = m.captured(1);
        else
            frame.function = m.captured(1);
        frame.module = m.captured(3);
        return frame;
    }
    // "./TevraTests(+0x1234) [0x55d1c2a3b4c5]" gives the module and the address but an empty
    // function; the offset is not kept.
    if (const auto m = glibc.match(line); m.hasMatch()) {
        frame.module = m.captured(1);
        frame.function = demangled(m.captured(2));
        frame.address = m.captured(4);
        return frame;
    }
    if (const auto m = bareAddress.match(line); m.hasMatch()) {
        frame.address = m.captured(1);
        return frame;
    }
    if (const auto m = boost.match(line); m.hasMatch()) {
        if (isAddress(m.captured(1)))
            frame.address = m.captured(1);
        else
            frame.function = m.captured(1);
        frame.file = m.captured(2);
        frame.line = m.captured(3).toInt();
        frame.module = m.captured(4);
        return frame;
    }
    frame.function = line;
    return frame;
}

} // namespace

QList<StackFrame> parseStackTrace(const QString &trace, int maxFrames)
{
    QList<StackFrame> frames;
    for (const QStringView line : QStringView(trace).split(u'\n')) {
        // Trimming lets the patterns, anchored at the line start, match indented lines such as "
        // 3# run()". Blank lines do not count towards the limit.
        const QString text = line.trimmed().toString();
        if (text.isEmpty())
            continue;
        if (frames.size() >= maxFrames)
            break;
        frames << parseLine(text);
    }
    return frames;
}

} // namespace tevra
