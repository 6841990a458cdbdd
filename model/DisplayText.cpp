/*
 * Turns a test step into the short strings of its row, its chips and its log line. The typed
 * subject is a variant and is taken apart with std::visit, while the loosely typed JSON params go
 * through small helpers that accept a missing object, a missing member or an unexpected type. A
 * half-filled step therefore still gives blank texts or zeros. The functions keep no state, and
 * stepDetailChips is where subject and params are combined.
 */
#include "model/DisplayText.h"

#include "model/JsonText.h"
#include "model/NumberText.h"

#include <variant>

#include "model/Overloaded.h"

namespace tevra {

namespace {

using Json = nlohmann::ordered_json;

// Accepts a null or non-object pointer so that lookups can be chained: without "startOffsets" the
// first lookup gives null, and the lookups of dx and dy in it give null as well. The result points
// into the object, so it must not outlive it or be kept across a change to it.
const Json *memberOf(const Json *object, const char *name)
{
    if (!object || !object->is_object())
        return nullptr;
    const auto it = object->find(name);
    return it == object->end() ? nullptr : &*it;
}

// A params value as a row shows it: missing or null is the empty text. Values
// of an unexpected type are shown rather than dropped.
QString paramText(const Json *object, const char *name)
{
    const Json *value = memberOf(object, name);
    if (!value || value->is_null())
        return {};
    if (value->is_string())
        return QString::fromStdString(value->get_ref<const std::string &>());
    // Floats take the same route as the numbers in subjects, so both read alike. Integers,
    // booleans, arrays and objects go on to writeJson.
    if (value->is_number_float())
        return numberText(value->get<double>());
    try {
        return QString::fromStdString(writeJson(*value));
    } catch (const JsonWriteError &) {
        // A value that cannot be written leaves its text blank instead of throwing into the code
        // that builds the row.
        return {};
    }
}

// Integers stay integers; anything that is not a number counts as 0.
QString paramNumberText(const Json *object, const char *name)
{
    const Json *value = memberOf(object, name);
    // A number stored as text is not converted: {"dx": "5"} reads as 0.
    if (!value || !value->is_number())
        return QStringLiteral("0");
    if (value->is_number_float())
        return numberText(value->get<double>());
    // Integers are not turned into a double here, which would round those beyond 2^53.
    return QString::fromStdString(writeJson(*value));
}

QString positionText(const QString &x, const QString &y)
{
    return QStringLiteral("X = ") + x + QStringLiteral(", Y = ") + y;
}

// Absent offsets still give a full text, "X = 0, Y = 0"; with only {"dx": 10} it is "X = 10, Y =
// 0".
QString offsetsText(const Json *params, const char *name)
{
    const Json *offsets = memberOf(params, name);
    return positionText(paramNumberText(offsets, "dx"), paramNumberText(offsets, "dy"));
}

QString offsetText(const Offset2D &offset)
{
    return numberText(offset.dx) + u',' + numberText(offset.dy);
}

} // namespace

QString subjectText(const std::optional<StepSubject> &subject)
{
    if (!subject)
        return QStringLiteral("null");
    // There is no catch-all here, so a new kind of subject does not compile until it is given a
    // text. The visits in subjectHasValue and stepDetailText end in a generic lambda and would
    // accept it silently.
    return std::visit(
        Overloaded{
            [](const NumericSubject &s) { return numberText(s.value); },
            [](const StringSubject &s) { return s.value; },
            [](const WidgetIdSubject &s) { return s.value; },
            [](const TapLocationSubject &s) { return offsetText(s.position); },
            [](const ScrollUntilVisibleSubject &s) { return s.scrollableKey + u',' + s.scrollableItemKey; },
            [](const ScrollByPixelsSubject &s) { return numberText(s.value); },
            [](const SourceToTargetSubject &s) { return s.sourceKey + QStringLiteral(" -> ") + s.targetKey; },
            [](const WidgetPositionToPositionSubject &s) {
                return offsetText(s.start) + QStringLiteral(" -> ") + offsetText(s.target);
            },
            [](const PositionToPositionSubject &s) {
                return offsetText(s.start) + QStringLiteral(" -> ") + offsetText(s.target);
            },
        },
        *subject);
}

// Both coordinates must be above 0, so a tap at (0, 50) counts as having no value, as does a
// number of 0 or less. Scroll and drag subjects reach the generic lambda and are false whatever
// they hold; stepDetailChips shows those steps.
bool subjectHasValue(const StepSubject &subject)
{
    return std::visit(Overloaded{
                          [](const TapLocationSubject &s) { return s.position.dx > 0 && s.position.dy > 0; },
                          [](const WidgetIdSubject &s) { return !s.value.isEmpty(); },
                          [](const StringSubject &s) { return !s.value.isEmpty(); },
                          [](const NumericSubject &s) { return s.value > 0; },
                          [](const auto &) { return false; },
                      },
                      subject);
}

QString stepDetailText(const TestStep &step)
{
    if (!step.subject())
        return {};
    return std::visit(Overloaded{
                          [](const NumericSubject &s) { return numberText(s.value); },
                          [&](const StringSubject &s) {
                              // The scrollable's key of a list scrolled until visible is
                              // shown as a chip instead.
                              return step.criteria() == TevraTestCriteria::untilVisible ? QString() : s.value;
                          },
                          [](const WidgetIdSubject &s) { return s.value; },
                          [](const TapLocationSubject &s) {
                              return positionText(numberText(s.position.dx), numberText(s.position.dy));
                          },
                          [](const auto &) { return QString(); },
                      },
                      *step.subject());
}

QString stepUnitText(TevraTestAction action)
{
    return action == TevraTestAction::wait ? QStringLiteral("seconds") : QString();
}

QStringList stepDetailChips(const TestStep &step)
{
    using A = TevraTestAction;
    using C = TevraTestCriteria;
    // May be null: the helpers accept that and answer with blank texts and zero positions.
    const Json *params = step.params().get();
    const auto &subject = step.subject();

    switch (step.action()) {
    case A::dragAndDrop:
        // The criteria are not looked at for a location, in line with criteriaFor, which offers
        // none for it. This test has to precede the widget test, which returns for any other
        // element type.
        if (step.elementType() == TevraTestElementType::location)
            return {offsetsText(params, "startOffsets"), offsetsText(params, "targetOffsets")};
        if (step.elementType() != TevraTestElementType::widget)
            return {};
        if (step.criteria() == C::positionToPosition) {
            return {paramText(params, "widgetKey"), offsetsText(params, "startOffsets"),
                    offsetsText(params, "targetOffsets")};
        }
        if (step.criteria() == C::sourceToTarget)
            return {paramText(params, "sourceKey"), paramText(params, "targetKey")};
        return {};
    case A::verify: {
        if (step.criteria() != C::key && step.criteria() != C::withLabel)
            return {};
        // Comparing a JSON value of another type with a string is simply false, so a condition
        // such as 1 or null ends in the empty list.
        const Json *condition = memberOf(params, "condition");
        if (condition && *condition == "isVisible")
            return {verifyOptionLabel(TestStepVerifyElementOption::isVisible)};
        if (condition && *condition == "hasContent")
            return {verifyOptionLabel(TestStepVerifyElementOption::hasContent), paramText(params, "text")};
        return {};
    }
    // Gives one chip even when the text is missing, so the list has an item but the item is blank.
    case A::enterText:
        return {paramText(params, "text")};
    case A::scroll:
        if (step.criteria() == C::untilVisible) {
            QString scrollableKey;
            // Two kinds of subject can carry the scrollable's key. With neither, the chip stays as
            // "Key: " with nothing after it. The item key is read from the params even when the
            // subject holds one too.
            if (const auto *key = subject ? std::get_if<StringSubject>(&*subject) : nullptr)
                scrollableKey = key->value;
            else if (const auto *keys = subject ? std::get_if<ScrollUntilVisibleSubject>(&*subject) : nullptr)
                scrollableKey = keys->scrollableKey;
            return {QStringLiteral("Key: ") + scrollableKey,
                    QStringLiteral("Item Key: ") + paramText(params, "targetKey")};
        }
        if (step.criteria() == C::byDistance && subject) {
            if (const auto *pixels = std::get_if<ScrollByPixelsSubject>(&*subject))
                return {numberText(pixels->value) + QStringLiteral(" px"), pixels->scrollableKey};
            // A widget scrolled by distance has no scrollable key to show.
            if (const auto *numeric = std::get_if<NumericSubject>(&*subject))
                return {numberText(numeric->value) + QStringLiteral(" px")};
        }
        return {};
    default:
        return {};
    }
}

// Uses stored names rather than labels, so a step shown as "Enter Input" is logged as "enterText".
QString stepLogSummary(const TestStep &step, const std::optional<QString> &argument)
{
    return nameOf(step.action()) + QStringLiteral(" on ") + nameOf(step.elementType()) + QStringLiteral(" (")
        + nameOf(step.criteria()) + QStringLiteral(": ") + argument.value_or(QStringLiteral("null"))
        + u')';
}

QString stepStatusLabel(TevraTestStepStatus status)
{
    // Without a default, compilers can warn when a new status has no case. The return after the
    // switch serves values outside the enumeration.
    switch (status) {
    case TevraTestStepStatus::none: return QStringLiteral("Not run");
    case TevraTestStepStatus::running: return QStringLiteral("Running");
    case TevraTestStepStatus::success: return QStringLiteral("Passed");
    case TevraTestStepStatus::error: return QStringLiteral("Failed");
    }
    return {};
}

} // namespace tevra
