#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace tevra::cli {

// What `tevra-run` was asked to do.
struct RunOptions {
    // Manual: the target app's VM Service address.
    std::optional<QString> url;
    // Auto: launched with <sdk>/bin/flutter on the device from the project
    // folder, and stopped at the end.
    std::optional<QString> sdk;
    std::optional<QString> device;
    std::optional<QString> project;

    std::optional<std::chrono::milliseconds> stepTimeout;
    std::optional<QString> junitFile;
    std::optional<QString> htmlFile;
    // Where the screenshot of a failed step goes: the --screenshots folder,
    // else defaultScreenshotFolder() of the report named; none without
    // either, and then no screenshots are taken.
    std::optional<QString> screenshotFolder;
    // Test cases the app keeps, by title, read from the app's preferences
    // (or the given preferences file).
    QStringList storedTitles;
    std::optional<QString> settingsFile;
    // Test case files in the export format.
    QStringList files;
    // The app's log lines on standard error.
    bool verbose = false;
};

struct ParsedArguments {
    enum class Action { run, help, version, usageError };
    Action action = Action::usageError;
    RunOptions options;
    // For usageError: one line naming what is wrong.
    QString error;
};

// The folder beside a report file that holds its screenshots when
// --screenshots is not given: the file's path without its last extension,
// and "-screenshots" ("out/results.xml" gives "out/results-screenshots").
QString defaultScreenshotFolder(const QString &reportFile);

// `arguments` as main() gets them, the program name first.
ParsedArguments parseArguments(const QStringList &arguments);

// The text of --help.
QString helpText();

} // namespace tevra::cli
