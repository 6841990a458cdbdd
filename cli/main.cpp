// tevra-run: runs TevraTests test cases without a window, for CI.
#include <QCoreApplication>

#include <cstdio>

#include "cli/CommandLineRun.h"
#include "cli/RunOptions.h"

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    // Its own name: whatever a run leaves in the data folders stays apart
    // from the app's. The app's preferences are found by their own name.
    QCoreApplication::setOrganizationName(QStringLiteral("TevraTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tevra-run"));

    using tevra::cli::ParsedArguments;
    const ParsedArguments parsed = tevra::cli::parseArguments(QCoreApplication::arguments());
    switch (parsed.action) {
    case ParsedArguments::Action::help:
        std::fputs(qUtf8Printable(tevra::cli::helpText()), stdout);
        return tevra::cli::kAllPassed;
    case ParsedArguments::Action::version:
        std::printf("tevra-run %s\n", TEVRA_VERSION);
        return tevra::cli::kAllPassed;
    case ParsedArguments::Action::usageError:
        std::fprintf(stderr, "tevra-run: %s (see tevra-run --help)\n", qUtf8Printable(parsed.error));
        return tevra::cli::kCannotRun;
    case ParsedArguments::Action::run:
        break;
    }
    return tevra::cli::runFromCommandLine(parsed.options);
}
