/*
 * Reads the command line into a ParsedArguments and holds the help text. parseArguments() lets
 * QCommandLineParser split the arguments, answers help and version at once, copies the values into
 * RunOptions and then checks them in turn: target app, step timeout, paths, test cases. The first
 * rule broken ends the work with a usageError(); nothing is printed and no file is opened here.
 * Absent options stay nullopt, which the checks tell apart from options given with an empty value.
 */
#include "cli/RunOptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <utility>

namespace tevra::cli {

namespace {

// The same objects register the options and look up their values, so no name is spelled twice. An
// option with a value name, the third argument, takes a value; verbose, help and version have none
// and are plain flags.
struct Options {
    QCommandLineOption url{QStringLiteral("url"), QStringLiteral("VM Service address of a running app (manual)."),
                           QStringLiteral("VM_SERVICE_URL")};
    QCommandLineOption sdk{QStringLiteral("sdk"), QStringLiteral("Flutter SDK folder (auto)."), QStringLiteral("DIR")};
    QCommandLineOption device{QStringLiteral("device"), QStringLiteral("Device id to launch on (auto)."),
                              QStringLiteral("ID")};
    QCommandLineOption project{QStringLiteral("project"), QStringLiteral("Flutter project folder (auto)."),
                               QStringLiteral("DIR")};
    QCommandLineOption stepTimeout{QStringLiteral("step-timeout"),
                                   QStringLiteral("Fail a step whose command gets no reply within SECONDS."),
                                   QStringLiteral("SECONDS")};
    QCommandLineOption junit{QStringLiteral("junit"), QStringLiteral("Write a JUnit XML report to FILE."),
                             QStringLiteral("FILE")};
    QCommandLineOption html{QStringLiteral("html"), QStringLiteral("Write an HTML report to FILE."),
                            QStringLiteral("FILE")};
    QCommandLineOption screenshots{QStringLiteral("screenshots"),
                                   QStringLiteral("Keep the screenshots of failed steps in DIR."),
                                   QStringLiteral("DIR")};
    // May be repeated: parseArguments() takes all its values, where the other options that take
    // one keep the last.
    QCommandLineOption stored{QStringLiteral("stored"), QStringLiteral("Run the test case the app keeps under TITLE."),
                              QStringLiteral("TITLE")};
    QCommandLineOption settings{QStringLiteral("settings"),
                                QStringLiteral("Read --stored test cases from this preferences file."),
                                QStringLiteral("FILE")};
    QCommandLineOption verbose{{QStringLiteral("v"), QStringLiteral("verbose")},
                               QStringLiteral("Print the app's log lines on standard error.")};
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help.")};
    QCommandLineOption version{QStringLiteral("version"), QStringLiteral("Show the version.")};

