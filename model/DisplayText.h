#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "model/Enums.h"
#include "model/Records.h"

#include <optional>

namespace tevra {

// Short text of a subject's values; "null" without a subject.
QString subjectText(const std::optional<StepSubject> &subject);

// Whether a step row has a value worth showing as detail text.
bool subjectHasValue(const StepSubject &subject);

QString stepDetailText(const TestStep &step);

// What a step's status means, in words for screen readers: "Not run",
// "Running", "Passed", "Failed".
QString stepStatusLabel(TevraTestStepStatus status);

// "seconds" for a Wait step; empty otherwise.
QString stepUnitText(TevraTestAction action);

// Further texts of a step row, from the step's params and, for Scroll steps,
// its subject.
QStringList stepDetailChips(const TestStep &step);

// "tap on button (key: submitBtn)"; an absent argument reads "null".
QString stepLogSummary(const TestStep &step, const std::optional<QString> &argument);

} // namespace tevra
