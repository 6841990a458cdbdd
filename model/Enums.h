/*
 * Defines the model's enumerations and, for each, a compile-time table that ties a value to its
 * stored name and, where it has one, its label. Generic functions read these tables to turn a
 * value into text, a name back into a value, or an enumeration into a list. Rows are fetched by
 * position, so a table must follow the order of its enumerators, which static assertions check
 * while compiling. Concepts keep enumerations without a table, or without labels, away from
 * functions that need them.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringView>

#include <array>
#include <concepts>
#include <cstddef>
#include <optional>
#include <string_view>

namespace tevra {

// The enumerations live in their own meta-object namespace so that the rest of
// the application can declare Q_NAMESPACE in `tevra` (or another nested
// namespace) without clashing with this one; the inline namespace keeps the
// plain `tevra::TevraTestAction` spelling.
inline namespace ModelEnums {
// Q_ENUM_NS registers each enumeration with the meta-object declared here, so the two macros have
// to stay in the same namespace.
Q_NAMESPACE

// Every enumerator's value is its index; lists built from an enumeration follow
// this order, and the stored names below are what JSON, commands and logs carry.
enum class TevraTestAction { find, tap, scroll, enterText, clearText, wait, verify, dragAndDrop };
Q_ENUM_NS(TevraTestAction)

enum class TevraTestElementType {
    text,
    button,
    textArea,
    textField,
    radio,
    checkbox,
    switchbutton,
    slider,
    dropdown,
    menu,
    widget,
    location,
    listView,
    gridView,
    table,
    wait,
};
Q_ENUM_NS(TevraTestElementType)

enum class TevraTestCriteria {
    value,
    key,
    content,
    withLabel,
    waitFor,
    byDistance,
    byCoordinates,
    untilVisible,
    none,
    sourceToTarget,
    positionToPosition,
};
Q_ENUM_NS(TevraTestCriteria)

enum class TevraTestCaseStatus { none, running, success, error, indeterminate };
Q_ENUM_NS(TevraTestCaseStatus)

enum class TevraTestStepStatus { none, running, success, error };
Q_ENUM_NS(TevraTestStepStatus)

enum class TestStepVerifyElementOption { isVisible, hasContent };
Q_ENUM_NS(TestStepVerifyElementOption)

template <typename Enum>
struct EnumEntry {
    Enum value;
    // Compared exactly by valueNamed, so renaming one makes text stored under the old name
    // unreadable. Labels are never parsed back and can change freely.
    std::string_view name;
    std::string_view label; // empty for enumerations that are never shown by label
};

// One table per enumeration: index order, stored name, label.
template <typename Enum>
struct EnumTable;

// A new action needs its enumerator, a row at the same index and a larger array size. Too small a
// size does not compile; too large a size leaves a zeroed last row, whose value 0 differs from its
// index and trips the assertion. The assertions walk the rows, not the enumerators, so an
// enumerator must never be added without its row.
template <>
struct EnumTable<TevraTestAction> {
    using E = TevraTestAction;
    static constexpr std::string_view typeName = "TevraTestAction";
    static constexpr bool hasLabels = true;
    static constexpr std::array<EnumEntry<E>, 8> entries{{
        {E::find, "find", "Find"},
        {E::tap, "tap", "Tap"},
        {E::scroll, "scroll", "Scroll"},
        {E::enterText, "enterText", "Enter Input"},
        {E::clearText, "clearText", "Clear Input"},
        {E::wait, "wait", "Wait"},
        {E::verify, "verify", "Verify"},
        {E::dragAndDrop, "dragAndDrop", "Drag & Drop"},
    }};
};

// Label and stored name can differ entirely: wait is stored as "wait" and shown as "Idle", so a
// label is no substitute for a name in valueNamed.
template <>
struct EnumTable<TevraTestElementType> {
    using E = TevraTestElementType;
    static constexpr std::string_view typeName = "TevraTestElementType";
    static constexpr bool hasLabels = true;
    static constexpr std::array<EnumEntry<E>, 16> entries{{
        {E::text, "text", "Text"},
        {E::button, "button", "Button"},
        {E::textArea, "textArea", "TextArea"},
        {E::textField, "textField", "TextField"},
        {E::radio, "radio", "Radio"},
        {E::checkbox, "checkbox", "Checkbox"},
        {E::switchbutton, "switchbutton", "SwitchButton"},
        {E::slider, "slider", "Slider"},
        {E::dropdown, "dropdown", "Dropdown"},
        {E::menu, "menu", "Menu"},
        {E::widget, "widget", "Widget"},
        {E::location, "location", "Location"},
        {E::listView, "listView", "ListView"},
        {E::gridView, "gridView", "GridView"},
        {E::table, "table", "Table"},
        {E::wait, "wait", "Idle"},
    }};
};

// Here none is an ordinary entry at index 8, not the first, so a zero-initialised criteria is
// value and not none.
template <>
struct EnumTable<TevraTestCriteria> {
    using E = TevraTestCriteria;
    static constexpr std::string_view typeName = "TevraTestCriteria";
    static constexpr bool hasLabels = true;
    static constexpr std::array<EnumEntry<E>, 11> entries{{
        {E::value, "value", "With Value"},
        {E::key, "key", "With Key"},
        {E::content, "content", "With Key / Content"},
        {E::withLabel, "withLabel", "With Label"},
        {E::waitFor, "waitFor", "For"},
        {E::byDistance, "byDistance", "By Distance"},
        {E::byCoordinates, "byCoordinates", "At Position"},
        {E::untilVisible, "untilVisible", "Until Visible"},
        {E::none, "none", "No Criteria"},
        {E::sourceToTarget, "sourceToTarget", "Source to Target"},
        {E::positionToPosition, "positionToPosition", "Pos to Pos"},
    }};
};

template <>
struct EnumTable<TevraTestCaseStatus> {
    using E = TevraTestCaseStatus;
    static constexpr std::string_view typeName = "TevraTestCaseStatus";
    // Makes labelOf refuse this enumeration at compile time instead of returning an empty text at
    // run time.
    static constexpr bool hasLabels = false;
    static constexpr std::array<EnumEntry<E>, 5> entries{{
        {E::none, "none", {}},
        {E::running, "running", {}},
        {E::success, "success", {}},
        {E::error, "error", {}},
        {E::indeterminate, "indeterminate", {}},
    }};
};

template <>
struct EnumTable<TevraTestStepStatus> {
    using E = TevraTestStepStatus;
    static constexpr std::string_view typeName = "TevraTestStepStatus";
    // The words shown for a step's status come from stepStatusLabel instead.
    static constexpr bool hasLabels = false;
    static constexpr std::array<EnumEntry<E>, 4> entries{{
        {E::none, "none", {}},
        {E::running, "running", {}},
        {E::success, "success", {}},
        {E::error, "error", {}},
    }};
};

template <>
struct EnumTable<TestStepVerifyElementOption> {
    using E = TestStepVerifyElementOption;
    static constexpr std::string_view typeName = "TestStepVerifyElementOption";
    static constexpr bool hasLabels = true;
    static constexpr std::array<EnumEntry<E>, 2> entries{{
        {E::isVisible, "isVisible", "Is Visible"},
        {E::hasContent, "hasContent", "Has Content"},
    }};
};

// The general EnumTable is declared but not defined, so for a type without its own table this is
// false rather than a compile error.
template <typename Enum>
concept ModelEnum = requires { EnumTable<Enum>::entries; };

template <typename Enum>
concept LabelledModelEnum = ModelEnum<Enum> && EnumTable<Enum>::hasLabels;

namespace enum_tables {
// Guards the indexing in entryOf: if the rows of find and tap were swapped, row 0 would hold the
// value 1 and the result would be false.
template <ModelEnum Enum>
constexpr bool tableInIndexOrder()
{
    const auto &entries = EnumTable<Enum>::entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (static_cast<std::size_t>(entries[i].value) != i)
            return false;
    }
    return true;
}

// The index is not checked, so an enumeration value cast from an outside integer must be known to
// be in range first. Criteria key, for instance, has the value 1 and reads row 1.
template <ModelEnum Enum>
constexpr const EnumEntry<Enum> &entryOf(Enum value)
{
    return EnumTable<Enum>::entries[static_cast<std::size_t>(value)];
}
} // namespace enum_tables

// Each new table needs its own line here, after its specialisation.
static_assert(enum_tables::tableInIndexOrder<TevraTestAction>());
static_assert(enum_tables::tableInIndexOrder<TevraTestElementType>());
static_assert(enum_tables::tableInIndexOrder<TevraTestCriteria>());
static_assert(enum_tables::tableInIndexOrder<TevraTestCaseStatus>());
static_assert(enum_tables::tableInIndexOrder<TevraTestStepStatus>());
static_assert(enum_tables::tableInIndexOrder<TestStepVerifyElementOption>());

// Stored name without conversion, for writers that build UTF-8 text directly.
template <ModelEnum Enum>
constexpr std::string_view storedName(Enum value)
{
    return enum_tables::entryOf(value).name;
}

// Latin-1 is enough because the stored names are plain ASCII.
template <ModelEnum Enum>
QString nameOf(Enum value)
{
    return QString::fromLatin1(storedName(value));
}

// The enumeration cannot be deduced from a name, so callers spell it out:
// valueNamed<TevraTestAction>("tap"). Matching is case-sensitive, so "Tap" gives nullopt, as does
// an empty or unknown name.
template <ModelEnum Enum>
std::optional<Enum> valueNamed(std::string_view name)
{
    for (const auto &entry : EnumTable<Enum>::entries) {
        if (entry.name == name)
            return entry.value;
    }
    return std::nullopt;
}

template <ModelEnum Enum>
std::optional<Enum> valueNamed(QStringView name)
{
    for (const auto &entry : EnumTable<Enum>::entries) {
        // Compares the UTF-16 text with the Latin-1 name in place, without building a QString for
        // each row.
        if (name == QLatin1StringView(entry.name.data(), qsizetype(entry.name.size())))
            return entry.value;
    }
    return std::nullopt;
}

template <LabelledModelEnum Enum>
QString labelOf(Enum value)
{
    return QString::fromUtf8(enum_tables::entryOf(value).label);
}

// "TevraTestAction.find": the form used in log messages and analytics.
template <ModelEnum Enum>
QString textForm(Enum value)
{
    return QString::fromLatin1(EnumTable<Enum>::typeName) + u'.' + nameOf(value);
}

// Includes values the step editor's lists leave out, such as the element type radio, which
// elementTypesFor never returns.
template <ModelEnum Enum>
QList<Enum> allValues()
{
    QList<Enum> values;
    values.reserve(qsizetype(EnumTable<Enum>::entries.size()));
    for (const auto &entry : EnumTable<Enum>::entries)
        values.append(entry.value);
    return values;
}

// Plain functions over the template, for callers that need one name per enumeration or a function
// to pass on.
inline QString actionLabel(TevraTestAction value) { return labelOf(value); }
inline QString elementTypeLabel(TevraTestElementType value) { return labelOf(value); }
inline QString criteriaLabel(TevraTestCriteria value) { return labelOf(value); }
inline QString verifyOptionLabel(TestStepVerifyElementOption value) { return labelOf(value); }

} // namespace ModelEnums
} // namespace tevra
