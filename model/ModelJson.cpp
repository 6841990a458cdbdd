/*
 * Converts test cases, their steps and the steps' subjects between model objects and stored JSON.
 * Reading goes down from the test case to each step and its tagged subject, and a required member
 * that is missing or of the wrong type ends it with a FormatError. Writing exists twice, as a tree
 * of ordered_json values and as text put straight into a buffer, and both must keep the same
 * members in the same order. In either form a step's subject feeds the argument, the metadata and,
 * for some kinds, the params.
 */
#include "model/ModelJson.h"

#include "model/DisplayText.h"
#include "model/JsonText.h"
#include "model/NumberText.h"

#include <cmath>
#include <utility>
#include <variant>

#include "model/Overloaded.h"

namespace tevra {

namespace {

using Json = nlohmann::ordered_json;

// ordered_json keeps members as pair<const string, json>, which its vector
// copies, subtrees and all, when it grows; objects are therefore made with
// room for every member they will get.
Json objectWithRoom(std::size_t members)
{
    Json object(Json::value_t::object);
    object.get_ref<Json::object_t &>().reserve(members);
    return object;
}

// Looks a member up without inserting or throwing. The pointer leads into `object` and holds only
// while that is not changed.
const Json *memberOf(const Json &object, const char *name)
{
    const auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

// Optional members treat a missing name and an explicit null alike.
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

// An empty text passes; only a missing member or another type is refused.
QString requireText(const Json &object, const char *name)
{
    const Json *value = memberOf(object, name);
    if (!value || !value->is_string())
        throw FormatError::member(name);
    return QString::fromStdString(value->get_ref<const std::string &>());
}

// Absent or null gives nothing, but a value of another type is still an error and is not taken as
// absent.
std::optional<QString> optionalText(const Json &object, const char *name)
{
    const Json *value = memberOf(object, name);
    if (absentOrNull(value))
        return std::nullopt;
    if (!value->is_string())
        throw FormatError::member(name);
    return QString::fromStdString(value->get_ref<const std::string &>());
}

// A text that names no value of the enum gives the same error as a missing member, so unknown
// names are never mapped to a default here.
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

// The coordinates lie flat beside the subject's other members, under the four names that the
// position kinds read back.
void writePositions(Json &object, const Offset2D &start, const Offset2D &target)
{
    object["startX"] = start.dx;
    object["startY"] = start.dy;
    object["targetX"] = target.dx;
    object["targetY"] = target.dy;
}

// Callers choose the specialization by naming the result type. readByType uses it for each
// alternative of StepSubject, so a new kind needs its own specialization or the program will not
// build, as this template has no body.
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
// Braced initialisers are evaluated from left to right, so if both coordinates are faulty the
// error names "dx".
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
// The fields are set by name, so this does not depend on the order in which the struct declares
// them.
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

// Tries the alternatives of StepSubject in order. The first whose tag equals `type` is read, and
// the `true` after the comma ends the fold, so later ones are not tried. A type that matches no
// tag leaves the result empty, while a matching tag with a faulty member throws from readKind.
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
    // The generic lambda takes the kinds that add nothing, so the compiler does not point out a
    // new kind that should add params. Such a kind has to be entered here, in subjectAddsParams
    // and in ParamAdditions::of.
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

// Answers before any params are built whether a step without params of its own still gets the
// member. It must name the same kinds as addSubjectParams.
bool subjectAddsParams(const std::optional<StepSubject> &subject)
{
    return subject
        && (std::holds_alternative<SourceToTargetSubject>(*subject)
            || std::holds_alternative<WidgetPositionToPositionSubject>(*subject)
            || std::holds_alternative<PositionToPositionSubject>(*subject));
}

} // namespace

// One message serves for a missing member, a wrong type and an unknown name. It holds the bare
// member name only, so it does not tell which step or enclosing object was at fault.
FormatError FormatError::member(std::string_view name)
{
    return FormatError("Missing or invalid member \"" + std::string(name) + "\"");
}

// Puts the tag first, by which subjectFromJson picks the kind, and then the members under the
// names that readKind looks up for it.
Json subjectToJson(const StepSubject &subject)
{
    // The largest kind fills six places: the type, the key and four coordinates.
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

// Gives nothing for a value that is not an object, has no text as its type or has an unknown type.
// A known type with a faulty member throws FormatError instead, so damage is not mistaken for an
// unknown kind.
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

// The step's own status is not among the written members. A number that is not finite passes
// unnoticed here and is refused only when the value is written as text.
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
    // Unlike params, this member is present even without a subject, as null, which stepFromJson
    // reads as absent.
    object["metadata"] = step.subject() ? subjectToJson(*step.subject()) : Json(nullptr);

    // Params that are present but not an object contribute no members: the result is then an empty
    // object or holds just what the subject adds.
    if (step.params() || subjectAddsParams(step.subject())) {
        const bool ownParams = step.params() && step.params()->is_object();
        // No kind of subject adds more than two members.
        Json params = objectWithRoom((ownParams ? step.params()->size() : 0) + 2);
        if (ownParams) {
            // Pushing onto the underlying vector keeps the order and avoids the search for an
            // equal name that operator[] makes on each insertion. It relies on the names in the
            // source object being distinct.
            for (const auto &member : step.params()->get_ref<const Json::object_t &>())
                params.get_ref<Json::object_t &>().Container::push_back(member);
        }
        // Applied after the own members so that the subject wins: an own "targetKey" of "a"
        // becomes "b" in its old place when the subject's key is "b".
        if (step.subject())
            addSubjectParams(params, *step.subject());
        object["params"] = std::move(params);
    }
    return object;
}

// Members are checked in a fixed order and the first faulty one throws. The step is constructed
// only after all of them have passed.
TestStep stepFromJson(const Json &object)
{
    if (!object.is_object())
        throw FormatError("A step must be an object");

    // A missing or null id is not an error; it is handed on as a null QString.
    const QString stepId = optionalText(object, "stepId").value_or(QString());
    const auto action = requireName<TevraTestAction>(object, "action");

    // Steps stored without this member, or with null, count as enabled.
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
    // Kept as an optional, so that the TestStep constructor can tell a missing argument from an
    // empty one.
    auto argument = optionalText(*subject, "argument");

    // A metadata object of unknown type leaves this empty just as null does, and the step still
    // loads.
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
        // The params object itself counts as a level: {"a":1} has depth 1 and {"a":[1]} has depth
        // 2. The test comes before makeParams, so deeper values never reach the model.
        if (jsonDepth(*value) > kMaxParamsDepth)
            throw FormatError("\"params\" nests more than " + std::to_string(kMaxParamsDepth) + " levels deep");
        params = makeParams(*value);
    }

