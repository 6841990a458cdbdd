#pragma once

#include <QString>

#include "model/Enums.h"

namespace tevra {

// Material icon names (font ligatures) that stand for the values of a step
// wherever a chip or a row shows them.
QString actionGlyph(TevraTestAction action);
QString elementTypeGlyph(TevraTestElementType elementType);
QString criteriaGlyph(TevraTestCriteria criteria);
QString stepStatusGlyph(TevraTestStepStatus status);

} // namespace tevra
