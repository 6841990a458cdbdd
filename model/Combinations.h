#pragma once

#include <QList>

#include "model/Enums.h"

namespace tevra {

// Element types the step editor offers for an action, in display order.
QList<TevraTestElementType> elementTypesFor(TevraTestAction action);

// Criteria the step editor offers once an element type is chosen.
QList<TevraTestCriteria> criteriaFor(TevraTestAction action, TevraTestElementType elementType);

} // namespace tevra