    void addTo(QCommandLineParser &parser) const
    {
        // An option left out of this list is unknown to the parser, and parse() fails when a user
        // gives it.
        parser.addOptions({url, sdk, device, project, stepTimeout, junit, html, screenshots, stored, settings, verbose,
                           help, version});
    }
};

ParsedArguments usageError(const QString &error)
{
    ParsedArguments parsed;
    parsed.action = ParsedArguments::Action::usageError;
    parsed.error = error;
    return parsed;
}

// nullopt means not given; "--junit=" gives an empty string instead, which later checks can
// refuse. Only for options that take a value: a flag may be set and still have no values, and
// constLast() needs a list that is not empty.
std::optional<QString> valueOf(const QCommandLineParser &parser, const QCommandLineOption &option)
{
    if (!parser.isSet(option))
        return std::nullopt;
    // The last one counts when an option is given twice.
    return parser.values(option).constLast();
}

} // namespace

QString defaultScreenshotFolder(const QString &reportFile)
{
    const QFileInfo report(reportFile);
    const QString name = report.fileName();
    // Only the last dot counts: "out/run.1.xml" gives "out/run.1-screenshots", and ".xml" gives
    // ".xml-screenshots". For a bare "run.xml" path() is ".", and cleanPath() takes the "./" off
    // again, leaving "run-screenshots".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading dot starts a hidden file's name, not an extension.
    const QString stem = dot > 0 ? name.left(dot) : name;
    return QDir::cleanPath(report.path() + QLatin1Char('/') + stem + QStringLiteral("-screenshots"));
}

ParsedArguments parseArguments(const QStringList &arguments)
{
    const Options options;
    QCommandLineParser parser;
    // Lets options follow file names, so "a.json --verbose" is one file and one flag.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    options.addTo(parser);
    // parse() hands errors back where process() would print and exit. It skips the first entry as
    // the program's name, so the list has to start with one.
    if (!parser.parse(arguments))
        return usageError(parser.errorText());

    ParsedArguments parsed;
    // Ahead of the checks below, so that --help works without a target app or test case; with both
    // flags given, help wins. An unknown option has already failed in parse() by now.
    if (parser.isSet(options.help)) {
        parsed.action = ParsedArguments::Action::help;
        return parsed;
    }
    if (parser.isSet(options.version)) {
        parsed.action = ParsedArguments::Action::version;
        return parsed;
    }

    RunOptions &run = parsed.options;
    run.url = valueOf(parser, options.url);
    run.sdk = valueOf(parser, options.sdk);
    run.device = valueOf(parser, options.device);
    run.project = valueOf(parser, options.project);
    run.junitFile = valueOf(parser, options.junit);
    run.htmlFile = valueOf(parser, options.html);
    run.screenshotFolder = valueOf(parser, options.screenshots);
    run.settingsFile = valueOf(parser, options.settings);
    run.storedTitles = parser.values(options.stored);
    run.files = parser.positionalArguments();
    run.verbose = parser.isSet(options.verbose);

    // An optional is true when the option was given, even with an empty value. The two checks that
    // follow leave exactly one mode: the url alone, or at least one of the launch options.
    const bool anyAuto = run.sdk || run.device || run.project;
    if (run.url && anyAuto)
        return usageError(QStringLiteral("--url cannot be combined with --sdk, --device or --project"));
    if (!run.url && !anyAuto)
        return usageError(QStringLiteral("no target app: give --url VM_SERVICE_URL, or --sdk DIR --device ID --project DIR"));
    // "--url=" with nothing after it counts as given above, so it is caught here; spaces alone are
    // refused as well.
    if (run.url && run.url->trimmed().isEmpty())
        return usageError(QStringLiteral("--url is empty"));
    if (anyAuto) {
        // At least one of the three is present at this point, so the list names the others: --sdk
        // alone gives "missing --device, --project".
        QStringList missing;
        if (!run.sdk)
            missing << QStringLiteral("--sdk");
        if (!run.device)
            missing << QStringLiteral("--device");
        if (!run.project)
            missing << QStringLiteral("--project");
        if (!missing.isEmpty())
            return usageError(QStringLiteral("launching the app needs --sdk, --device and --project; missing ")
                              + missing.join(QStringLiteral(", ")));
    }
    if (const auto timeout = valueOf(parser, options.stepTimeout)) {
        bool ok = false;
        const double seconds = timeout->trimmed().toDouble(&ok);
        // A limit under a millisecond would fail every command; one past a
        // day is no limit a CI job needs.
        if (!ok || !std::isfinite(seconds) || seconds < 0.001 || seconds > 86400)
            return usageError(QStringLiteral("--step-timeout needs a number of seconds from 0.001 to 86400, not \"%1\"")
                                  .arg(*timeout));
        // Rounded to whole milliseconds: 2.5 becomes 2500, 0.0016 becomes 2. The smallest accepted
        // value gives 1, so the limit is never zero.
        run.stepTimeout = std::chrono::milliseconds(std::llround(seconds * 1000.0));
    }
    // Has to come before the default folder below, which would make a name out of an empty report
    // path. Options not given are passed over.
    for (const auto &[given, option] : {std::pair{run.junitFile, "--junit"}, std::pair{run.htmlFile, "--html"},
                                        std::pair{run.screenshotFolder, "--screenshots"}}) {
        if (given && given->isEmpty())
            return usageError(QStringLiteral("%1 is empty").arg(QLatin1StringView(option)));
    }
    // The JUnit path goes first: --junit out/a.xml --html web/b.html gives out/a-screenshots. With
    // neither report the folder stays unset.
    if (!run.screenshotFolder) {
        if (run.junitFile)
            run.screenshotFolder = defaultScreenshotFolder(*run.junitFile);
        else if (run.htmlFile)
            run.screenshotFolder = defaultScreenshotFolder(*run.htmlFile);
    }
    if (run.settingsFile && run.storedTitles.isEmpty())
        return usageError(QStringLiteral("--settings is only read for --stored test cases"));
    if (run.files.isEmpty() && run.storedTitles.isEmpty())
        return usageError(QStringLiteral("no test cases: name FILE.json files or --stored TITLE"));

    parsed.action = ParsedArguments::Action::run;
    return parsed;
}

// Written by hand: the descriptions in Options are not used for it, so a new option, limit or rule
// has to be entered here as well.
QString helpText()
{
    return QStringLiteral(
        "Usage: tevra-run [--url VM_SERVICE_URL | --sdk DIR --device ID --project DIR]\n"
        "                 [--step-timeout SECONDS] [--junit FILE] [--html FILE]\n"
        "                 [--screenshots DIR] [--stored TITLE]... [FILE.json]...\n"
        "\n"
        "Runs TevraTests test cases against a Flutter app without a window, with the\n"
        "same commands, pauses and log texts as the app, and reports each step.\n"
        "\n"
        "Target app (one of):\n"
        "  --url VM_SERVICE_URL   attach to a running app in debug mode (the address\n"
        "                         it prints: http://127.0.0.1:PORT/CODE=/ or ws://...)\n"
        "  --sdk DIR --device ID --project DIR\n"
        "                         launch the app with DIR/bin/flutter run on device ID\n"
        "                         from the project folder; it is stopped at the end\n"
        "\n"
        "Test cases (any number, run in the order given, files first):\n"
        "  FILE.json              a test case exported from the app\n"
        "  --stored TITLE         a test case the app keeps, by its title\n"
        "  --settings FILE        read --stored test cases from this preferences file\n"
        "                         instead of the app's own\n"
        "\n"
        "Options:\n"
        "  --step-timeout SECONDS fail a step whose command gets no reply in time;\n"
        "                         the run goes on with the next test case\n"
        "  --junit FILE           write a JUnit XML report: a test suite per test case,\n"
        "                         a test case per step; a failed step's screenshot\n"
        "                         is attached as [[ATTACHMENT|/path/to.png]]\n"
        "  --html FILE            write an HTML report for people, one file with the\n"
        "                         screenshots of failed steps inside\n"
        "  --screenshots DIR      keep a screenshot of the app for each failed step in\n"
        "                         DIR; without it they go beside the report (--junit,\n"
        "                         else --html) in a folder named after it: --junit\n"
        "                         out/results.xml keeps them in\n"
        "                         out/results-screenshots/; with no report either,\n"
        "                         none are taken\n"
        "  -v, --verbose          print the app's log lines on standard error\n"
        "  -h, --help             show this help\n"
        "  --version              show the version\n"
        "\n"
        "Exit status: 0 when every test case passed, 1 when any failed, 2 for bad\n"
        "usage, a test case that cannot be read, no connection to the app, or a\n"
        "report that cannot be written.\n");
}

} // namespace tevra::cli
