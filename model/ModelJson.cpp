#include "model/ModelJson.h"

#include "model/DisplayText.h"

#include <utility>
#include <variant>

#include "model/Overloaded.h"

namespace tevra {

namespace {

using Json = nlohmann::ordered_json;

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// ordered_json keeps members as pair<const string, json>, which its vector
// copies, subtrees and all, when it grows; objects are therefore made with
// room for every member they will get.
Json objectWithRoom(std::size_t members)
{
    Json object(Json::value_t::object);
    object.get_ref<Json::object_t &>().reserve(members);
    return object;
}

const Json *memberOf(const Json &object, const char *name)
{
    const auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

bool absentOrNull(const Json *value)
{
    return !value || value->is_null();
}

// The stored format tells floats from integers by their literal: a float
// member needs a point or an exponent ("5.0", "5e0"), and "5" there is an error.
double requireFloat(const Json &object, const char *name)
{
    const Json *value = memberOf(object, name);
    if (!value || !value->is_number_float())
        throw FormatError::member(name);
    return value->get<double>();
}

QString requireText(const Json &object, const char *name)
{
    const Json *value = memberOf(object, name);
    if (!value || !value->is_string())
        throw FormatError::member(name);
    return QString::fromStdString(value->get_ref<const std::string &>());
}

std::optional<QString> optionalText(const Json &object, const char *name)
{
    const Json *value = memberOf(object, name);
    if (absentOrNull(value))
        return std::nullopt;
    if (!value->is_string())
        throw FormatError::member(name);
    return QString::fromStdString(value->get_ref<const std::string &>());
}

template <ModelEnum Enum>
Enum requireName(const Json &object, const char *name)
{
    const Json *value = memberOf(object, name);
    if (!value || !value->is_string())
        throw FormatError::member(name);
    const auto found = valueNamed<Enum>(std::string_view(value->get_ref<const std::string &>()));
    if (!found)
        throw FormatError::member(name);
    return *found;
}

Json offsetToJson(const Offset2D &offset)
{
    Json object = objectWithRoom(2);
    object["dx"] = offset.dx;
    object["dy"] = offset.dy;
    return object;
}

void writePositions(Json &object, const Offset2D &start, const Offset2D &target)
{
    object["startX"] = start.dx;
    object["startY"] = start.dy;
    object["targetX"] = target.dx;
    object["targetY"] = target.dy;
}

template <typename Kind>
Kind readKind(const Json &object);

template <>
NumericSubject readKind(const Json &o)
{
    return {requireFloat(o, "value")};
}
template <>
StringSubject readKind(const Json &o)
{
    return {requireText(o, "value")};
}
template <>
WidgetIdSubject readKind(const Json &o)
{
    return {requireText(o, "value")};
}
template <>
TapLocationSubject readKind(const Json &o)
{
    return {{requireFloat(o, "dx"), requireFloat(o, "dy")}};
}
template <>
ScrollUntilVisibleSubject readKind(const Json &o)
{
    return {requireText(o, "scrollableKey"), requireText(o, "scrollableItemKey")};
}
template <>
ScrollByPixelsSubject readKind(const Json &o)
{
    ScrollByPixelsSubject subject;
    subject.value = requireFloat(o, "value");
    subject.scrollableKey = requireText(o, "scrollableKey");
    return subject;
}
template <>
SourceToTargetSubject readKind(const Json &o)
{
    return {requireText(o, "sourceKey"), requireText(o, "targetKey")};
}
template <>
WidgetPositionToPositionSubject readKind(const Json &o)
{
    // The widget key is stored as `key`, although params carry it as `widgetKey`.
    return {requireText(o, "key"),
            {requireFloat(o, "startX"), requireFloat(o, "startY")},
            {requireFloat(o, "targetX"), requireFloat(o, "targetY")}};
}
template <>
PositionToPositionSubject readKind(const Json &o)
{
    return {{requireFloat(o, "startX"), requireFloat(o, "startY")},
            {requireFloat(o, "targetX"), requireFloat(o, "targetY")}};
}

template <std::size_t... I>
std::optional<StepSubject> readByType(std::string_view type, const Json &object, std::index_sequence<I...>)
{
    std::optional<StepSubject> subject;
    (void)((std::variant_alternative_t<I, StepSubject>::tag == type
            && (subject.emplace(readKind<std::variant_alternative_t<I, StepSubject>>(object)), true))
           || ...);
    return subject;
}

// The command's `subject.argument`; differs from the step's own argument for
// the two drag kinds, whose keys the target needs on their own.
QString writtenArgument(const std::optional<StepSubject> &subject)
{
    if (subject) {
        if (const auto *drag = std::get_if<SourceToTargetSubject>(&*subject))
            return drag->sourceKey;
        if (const auto *drag = std::get_if<WidgetPositionToPositionSubject>(&*subject))
            return drag->widgetKey;
    }
    return subjectText(subject);
}

// Members the subject contributes to the written params. Assigning through
// ordered_json's operator[] replaces a member of the same name where it stands
// and appends otherwise.
bool addSubjectParams(Json &params, const StepSubject &subject)
{
    return std::visit(Overloaded{
                          [&](const SourceToTargetSubject &s) {
                              params["targetKey"] = utf8(s.targetKey);
                              return true;
                          },
                          [&](const WidgetPositionToPositionSubject &s) {
                              params["startOffsets"] = offsetToJson(s.start);
                              params["targetOffsets"] = offsetToJson(s.target);
                              return true;
                          },
                          [&](const PositionToPositionSubject &s) {
                              params["startOffsets"] = offsetToJson(s.start);
                              params["targetOffsets"] = offsetToJson(s.target);
                              return true;
                          },
                          [](const auto &) { return false; },
                      },
                      subject);
}

bool subjectAddsParams(const std::optional<StepSubject> &subject)
{
    return subject
        && (std::holds_alternative<SourceToTargetSubject>(*subject)
            || std::holds_alternative<WidgetPositionToPositionSubject>(*subject)
            || std::holds_alternative<PositionToPositionSubject>(*subject));
}

} // namespace

FormatError FormatError::member(std::string_view name)
{
    return FormatError("Missing or invalid member \"" + std::string(name) + "\"");
}

Json subjectToJson(const StepSubject &subject)
{
    Json object = objectWithRoom(7);
    object["type"] = std::string(subjectTag(subject));
    std::visit(Overloaded{
                   [&](const NumericSubject &s) { object["value"] = s.value; },
                   [&](const StringSubject &s) { object["value"] = utf8(s.value); },
                   [&](const WidgetIdSubject &s) { object["value"] = utf8(s.value); },
                   [&](const TapLocationSubject &s) {
                       object["dx"] = s.position.dx;
                       object["dy"] = s.position.dy;
                   },
                   [&](const ScrollUntilVisibleSubject &s) {
                       object["scrollableKey"] = utf8(s.scrollableKey);
                       object["scrollableItemKey"] = utf8(s.scrollableItemKey);
                   },
                   [&](const ScrollByPixelsSubject &s) {
                       object["value"] = s.value;
                       object["scrollableKey"] = utf8(s.scrollableKey);
                   },
                   [&](const SourceToTargetSubject &s) {
                       object["sourceKey"] = utf8(s.sourceKey);
                       object["targetKey"] = utf8(s.targetKey);
                   },
                   [&](const WidgetPositionToPositionSubject &s) {
                       object["key"] = utf8(s.widgetKey);
                       writePositions(object, s.start, s.target);
                   },
                   [&](const PositionToPositionSubject &s) { writePositions(object, s.start, s.target); },
               },
               subject);
    return object;
}

std::optional<StepSubject> subjectFromJson(const Json &object)
{
    if (!object.is_object())
        return std::nullopt;
    const Json *type = memberOf(object, "type");
    if (!type || !type->is_string())
        return std::nullopt;
    return readByType(type->get_ref<const std::string &>(), object,
                      std::make_index_sequence<std::variant_size_v<StepSubject>>());
}

Json stepToJson(const TestStep &step)
{
    Json subject = objectWithRoom(3);
    subject["elementType"] = std::string(storedName(step.elementType()));
    subject["criteria"] = std::string(storedName(step.criteria()));
    subject["argument"] = utf8(writtenArgument(step.subject()));

    Json object = objectWithRoom(6);
    object["stepId"] = utf8(step.stepId());
    object["action"] = std::string(storedName(step.action()));
    object["enabled"] = step.enabled();
    object["subject"] = std::move(subject);
    object["metadata"] = step.subject() ? subjectToJson(*step.subject()) : Json(nullptr);

    if (step.params() || subjectAddsParams(step.subject())) {
        const bool ownParams = step.params() && step.params()->is_object();
        Json params = objectWithRoom((ownParams ? step.params()->size() : 0) + 2);
        if (ownParams) {
            for (const auto &member : step.params()->get_ref<const Json::object_t &>())
                params.get_ref<Json::object_t &>().Container::push_back(member);
        }
        if (step.subject())
            addSubjectParams(params, *step.subject());
        object["params"] = std::move(params);
    }
    return object;
}

TestStep stepFromJson(const Json &object)
{
    if (!object.is_object())
        throw FormatError("A step must be an object");

    const QString stepId = optionalText(object, "stepId").value_or(QString());
    const auto action = requireName<TevraTestAction>(object, "action");

    bool enabled = true;
    if (const Json *value = memberOf(object, "enabled"); !absentOrNull(value)) {
        if (!value->is_boolean())
            throw FormatError::member("enabled");
        enabled = value->get<bool>();
    }

    const Json *subject = memberOf(object, "subject");
    if (!subject || !subject->is_object())
        throw FormatError::member("subject");
    const auto elementType = requireName<TevraTestElementType>(*subject, "elementType");
    const auto criteria = requireName<TevraTestCriteria>(*subject, "criteria");
    auto argument = optionalText(*subject, "argument");

    std::optional<StepSubject> metadata;
    if (const Json *value = memberOf(object, "metadata"); !absentOrNull(value)) {
        if (!value->is_object())
            throw FormatError::member("metadata");
        metadata = subjectFromJson(*value);
    }

    StepParams params;
    if (const Json *value = memberOf(object, "params"); !absentOrNull(value)) {
        if (!value->is_object())
            throw FormatError::member("params");
        if (jsonDepth(*value) > kMaxParamsDepth)
            throw FormatError("\"params\" nests more than " + std::to_string(kMaxParamsDepth) + " levels deep");
        params = makeParams(*value);
    }

    return TestStep(stepId, action, elementType, criteria, std::move(metadata), std::move(argument),
                    std::move(params), TevraTestStepStatus::none, enabled);
}

Json testCaseToJson(const TestCase &testCase)
{
    Json steps = Json::array();
    steps.get_ref<Json::array_t &>().reserve(std::size_t(testCase.steps().size()));
    for (const TestStep &step : testCase.steps())
        steps.push_back(stepToJson(step));

    Json object = objectWithRoom(5);
    object["testCaseId"] = utf8(testCase.testCaseId());
    object["title"] = utf8(testCase.title());
    object["description"] = utf8(testCase.description());
    object["steps"] = std::move(steps);
    object["status"] = std::string(storedName(testCase.status()));
    return object;
}

TestCase testCaseFromJson(const Json &object)
{
    if (!object.is_object())
        throw FormatError("A test case must be an object");

    QString testCaseId = requireText(object, "testCaseId");
    QString title = requireText(object, "title");
    QString description = optionalText(object, "description").value_or(QString());

    const Json *stepsValue = memberOf(object, "steps");
    if (!stepsValue || !stepsValue->is_array())
        throw FormatError::member("steps");
    QList<TestStep> steps;
    steps.reserve(qsizetype(stepsValue->size()));
    for (const Json &step : *stepsValue)
        steps.append(stepFromJson(step));

    // An unknown or missing status is not an error: it only reports the last run.
    auto status = TevraTestCaseStatus::none;
    if (const Json *value = memberOf(object, "status"); value && value->is_string())
        status = valueNamed<TevraTestCaseStatus>(std::string_view(value->get_ref<const std::string &>()))
                     .value_or(TevraTestCaseStatus::none);

    return TestCase(std::move(testCaseId), std::move(title), std::move(description), std::move(steps),
                    status);
}

} // namespace tevra
