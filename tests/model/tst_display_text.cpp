/*
 * Checks the text shown for test steps and the choices offered for building one, against fixed
 * expected strings. Each slot ending in _data fills a table, and Qt Test then runs the slot of the
 * same name once per row, where the columns are fetched by name and one library call is compared
 * with the expected value. Steps and subjects come from the shared builders, so a row spells out
 * only what matters to its case. No state passes from one row to the next.
 */
#include <QTest>

#include "ModelFixtures.h"
#include "model/Combinations.h"
#include "model/DisplayText.h"

using namespace fixtures;

namespace {

// Turns enum values into their stored names in the same order, so expected lists can be written as
// plain words and a failure prints readably. An empty input gives an empty list, which is what the
// rows without choices compare with.
template <typename Enum>
QStringList names(const QList<Enum> &values)
{
    QStringList result;
    for (const Enum value : values)
        result << nameOf(value);
    return result;
}

} // namespace

// Qt Test finds the slots through the meta-object. As the class is defined in a source file, the
// moc include at the end is needed to supply that code.
class DisplayTextTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void subjectText_data()
    {
        QTest::addColumn<StepSubject>("subject");
        QTest::addColumn<QString>("text");
        const auto subjects = subjectsOfEveryKind();
        // Matched by index with subjectsOfEveryKind(), so a new kind of subject needs its text at
        // the same position here. Some parts are left out of the text: the pixel scroll gives
        // "250.5" without its list key, and the widget move gives both positions without "card".
        const QStringList texts{"2.5", "title", "submitBtn", "10.0,12.5", "list1,row9", "250.5", "a -> b",
                                "1.0,2.0 -> 3.0,4.0", "10.0,20.0 -> 30.0,40.0"};
        // The tag names the row, so a failure tells which kind broke. The %s format reads up to a
        // NUL, so the tag's characters must end with one.
        for (std::size_t i = 0; i < subjects.size(); ++i)
            QTest::addRow("%s", subjectTag(subjects[i]).data()) << subjects[i] << texts[qsizetype(i)];
        // A whole number keeps one decimal: 5.0 gives "5.0", not "5".
        QTest::newRow("whole seconds") << StepSubject(NumericSubject{5.0}) << "5.0";
    }

    void subjectText()
    {
        QFETCH(StepSubject, subject);
        QFETCH(QString, text);
        // The call must be qualified, because inside the class this slot hides the library
        // function of the same name.
        QCOMPARE(tevra::subjectText(subject), text);
    }

    void subjectTextWithoutSubjectIsNull() { QCOMPARE(tevra::subjectText(std::nullopt), QStringLiteral("null")); }

    // Numbers count as a value only above zero and texts only when not empty. The pixel scroll and
    // the source-to-target subject give false although their fields are filled in, so false does
    // not mean that a subject is blank.
    void subjectHasValue_data()
    {
        QTest::addColumn<StepSubject>("subject");
        QTest::addColumn<bool>("hasValue");
        // A tap needs both coordinates above zero. Putting the zero first on one side and then on
        // the other catches a check that looks at only one of them.
        QTest::newRow("tap at (0, 12)") << StepSubject(TapLocationSubject{{0.0, 12.0}}) << false;
        QTest::newRow("tap at (12, 0)") << StepSubject(TapLocationSubject{{12.0, 0.0}}) << false;
        QTest::newRow("tap at (-1, 5)") << StepSubject(TapLocationSubject{{-1.0, 5.0}}) << false;
        QTest::newRow("tap at (1, 1)") << StepSubject(TapLocationSubject{{1.0, 1.0}}) << true;
        QTest::newRow("empty widget id") << StepSubject(WidgetIdSubject{}) << false;
        QTest::newRow("widget id") << StepSubject(WidgetIdSubject{QStringLiteral("k")}) << true;
        QTest::newRow("empty string") << StepSubject(StringSubject{}) << false;
        QTest::newRow("string") << StepSubject(StringSubject{QStringLiteral("k")}) << true;
        QTest::newRow("wait of 0 seconds") << StepSubject(NumericSubject{0.0}) << false;
        QTest::newRow("negative number") << StepSubject(NumericSubject{-1.0}) << false;
        QTest::newRow("positive number") << StepSubject(NumericSubject{0.5}) << true;
        QTest::newRow("scroll by pixels") << StepSubject(ScrollByPixelsSubject{QStringLiteral("l"), 10.0}) << false;
        QTest::newRow("source to target")
            << StepSubject(SourceToTargetSubject{QStringLiteral("a"), QStringLiteral("b")}) << false;
    }

    void subjectHasValue()
    {
        QFETCH(StepSubject, subject);
        QFETCH(bool, hasValue);
        QCOMPARE(tevra::subjectHasValue(subject), hasValue);
    }

    // The detail text and the chips of stepDetailChips() complement each other. A list scrolled
    // until visible gives "" here, while its key appears there as "Key: list1"; a scroll by pixels
    // is likewise left to the chips.
    void stepDetailText_data()
    {
        QTest::addColumn<TestStep>("step");
        QTest::addColumn<QString>("text");
        QTest::newRow("wait") << step(A::wait, E::wait, C::waitFor, NumericSubject{2.5}) << "2.5";
        QTest::newRow("find text") << step(A::find, E::text, C::key, StringSubject{QStringLiteral("title")})
                                   << "title";
        QTest::newRow("list until visible hides its key")
            << step(A::scroll, E::listView, C::untilVisible, StringSubject{QStringLiteral("list1")}) << "";
        QTest::newRow("widget id") << step(A::tap, E::button, C::key, WidgetIdSubject{QStringLiteral("ok")})
                                   << "ok";
        // subjectHasValue() gives false for this same location because x is 0, yet its text is
        // still written, so the detail text must not depend on that check.
        QTest::newRow("tap location at (0, 12)")
            << step(A::tap, E::location, C::byCoordinates, TapLocationSubject{{0.0, 12.0}}) << "X = 0.0, Y = 12.0";
        QTest::newRow("scroll by pixels")
            << step(A::scroll, E::listView, C::byDistance, ScrollByPixelsSubject{QStringLiteral("l"), 5.0}) << "";
        QTest::newRow("no subject") << step(A::tap, E::button, C::key, std::nullopt) << "";
    }

    void stepDetailText()
    {
        QFETCH(TestStep, step);
        QFETCH(QString, text);
        QCOMPARE(tevra::stepDetailText(step), text);
    }

    // Going through all values means that a newly added action must also have no unit. A null and
    // an empty QString compare equal, so either passes.
    void stepUnitTextOnlyForWait()
    {
        for (const A action : allValues<A>())
            QCOMPARE(stepUnitText(action), action == A::wait ? QStringLiteral("seconds") : QString());
    }

    // Action, element type and criterion together decide which chips appear and whether they are
    // read from the parameters or the subject. The drag, verify and enter text rows have no
    // subject, so their chips can come only from the parameters; the rows by distance have no
    // parameters and rely on the subject.
    void stepDetailChips_data()
    {
        QTest::addColumn<TestStep>("step");
        QTest::addColumn<QStringList>("chips");
        const char *offsets = R"({"startOffsets":{"dx":10.0,"dy":20.0},"targetOffsets":{"dx":30.0,"dy":40.0}})";
        QTest::newRow("drag on location")
            << step(A::dragAndDrop, E::location, C::positionToPosition, std::nullopt, offsets)
            << QStringList{"X = 10.0, Y = 20.0", "X = 30.0, Y = 40.0"};
        // Numbers keep the form they have in the JSON: 10 is shown as "10", while 10.0 above is
        // shown as "10.0". A missing offset becomes 0 on both axes, and so do both offsets when
        // there are no parameters at all.
        QTest::newRow("drag on location, integers and a missing offset")
            << step(A::dragAndDrop, E::location, C::positionToPosition, std::nullopt,
                    R"({"startOffsets":{"dx":10,"dy":-2}})")
            << QStringList{"X = 10, Y = -2", "X = 0, Y = 0"};
        QTest::newRow("drag on location without params")
            << step(A::dragAndDrop, E::location, C::positionToPosition, std::nullopt)
            << QStringList{"X = 0, Y = 0", "X = 0, Y = 0"};
        // With a widget, the same criterion puts the widget key in front of the two positions,
        // giving three chips instead of two.
        QTest::newRow("drag widget position to position")
            << step(A::dragAndDrop, E::widget, C::positionToPosition, std::nullopt,
                    R"({"widgetKey":"card","startOffsets":{"dx":1.0,"dy":2.0},"targetOffsets":{"dx":3.5,"dy":4.0}})")
            << QStringList{"card", "X = 1.0, Y = 2.0", "X = 3.5, Y = 4.0"};
        QTest::newRow("drag source to target")
            << step(A::dragAndDrop, E::widget, C::sourceToTarget, std::nullopt,
                    R"({"sourceKey":"a","targetKey":"b"})")
            << QStringList{"a", "b"};
        // The condition is stored by name and shown by label, so "isVisible" becomes "Is Visible".
        QTest::newRow("verify is visible")
            << step(A::verify, E::button, C::key, std::nullopt, R"({"condition":"isVisible"})")
            << QStringList{"Is Visible"};
        QTest::newRow("verify has content")
            << step(A::verify, E::text, C::withLabel, std::nullopt, R"({"condition":"hasContent","text":"Hi"})")
            << QStringList{"Has Content", "Hi"};
        // A missing text still takes its place as an empty chip, so the list keeps two entries for
        // this condition.
        QTest::newRow("verify has content without text")
            << step(A::verify, E::text, C::key, std::nullopt, R"({"condition":"hasContent"})")
            << QStringList{"Has Content", ""};
        // An unknown condition gives an empty list, not an error or the raw name. The next row
        // gets the same result from a known condition, because its criterion is neither key nor
        // label.
        QTest::newRow("verify unknown condition")
            << step(A::verify, E::text, C::key, std::nullopt, R"({"condition":"isHidden"})") << QStringList{};
        QTest::newRow("verify by another criterion")
            << step(A::verify, E::text, C::value, std::nullopt, R"({"condition":"isVisible"})") << QStringList{};
        QTest::newRow("enter text") << step(A::enterText, E::textField, C::key, std::nullopt, R"({"text":"hello"})")
                                    << QStringList{"hello"};
        // A parameter that is not a text is converted, so the number 5 gives the chip "5".
        QTest::newRow("enter text of another type")
            << step(A::enterText, E::textField, C::key, std::nullopt, R"({"text":5})") << QStringList{"5"};
        // Here the list key comes from the subject and the item key from the parameters. The
        // widget row below has a subject holding both keys and must give the same two chips.
        QTest::newRow("list until visible")
            << step(A::scroll, E::listView, C::untilVisible, StringSubject{QStringLiteral("list1")},
                    R"({"scrollGoal":"untilVisible","distance":null,"targetKey":"row9"})")
            << QStringList{"Key: list1", "Item Key: row9"};
        QTest::newRow("widget until visible")
            << step(A::scroll, E::widget, C::untilVisible,
                    ScrollUntilVisibleSubject{QStringLiteral("list1"), QStringLiteral("row9")},
                    R"({"scrollGoal":"untilVisible","targetKey":"row9","scrollableKey":"list1"})")
            << QStringList{"Key: list1", "Item Key: row9"};
        // The distance comes first with its unit, then the list key. A numeric subject has no key,
        // so the next row gives the distance alone.
        QTest::newRow("list by distance")
            << step(A::scroll, E::listView, C::byDistance, ScrollByPixelsSubject{QStringLiteral("list1"), 250.5})
            << QStringList{"250.5 px", "list1"};
        QTest::newRow("widget by distance")
            << step(A::scroll, E::widget, C::byDistance, NumericSubject{120.0}) << QStringList{"120.0 px"};
        // The key of a tapped button belongs to stepDetailText(), so no chips appear even though
        // the parameters hold a value.
        QTest::newRow("tap button") << step(A::tap, E::button, C::key, WidgetIdSubject{QStringLiteral("ok")},
                                            R"({"value":"ok"})")
                                    << QStringList{};
    }

    void stepDetailChips()
    {
        QFETCH(TestStep, step);
        QFETCH(QStringList, chips);
        QCOMPARE(tevra::stepDetailChips(step), chips);
    }

    // The summary uses stored names, "dragAndDrop" and not the label "Drag & Drop". The part after
    // the colon is the caller's argument: the second call passes the same step, subject included,
    // and still prints "null".
    void stepLogSummaryUsesStoredNames()
    {
        const TestStep drag = step(A::dragAndDrop, E::widget, C::sourceToTarget,
                                   SourceToTargetSubject{QStringLiteral("a"), QStringLiteral("b")});
        QCOMPARE(stepLogSummary(drag, QStringLiteral("a -> b")),
                 QStringLiteral("dragAndDrop on widget (sourceToTarget: a -> b)"));
        QCOMPARE(stepLogSummary(drag, std::nullopt), QStringLiteral("dragAndDrop on widget (sourceToTarget: null)"));
    }

    // Lists compare in order, so these rows also fix the order in which the choices are offered.
    void elementTypesOffered_data()
    {
        QTest::addColumn<TevraTestAction>("action");
        QTest::addColumn<QStringList>("offered");
        const QStringList lookUp{"button", "text", "widget", "textField", "textArea"};
        QTest::newRow("find") << A::find << lookUp;
        QTest::newRow("tap") << A::tap << QStringList{"button", "text", "widget", "textField", "location"};
        QTest::newRow("scroll") << A::scroll << QStringList{"listView", "gridView", "table", "widget"};
        QTest::newRow("enterText") << A::enterText << QStringList{"textField", "textArea"};
        QTest::newRow("clearText") << A::clearText << QStringList{"textField", "textArea"};
        QTest::newRow("wait") << A::wait << QStringList{};
        QTest::newRow("verify") << A::verify << lookUp;
        QTest::newRow("dragAndDrop") << A::dragAndDrop << QStringList{"widget", "location"};
    }

    void elementTypesOffered()
    {
        QFETCH(TevraTestAction, action);
        QFETCH(QStringList, offered);
        QCOMPARE(names(elementTypesFor(action)), offered);
    }

    // The choices depend on the pair, not on the element type alone: a widget offers its key for
    // find, two ways of scrolling for scroll and two ways of dragging for dragAndDrop.
    void criteriaOffered_data()
    {
        QTest::addColumn<TevraTestAction>("action");
        QTest::addColumn<TevraTestElementType>("elementType");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("find button") << A::find << E::button << QStringList{"key", "withLabel"};
        QTest::newRow("verify button") << A::verify << E::button << QStringList{"key", "withLabel"};
        QTest::newRow("tap text") << A::tap << E::text << QStringList{"key"};
        QTest::newRow("clear textArea") << A::clearText << E::textArea << QStringList{"key"};
        QTest::newRow("find widget") << A::find << E::widget << QStringList{"key"};
        QTest::newRow("verify widget") << A::verify << E::widget << QStringList{"key"};
        QTest::newRow("scroll widget") << A::scroll << E::widget << QStringList{"byDistance", "untilVisible"};
        QTest::newRow("drag widget") << A::dragAndDrop << E::widget
                                     << QStringList{"sourceToTarget", "positionToPosition"};
        QTest::newRow("scroll table") << A::scroll << E::table << QStringList{"byDistance", "untilVisible"};
        QTest::newRow("tap location") << A::tap << E::location << QStringList{};
        QTest::newRow("drag location") << A::dragAndDrop << E::location << QStringList{};
        QTest::newRow("wait") << A::wait << E::wait << QStringList{};
        // None of the lists in elementTypesOffered_data() contains radio. Such a pair must still
        // be answered with an empty list.
        QTest::newRow("never offered radio") << A::find << E::radio << QStringList{};
    }

    void criteriaOffered()
    {
        QFETCH(TevraTestAction, action);
        QFETCH(TevraTestElementType, elementType);
        QFETCH(QStringList, offered);
        QCOMPARE(names(criteriaFor(action, elementType)), offered);
    }
};

// Runs with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(DisplayTextTest)
#include "tst_display_text.moc"
