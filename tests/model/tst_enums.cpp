/*
 * Fixes the stored names, labels and index order of the model's enums by comparing them with
 * literal lists, then reads names back through exact lookup. The helper templates walk
 * allValues(), so one definition serves several enums and a missing or moved value shows up as a
 * different list. Names and labels are kept apart on purpose in the checks, since they can differ:
 * the element type named "wait" is labelled "Idle".
 */
#include <QMetaEnum>
#include <QTest>

#include "model/Enums.h"

using namespace tevra;

namespace {

// Collects the names in the order of allValues(), so one comparison covers spelling, position and
// count.
template <typename Enum>
QStringList namesOf()
{
    QStringList names;
    for (const Enum value : allValues<Enum>())
        names << nameOf(value);
    return names;
}

// Works like namesOf() but with labelOf(), so an enum used here needs labels as well as names.
template <typename Enum>
QStringList labelsOf()
{
    QStringList labels;
    for (const Enum value : allValues<Enum>())
        labels << labelOf(value);
    return labels;
}

// Every stored name reads back as its value, and the meta-object agrees on
// names and indices, so list models can hand values to QML by index or name.
template <typename Enum>
void checkNamesReadBack()
{
    // fromType() compiles only for enums registered with the meta-object system.
    const QMetaEnum meta = QMetaEnum::fromType<Enum>();
    const QList<Enum> values = allValues<Enum>();
    // Compared before the loop, so a value that is declared but left out of allValues() fails here
    // instead of going unnoticed.
    QCOMPARE(meta.keyCount(), int(values.size()));
    for (qsizetype i = 0; i < values.size(); ++i) {
        const Enum value = values[i];
        // Values must count up from 0 without gaps, so that a list index can serve as the value:
        // wait, the sixth action, must be 5.
        QCOMPARE(int(value), int(i));
        // Lookup is checked for UTF-16 here and for UTF-8 in the next line. The view refers to the
        // string from nameOf(), which lives until the comparison is done.
        QCOMPARE(valueNamed<Enum>(QStringView(nameOf(value))), std::optional<Enum>(value));
        QCOMPARE(valueNamed<Enum>(nameOf(value).toStdString()), std::optional<Enum>(value));
        // valueToKey() returns a null pointer for an unknown value; fromLatin1() turns that into a
        // null string, so the comparison fails without a crash.
        QCOMPARE(QString::fromLatin1(meta.valueToKey(int(value))), nameOf(value));
    }
}

} // namespace

class EnumsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void storedNamesInIndexOrder()
    {
        // The parentheses keep the commas inside the braces from being taken as separate macro
        // arguments.
        QCOMPARE(namesOf<TevraTestAction>(),
                 (QStringList{"find", "tap", "scroll", "enterText", "clearText", "wait", "verify", "dragAndDrop"}));
        QCOMPARE(namesOf<TevraTestElementType>(),
                 (QStringList{"text", "button", "textArea", "textField", "radio", "checkbox", "switchbutton",
                              "slider", "dropdown", "menu", "widget", "location", "listView", "gridView", "table",
                              "wait"}));
        QCOMPARE(namesOf<TevraTestCriteria>(),
                 (QStringList{"value", "key", "content", "withLabel", "waitFor", "byDistance", "byCoordinates",
                              "untilVisible", "none", "sourceToTarget", "positionToPosition"}));
        QCOMPARE(namesOf<TevraTestCaseStatus>(),
                 (QStringList{"none", "running", "success", "error", "indeterminate"}));
        QCOMPARE(namesOf<TevraTestStepStatus>(), (QStringList{"none", "running", "success", "error"}));
        QCOMPARE(namesOf<TestStepVerifyElementOption>(), (QStringList{"isVisible", "hasContent"}));
    }

    // Labels line up with the names above by position. For example, index 3 of the actions is
    // "enterText" there and "Enter Input" here.
    void labelsInIndexOrder()
    {
        QCOMPARE(labelsOf<TevraTestAction>(),
                 (QStringList{"Find", "Tap", "Scroll", "Enter Input", "Clear Input", "Wait", "Verify",
                              "Drag & Drop"}));
        QCOMPARE(labelsOf<TevraTestElementType>(),
                 (QStringList{"Text", "Button", "TextArea", "TextField", "Radio", "Checkbox", "SwitchButton",
                              "Slider", "Dropdown", "Menu", "Widget", "Location", "ListView", "GridView", "Table",
                              "Idle"}));
        QCOMPARE(labelsOf<TevraTestCriteria>(),
                 (QStringList{"With Value", "With Key", "With Key / Content", "With Label", "For", "By Distance",
                              "At Position", "Until Visible", "No Criteria", "Source to Target", "Pos to Pos"}));
        QCOMPARE(labelsOf<TestStepVerifyElementOption>(), (QStringList{"Is Visible", "Has Content"}));
    }

    void namedLabelFunctions()
    {
        QCOMPARE(actionLabel(TevraTestAction::dragAndDrop), QStringLiteral("Drag & Drop"));
        QCOMPARE(elementTypeLabel(TevraTestElementType::wait), QStringLiteral("Idle"));
        QCOMPARE(nameOf(TevraTestElementType::wait), QStringLiteral("wait"));
        QCOMPARE(criteriaLabel(TevraTestCriteria::positionToPosition), QStringLiteral("Pos to Pos"));
    }

    // A failed comparison leaves only the helper, so by default the enums after it are still
    // checked.
    void namesReadBackAndMatchMetaObject()
    {
        checkNamesReadBack<TevraTestAction>();
        checkNamesReadBack<TevraTestElementType>();
        checkNamesReadBack<TevraTestCriteria>();
        checkNamesReadBack<TevraTestCaseStatus>();
        checkNamesReadBack<TevraTestStepStatus>();
        checkNamesReadBack<TestStepVerifyElementOption>();
    }

    // Each row is close to the action tap but must find nothing: lookup does not ignore case, trim
    // spaces or accept labels, indices or the text form. "1" is the index of tap and is still
    // refused.
    void valueNamedIsExact_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("label instead of name") << "Tap";
        QTest::newRow("other case") << "TAP";
        QTest::newRow("surrounding space") << " tap";
        QTest::newRow("empty") << "";
        QTest::newRow("index") << "1";
        QTest::newRow("text form") << "TevraTestAction.tap";
    }

    void valueNamedIsExact()
    {
        QFETCH(QString, name);
        QCOMPARE(valueNamed<TevraTestAction>(QStringView(name)), std::nullopt);
        QCOMPARE(valueNamed<TevraTestAction>(name.toStdString()), std::nullopt);
    }

    // The label is "SwitchButton", but the stored name has no capital, so the camel-case spelling
    // must not be found.
    void switchbuttonIsAllLowerCase()
    {
        QCOMPARE(valueNamed<TevraTestElementType>(std::string_view("switchbutton")),
                 std::optional(TevraTestElementType::switchbutton));
        QCOMPARE(valueNamed<TevraTestElementType>(std::string_view("switchButton")), std::nullopt);
    }

    // The type name comes before the dot and the stored name after it, not the label. valueNamed()
    // does not read this form back.
    void textFormIsTypeDotName()
    {
        QCOMPARE(textForm(TevraTestAction::find), QStringLiteral("TevraTestAction.find"));
        QCOMPARE(textForm(TevraTestElementType::switchbutton), QStringLiteral("TevraTestElementType.switchbutton"));
        QCOMPARE(textForm(TevraTestCaseStatus::indeterminate), QStringLiteral("TevraTestCaseStatus.indeterminate"));
        QCOMPARE(textForm(TestStepVerifyElementOption::hasContent),
                 QStringLiteral("TestStepVerifyElementOption.hasContent"));
    }
};

QTEST_GUILESS_MAIN(EnumsTest)
#include "tst_enums.moc"
