#pragma once

#include <QList>
#include <QString>

namespace tevra {

struct StackFrame {
    QString function;
    QString module;  // the binary or library
    QString file;
    int line = 0;
    QString address; // "0x7f3a..." when known

    friend bool operator==(const StackFrame &, const StackFrame &) = default;
};

// Reads a printed stack trace, innermost frame first, one frame a line, in
// the layouts this app meets:
//   "#0 tevra::LogStore::handleError(...) + 0x4c in libApp.so"   (our own)
//   "./TevraTests(_ZN5tevra3runEv+0x1c) [0x55d1c2a3b4c5]"        (glibc backtrace)
//   " 3# tevra::run() at /src/run.cpp:12"                          (Boost.Stacktrace)
//   "#1      main (file:///app/lib/main.dart:5:3)"                 (Dart)
// Any other line is kept whole as the frame's function. At most `maxFrames`
// innermost frames are kept.
QList<StackFrame> parseStackTrace(const QString &trace, int maxFrames = 256);

} // namespace tevra
