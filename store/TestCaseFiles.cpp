#include "store/TestCaseTransfer.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <chrono>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/AppContext.h"
#include "app/Async.h"
#include "app/FileDialogs.h"
#include "logging/LogStore.h"
#include "model/Identifiers.h"
#include "model/JsonText.h"
#include "model/ModelJson.h"
#include "screens/NotificationSheets.h"
#include "store/TestCaseStore.h"

namespace tevra {

namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

constexpr auto kSettle = 1s;        // lets the progress sheet be seen
constexpr auto kSheetGap = 250ms;   // between closing one sheet and opening the next

// The member names of the exported file.
constexpr char kTitle[] = "title";
constexpr char kDescription[] = "description";
constexpr char kSteps[] = "steps";
constexpr char kStepId[] = "stepId";
constexpr char kAction[] = "action";
constexpr char kSubject[] = "subject";
constexpr char kCriteria[] = "criteria";
constexpr char kElementType[] = "elementType";

// What the progress sheet's animation shows.
constexpr char kExportAnimation[] = "export";
constexpr char kImportAnimation[] = "import";

SheetContent progressSheet(const QString &title, const QString &message, const char *animation)
{
    return SheetContent{QStringLiteral("ImportExportProgressSheet"),
                        {{QStringLiteral("title"), title},
                         {QStringLiteral("message"), message},
                         {QStringLiteral("animation"), QString::fromLatin1(animation)}},
                        {}};
}

[[noreturn]] void failCheck(const char *message)
{
    throw ImportError(std::string("FormatException: ") + message);
}

// The text a failure is reported with: an import error as it reads
// ("FormatException: ..."), every other error as "Exception: ...".
QString describe(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ImportError &error) {
        return QString::fromUtf8(error.what());
    } catch (const std::exception &error) {
        return QStringLiteral("Exception: ") + QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("Exception: unknown error");
    }
}

void writeTextFile(const QString &path, const std::string &text)
{
    // Written beside the target and renamed over it, so a failed write
    // leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.commit()) {
        throw std::runtime_error(
            QStringLiteral("Cannot write file, path = '%1' (%2)").arg(path, file.errorString()).toStdString());
    }
}

void checkStep(const Json &step)
{
    if (!step.is_object())
        failCheck("Invalid JSON format: A step must be an object.");
    if (!step.contains(kAction))
        failCheck("Invalid JSON format: Step is missing \"action\".");
    if (!step.contains(kSubject))
        failCheck("Invalid JSON format: Step is missing \"subject\".");
    const Json &subject = step[kSubject];
    if (!subject.is_object())
        failCheck("Invalid JSON format: \"subject\" must be an object.");
    if (!subject.contains(kCriteria))
        failCheck("Invalid JSON format: Step is missing \"criteria\" in subject.");
    if (!subject.contains(kElementType))
        failCheck("Invalid JSON format: Step is missing \"elementType\" in subject.");
}

QString textMember(const Json &object, const char *name, bool optional)
{
    const auto it = object.find(name);
    if (optional && (it == object.end() || it->is_null()))
        return {};
    if (it == object.end() || !it->is_string())
        throw ImportError(std::string("FormatException: Invalid JSON format: \"") + name + "\" must be a text.");
    return QString::fromStdString(it->get_ref<const std::string &>());
}

} // namespace

QByteArray readImportFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Cannot open file, path = '%1' (%2)").arg(path, file.errorString()).toStdString());
    // Reads one byte past the limit to tell a full-size file from a larger one
    // without trusting size(), which special files do not report.
    QByteArray contents = file.read(kMaxImportFileSize + 1);
    if (contents.size() > kMaxImportFileSize)
        throw ImportError(QStringLiteral("Exception: The file is too large to be a test case (more than %1 MB).")
                              .arg(kMaxImportFileSize / (1024 * 1024))
                              .toStdString());
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error(
            QStringLiteral("Cannot read file, path = '%1' (%2)").arg(path, file.errorString()).toStdString());
    return contents;
}

std::string exportText(const TestCase &testCase)
{
    Json steps = Json::array();
    for (const TestStep &step : testCase.steps()) {
        Json object = stepToJson(step);
        object.erase(kStepId);
        steps.push_back(std::move(object));
    }
    Json file = Json::object();
    file[kTitle] = testCase.title().toStdString();
    file[kDescription] = testCase.description().toStdString();
    file[kSteps] = std::move(steps);
    return writeJson(file, JsonStyle::indented);
}

