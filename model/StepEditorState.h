#pragma once

#include <QList>
#include <QString>

#include "model/Enums.h"

#include <optional>

namespace tevra {

// The step editor's choices and typed values; the input of buildStep. The
// optionals are the fields that start out unset, which the editor tells apart
// from an empty text.
struct StepEditorState {
    std::optional<TevraTestAction> action;
    std::optional<TevraTestElementType> elementType;
    std::optional<TevraTestCriteria> criteria;
    QList<TevraTestElementType> elementTypeOptions;
    QList<TevraTestCriteria> criteriaOptions;

    std::optional<QString> keyText;

    std::optional<QString> enterKey;
    std::optional<QString> enterContent;

    double waitSeconds = 0.0;

    std::optional<QString> scrollKey;
    double scrollDistance = 0.0;
    std::optional<QString> scrollItemKey;

    TestStepVerifyElementOption verifyCondition = TestStepVerifyElementOption::isVisible;
    QString verifyContent;

    QString dragSourceKey;
    QString dragTargetKey;
    QString dragWidgetKey;
    double widgetStartX = 0.0;
    double widgetStartY = 0.0;
    double widgetTargetX = 0.0;
    double widgetTargetY = 0.0;
    double locationStartX = 0.0;
    double locationStartY = 0.0;
    double locationTargetX = 0.0;
    double locationTargetY = 0.0;

    // Starts below zero so that a tap location cannot be saved before X is typed.
    double tapX = -1.0;
    double tapY = 0.0;
};

} // namespace tevra
