#pragma once

#include <QString>

#include "model/Records.h"
#include "model/StepEditorState.h"

namespace tevra {

struct BuiltStep {
    StepSubject subject;
    QString argument;
    StepParams params; // null when the combination sends no extra values
};

// Turns the editor's state into the values of a new step. Throws
// std::invalid_argument when the action, element type or criterion is unset.
BuiltStep buildStep(const StepEditorState &state);

// A new step from the editor: fresh step id, enabled, status none.
TestStep buildNewStep(const StepEditorState &state);

} // namespace tevra
