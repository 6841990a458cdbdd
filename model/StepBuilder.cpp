/*
 * Translates the editor's state into a step: a subject, an argument text and the params sent with
 * it. buildStep checks that the three basic choices are set, then hands over to one helper per
 * kind of action, and each helper reads the state fields that belong to its form. Combinations
 * without a form of their own end as a plain key step with no params. buildNewStep wraps the
 * result in a TestStep with a new id.
 */
#include "model/StepBuilder.h"

#include "model/DisplayText.h"
#include "model/Identifiers.h"
#include "model/ModelJson.h"
#include "model/NumberText.h"

#include <stdexcept>

namespace tevra {

namespace {

using Json = nlohmann::ordered_json;
using A = TevraTestAction;
using E = TevraTestElementType;
using C = TevraTestCriteria;

// The editor's validation keeps these set; an unset one is written as the
// text "null".
QString textOrNull(const std::optional<QString> &text)
{
    return text.value_or(QStringLiteral("null"));
}

// The members go in as dx, then dy, and ordered_json keeps that order when it is written out.
Json offsetJson(double dx, double dy)
{
    Json object = Json::object();
    object["dx"] = dx;
    object["dy"] = dy;
    return object;
}

// The key becomes the argument whatever the subject is. Null params, the default, turn into an
// unset pointer and not a pointer to JSON null, which keeps the rule that params are an object
// when present.
BuiltStep keyStep(StepSubject subject, const QString &key, Json params = nullptr)
{
    return {std::move(subject), key, params.is_null() ? StepParams() : makeParams(std::move(params))};
}

BuiltStep waitStep(const StepEditorState &state)
{
    const NumericSubject subject{state.waitSeconds};
    Json params = Json::object();
    // The value is the whole subject object, not the bare number; the argument carries the number
    // as text, so 5 seconds reads "5.0".
    params["value"] = subjectToJson(subject);
    return {subject, numberText(state.waitSeconds), makeParams(std::move(params))};
}

BuiltStep enterTextStep(const StepEditorState &state)
{
    // The key comes from the Enter Text form's own field, so keyText plays no part in this step.
    const QString key = textOrNull(state.enterKey);
    Json params = Json::object();
    params["text"] = utf8(textOrNull(state.enterContent));
    return keyStep(StringSubject{key}, key, std::move(params));
}

BuiltStep verifyStep(const StepEditorState &state, E elementType, C criteria, const QString &key)
{
    Json params = Json::object();
    params["condition"] = std::string(storedName(state.verifyCondition));
    // Only the content check sends a text; for other conditions the member is left out, not sent
    // empty.
    if (state.verifyCondition == TestStepVerifyElementOption::hasContent)
        params["text"] = utf8(state.verifyContent);
    // A button named by key gets a WidgetIdSubject. A button named by label, like the other
    // element types, gets a StringSubject with the same text.
    if (elementType == E::button && criteria == C::key)
        return keyStep(WidgetIdSubject{key}, key, std::move(params));
    return keyStep(StringSubject{key}, key, std::move(params));
}

BuiltStep tapLocationStep(const StepEditorState &state)
{
    const TapLocationSubject subject{{state.tapX, state.tapY}};
    Json params = Json::object();
    params["x"] = state.tapX;
    params["y"] = state.tapY;
    return {subject, subjectText(StepSubject(subject)), makeParams(std::move(params))};
}

// A list kind carries its own key in the subject (by distance) or as the
// subject (until visible); `targetKey` is the list by distance but the item
// until visible.
BuiltStep scrollStep(const StepEditorState &state, E elementType, C criteria, const QString &key)
{
    const QString scrollKey = textOrNull(state.scrollKey);
    const QString itemKey = textOrNull(state.scrollItemKey);
    // These three types share the list forms below. Other types apart from the plain widget fall
    // through to the key step at the end.
    const bool listKind = elementType == E::listView || elementType == E::gridView || elementType == E::table;
    Json params = Json::object();

    // For list "orders" and distance 300 the subject holds both, the argument is "orders", and
    // targetKey is "orders" again.
    if (listKind && criteria == C::byDistance) {
        ScrollByPixelsSubject subject;
        subject.scrollableKey = scrollKey;
        subject.value = state.scrollDistance;
        params["scrollGoal"] = "byDistance";
        params["distance"] = state.scrollDistance;
        params["targetKey"] = utf8(scrollKey);
        return {subject, scrollKey, makeParams(std::move(params))};
    }
    // For list "orders" and item "row9" the subject and argument are "orders" while targetKey is
    // "row9". The distance is present as an explicit null.
    if (listKind && criteria == C::untilVisible) {
        params["scrollGoal"] = "untilVisible";
        params["distance"] = nullptr;
        params["targetKey"] = utf8(itemKey);
        return {StringSubject{scrollKey}, scrollKey, makeParams(std::move(params))};
    }
    // No key is involved: for a distance of 300 the subject is the number and the argument is
    // "300.0".
    if (elementType == E::widget && criteria == C::byDistance) {
        params["scrollGoal"] = "byDistance";
        params["distance"] = state.scrollDistance;
        return {NumericSubject{state.scrollDistance}, numberText(state.scrollDistance),
                makeParams(std::move(params))};
    }
    // Here both keys travel in the subject and in the params, and the argument joins them with a
    // comma: "orders,row9".
    if (elementType == E::widget && criteria == C::untilVisible) {
        params["scrollGoal"] = "untilVisible";
        params["targetKey"] = utf8(itemKey);
        params["scrollableKey"] = utf8(scrollKey);
        return {ScrollUntilVisibleSubject{scrollKey, itemKey}, scrollKey + u',' + itemKey,
                makeParams(std::move(params))};
    }
    return keyStep(StringSubject{key}, key);
}

BuiltStep dragStep(const StepEditorState &state, E elementType, C criteria, const QString &key)
{
    Json params = Json::object();
    // The location type decides alone, whatever the criterion; the two below need a matching
    // criterion as well.
    if (elementType == E::location) {
        const PositionToPositionSubject subject{{state.locationStartX, state.locationStartY},
                                                {state.locationTargetX, state.locationTargetY}};
        params["startOffsets"] = offsetJson(state.locationStartX, state.locationStartY);
        params["targetOffsets"] = offsetJson(state.locationTargetX, state.locationTargetY);
        return {subject, subjectText(StepSubject(subject)), makeParams(std::move(params))};
    }
    // These keys are plain strings, not optional ones, so an unfilled key stays empty and does not
    // become "null". Keys "a" and "b" give the argument "a -> b".
    if (elementType == E::widget && criteria == C::sourceToTarget) {
        params["sourceKey"] = utf8(state.dragSourceKey);
        params["targetKey"] = utf8(state.dragTargetKey);
        return {SourceToTargetSubject{state.dragSourceKey, state.dragTargetKey},
                state.dragSourceKey + QStringLiteral(" -> ") + state.dragTargetKey, makeParams(std::move(params))};
    }
    // Uses the widget offsets of the state, which are separate from the location offsets read
    // above.
    if (elementType == E::widget && criteria == C::positionToPosition) {
        const WidgetPositionToPositionSubject subject{state.dragWidgetKey,
                                                      {state.widgetStartX, state.widgetStartY},
                                                      {state.widgetTargetX, state.widgetTargetY}};
        params["widgetKey"] = utf8(state.dragWidgetKey);
        params["startOffsets"] = offsetJson(state.widgetStartX, state.widgetStartY);
        params["targetOffsets"] = offsetJson(state.widgetTargetX, state.widgetTargetY);
        return {subject, subjectText(StepSubject(subject)), makeParams(std::move(params))};
    }
    return keyStep(StringSubject{key}, key);
}

// Find and Tap by key or label. A text is sent as its subject object, a
// button as the bare key or label.
BuiltStep findOrTapStep(E elementType, C criteria, const QString &key)
{
    if (elementType == E::text && criteria == C::key) {
        const StringSubject subject{key};
        Json params = Json::object();
        params["value"] = subjectToJson(subject);
        return keyStep(subject, key, std::move(params));
    }
    if (elementType == E::button && (criteria == C::key || criteria == C::withLabel)) {
        Json params = Json::object();
        params["value"] = utf8(key);
        // Both cases send the same bare text in the params; the subject's type is what records
        // whether it is a key or a label.
        if (criteria == C::key)
            return keyStep(WidgetIdSubject{key}, key, std::move(params));
        return keyStep(StringSubject{key}, key, std::move(params));
    }
    return keyStep(StringSubject{key}, key);
}

} // namespace

BuiltStep buildStep(const StepEditorState &state)
{
    // This check comes before the dereferences below, and buildNewStep relies on it too. Missing
    // texts do not throw; they are written by textOrNull.
    if (!state.action || !state.elementType || !state.criteria)
        throw std::invalid_argument("buildStep needs an action, an element type and a criterion");
    const E elementType = *state.elementType;
    const C criteria = *state.criteria;
    const QString key = textOrNull(state.keyText);

    // Combinations the editor cannot offer fall back to a plain key step.
    switch (*state.action) {
    case A::wait:
        return waitStep(state);
    case A::enterText:
        return enterTextStep(state);
    case A::verify:
        return verifyStep(state, elementType, criteria, key);
    case A::scroll:
        return scrollStep(state, elementType, criteria, key);
    case A::dragAndDrop:
        return dragStep(state, elementType, criteria, key);
    case A::tap:
        // Only a tap has a form for a location; a find with that type goes through findOrTapStep
        // and ends as a plain key step.
        if (elementType == E::location)
            return tapLocationStep(state);
        return findOrTapStep(elementType, criteria, key);
    case A::find:
        return findOrTapStep(elementType, criteria, key);
    case A::clearText:
        break;
    }
    return keyStep(StringSubject{key}, key);
}

TestStep buildNewStep(const StepEditorState &state)
{
    // Must run before the state's optionals are dereferenced below, since it throws when one of
    // them is unset. The new step starts enabled and with no status, by the constructor's
    // defaults.
    BuiltStep built = buildStep(state);
    return TestStep(newStepId(), *state.action, *state.elementType, *state.criteria, std::move(built.subject),
                    std::move(built.argument), std::move(built.params));
}

} // namespace tevra
