/*
 * Turns the values of a step's four enums into icon names through plain switches, one function per
 * enum, with no shared state and no order of calls. No name appears twice across the four
 * functions, so icons of one step shown side by side stay distinct. A name has to match the icon
 * font's ligature exactly, and nothing here checks that.
 */
#include "model/StepIcons.h"

namespace tevra {

QString actionGlyph(TevraTestAction action)
{
    // There is no default case, so a compiler that warns about unhandled enum values can point
    // here when an action is added without an icon.
    switch (action) {
    case TevraTestAction::find: return QStringLiteral("search");
    case TevraTestAction::tap: return QStringLiteral("touch_app");
    case TevraTestAction::scroll: return QStringLiteral("swap_vert");
    case TevraTestAction::enterText: return QStringLiteral("keyboard");
    case TevraTestAction::clearText: return QStringLiteral("backspace");
    case TevraTestAction::wait: return QStringLiteral("hourglass_empty");
    case TevraTestAction::verify: return QStringLiteral("fact_check");
    case TevraTestAction::dragAndDrop: return QStringLiteral("open_with");
    }
    // Reached only by a value without a case, such as an integer cast to the enum; the caller then
    // gets an empty string.
    return {};
}

QString elementTypeGlyph(TevraTestElementType elementType)
{
    using E = TevraTestElementType;
    switch (elementType) {
    case E::text: return QStringLiteral("text_fields");
    case E::button: return QStringLiteral("smart_button");
    case E::textArea: return QStringLiteral("notes");
    case E::textField: return QStringLiteral("input");
    case E::radio: return QStringLiteral("radio_button_checked");
    case E::checkbox: return QStringLiteral("check_box");
    case E::switchbutton: return QStringLiteral("toggle_on");
    case E::slider: return QStringLiteral("tune");
    case E::dropdown: return QStringLiteral("arrow_drop_down_circle");
    case E::menu: return QStringLiteral("menu");
    case E::widget: return QStringLiteral("widgets");
    case E::location: return QStringLiteral("place");
    case E::listView: return QStringLiteral("view_list");
    case E::gridView: return QStringLiteral("grid_view");
    case E::table: return QStringLiteral("table_chart");
    case E::wait: return QStringLiteral("timer");
    }
    // An empty name means that no case matched. It does not stand for an element type without an
    // icon.
    return {};
}

QString criteriaGlyph(TevraTestCriteria criteria)
{
    using C = TevraTestCriteria;
    switch (criteria) {
    case C::value: return QStringLiteral("tag");
    case C::key: return QStringLiteral("key");
    case C::content: return QStringLiteral("article");
    case C::withLabel: return QStringLiteral("label");
    case C::waitFor: return QStringLiteral("schedule");
    case C::byDistance: return QStringLiteral("straighten");
    case C::byCoordinates: return QStringLiteral("my_location");
    case C::untilVisible: return QStringLiteral("visibility");
    // The criterion none has an icon of its own, so a chip for it is not blank.
    case C::none: return QStringLiteral("block");
    case C::sourceToTarget: return QStringLiteral("call_made");
    case C::positionToPosition: return QStringLiteral("trending_flat");
    }
    return {};
}

QString stepStatusGlyph(TevraTestStepStatus status)
{
    switch (status) {
    // A step without a result shows pending, which keeps it apart from the empty string returned
    // below for an unmatched value.
    case TevraTestStepStatus::none: return QStringLiteral("pending");
    case TevraTestStepStatus::running: return QStringLiteral("autorenew");
    case TevraTestStepStatus::success: return QStringLiteral("check_circle");
    case TevraTestStepStatus::error: return QStringLiteral("error");
    }
    return {};
}

} // namespace tevra