QString proposedFileName(const QString &title)
{
    return QString(title).replace(QLatin1Char(' '), QLatin1Char('_')).toLower() + QStringLiteral(".json");
}

QString uniqueTitle(const QString &title, const QList<TestCase> &existing)
{
    const auto taken = [&](const QString &candidate) {
        const QString lower = candidate.toLower();
        return std::any_of(existing.cbegin(), existing.cend(),
                           [&](const TestCase &testCase) { return testCase.title().toLower() == lower; });
    };
    QString candidate = title;
    for (int n = 1; taken(candidate); ++n) {
        candidate = title + QStringLiteral(" - Copy");
        if (n > 1)
            candidate += QStringLiteral(" (%1)").arg(n);
    }
    return candidate;
}

TestCase importedTestCase(const QByteArray &contents, const QList<TestCase> &existing)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() is lazy: the text must be made for the check to run.
    const QString text = decoder.decode(contents);
    if (decoder.hasError())
        throw ImportError("FormatException: The file is not UTF-8 text.");
    const std::optional<Json> parsed = parseJsonText(std::string_view(contents.constData(), size_t(contents.size())));
    if (!parsed)
        throw ImportError("FormatException: The file does not hold valid JSON text (or nests it more than "
                          + std::to_string(kMaxJsonDepth) + " levels deep).");
    const Json &object = *parsed;
    if (!object.is_object())
        throw ImportError("FormatException: Invalid JSON format: The file must hold one JSON object.");

    if (!object.contains(kTitle) || object[kTitle].is_null())
        failCheck("Invalid JSON format: Missing \"title\".");
    if (!object.contains(kSteps) || !object[kSteps].is_array())
        failCheck("Invalid JSON format: Missing or invalid \"steps\".");
    for (const Json &step : object[kSteps])
        checkStep(step);

    const QString title = textMember(object, kTitle, false);
    const QString description = textMember(object, kDescription, true);

    QList<TestStep> steps;
    for (const Json &element : object[kSteps]) {
        Json step = element;
        step[kStepId] = newStepId().toStdString();
        try {
            steps.append(stepFromJson(step));
        } catch (const FormatError &error) {
            throw ImportError(std::string("FormatException: ") + error.what());
        }
    }
    return TestCase(newStepId(), uniqueTitle(title, existing), description, std::move(steps));
}

namespace {

// The flows' sheets and log lines.

int openExportProgress(AppContext &context, const TestCase &testCase)
{
    return openNotificationSheet(
        context,
        progressSheet(QStringLiteral("Exporting Test Case"),
                      QStringLiteral("Preparing \"") + testCase.title() + QStringLiteral("\" for export..."),
                      kExportAnimation),
        false);
}

QCoro::Task<std::optional<QString>> askExportPath(AppContext &context, const TestCase &testCase)
{
    return context.holder<FileDialogs>().saveFile(QStringLiteral("Select where to save the test case"),
                                                  proposedFileName(testCase.title()), {QStringLiteral("json")});
}

void reportExportFailed(AppContext &context, const QString &description)
{
    openNotificationSheet(context,
                          ErrorNotification{QStringLiteral("Export Failed"),
                                            QStringLiteral("An error occurred during export: ") + description},
                          true);
    context.holder<LogStore>().logMessage(QStringLiteral("Failed to export test case: ") + description,
                                          LogLevel::error);
}

void reportExportCancelled(AppContext &context)
{
    openNotificationSheet(
        context, ErrorNotification{QStringLiteral("Export Cancelled"), QStringLiteral("Export cancelled by user.")},
        true);
    context.holder<LogStore>().addEntry(testEntry(QStringLiteral("Export cancelled by user.")));
}

void reportExportSucceeded(AppContext &context, const QString &path)
{
    BottomNotification notification;
    notification.title = QStringLiteral("Export Successful");
    notification.message = QStringLiteral("Test case exported successfully to ") + path;
    openNotificationSheet(context, notification, true);
    context.holder<LogStore>().logMessage(QStringLiteral("Test case exported successfully: ") + path,
                                          LogLevel::info);
}

QCoro::Task<std::optional<QString>> askImportPath(AppContext &context)
{
    return context.holder<FileDialogs>().openFile(QString(), {QStringLiteral("json")});
}

void logImportCancelled(AppContext &context)
{
    context.holder<LogStore>().addEntry(testEntry(QStringLiteral("Import cancelled by user.")));
}

int openImportProgress(AppContext &context)
{
    return openNotificationSheet(context,
                                 progressSheet(QStringLiteral("Importing Test Case"),
                                               QStringLiteral("Reading selected file..."), kImportAnimation),
                                 false);
}

void reportImportFailed(AppContext &context, const QString &description)
{
    const QString message = QStringLiteral("Failed to import test case: ") + description;
    openNotificationSheet(context, ErrorNotification{QStringLiteral("Import Failed"), message}, true);
    context.holder<LogStore>().logMessage(message, LogLevel::error);
}

void reportImportSucceeded(AppContext &context, const QString &title)
{
    BottomNotification notification;
    notification.title = QStringLiteral("Import Successful");
    notification.message = QStringLiteral("Test case \"") + title + QStringLiteral("\" imported successfully.");
    openNotificationSheet(context, notification, true);
    context.holder<LogStore>().logMessage(QStringLiteral("Test case imported successfully: ") + title,
                                          LogLevel::info);
}

} // namespace

