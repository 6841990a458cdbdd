/*
 * Two fixed lookups that narrow a test step in turn: the action gives the element types on offer,
 * then the action with the chosen element type gives the criteria. Both keep no state, and an
 * empty list means there is nothing to choose.
 */
#include "model/Combinations.h"

namespace tevra {

QList<TevraTestElementType> elementTypesFor(TevraTestAction action)
{
    using E = TevraTestElementType;
    switch (action) {
    case TevraTestAction::find:
    case TevraTestAction::verify:
        return {E::button, E::text, E::widget, E::textField, E::textArea};
    case TevraTestAction::tap:
        return {E::button, E::text, E::widget, E::textField, E::location};
    case TevraTestAction::scroll:
        return {E::listView, E::gridView, E::table, E::widget};
    case TevraTestAction::enterText:
    case TevraTestAction::clearText:
        return {E::textField, E::textArea};
    case TevraTestAction::dragAndDrop:
        return {E::widget, E::location};
    case TevraTestAction::wait:
        break; // the editor sets the element type itself
    }
    return {};
}

QList<TevraTestCriteria> criteriaFor(TevraTestAction action, TevraTestElementType elementType)
{
    using E = TevraTestElementType;
    using C = TevraTestCriteria;
    switch (elementType) {
    case E::button:
        return {C::key, C::withLabel};
    case E::text:
    case E::textArea:
    case E::textField:
        return {C::key};
    case E::widget:
        // Widget is the one element type whose criteria depend on the action, so these two tests
        // must come before the plain key answer that tap, find and verify get.
        if (action == TevraTestAction::scroll)
            return {C::byDistance, C::untilVisible};
        if (action == TevraTestAction::dragAndDrop)
            return {C::sourceToTarget, C::positionToPosition};
        return {C::key};
    case E::listView:
    case E::gridView:
    case E::table:
        return {C::byDistance, C::untilVisible};
    // Location ends here, so a tap at a location has no criteria to pick.
    default:
        return {};
    }
}

} // namespace tevra