    // No status is stored for a step, so each one starts as none after loading.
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

// Id, title and steps are required, while a missing or null description becomes an empty text.
TestCase testCaseFromJson(const Json &object)
{
    if (!object.is_object())
        throw FormatError("A test case must be an object");

    QString testCaseId = requireText(object, "testCaseId");
    QString title = requireText(object, "title");
    QString description = optionalText(object, "description").value_or(QString());

    // An empty array is accepted; a missing or null member is not.
    const Json *stepsValue = memberOf(object, "steps");
    if (!stepsValue || !stepsValue->is_array())
        throw FormatError::member("steps");
    QList<TestStep> steps;
    steps.reserve(qsizetype(stepsValue->size()));
    // A faulty step throws out of the loop, so a test case loads whole or not at all.
    for (const Json &step : *stepsValue)
        steps.append(stepFromJson(step));

    // An unknown or missing status is not an error: it only reports the last run.
    auto status = TevraTestCaseStatus::none;
    // A status that is null or not a text is passed over in the same way.
    if (const Json *value = memberOf(object, "status"); value && value->is_string())
        status = valueNamed<TevraTestCaseStatus>(std::string_view(value->get_ref<const std::string &>()))
                     .value_or(TevraTestCaseStatus::none);

    return TestCase(std::move(testCaseId), std::move(title), std::move(description), std::move(steps),
                    status);
}

// ---- direct writing ------------------------------------------------------
//
// The stored document is written from the records into one buffer. The text
// is the one appendJson gives for the values built above, byte for byte: the
// same member order, the same number text and the same escapes.

namespace {

// Texts of printable ASCII without a quotation mark or backslash, the common
// case, are copied as they are; anything else goes through the UTF-8 text and
// the general escaper, exactly as a JSON string value would.
void writeText(std::string &out, const QString &text)
{
    const char16_t *units = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype size = text.size();
    bool plain = true;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = units[i];
        // The test looks at single UTF-16 units. Both halves of a surrogate pair lie above 0x80,
        // so such a text takes the general way. 0x7F counts as plain, which agrees with the
        // general escaper, where it is not escaped either.
        if (unit < 0x20 || unit >= 0x80 || unit == u'"' || unit == u'\\') {
            plain = false;
            break;
        }
    }
    if (!plain) {
        appendJsonString(out, utf8(text));
        return;
    }
    // The final length is known, one byte for each unit plus two quotation marks, so the string
    // grows once and is filled through a pointer: abc takes five bytes.
    const std::size_t start = out.size();
    out.resize(start + std::size_t(size) + 2);
    char *p = out.data() + start;
    *p++ = '"';
    // Narrowing loses nothing, since the loop above found each unit below 0x80.
    for (qsizetype i = 0; i < size; ++i)
        *p++ = char(units[i]);
    *p = '"';
}

// Stored names are plain identifiers and need no escapes.
void writeName(std::string &out, std::string_view name)
{
    out += '"';
    out += name;
    out += '"';
}

// Numbers written here do not pass through appendJson, so its refusal of NaN and infinities is
// repeated with the same message.
void writeNumber(std::string &out, double value)
{
    if (!std::isfinite(value))
        throw JsonWriteError("Cannot write a number that is not finite: " + numberTextUtf8(value));
    appendNumberText(out, value);
}

// Member order has to follow offsetToJson.
void writeOffset(std::string &out, const Offset2D &offset)
{
    out += "{\"dx\":";
    writeNumber(out, offset.dx);
    out += ",\"dy\":";
    writeNumber(out, offset.dy);
    out += '}';
}

// Starts with a comma because the caller has already written at least the type.
void writePositionMembers(std::string &out, const Offset2D &start, const Offset2D &target)
{
    out += ",\"startX\":";
    writeNumber(out, start.dx);
    out += ",\"startY\":";
    writeNumber(out, start.dy);
    out += ",\"targetX\":";
    writeNumber(out, target.dx);
    out += ",\"targetY\":";
    writeNumber(out, target.dy);
}

// Direct counterpart of subjectToJson; a change to a name or to the order in one has to be made in
// the other. The type is written in each case, so every further member can bring its own comma
// without a flag for the first one.
void writeSubject(std::string &out, const StepSubject &subject)
{
    out += "{\"type\":";
    writeName(out, subjectTag(subject));
    std::visit(Overloaded{
                   [&](const NumericSubject &s) {
                       out += ",\"value\":";
                       writeNumber(out, s.value);
                   },
                   [&](const StringSubject &s) {
                       out += ",\"value\":";
                       writeText(out, s.value);
                   },
                   [&](const WidgetIdSubject &s) {
                       out += ",\"value\":";
                       writeText(out, s.value);
                   },
                   [&](const TapLocationSubject &s) {
                       out += ",\"dx\":";
                       writeNumber(out, s.position.dx);
                       out += ",\"dy\":";
                       writeNumber(out, s.position.dy);
                   },
                   [&](const ScrollUntilVisibleSubject &s) {
                       out += ",\"scrollableKey\":";
                       writeText(out, s.scrollableKey);
                       out += ",\"scrollableItemKey\":";
                       writeText(out, s.scrollableItemKey);
                   },
                   [&](const ScrollByPixelsSubject &s) {
                       out += ",\"value\":";
                       writeNumber(out, s.value);
                       out += ",\"scrollableKey\":";
                       writeText(out, s.scrollableKey);
                   },
                   [&](const SourceToTargetSubject &s) {
                       out += ",\"sourceKey\":";
                       writeText(out, s.sourceKey);
                       out += ",\"targetKey\":";
                       writeText(out, s.targetKey);
                   },
                   [&](const WidgetPositionToPositionSubject &s) {
                       out += ",\"key\":";
                       writeText(out, s.widgetKey);
                       writePositionMembers(out, s.start, s.target);
                   },
                   [&](const PositionToPositionSubject &s) { writePositionMembers(out, s.start, s.target); },
               },
               subject);
    out += '}';
}

// The members a subject adds to the written params, as addSubjectParams
// assigns them: each replaces an own member of the same name where it
// stands, or is appended after the own members.
struct ParamAdditions {
    // These pointers stay null for members that the subject does not add.
    const QString *targetKey = nullptr;
    const Offset2D *start = nullptr;
    const Offset2D *target = nullptr;
    // The flags record what went out in place of an own member, so that writeRemaining does not
    // write it a second time.
    bool targetKeyWritten = false;
    bool startWritten = false;
    bool targetWritten = false;

