#include "store/TestCaseFiles.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <optional>

#include <nlohmann/json.hpp>

#include "model/Identifiers.h"
#include "model/JsonText.h"
#include "model/ModelJson.h"

namespace tevra {

namespace {

using Json = nlohmann::ordered_json;

// The member names of the exported file.
constexpr char kTitle[] = "title";
constexpr char kDescription[] = "description";
constexpr char kSteps[] = "steps";
constexpr char kStepId[] = "stepId";
constexpr char kAction[] = "action";
constexpr char kSubject[] = "subject";
constexpr char kCriteria[] = "criteria";
constexpr char kElementType[] = "elementType";

[[noreturn]] void failCheck(const char *message)
{
    throw ImportError(std::string("FormatException: ") + message);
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

// The text a failure is reported with: an import error as it reads
// ("FormatException: ..."), every other error as "Exception: ...".
QString describeFileError(const std::exception_ptr &failure)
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

void writeExportFile(const QString &path, const std::string &text)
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

} // namespace tevra