QCoro::Task<> exportTestCase(AppContext &context, TestCase testCase)
{
    Clock &clock = context.clock();
    RootNavigator &navigator = context.holder<RootNavigator>();

    const int sheet = openExportProgress(context, testCase);
    co_await clock.sleep(kSettle);

    std::optional<QString> path;
    std::exception_ptr failure;
    try {
        const std::string text = exportText(testCase);
        path = co_await askExportPath(context, testCase);
        if (path)
            writeTextFile(*path, text);
    } catch (...) {
        failure = std::current_exception();
    }

    if (failure) {
        const QString description = describe(failure);
        navigator.closeSheet(sheet);
        co_await clock.sleep(kSheetGap);
        reportExportFailed(context, description);
        co_return;
    }
    if (!path) {
        co_await clock.sleep(kSheetGap);
        navigator.closeSheet(sheet);
        co_await clock.sleep(kSheetGap);
        reportExportCancelled(context);
        co_return;
    }
    co_await clock.sleep(kSettle);
    navigator.closeSheet(sheet);
    co_await clock.sleep(kSheetGap);
    reportExportSucceeded(context, *path);
}

QCoro::Task<> importTestCase(AppContext &context)
{
    Clock &clock = context.clock();
    RootNavigator &navigator = context.holder<RootNavigator>();
    TestCaseStore &store = context.holder<TestCaseStore>();

    std::optional<int> sheet;
    std::optional<TestCase> imported;
    std::exception_ptr failure;
    try {
        const std::optional<QString> path = co_await askImportPath(context);
        if (!path) {
            logImportCancelled(context);
            co_return;
        }
        sheet = openImportProgress(context);
        co_await clock.sleep(kSettle);
        imported = importedTestCase(readImportFile(*path), store.testCases());
        // The last step that can fail is done: a failed import adds nothing.
        store.appendTestCase(*imported);
    } catch (const AbandonedError &) {
        throw; // the app is closing: nothing is left to report to
    } catch (...) {
        failure = std::current_exception();
    }

    if (failure) {
        const QString description = describe(failure);
        if (sheet)
            navigator.closeSheet(*sheet);
        co_await clock.sleep(kSheetGap);
        reportImportFailed(context, description);
        co_return;
    }
    co_await clock.sleep(kSettle);
    navigator.closeSheet(*sheet);
    co_await clock.sleep(kSheetGap);
    reportImportSucceeded(context, imported->title());
}

TestCaseTransfer::TestCaseTransfer(AppContext &context) : m_context(context) {}

TestCaseTransfer *TestCaseTransfer::create(QQmlEngine *engine, QJSEngine *)
{
    return AppContext::singletonFor<TestCaseTransfer>(engine);
}

void TestCaseTransfer::exportTestCaseWithId(const QString &testCaseId)
{
    if (const auto testCase = m_context.holder<TestCaseStore>().testCaseWithId(testCaseId))
        startDetached(exportTestCase(m_context, *testCase));
}

void TestCaseTransfer::importTestCase()
{
    startDetached(tevra::importTestCase(m_context));
}

} // namespace tevra