    // The pointers lead into the subject passed in. Nothing is copied, so the subject must outlive
    // the result. A subject holds one kind at a time, so either targetKey is set, or start and
    // target together, or none.
    static ParamAdditions of(const std::optional<StepSubject> &subject)
    {
        ParamAdditions additions;
        if (!subject)
            return additions;
        if (const auto *drag = std::get_if<SourceToTargetSubject>(&*subject)) {
            additions.targetKey = &drag->targetKey;
        } else if (const auto *widget = std::get_if<WidgetPositionToPositionSubject>(&*subject)) {
            additions.start = &widget->start;
            additions.target = &widget->target;
        } else if (const auto *positions = std::get_if<PositionToPositionSubject>(&*subject)) {
            additions.start = &positions->start;
            additions.target = &positions->target;
        }
        return additions;
    }

    // Writes the value of `name` when the subject replaces it.
    bool writeReplacement(std::string &out, const std::string &name)
    {
        // The caller has already written the name and the colon, so only the value goes out here.
        // False tells it to write the own value instead.
        if (targetKey && name == "targetKey") {
            writeText(out, *targetKey);
            targetKeyWritten = true;
            return true;
        }
        if (start && name == "startOffsets") {
            writeOffset(out, *start);
            startWritten = true;
            return true;
        }
        // Start and target are replaced independently: if the own params hold only "startOffsets",
        // that one is replaced where it stands and "targetOffsets" is appended later.
        if (target && name == "targetOffsets") {
            writeOffset(out, *target);
            targetWritten = true;
            return true;
        }
        return false;
    }

