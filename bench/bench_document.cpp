/*
 * Measures how long a large test case document takes to encode to text and to decode back, each
 * beside nlohmann's bare dump or parse of the same content. Generated steps cycle through a table
 * of combinations, and both benchmarks share the one document built from them. Preparation stays
 * outside the timed lambdas, so only the conversion and its floor are compared. PairedTiming hands
 * the figure's time to the library and adds the medians as counters.
 */
#include <QList>
#include <QString>

#include <benchmark/benchmark.h>

#include "PairedTiming.h"
#include "model/ModelJson.h"
#include "model/StepForms.h"
#include "model/StoredDocument.h"

#include <array>
#include <cstdlib>
#include <string>

namespace {

using namespace tevra;
using A = TevraTestAction;
using E = TevraTestElementType;
using C = TevraTestCriteria;

struct Combination {
    A action;
    E elementType;
    C criteria;
};

// Every row of the step builder, so the document holds every subject kind.
constexpr std::array<Combination, 16> kCombinations{{
    {A::find, E::text, C::key},
    {A::tap, E::button, C::key},
    {A::find, E::button, C::withLabel},
    {A::clearText, E::textField, C::key},
    {A::verify, E::textField, C::key},
    {A::enterText, E::textArea, C::key},
    {A::wait, E::wait, C::waitFor},
    {A::tap, E::location, C::byCoordinates},
    {A::scroll, E::listView, C::byDistance},
    {A::scroll, E::gridView, C::untilVisible},
    {A::scroll, E::widget, C::byDistance},
    {A::scroll, E::widget, C::untilVisible},
    {A::dragAndDrop, E::widget, C::sourceToTarget},
    {A::dragAndDrop, E::widget, C::positionToPosition},
    {A::dragAndDrop, E::location, C::positionToPosition},
    {A::verify, E::button, C::withLabel},
}};

// The index picks the row and makes the values distinct: index 17 gives row 1, a tap on a button
// by key, with the key widget_key_17. Fields are filled whatever the row is, so a new combination
// needs no code here unless it brings a new field.
TestStep makeStep(int index)
{
    const Combination &combination = kCombinations[std::size_t(index) % kCombinations.size()];
    const QString key = QStringLiteral("widget_key_%1").arg(index);
    // The added third leaves a fraction with no short decimal form, so numbers are written with
    // many digits: index 0 gives 0.3333333333333333.
    const double number = 0.25 * index + 1.0 / 3.0;

    StepDraft state;
    state.action = combination.action;
    state.elementType = combination.elementType;
    state.criteria = combination.criteria;
    state.set(StepFieldId::key, key);
    state.set(StepFieldId::enterKey, key);
    // The quotation marks have to be escaped in JSON, which makes the encoder do more than copy.
    state.set(StepFieldId::enterContent, QStringLiteral("typed text \"%1\"").arg(index));
    state.set(StepFieldId::waitSeconds, number);
    state.set(StepFieldId::scrollKey, key);
    state.set(StepFieldId::scrollItemKey, key + QStringLiteral("_item"));
    state.set(StepFieldId::scrollDistance, number);
    // With 16 rows, a row's parity is also the index's: the text field check in row 4 gets
    // isVisible, the button check in row 15 hasContent. Moving a row by one place swaps its
    // condition.
    state.set(StepFieldId::verifyCondition, nameOf(index % 2 ? TestStepVerifyElementOption::hasContent : TestStepVerifyElementOption::isVisible));
    state.set(StepFieldId::verifyContent, QStringLiteral("expected \u00e9 content"));
    state.set(StepFieldId::dragSourceKey, key);
    state.set(StepFieldId::dragTargetKey, key + QStringLiteral("_target"));
    state.set(StepFieldId::dragWidgetKey, key);
    for (const StepFieldId field : {StepFieldId::widgetStartX, StepFieldId::locationStartX, StepFieldId::tapX})
        state.set(field, number);
    for (const StepFieldId field : {StepFieldId::widgetStartY, StepFieldId::locationStartY, StepFieldId::tapY})
        state.set(field, number * 2);
    state.set(StepFieldId::widgetTargetX, number * 3).set(StepFieldId::locationTargetX, number * 3);
    state.set(StepFieldId::widgetTargetY, number * 4).set(StepFieldId::locationTargetY, number * 4);
    return buildNewStep(state);
}

QList<TestCase> makeDocument(int testCases, int stepsPerCase)
{
    QList<TestCase> document;
    for (int c = 0; c < testCases; ++c) {
        QList<TestStep> steps;
        // Steps are numbered on through the whole document: step 5 of case 2 has index 205 and so
        // row 13. As 100 is no multiple of 16, case 1 begins at row 4 and not at row 0.
        for (int s = 0; s < stepsPerCase; ++s)
            steps.append(makeStep(c * stepsPerCase + s));
        document.append(TestCase(QString::number(c), QStringLiteral("Test case %1").arg(c),
                                 QStringLiteral("Description of test case %1").arg(c), steps));
    }
    return document;
}

const QList<TestCase> &document()
{
    // Built on the first call, which both benchmarks make before their timing starts.
    static const QList<TestCase> value = makeDocument(100, 100);
    return value;
}

// The figure: the stored document of the records. The floor: nlohmann's own
// dump of the same document, built as a JSON value beforehand.
void BM_EncodeDocument(benchmark::State &state)
{
    const QList<TestCase> &testCases = document();
    nlohmann::ordered_json value = nlohmann::ordered_json::array();
    for (const TestCase &testCase : testCases)
        value.push_back(testCaseToJson(testCase));
    std::size_t bytes = 0;
    {
        // When this block closes, the destructor turns the collected times into the median
        // counters.
        bench::PairedTiming timing(state);
        for (auto _ : state) {
            timing.iteration(
                [&] {
                    const std::string text = encodeDocument(testCases);
                    bytes = text.size();
                    // Keeps the optimiser from dropping a string that nothing else reads.
                    benchmark::DoNotOptimize(text.data());
                },
                [&] {
                    const std::string text = value.dump();
                    benchmark::DoNotOptimize(text.data());
                });
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * bytes));
    state.counters["document_bytes"] = double(bytes);
}

// The figure: the records of the stored document. The floor: nlohmann's
// parse of the same text into one JSON value.
void BM_DecodeDocument(benchmark::State &state)
{
    const std::string text = encodeDocument(document());
    {
        bench::PairedTiming timing(state);
        for (auto _ : state) {
            bool complete = true;
            timing.iteration(
                [&] {
                    auto decoded = decodeDocument(text);
                    // This 100 is the number of test cases document() asks for; the two have to
                    // change together.
                    complete = decoded && decoded->size() == 100;
                    benchmark::DoNotOptimize(decoded);
                },
                [&] {
                    auto value = nlohmann::ordered_json::parse(text);
                    benchmark::DoNotOptimize(value);
                });
            if (!complete) {
                // SkipWithError only marks the run as failed; leaving the loop takes the break.
                state.SkipWithError("document did not decode");
                break;
            }
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * text.size()));
}

} // namespace

// Manual time is needed because an iteration also runs the floor, which the library's own clock
// would count in.
BENCHMARK(BM_EncodeDocument)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeDocument)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
