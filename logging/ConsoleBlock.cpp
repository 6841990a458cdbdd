/*
 * Builds a framed log entry as one UTF-8 string. The borders are made on first use and shared by
 * later calls. Each line sets and resets the colour itself, so none runs past a line end. The
 * result ends without a newline.
 */
#include "logging/ConsoleBlock.h"

#include <string_view>

namespace tevra {

namespace {

constexpr int kFrameWidth = 110;

// The count is in pieces, not bytes: "─" takes three bytes, so 110 of them reserve 330. A negative
// count would wrap in the cast.
std::string repeated(std::string_view piece, int count)
{
    std::string out;
    out.reserve(piece.size() * std::size_t(count));
    for (int i = 0; i < count; ++i)
        out += piece;
    return out;
}

const std::string &topBorder()
{
    static const std::string border = "┌" + repeated("─", kFrameWidth);
    return border;
}

const std::string &bottomBorder()
{
    static const std::string border = "└" + repeated("─", kFrameWidth);
    return border;
}

void appendColoured(std::string &out, const std::string &prefix, std::string_view line)
{
    out += prefix;
    out += line;
    out += "\x1b[0m";
}

} // namespace

std::string consoleBlock(const QString &text, int colour)
{
    const std::string prefix = "\x1b[38;5;" + std::to_string(colour) + "m";
    const QByteArray utf8 = text.toUtf8();
    std::string out;
    out.reserve(std::size_t(utf8.size()) + 2 * topBorder().size() + 64);
    appendColoured(out, prefix, topBorder());
    std::string_view rest(utf8.constData(), std::size_t(utf8.size()));
    while (true) {
        const std::size_t end = rest.find('\n');
        out += '\n';
        out += prefix;
        out += "│ ";
        // On the last line end is npos, and substr then takes all that is left. "a\n" gives a line
        // "a" and an empty one; an empty text still gives one line.
        out += rest.substr(0, end);
        out += "\x1b[0m";
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    out += '\n';
    appendColoured(out, prefix, bottomBorder());
    return out;
}

int consoleColourForLevel(int severity)
{
    switch (severity) {
    case 0: // critical
    case 1: // error
        return 1;
    case 2: // warning
        return 3;
    case 3: // info
        return 4;
    default:
        return 255;
    }
}

} // namespace tevra