    // Has to run after the own members have passed through writeReplacement, because the flags
    // decide what is left. `first` comes from the caller's loop, so a comma precedes the first
    // addition only if an own member was written: without any, a key of "b" gives
    // {"targetKey":"b"}. The order of the three blocks is that of addSubjectParams.
    void writeRemaining(std::string &out, bool &first)
    {
        const auto separate = [&] {
            if (!first)
                out += ',';
            first = false;
        };
        if (targetKey && !targetKeyWritten) {
            separate();
            out += "\"targetKey\":";
            writeText(out, *targetKey);
        }
        if (start && !startWritten) {
            separate();
            out += "\"startOffsets\":";
            writeOffset(out, *start);
        }
        if (target && !targetWritten) {
            separate();
            out += "\"targetOffsets\":";
            writeOffset(out, *target);
        }
    }
};

// Gives in one pass what stepToJson gets by copying the own members and then assigning the
// subject's. Each own name is written before it is known whether its value will be replaced, which
// keeps it in its place.
void writeParams(std::string &out, const TestStep &step)
{
    ParamAdditions additions = ParamAdditions::of(step.subject());
    out += '{';
    bool first = true;
    // Without own members the loop is skipped, and the object holds only the additions or stays
    // empty.
    if (step.params() && step.params()->is_object()) {
        for (const auto &[name, value] : step.params()->get_ref<const Json::object_t &>()) {
            if (!first)
                out += ',';
            first = false;
            // Names in params are free text, unlike the stored names given to writeName, so they
            // need the full escaper.
            appendJsonString(out, name);
            out += ':';
            if (!additions.writeReplacement(out, name))
                appendJson(out, value);
        }
    }
    additions.writeRemaining(out, first);
    out += '}';
}

// Direct counterpart of stepToJson: the literals fix the member order that ordered_json keeps
// there by insertion, and they carry the commas between members.
void writeStep(std::string &out, const TestStep &step)
{
    out += "{\"stepId\":";
    writeText(out, step.stepId());
    out += ",\"action\":";
    writeName(out, storedName(step.action()));
    out += step.enabled() ? ",\"enabled\":true" : ",\"enabled\":false";
    out += ",\"subject\":{\"elementType\":";
    writeName(out, storedName(step.elementType()));
    out += ",\"criteria\":";
    writeName(out, storedName(step.criteria()));
    out += ",\"argument\":";
    writeText(out, writtenArgument(step.subject()));
    out += "},\"metadata\":";
    if (step.subject())
        writeSubject(out, *step.subject());
    else
        out += "null";
    // The condition must stay the same as in stepToJson, or one form would hold a params member
    // that the other lacks.
    if (step.params() || subjectAddsParams(step.subject())) {
        out += ",\"params\":";
        writeParams(out, step);
    }
    out += '}';
}

} // namespace

// Appends to what `out` already holds. A coordinate or value that is not finite throws
// JsonWriteError with the test case half written, so a caller that goes on using the string has to
// cut it back to its former size.
void appendTestCaseJson(std::string &out, const TestCase &testCase)
{
    out += "{\"testCaseId\":";
    writeText(out, testCase.testCaseId());
    out += ",\"title\":";
    writeText(out, testCase.title());
    out += ",\"description\":";
    writeText(out, testCase.description());
    out += ",\"steps\":[";
    // Commas go before each step but the first, so a test case without steps gets "[]".
    bool first = true;
    for (const TestStep &step : testCase.steps()) {
        if (!first)
            out += ',';
        first = false;
        writeStep(out, step);
    }
    out += "],\"status\":";
    writeName(out, storedName(testCase.status()));
    out += '}';
}

} // namespace tevra
