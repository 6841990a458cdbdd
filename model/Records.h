/*
 * Holds the value types for test cases, their steps and what a step acts on. A TestCase owns an
 * ordered list of TestStep values, and a step may carry a StepSubject, one of nine small records
 * told apart by type and tag. TestStep and TestCase have no setters: a change goes through a with
 * method, which returns an altered copy and leaves the original alone. Step params are the one
 * part that copies share by pointer, which works because the JSON behind it is const.
 */
#pragma once

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include "model/Enums.h"

#include <memory>
#include <optional>
#include <string_view>
#include <variant>

namespace tevra {

// Equality is exact, with no tolerance, so offsets that differ by rounding are different, and one
// holding NaN does not equal itself.
struct Offset2D {
    double dx = 0.0;
    double dy = 0.0;
    friend bool operator==(const Offset2D &, const Offset2D &) = default;
};

// Each subject record carries its tag, which is also its stored `type` text.
struct NumericSubject {
    static constexpr std::string_view tag = "numeric";
    // The meaning depends on the step: buildStep stores seconds here for a wait and the distance
    // for scrolling a plain widget.
    double value = 0.0;
    friend bool operator==(const NumericSubject &, const NumericSubject &) = default;
};

struct StringSubject {
    static constexpr std::string_view tag = "string";
    QString value;
    friend bool operator==(const StringSubject &, const StringSubject &) = default;
};

// Has the same shape as StringSubject but a different type and tag, so the two are unequal inside
// a StepSubject even when their texts match.
struct WidgetIdSubject {
    static constexpr std::string_view tag = "widgetId";
    QString value;
    friend bool operator==(const WidgetIdSubject &, const WidgetIdSubject &) = default;
};

struct TapLocationSubject {
    static constexpr std::string_view tag = "tapLocation";
    Offset2D position;
    friend bool operator==(const TapLocationSubject &, const TapLocationSubject &) = default;
};

// buildStep makes this for a plain widget scrolled until an item shows; a list, grid or table gets
// a StringSubject with its own key instead.
struct ScrollUntilVisibleSubject {
    static constexpr std::string_view tag = "scrollUntilVisible";
    QString scrollableKey;
    QString scrollableItemKey;
    friend bool operator==(const ScrollUntilVisibleSubject &, const ScrollUntilVisibleSubject &) = default;
};

// Names the list as well as the distance, where scrolling a plain widget by distance needs a
// NumericSubject alone.
struct ScrollByPixelsSubject {
    static constexpr std::string_view tag = "scrollByPixels";
    QString scrollableKey;
    double value = 0.0;
    friend bool operator==(const ScrollByPixelsSubject &, const ScrollByPixelsSubject &) = default;
};

struct SourceToTargetSubject {
    static constexpr std::string_view tag = "sourceToTarget";
    QString sourceKey;
    QString targetKey;
    friend bool operator==(const SourceToTargetSubject &, const SourceToTargetSubject &) = default;
};

// Both offsets belong to a drag that names a widget; PositionToPositionSubject is the form without
// a key.
struct WidgetPositionToPositionSubject {
    static constexpr std::string_view tag = "widgetPositionToPosition";
    QString widgetKey;
    Offset2D start;
    Offset2D target;
    friend bool operator==(const WidgetPositionToPositionSubject &,
                           const WidgetPositionToPositionSubject &) = default;
};

struct PositionToPositionSubject {
    static constexpr std::string_view tag = "positionToPosition";
    Offset2D start;
    Offset2D target;
    friend bool operator==(const PositionToPositionSubject &, const PositionToPositionSubject &) = default;
};

// The alternatives are in the order in which a stored `type` is matched.
using StepSubject = std::variant<NumericSubject, StringSubject, WidgetIdSubject, TapLocationSubject,
                                 ScrollUntilVisibleSubject, ScrollByPixelsSubject, SourceToTargetSubject,
                                 WidgetPositionToPositionSubject, PositionToPositionSubject>;

// The generic lambda compiles only if every alternative has a tag, so a new record needs one too.
// The view refers to a static constant and stays valid after the subject is gone.
inline std::string_view subjectTag(const StepSubject &subject)
{
    return std::visit([](const auto &s) { return std::decay_t<decltype(s)>::tag; }, subject);
}

// A step's extra values: always a JSON object when present. Shared and never
// changed in place, so copying a step (or a whole test case) stays cheap.
using StepParams = std::shared_ptr<const nlohmann::ordered_json>;

// Does not check what it wraps: the caller must pass an object. A null JSON value would give a
// pointer that is set, which is not the same as having no params.
inline StepParams makeParams(nlohmann::ordered_json object)
{
    return std::make_shared<const nlohmann::ordered_json>(std::move(object));
}

// One action of a test case, with its target and the result of its last run. Copies share the
// params, so a with method copies a pointer and not the JSON tree.
class TestStep
{
public:
    TestStep() = default;
    TestStep(QString stepId, TevraTestAction action, TevraTestElementType elementType,
             TevraTestCriteria criteria, std::optional<StepSubject> subject,
             std::optional<QString> argument, StepParams params,
             TevraTestStepStatus status = TevraTestStepStatus::none, bool enabled = true)
        : m_stepId(std::move(stepId)), m_action(action), m_elementType(elementType),
          m_criteria(criteria), m_subject(std::move(subject)), m_argument(std::move(argument)),
          m_params(std::move(params)), m_status(status), m_enabled(enabled)
    {
    }

