/*
 * Checks the stored form of a list of test cases: what encodeDocument writes, and what
 * decodeDocument accepts or refuses. A fixed document with the various subject kinds is the common
 * source. It is decoded and encoded again, compared with a golden file, and compared with the text
 * of the JSON values. Changing one member of it at a time gives most of the inputs that the
 * decoder has to refuse, or to read leniently. The data slots prepare the rows, and the slots of
 * the same name run them.
 */
#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include <cmath>
#include <limits>

#include "ModelFixtures.h"
#include "model/ModelJson.h"
#include "model/StepForms.h"
#include "model/StoredDocument.h"

using namespace fixtures;

// Needed for test cases to serve as the values of a data column.
Q_DECLARE_METATYPE(tevra::TestCase)

namespace {

// Takes the id from the caller instead of making a new one, because the golden file needs the same
// text on each run. The choices are dereferenced unchecked and must be set.
TestStep built(const char *stepId, const StepDraft &state)
{
    BuiltStep values = buildStep(state);
    return TestStep(QString::fromLatin1(stepId), *state.action, *state.elementType, *state.criteria,
                    std::move(values.subject), std::move(values.argument), std::move(values.params));
}

// Fills in the fields of many forms at once, whatever the choices are; building a step then uses
// those that belong to its own combination. Changing a value here changes the encoded document,
// and with it the golden file.
StepDraft editor(A action, E elementType, C criteria)
{
    StepDraft state;
    state.action = action;
    state.elementType = elementType;
    state.criteria = criteria;
    state.set(StepFieldId::key, QStringLiteral("key1"));
    state.set(StepFieldId::scrollKey, QStringLiteral("list1"));
    state.set(StepFieldId::scrollItemKey, QStringLiteral("row9"));
    state.set(StepFieldId::scrollDistance, 120.0);
    state.set(StepFieldId::waitSeconds, 2.5);
    state.set(StepFieldId::tapX, 10.0);
    state.set(StepFieldId::tapY, 0.5);
    state.set(StepFieldId::dragSourceKey, QStringLiteral("a"));
    state.set(StepFieldId::dragTargetKey, QStringLiteral("b"));
    state.set(StepFieldId::dragWidgetKey, QStringLiteral("card"));
    state.set(StepFieldId::widgetStartX, 1.0);
    state.set(StepFieldId::widgetStartY, 2.0);
    state.set(StepFieldId::widgetTargetX, 3.0);
    state.set(StepFieldId::widgetTargetY, 4.0);
    state.set(StepFieldId::locationStartX, 10.0);
    state.set(StepFieldId::locationStartY, 20.0);
    state.set(StepFieldId::locationTargetX, 30.0);
    state.set(StepFieldId::locationTargetY, 40.0);
    return state;
}

// Two test cases whose steps hold every subject kind, plus the unusual ones:
// no subject, disabled, nested params and texts that need escapes.
QList<TestCase> documentOfEveryKind()
{
    // The order matters to the tests below, which reach steps by index: "a4", the wait of 2.5
    // seconds, is /0/steps/3.
    QList<TestStep> first{
        built("a1", editor(A::find, E::text, C::key)),
        built("a2", editor(A::tap, E::button, C::key)),
        built("a3", editor(A::tap, E::location, C::byCoordinates)),
        built("a4", editor(A::wait, E::wait, C::waitFor)),
        built("a5", editor(A::scroll, E::listView, C::byDistance)),
        built("a6", editor(A::scroll, E::listView, C::untilVisible)),
        built("a7", editor(A::scroll, E::widget, C::byDistance)),
        built("a8", editor(A::scroll, E::widget, C::untilVisible)).withEnabled(false),
    };
    // Step "b4" has params but neither subject nor argument, and "b5" has a subject but no params,
    // so both kinds of gap go through the encoder. "b1" is /1/steps/0 in the paths below.
    QList<TestStep> second{
        built("b1", editor(A::dragAndDrop, E::widget, C::sourceToTarget)),
        built("b2", editor(A::dragAndDrop, E::widget, C::positionToPosition)),
        built("b3", editor(A::dragAndDrop, E::location, C::positionToPosition)),
        TestStep(QStringLiteral("b4"), A::verify, E::textField, C::key, std::nullopt, std::nullopt,
                 makeParams(json(R"({"condition":"hasContent","text":"x","nested":{"list":[1,-2,0.25,true,null]}})"))),
        TestStep(QStringLiteral("b5"), A::enterText, E::textArea, C::key,
                 StringSubject{QStringLiteral("note \"1\"\\\n\u00e9")}, std::nullopt, nullptr),
    };
    // The first test case has a status and an empty description. The second has the default
    // status, an arrow outside ASCII and a tab that needs an escape.
    return {
        TestCase(QStringLiteral("7"), QStringLiteral("Login Flow"), QString(), first, TevraTestCaseStatus::success),
        TestCase(QStringLiteral("42"), QStringLiteral("Drag \u2192 drop"), QStringLiteral("tab\there"), second),
    };
}

std::string validDocument()
{
    return encodeDocument(documentOfEveryKind());
}

// The valid document with the member at `path` replaced by raw JSON text,
// which need not be valid ("1e400", "NaN").
std::string withMember(const Json::json_pointer &path, const std::string &rawValue)
{
    Json document = json(validDocument().c_str());
    // A Json value cannot hold texts such as NaN or 1e400, so a marker string goes in first and is
    // exchanged in the finished text.
    document[path] = "@@placeholder@@";
    std::string text = compact(document);
    const std::string placeholder = "\"@@placeholder@@\"";
    // The marker is replaced together with its quotes, so "value":"@@placeholder@@" becomes
    // "value":1e400. The search takes the first match, so the marker must not occur elsewhere in
    // the document.
    return text.replace(text.find(placeholder), placeholder.size(), rawValue);
}

} // namespace

class StoredDocumentTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decodesWhatItEncodes()
    {
        const QList<TestCase> original = documentOfEveryKind();
        const std::string text = encodeDocument(original);
        const auto decoded = decodeDocument(text);
        QVERIFY(decoded);
        QCOMPARE(decoded->size(), original.size());
        // Encoding the decoded list again must give the same bytes, which also covers members that
        // the loop below does not compare, such as the params.
        QCOMPARE(encodeDocument(*decoded), text);
        for (qsizetype i = 0; i < original.size(); ++i) {
            QCOMPARE((*decoded)[i].testCaseId(), original[i].testCaseId());
            QCOMPARE((*decoded)[i].title(), original[i].title());
            QCOMPARE((*decoded)[i].description(), original[i].description());
            QCOMPARE((*decoded)[i].status(), original[i].status());
            for (qsizetype k = 0; k < original[i].steps().size(); ++k) {
                const TestStep &read = (*decoded)[i].steps()[k];
                QVERIFY(read.subject() == original[i].steps()[k].subject());
                QCOMPARE(read.enabled(), original[i].steps()[k].enabled());
                QCOMPARE(read.status(), TevraTestStepStatus::none);
            }
        }
    }

    void emptyArrayIsAnEmptyList()
    {
        const auto decoded = decodeDocument("[]");
        QVERIFY(decoded);
        QVERIFY(decoded->isEmpty());
        QCOMPARE(encodeDocument({}), std::string("[]"));
    }

    void matchesGoldenFile()
    {
        // TEVRA_TEST_DATA_DIR has to be a string literal, because it is joined with the path at
        // compile time.
        const QString goldenPath = QStringLiteral(TEVRA_TEST_DATA_DIR "/model/stored_document.json");
        QFile golden(goldenPath);
        QVERIFY2(golden.open(QIODevice::ReadOnly), qPrintable(goldenPath));
        const std::string expected = golden.readAll().toStdString();
        const std::string actual = validDocument();
        // The comparison is byte for byte, so a line break at the end of the golden file or a
        // changed indent is enough to fail.
        if (actual != expected) {
            // On a difference, the new text is saved beside the test program so that it can be
            // compared with the golden file. If that file cannot be opened, the test still fails
            // and the log still has both texts.
            const QString actualPath = QCoreApplication::applicationDirPath() + "/stored_document.json.actual";
            QFile out(actualPath);
            if (out.open(QIODevice::WriteOnly))
                out.write(actual.data(), qint64(actual.size()));
            qWarning().noquote() << "expected:" << QString::fromStdString(expected);
            qWarning().noquote() << "actual (also in" << actualPath << "):" << QString::fromStdString(actual);
            QFAIL("encoded document differs from the golden file");
        }
        // Reading the golden text, and not only writing it, shows that documents already stored in
        // this form can still be opened.
        const auto decoded = decodeDocument(expected);
        QVERIFY(decoded);
        QCOMPARE(encodeDocument(*decoded), expected);
    }

    // The document is written straight from the records; its text must be
    // the one the JSON values of the same records give, byte for byte.
    void writesTheTextOfTheJsonValues_data()
    {
        QTest::addColumn<TestCase>("testCase");
        // Wraps one step in a small test case, so that a failing row points to that step alone.
        const auto single = [](TestStep step) {
            return TestCase(QStringLiteral("1"), QStringLiteral("t"), QString(), {std::move(step)});
        };
        // The subject always goes from "s" to "t", and only the step's own params vary. This
        // brings out how the subject's keys are merged with params that may hold the same names. A
        // null text gives a step without params.
        const auto drag = [](const char *params) {
            return TestStep(QStringLiteral("d"), A::dragAndDrop, E::widget, C::sourceToTarget,
                            SourceToTargetSubject{QStringLiteral("s"), QStringLiteral("t")}, std::nullopt,
                            params ? makeParams(json(params)) : StepParams());
        };
        const auto positions = [](const char *params) {
            return TestStep(QStringLiteral("p"), A::dragAndDrop, E::location, C::positionToPosition,
                            PositionToPositionSubject{{1.0, 2.0}, {3.0, 4.0}}, std::nullopt,
                            params ? makeParams(json(params)) : StepParams());
        };
        // Puts one text into each text member used here: the test case's id, title and
        // description, the step's id and its subject.
        const auto text = [&](const QString &value) {
            return TestCase(value, value, value,
                            {TestStep(value, A::enterText, E::textArea, C::key, StringSubject{value}, std::nullopt,
                                      nullptr)});
        };

        const QList<TestCase> everyKind = documentOfEveryKind();
        QTest::newRow("every kind, first") << everyKind[0];
        QTest::newRow("every kind, second") << everyKind[1];
        QTest::newRow("no steps") << TestCase(QStringLiteral("9"), QStringLiteral("Empty"), QString(), {},
                                              TevraTestCaseStatus::indeterminate);
        // The own params already have a targetKey, ahead of the other members and with another
        // value than the subject's "t". The order of members counts as much as the value, since
        // whole texts are compared.
        QTest::newRow("own target key replaced in place")
            << single(drag(R"({"targetKey":"old","sourceKey":"s","z":1})"));
        QTest::newRow("own params, target key appended") << single(drag(R"({"a":[1,{"b":null}]})"));
        // One offsets member is present but is a number instead of an object, and the other is
        // absent, so replacing and adding both happen in one step.
        QTest::newRow("own target offsets replaced, start appended")
            << single(positions(R"({"targetOffsets":0,"x":"y"})"));
        // An array has no members to merge the offsets into, and the writer has to treat it just
        // as the JSON values do.
        QTest::newRow("params not an object") << single(positions("[1,2]"));
        QTest::newRow("params an empty object")
            << single(TestStep(QStringLiteral("e"), A::tap, E::button, C::key, std::nullopt, std::nullopt,
                               makeParams(Json::object())));
        // Negative zero has a sign that is easily lost, and 1e21 is large enough for number
        // formats to differ in how they write it.
        QTest::newRow("numbers") << single(TestStep(QStringLiteral("n"), A::tap, E::location, C::byCoordinates,
                                                    TapLocationSubject{{-0.0, 1e21}}, std::nullopt, nullptr));
        QTest::newRow("small and large numbers")
            << single(TestStep(QStringLiteral("n"), A::scroll, E::listView, C::byDistance,
                               ScrollByPixelsSubject{QStringLiteral("k"), 1.5e-7}, std::nullopt, nullptr));
        // The offsets 0.1 and 0.2 have no exact binary form, and 1e-300 and 5e300 lie near the
        // ends of what a double can hold.
        QTest::newRow("widget positions")
            << single(TestStep(QStringLiteral("w"), A::dragAndDrop, E::widget, C::positionToPosition,
                               WidgetPositionToPositionSubject{QStringLiteral("card"), {0.1, 0.2}, {1e-300, 5e300}},
                               std::nullopt, makeParams(json(R"({"widgetKey":"card"})"))));
        // Covers the short escapes, the control characters 1 and 1f that JSON allows only in
        // escaped form, and 7f just outside that range. The space before "end" matters, as the hex
        // escape would otherwise take in the letter e.
        QTest::newRow("escapes") << text(QStringLiteral("q\"b\\s/\b\f\n\r\t\x01\x1f\x7f end"));
        QTest::newRow("non-ASCII") << text(QStringLiteral("\u00e9 \u2192 \U0001F600 \u4e2d"));
        // Half of a surrogate pair has no valid UTF-8 form, so both ways of writing have to handle
        // it alike.
        QTest::newRow("lone surrogate") << text(QString(QChar(0xD800)) + QStringLiteral("x"));
        QTest::newRow("empty texts") << text(QString());
    }

    void writesTheTextOfTheJsonValues()
    {
        QFETCH(TestCase, testCase);
        // testCaseToJson gives a single object, while encodeDocument writes a list, hence the
        // added brackets.
        const std::string expected = "[" + compact(testCaseToJson(testCase)) + "]";
        QCOMPARE(encodeDocument({testCase}), expected);
    }

    void refusesNumbersJsonCannotHold_data()
    {
        QTest::addColumn<double>("number");
        QTest::newRow("NaN") << std::nan("");
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity();
    }

    // JSON has no notation for NaN or the infinities, so encoding must throw instead of writing a
    // document that could not be read again.
    void refusesNumbersJsonCannotHold()
    {
        QFETCH(double, number);
        const TestCase testCase(QStringLiteral("1"), QStringLiteral("t"), QString(),
                                {TestStep(QStringLiteral("w"), A::wait, E::wait, C::waitFor, NumericSubject{number},
                                          std::nullopt, nullptr)});
        QVERIFY_THROWS_EXCEPTION(JsonWriteError, encodeDocument({testCase}));
    }

    void refusesHostileInput_data()
    {
        QTest::addColumn<std::string>("input");
        const std::string valid = validDocument();
        using Ptr = Json::json_pointer;

        QTest::newRow("not JSON") << std::string("tevra");
        QTest::newRow("empty") << std::string();
        QTest::newRow("white space") << std::string(" \n");
        // Cuts the document in half, as an interrupted write might leave it. The next row lacks
        // nothing but the final bracket.
        QTest::newRow("truncated") << valid.substr(0, valid.size() / 2);
        QTest::newRow("last bracket missing") << valid.substr(0, valid.size() - 1);
        QTest::newRow("trailing garbage") << valid + "x";
        QTest::newRow("second value") << valid + "[]";
        // The length 2 is passed because a string made from the literal alone would end at the NUL
        // and add nothing to the document.
        QTest::newRow("NUL then garbage") << valid + std::string("\0x", 2);
        QTest::newRow("byte order mark") << "\xEF\xBB\xBF" + valid;
        // Nesting this deep can exhaust the stack of a recursive reader. The decoder has to come
        // back with an empty result, whether the brackets are closed or, as in the next row, left
        // open.
        QTest::newRow("100000 levels of arrays") << std::string(100000, '[') + std::string(100000, ']');
        QTest::newRow("5000000 open brackets") << std::string(5000000, '[');
        // Params may hold nested values, as step "b4" does in the valid document, so here it is
        // the 600 levels that have to be refused.
        QTest::newRow("deep params") << withMember(Ptr("/1/steps/3/params/nested"),
                                                   std::string(600, '[') + std::string(600, ']'));
        // The byte C3 opens a two-byte sequence, but 28 cannot continue one, so the title is not
        // valid UTF-8.
        QTest::newRow("invalid UTF-8") << std::string("[{\"testCaseId\":\"1\",\"title\":\"\xC3\x28\",\"steps\":[]}]");
        // In the raw string the backslash reaches the decoder, which meets half a surrogate pair
        // as a JSON escape. Here the bytes themselves are valid UTF-8.
        QTest::newRow("lone surrogate escape") << std::string(R"([{"testCaseId":"1","title":"\ud800","steps":[]}])");
        QTest::newRow("object") << std::string(R"({"testCaseId":"1","title":"t","steps":[]})");
        QTest::newRow("null") << std::string("null");
        QTest::newRow("number element") << std::string("[1]");
        QTest::newRow("null element") << std::string("[null]");
        QTest::newRow("array element") << std::string("[[]]");
        // From here on, each row changes a single member of a document that is otherwise accepted,
        // so the refusal can be traced to that member.
        QTest::newRow("test case id number") << withMember(Ptr("/0/testCaseId"), "7");
        QTest::newRow("title missing") << withMember(Ptr("/0/title"), "null");
        QTest::newRow("description number") << withMember(Ptr("/0/description"), "1");
        QTest::newRow("steps object") << withMember(Ptr("/0/steps"), "{}");
        QTest::newRow("step text") << withMember(Ptr("/0/steps/0"), R"("step")");
        QTest::newRow("step id array") << withMember(Ptr("/0/steps/0/stepId"), "[]");
        // Names are matched with their case: the stored name is "tap", so "Tap" is unknown and the
        // whole document is refused.
        QTest::newRow("action label") << withMember(Ptr("/1/steps/2/action"), R"("Tap")");
        QTest::newRow("enabled number") << withMember(Ptr("/0/steps/0/enabled"), "1");
        QTest::newRow("subject null") << withMember(Ptr("/0/steps/0/subject"), "null");
        QTest::newRow("element type unknown") << withMember(Ptr("/0/steps/0/subject/elementType"), R"("switchButton")");
        QTest::newRow("criteria number") << withMember(Ptr("/0/steps/0/subject/criteria"), "1");
        QTest::newRow("argument object") << withMember(Ptr("/0/steps/0/subject/argument"), "{}");
        QTest::newRow("metadata array") << withMember(Ptr("/0/steps/0/metadata"), "[]");
        QTest::newRow("metadata text value number") << withMember(Ptr("/0/steps/0/metadata/value"), "1.0");
        // The member holds 2.5 in the valid document. A number written without a fraction is
        // refused here, which is why the encoder has to keep the ".0" of whole numbers.
        QTest::newRow("integer where float") << withMember(Ptr("/0/steps/3/metadata/value"), "5");
        QTest::newRow("offset integer") << withMember(Ptr("/1/steps/1/metadata/startX"), "1");
        QTest::newRow("widget key renamed") << withMember(Ptr("/1/steps/1/metadata/key"), "null");
        QTest::newRow("params array") << withMember(Ptr("/0/steps/0/params"), "[]");
        QTest::newRow("NaN literal") << withMember(Ptr("/0/steps/3/metadata/value"), "NaN");
        // The largest double is about 1.8e308, so 1e400 must be refused and not read as infinity.
        QTest::newRow("number out of range") << withMember(Ptr("/0/steps/3/metadata/value"), "1e400");
        QTest::newRow("million-digit number")
            << withMember(Ptr("/0/steps/3/metadata/value"), std::string(1000000, '9'));
    }

    void refusesHostileInput()
    {
        QFETCH(std::string, input);
        // Only an empty result passes; an exception that leaves decodeDocument would fail the row
        // as well.
        QCOMPARE(decodeDocument(input).has_value(), false);
    }

    // Members that only report or decorate are read leniently and do not
    // discard the document.
    void keepsDocumentWithLenientMembers_data()
    {
        QTest::addColumn<std::string>("input");
        QTest::addColumn<std::string>("check");
        using Ptr = Json::json_pointer;
        // A known status is kept, while the unknown "done" falls back to none and the document
        // still opens.
        QTest::newRow("status running") << withMember(Ptr("/1/status"), R"("running")") << std::string("running");
        QTest::newRow("status done") << withMember(Ptr("/1/status"), R"("done")") << std::string("none");
        // The metadata decides the subject, so an unknown type or a null leaves the step without
        // one but keeps the step itself.
        QTest::newRow("unknown subject type")
            << withMember(Ptr("/1/steps/0/metadata/type"), R"("gesture")") << std::string("no subject");
        QTest::newRow("metadata null") << withMember(Ptr("/1/steps/0/metadata"), "null")
                                       << std::string("no subject");
    }

    void keepsDocumentWithLenientMembers()
    {
        QFETCH(std::string, input);
        QFETCH(std::string, check);
        const auto decoded = decodeDocument(input);
        QVERIFY(decoded);
        // The paths in the rows start with /1, so the second test case is the one to look at.
        const TestCase &second = (*decoded)[1];
        if (check == "no subject") {
            QVERIFY(!second.steps()[0].subject());
            // The argument is read from the stored subject object and outlives the lost metadata.
            // It is "a", not "a -> b", because a drag from source to target is written with its
            // source alone.
            QCOMPARE(second.steps()[0].argument(), std::optional<QString>(QStringLiteral("a")));
        } else {
            QCOMPARE(nameOf(second.status()).toStdString(), check);
        }
    }
};

// This main creates a QCoreApplication, which applicationDirPath needs when the golden file
// differs.
QTEST_GUILESS_MAIN(StoredDocumentTest)
#include "tst_stored_document.moc"
