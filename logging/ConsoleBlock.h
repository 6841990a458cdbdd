#pragma once

#include <QString>

#include <string>

namespace tevra {

// The framed, coloured block in which a log entry is printed to standard
// output: a 110-character border above and below, every line of the text
// prefixed "│ ", each line wrapped in a 256-colour foreground escape.
std::string consoleBlock(const QString &text, int colour);

// 1 for critical and error, 3 for warning, 4 for info, 255 otherwise.
int consoleColourForLevel(int severity);

} // namespace tevra