    const QString &stepId() const { return m_stepId; }
    TevraTestAction action() const { return m_action; }
    TevraTestElementType elementType() const { return m_elementType; }
    TevraTestCriteria criteria() const { return m_criteria; }
    const std::optional<StepSubject> &subject() const { return m_subject; }
    const std::optional<QString> &argument() const { return m_argument; }
    const StepParams &params() const { return m_params; }
    TevraTestStepStatus status() const { return m_status; }
    bool enabled() const { return m_enabled; }

    TestStep withEnabled(bool enabled) const
    {
        TestStep copy = *this;
        copy.m_enabled = enabled;
        return copy;
    }
    TestStep withStepId(QString stepId) const
    {
        TestStep copy = *this;
        copy.m_stepId = std::move(stepId);
        return copy;
    }
    // Only the result changes; the id and the enabled flag stay, so the copy still stands for the
    // same step.
    TestStep withStatus(TevraTestStepStatus status) const
    {
        TestStep copy = *this;
        copy.m_status = status;
        return copy;
    }

    // Params compare by content: two loads of the same text are equal steps.
    friend bool operator==(const TestStep &a, const TestStep &b)
    {
        // The pointer test settles two cases cheaply: both unset, and copies that share one
        // object. Unset params and an empty object are different, since content is compared only
        // when both sides are set.
        const bool sameParams = a.m_params == b.m_params
            || (a.m_params && b.m_params && *a.m_params == *b.m_params);
        // Status and enabled count as well, so a step that has been run differs from the same step
        // before the run.
        return sameParams && a.m_stepId == b.m_stepId && a.m_action == b.m_action
            && a.m_elementType == b.m_elementType && a.m_criteria == b.m_criteria
            && a.m_subject == b.m_subject && a.m_argument == b.m_argument
            && a.m_status == b.m_status && a.m_enabled == b.m_enabled;
    }

private:
    QString m_stepId;
    TevraTestAction m_action = TevraTestAction::find;
    TevraTestElementType m_elementType = TevraTestElementType::text;
    TevraTestCriteria m_criteria = TevraTestCriteria::key;
    std::optional<StepSubject> m_subject;
    // Nothing in the class ties this to m_subject; whoever builds the step supplies both, as
    // buildStep does.
    std::optional<QString> m_argument;
    // Null when the step has no extra values, so test it before dereferencing.
    StepParams m_params;
    TevraTestStepStatus m_status = TevraTestStepStatus::none;
    bool m_enabled = true;
};

class TestCase
{
public:
    TestCase() = default;
    TestCase(QString testCaseId, QString title, QString description, QList<TestStep> steps,
             TevraTestCaseStatus status = TevraTestCaseStatus::none)
        : m_testCaseId(std::move(testCaseId)), m_title(std::move(title)),
          m_description(std::move(description)), m_steps(std::move(steps)), m_status(status)
    {
    }

    const QString &testCaseId() const { return m_testCaseId; }
    const QString &title() const { return m_title; }
    const QString &description() const { return m_description; }
    const QList<TestStep> &steps() const { return m_steps; }
    TevraTestCaseStatus status() const { return m_status; }

    // Replaces the whole list and keeps the case's status, even if that came from running the
    // former steps.
    TestCase withSteps(QList<TestStep> steps) const
    {
        TestCase copy = *this;
        copy.m_steps = std::move(steps);
        return copy;
    }
    // Sets the status of the case alone; those of its steps stay as they were.
    TestCase withStatus(TevraTestCaseStatus status) const
    {
        TestCase copy = *this;
        copy.m_status = status;
        return copy;
    }
    // The same test case with no status left from a run, on it or its steps.
    TestCase withoutResults() const
    {
        TestCase copy = *this;
        copy.m_status = TevraTestCaseStatus::none;
        // Looping by reference detaches the copy's list from the one it shares with this object,
        // so the original steps keep their statuses.
        for (TestStep &step : copy.m_steps)
            step = step.withStatus(TevraTestStepStatus::none);
        return copy;
    }

    // Compares statuses and the order of the steps too. To ask whether two cases have the same
    // definition, compare their withoutResults() copies.
    friend bool operator==(const TestCase &, const TestCase &) = default;

private:
    QString m_testCaseId;
    QString m_title;
    QString m_description;
    QList<TestStep> m_steps;
    TevraTestCaseStatus m_status = TevraTestCaseStatus::none;
};

} // namespace tevra
