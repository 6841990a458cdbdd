#pragma once

#include <QString>

#include "model/Enums.h"

#include <map>
#include <optional>
#include <variant>

namespace tevra {

// The fields a step form can hold; StepForms.cpp declares each one's name,
// label, limits and what a pick fills.
enum class StepFieldId {
    key,
    verifyCondition,
    verifyContent,
    enterKey,
    enterContent,
    scrollKey,
    scrollItemKey,
    scrollDistance,
    waitSeconds,
    tapX,
    tapY,
    dragWidgetKey,
    dragSourceKey,
    dragTargetKey,
    widgetStartX,
    widgetStartY,
    widgetTargetX,
    widgetTargetY,
    locationStartX,
    locationStartY,
    locationTargetX,
    locationTargetY,
};

// A text field holds a text, a number field the number its text denotes.
using StepValue = std::variant<QString, double>;

// A step being put together: the three choices and the values of the form
// they lead to, by field. A field without a value is unset, which is not
// the same as an empty text.
struct StepDraft {
    std::optional<TevraTestAction> action;
    std::optional<TevraTestElementType> elementType;
    std::optional<TevraTestCriteria> criteria;
    std::map<StepFieldId, StepValue> values;

    StepDraft() = default;
    StepDraft(TevraTestAction a, std::optional<TevraTestElementType> e = std::nullopt,
              std::optional<TevraTestCriteria> c = std::nullopt)
        : action(a), elementType(e), criteria(c)
    {
    }

    bool hasChoices() const { return action && elementType && criteria; }

    // The field's text; none when it is unset or holds a number.
    std::optional<QString> text(StepFieldId field) const
    {
        const auto it = values.find(field);
        if (it == values.end())
            return std::nullopt;
        if (const QString *text = std::get_if<QString>(&it->second))
            return *text;
        return std::nullopt;
    }
    // The field's number; 0 when it is unset or holds a text.
    double number(StepFieldId field) const
    {
        const auto it = values.find(field);
        if (it == values.end())
            return 0.0;
        if (const double *number = std::get_if<double>(&it->second))
            return *number;
        return 0.0;
    }
    StepDraft &set(StepFieldId field, StepValue value)
    {
        values.insert_or_assign(field, std::move(value));
        return *this;
    }

    friend bool operator==(const StepDraft &, const StepDraft &) = default;
};

} // namespace tevra
