/*
 * Holds the step forms as tables of fields, each form paired with a function that builds a step
 * from a draft and one that fills a draft from a step. The draft's three choices select the form
 * through stepFormFor, and stepForm then looks it up in kForms. From there buildStep calls the
 * form's build function, and draftOfStep goes the other way through its fill function. Labels,
 * captions, glyphs, pick targets and visibility are worked out from a field's spec together with
 * the current draft, so they can change when a choice changes. The tables are constant; the draft
 * carries all changing state.
 */
#include "model/StepForms.h"

#include <QRegularExpression>

#include "model/Combinations.h"
#include "model/DisplayText.h"
#include "model/Identifiers.h"
#include "model/ModelJson.h"
#include "model/NumberText.h"
#include "model/Overloaded.h"
#include "model/StepIcons.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

namespace tevra {

namespace {

using Json = nlohmann::ordered_json;
using A = TevraTestAction;
using E = TevraTestElementType;
using C = TevraTestCriteria;
using F = StepFieldId;
using K = StepFieldKind;
using P = StepPickTarget;

// ---------------------------------------------------------------------------
// The fields. A form lists its fields in the order the dialog shows them.

constexpr int kKeyLength = 32;

// The first option doubles as the default: building, filling, fieldShown and draftWithPickedType
// fall back to it while no condition is set, so reordering the list changes what an untouched form
// means. The names also go into the step's params.
constexpr std::array<StepChoiceOption, 2> kVerifyConditions{{
    {"isVisible", "Is Visible"},
    {"hasContent", "Has Content", true},
}};

// Both forms that take a widget by key write the same field: its text stays
// while one form gives way to the other.
constexpr StepFieldSpec keyField(StepLabelRule rule, int maxLength, bool counted, bool colon)
{
    StepFieldSpec field{F::key, "key", K::key};
    field.labelRule = rule;
    field.colon = colon;
    // A limit of 0 means no limit, since pickRefusal compares lengths only when maxLength is above
    // 0.
    field.maxLength = maxLength;
    field.required = true;
    field.counted = counted;
    field.pick = P::key;
    // Lets a pick change the element type as well, within the conditions draftWithPickedType
    // checks.
    field.pickChoosesElementType = true;
    field.keepsText = true;
    return field;
}

// "Key:" and its kind: a text field of 32 characters at most, filled by a
// pick with the widget's key.
constexpr StepFieldSpec keyTextField(StepFieldId id, const char *name, const char *label, bool choosesType = false)
{
    StepFieldSpec field{id, name, K::text, label};
    field.colon = true;
    field.maxLength = kKeyLength;
    field.required = true;
    field.pick = P::key;
    // True for the enter and scroll keys, whose forms suit several element types. The drag keys
    // and the scroll item leave it false, so picking them does not touch the chosen type.
    field.pickChoosesElementType = choosesType;
    return field;
}

// A required number with a unit behind it. Being required, it counts as filled only above 0 (see
// canSaveStep), so an untouched field blocks saving.
constexpr StepFieldSpec numberField(StepFieldId id, const char *name, const char *label, int maxLength,
                                    const char *suffix, int width)
{
    StepFieldSpec field{id, name, K::number, label};
    field.maxLength = maxLength;
    field.suffix = suffix;
    field.required = true;
    field.width = width;
    return field;
}

// An X or Y of a drag's "From:" or "To:" point; the X carries the point's
// icon and caption.
constexpr StepFieldSpec dragCoordinate(StepFieldId id, const char *name, const char *label, const char *hint,
                                       const char *caption = nullptr, const char *glyph = "")
{
    StepFieldSpec field{id, name, K::coordinates, label};
    // Null for the Y fields, which makes fieldCaption return no caption at all; the point's
    // caption then appears once, on its X.
    field.caption = caption;
    field.hint = hint;
    field.glyph = glyph;
    field.maxLength = 4;
    field.required = true;
    field.width = 80;
    return field;
}

// The tap location's X and Y: they keep their texts from one editor to the
// next, and X starts below zero so that nothing is saved before it is typed.
constexpr StepFieldSpec tapCoordinate(StepFieldId id, const char *name, const char *label, double initialNumber)
{
    StepFieldSpec field{id, name, K::coordinates, label};
    field.suffix = "px";
    field.maxLength = 5;
    field.required = true;
    field.carriesOver = true;
    field.keepsText = true;
    // The text shown at first and the number held at first are set apart: X shows 0.0 while its
    // number is -1.
    field.initialText = "0.0";
    field.initialNumber = initialNumber;
    field.width = 140;
    return field;
}

// The choice between the verify conditions. It is not marked required, because an unset choice is
// read as the first option.
constexpr StepFieldSpec verifyConditionField()
{
    StepFieldSpec field{F::verifyCondition, "verifyCondition", K::choice, "Condition"};
    // Null suppresses the caption. An empty string would not: fieldCaption would then show the
    // label.
    field.caption = nullptr;
    field.options = kVerifyConditions;
    return field;
}

// The expected text of a content check. It is not marked required, so canSaveStep accepts a
// content check with an empty text.
constexpr StepFieldSpec verifyContentField()
{
    StepFieldSpec field{F::verifyContent, "verifyContent", K::text, "Content"};
    field.colon = true;
    field.keepsText = true;
    field.shownWith = F::verifyCondition;
    // Must match the option's name in kVerifyConditions and the literal tested in buildVerifyForm;
    // if one is renamed alone, the field stays hidden or its text is left out of the params.
    field.shownWhen = "hasContent";
    return field;
}

// The form for steps that need only one text. Its label follows the chosen element type and
// criterion through StepLabelRule::keyForm.
constexpr std::array<StepFieldSpec, 1> kKeyForm{{
    keyField(StepLabelRule::keyForm, kKeyLength, true, false),
}};

// The Verify form's field takes a key of any length.
constexpr std::array<StepFieldSpec, 3> kVerifyForm{{
    keyField(StepLabelRule::verifyForm, 0, false, true),
    verifyConditionField(),
    verifyContentField(),
}};

// Both fields are required, so an empty content blocks saving here, unlike the content of a verify
// step.
constexpr std::array<StepFieldSpec, 2> kEnterInputForm{{
    keyTextField(F::enterKey, "enterKey", "Key", true),
    [] {
        StepFieldSpec field{F::enterContent, "enterContent", K::text, "Content"};
        field.colon = true;
        field.maxLength = kKeyLength;
        field.required = true;
        return field;
    }(),
}};

// Shared by both scroll forms. Since draft values are stored by field id, a key entered for one
// scroll form is found again when the criterion switches to the other.
constexpr StepFieldSpec kScrollKey = keyTextField(F::scrollKey, "scrollKey", "Key", true);

constexpr std::array<StepFieldSpec, 2> kScrollByDistanceForm{{
    kScrollKey,
    [] {
        StepFieldSpec field = numberField(F::scrollDistance, "scrollDistance", "In pixels", 5, "pixels", 180);
        field.hint = "In pixels";
        return field;
    }(),
}};

// The first key names what is scrolled, the second the item to be reached. Only the first may
// change the element type through a pick.
constexpr std::array<StepFieldSpec, 2> kScrollUntilVisibleForm{{
    kScrollKey,
    keyTextField(F::scrollItemKey, "scrollItemKey", "Item Key"),
}};

// Y starts at 0 and X below it. Both must be above 0 before canSaveStep accepts the form.
constexpr std::array<StepFieldSpec, 2> kTapLocationForm{{
    tapCoordinate(F::tapX, "tapX", "X", -1.0),
    tapCoordinate(F::tapY, "tapY", "Y", 0.0),
}};

constexpr std::array<StepFieldSpec, 1> kWaitForm{{
    numberField(F::waitSeconds, "waitSeconds", "Wait for", 4, "seconds", 180),
}};

// The captions and glyphs sit on the X fields, so each X has to stay directly before its Y for the
// pair to read as one point.
constexpr std::array<StepFieldSpec, 4> kLocationDragForm{{
    dragCoordinate(F::locationStartX, "locationStartX", "From X", "X", "From:", "my_location"),
    dragCoordinate(F::locationStartY, "locationStartY", "From Y", "Y"),
    dragCoordinate(F::locationTargetX, "locationTargetX", "To X", "X", "To:", "flag"),
    dragCoordinate(F::locationTargetY, "locationTargetY", "To Y", "Y"),
}};

// Uses the same labels as the location drag but its own field ids, so the points of the two drags
// are held separately in a draft.
constexpr std::array<StepFieldSpec, 5> kWidgetDragForm{{
    keyTextField(F::dragWidgetKey, "dragWidgetKey", "Widget Key"),
    dragCoordinate(F::widgetStartX, "widgetStartX", "From X", "X", "From:", "my_location"),
    dragCoordinate(F::widgetStartY, "widgetStartY", "From Y", "Y"),
    dragCoordinate(F::widgetTargetX, "widgetTargetX", "To X", "X", "To:", "flag"),
    dragCoordinate(F::widgetTargetY, "widgetTargetY", "To Y", "Y"),
}};

// The two keys become both the subject and the sourceKey and targetKey params in
// buildSourceToTargetForm.
constexpr std::array<StepFieldSpec, 2> kSourceToTargetForm{{
    keyTextField(F::dragSourceKey, "dragSourceKey", "Source Key"),
    keyTextField(F::dragTargetKey, "dragTargetKey", "Target Key"),
}};

// ---------------------------------------------------------------------------
// Building a step from a form, and filling a form from a step.

// The editor's validation keeps these set; an unset one is written as the
// text "null".
QString textOrNull(const StepDraft &draft, StepFieldId field)
{
    // Only an unset field, or one holding a number, gives "null"; an empty text stays empty.
    return draft.text(field).value_or(QStringLiteral("null"));
}

// The shared key field of the key and verify forms, also used for combinations without a form.
QString keyOf(const StepDraft &draft)
{
    return textOrNull(draft, F::key);
}

// A point as it goes into the params of both drag forms. Json is the ordered variant, so dx is
// written before dy.
Json offsetJson(double dx, double dy)
{
    Json object = Json::object();
    object["dx"] = dx;
    object["dy"] = dy;
    return object;
}

// Builds a step whose argument is its key. A JSON null, the default, leaves the params out
// altogether; an empty object would still be passed on as params.
BuiltStep keyStep(StepSubject subject, const QString &key, Json params = nullptr)
{
    return {std::move(subject), key, params.is_null() ? StepParams() : makeParams(std::move(params))};
}

// Decides which of two shapes a scroll step takes. An unset type compares unequal to all three and
// so gives false.
bool isListKind(std::optional<E> elementType)
{
    return elementType == E::listView || elementType == E::gridView || elementType == E::table;
}

// The text a step's key travels in: a string or widget id subject, or the
// argument.
QString keyOfStep(const TestStep &step)
{
    // The subject is asked first. A step with another kind of subject falls through to its
    // argument, and one without an argument gives an empty text.
    if (step.subject()) {
        if (const auto *text = std::get_if<StringSubject>(&*step.subject()))
            return text->value;
        if (const auto *id = std::get_if<WidgetIdSubject>(&*step.subject()))
            return id->value;
    }
    return step.argument().value_or(QString());
}

// A text member of the step's params; none when it has no such text.
std::optional<QString> paramText(const TestStep &step, const char *name)
{
    // The params may be absent or not an object, and looking up a member is only meaningful in an
    // object.
    if (!step.params() || !step.params()->is_object())
        return std::nullopt;
    const auto it = step.params()->find(name);
    // A member that is null or a number counts as no text, since get<std::string> would throw on
    // it.
    if (it == step.params()->end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

// The number counterpart of paramText. Missing params, a missing member and a member of another
// type all give 0, the same value StepDraft::number gives for an unset field.
double paramNumber(const TestStep &step, const char *name)
{
    if (!step.params() || !step.params()->is_object())
        return 0.0;
    const auto it = step.params()->find(name);
    return it != step.params()->end() && it->is_number() ? it->get<double>() : 0.0;
}

// Gives the step's subject as the asked type, or null when there is none or it is of another type.
// The pointer looks into the step, so it must not outlive it.
template <typename Subject>
const Subject *subjectOf(const TestStep &step)
{
    return step.subject() ? std::get_if<Subject>(&*step.subject()) : nullptr;
}

// Find and Tap by key or label, and Clear Text. A text is sent as its
// subject object, a button as the bare key or label.
BuiltStep buildKeyForm(const StepDraft &draft)
{
    const QString key = keyOf(draft);
    // Tested before the element type, so Clear Text goes out without params even for a text or a
    // button.
    if (draft.action == A::clearText)
        return keyStep(StringSubject{key}, key);
    if (draft.elementType == E::text && draft.criteria == C::key) {
        const StringSubject subject{key};
        Json params = Json::object();
        // Here "value" is the whole subject as JSON, while the button branch below puts the plain
        // text there.
        params["value"] = subjectToJson(subject);
        return keyStep(subject, key, std::move(params));
    }
    // A button with the label Save gets a StringSubject, the argument "Save" and the params
    // {"value": "Save"}. Found by key, it differs only in having a WidgetIdSubject.
    if (draft.elementType == E::button && (draft.criteria == C::key || draft.criteria == C::withLabel)) {
        Json params = Json::object();
        params["value"] = utf8(key);
        if (draft.criteria == C::key)
            return keyStep(WidgetIdSubject{key}, key, std::move(params));
        return keyStep(StringSubject{key}, key, std::move(params));
    }
    // Other combinations, such as a text field by key, send the subject and argument without
    // params.
    return keyStep(StringSubject{key}, key);
}

// Whichever branch of buildKeyForm made the step, the key is in its subject, so the params need
// not be read.
void fillKeyForm(const TestStep &step, StepDraft &draft)
{
    draft.set(F::key, keyOfStep(step));
}

// Builds the verify step from the key and the condition; an unset condition is sent as
// "isVisible".
BuiltStep buildVerifyForm(const StepDraft &draft)
{
    const QString key = keyOf(draft);
    const QString condition = draft.text(F::verifyCondition).value_or(QLatin1StringView(kVerifyConditions[0].name));
    Json params = Json::object();
    params["condition"] = utf8(condition);
    // The content field keeps its text when the condition changes, so the draft may still hold one
    // here. It is sent only with the condition that uses it.
    if (condition == QLatin1StringView("hasContent"))
        params["text"] = utf8(draft.text(F::verifyContent).value_or(QString()));
    // As in buildKeyForm, a button found by key travels as a widget id and everything else as a
    // string.
    if (draft.elementType == E::button && draft.criteria == C::key)
        return keyStep(WidgetIdSubject{key}, key, std::move(params));
    return keyStep(StringSubject{key}, key, std::move(params));
}

// Reverses buildVerifyForm. Steps without a condition in their params are shown with the first
// option.
void fillVerifyForm(const TestStep &step, StepDraft &draft)
{
    draft.set(F::key, keyOfStep(step));
    const QString condition = paramText(step, "condition").value_or(QLatin1StringView(kVerifyConditions[0].name));
    draft.set(F::verifyCondition, condition);
    // The content stays unset when the step has none, so the draft still tells a missing text from
    // an empty one.
    if (const auto content = paramText(step, "text"))
        draft.set(F::verifyContent, *content);
}

// The key becomes subject and argument; the text to enter travels only in the params.
BuiltStep buildEnterInputForm(const StepDraft &draft)
{
    const QString key = textOrNull(draft, F::enterKey);
    Json params = Json::object();
    params["text"] = utf8(textOrNull(draft, F::enterContent));
    return keyStep(StringSubject{key}, key, std::move(params));
}

// Both fields are always set, to an empty text if the step lacks them, so that a rebuilt step does
// not turn a missing content into "null".
void fillEnterInputForm(const TestStep &step, StepDraft &draft)
{
    draft.set(F::enterKey, keyOfStep(step));
    draft.set(F::enterContent, paramText(step, "text").value_or(QString()));
}

// A list kind carries its own key in the subject (by distance) or as the
// subject (until visible); `targetKey` is the list by distance but the item
// until visible.
BuiltStep buildScrollByDistanceForm(const StepDraft &draft)
{
    const double distance = draft.number(F::scrollDistance);
    Json params = Json::object();
    params["scrollGoal"] = "byDistance";
    params["distance"] = distance;
    // For a list of key "feed" and distance 300 the subject holds both, the argument is "feed" and
    // the params name "feed" as targetKey.
    if (isListKind(draft.elementType)) {
        const QString scrollKey = textOrNull(draft, F::scrollKey);
        ScrollByPixelsSubject subject;
        subject.scrollableKey = scrollKey;
        subject.value = distance;
        params["targetKey"] = utf8(scrollKey);
        return {subject, scrollKey, makeParams(std::move(params))};
    }
    // A widget scrolled by distance sends the distance alone.
    return {NumericSubject{distance}, numberText(distance), makeParams(std::move(params))};
}

// Tells the two built shapes apart by their subject. A step with neither subject takes the
// distance from its params, and the scroll key is set only for the list shape.
void fillScrollByDistanceForm(const TestStep &step, StepDraft &draft)
{
    if (const auto *subject = subjectOf<ScrollByPixelsSubject>(step)) {
        draft.set(F::scrollKey, subject->scrollableKey);
        draft.set(F::scrollDistance, subject->value);
    } else if (const auto *number = subjectOf<NumericSubject>(step)) {
        draft.set(F::scrollDistance, number->value);
    } else {
        draft.set(F::scrollDistance, paramNumber(step, "distance"));
    }
}

// Builds the scroll towards an item. Both shapes carry the item as targetKey but put the scrolled
// widget's key in different places.
BuiltStep buildScrollUntilVisibleForm(const StepDraft &draft)
{
    const QString scrollKey = textOrNull(draft, F::scrollKey);
    const QString itemKey = textOrNull(draft, F::scrollItemKey);
    Json params = Json::object();
    params["scrollGoal"] = "untilVisible";
    if (isListKind(draft.elementType)) {
        // Written as an explicit null, so the member is present in the params of a list although
        // no distance applies.
        params["distance"] = nullptr;
        params["targetKey"] = utf8(itemKey);
        return {StringSubject{scrollKey}, scrollKey, makeParams(std::move(params))};
    }
    params["targetKey"] = utf8(itemKey);
    params["scrollableKey"] = utf8(scrollKey);
    // With the keys "feed" and "row5" the argument is "feed,row5", and the subject holds both
    // keys.
    return {ScrollUntilVisibleSubject{scrollKey, itemKey}, scrollKey + u',' + itemKey, makeParams(std::move(params))};
}

// Must read both shapes of buildScrollUntilVisibleForm: the pair subject gives both keys directly.
void fillScrollUntilVisibleForm(const TestStep &step, StepDraft &draft)
{
    if (const auto *subject = subjectOf<ScrollUntilVisibleSubject>(step)) {
        draft.set(F::scrollKey, subject->scrollableKey);
        draft.set(F::scrollItemKey, subject->scrollableItemKey);
        return;
    }
    // The list shape: its subject is the list's own key, and the item is found only in the params.
    draft.set(F::scrollKey, keyOfStep(step));
    draft.set(F::scrollItemKey, paramText(step, "targetKey").value_or(QString()));
}

// The point goes out three times: as the subject, as the argument in subjectText's form, and as x
// and y in the params.
BuiltStep buildTapLocationForm(const StepDraft &draft)
{
    const double x = draft.number(F::tapX);
    const double y = draft.number(F::tapY);
    const TapLocationSubject subject{{x, y}};
    Json params = Json::object();
    params["x"] = x;
    params["y"] = y;
    return {subject, subjectText(StepSubject(subject)), makeParams(std::move(params))};
}

// Prefers the subject and falls back to the params. With neither, both numbers are 0, which
// canSaveStep takes as not filled in.
void fillTapLocationForm(const TestStep &step, StepDraft &draft)
{
    const auto *subject = subjectOf<TapLocationSubject>(step);
    draft.set(F::tapX, subject ? subject->position.dx : paramNumber(step, "x"));
    draft.set(F::tapY, subject ? subject->position.dy : paramNumber(step, "y"));
}

// The seconds are the subject, its JSON form is the "value" param and their text is the argument.
BuiltStep buildWaitForm(const StepDraft &draft)
{
    const double seconds = draft.number(F::waitSeconds);
    const NumericSubject subject{seconds};
    Json params = Json::object();
    params["value"] = subjectToJson(subject);
    return {subject, numberText(seconds), makeParams(std::move(params))};
}

// Reads the subject alone; a step without a numeric subject leaves the wait at 0, which must be
// raised before it can be saved.
void fillWaitForm(const TestStep &step, StepDraft &draft)
{
    const auto *subject = subjectOf<NumericSubject>(step);
    draft.set(F::waitSeconds, subject ? subject->value : 0.0);
}

// Needs no key: the two points alone make the subject, and the params repeat them as startOffsets
// and targetOffsets.
BuiltStep buildLocationDragForm(const StepDraft &draft)
{
    const Offset2D start{draft.number(F::locationStartX), draft.number(F::locationStartY)};
    const Offset2D target{draft.number(F::locationTargetX), draft.number(F::locationTargetY)};
    const PositionToPositionSubject subject{start, target};
    Json params = Json::object();
    params["startOffsets"] = offsetJson(start.dx, start.dy);
    params["targetOffsets"] = offsetJson(target.dx, target.dy);
    return {subject, subjectText(StepSubject(subject)), makeParams(std::move(params))};
}

// Without a matching subject the fields take the values of a default-built one; the offsets in the
// params are not consulted.
void fillLocationDragForm(const TestStep &step, StepDraft &draft)
{
    const auto *subject = subjectOf<PositionToPositionSubject>(step);
    const PositionToPositionSubject positions = subject ? *subject : PositionToPositionSubject{};
    draft.set(F::locationStartX, positions.start.dx).set(F::locationStartY, positions.start.dy);
    draft.set(F::locationTargetX, positions.target.dx).set(F::locationTargetY, positions.target.dy);
}

// The location drag with a widget's key added to the subject and params.
BuiltStep buildWidgetDragForm(const StepDraft &draft)
{
    // An unset drag key becomes an empty text here, not the "null" that textOrNull would give.
    const QString widgetKey = draft.text(F::dragWidgetKey).value_or(QString());
    const Offset2D start{draft.number(F::widgetStartX), draft.number(F::widgetStartY)};
    const Offset2D target{draft.number(F::widgetTargetX), draft.number(F::widgetTargetY)};
    const WidgetPositionToPositionSubject subject{widgetKey, start, target};
    Json params = Json::object();
    params["widgetKey"] = utf8(widgetKey);
    params["startOffsets"] = offsetJson(start.dx, start.dy);
    params["targetOffsets"] = offsetJson(target.dx, target.dy);
    return {subject, subjectText(StepSubject(subject)), makeParams(std::move(params))};
}

// Like fillLocationDragForm, reads only the subject and otherwise uses a default-built one.
void fillWidgetDragForm(const TestStep &step, StepDraft &draft)
{
    const auto *subject = subjectOf<WidgetPositionToPositionSubject>(step);
    const WidgetPositionToPositionSubject drag = subject ? *subject : WidgetPositionToPositionSubject{};
    draft.set(F::dragWidgetKey, drag.widgetKey);
    draft.set(F::widgetStartX, drag.start.dx).set(F::widgetStartY, drag.start.dy);
    draft.set(F::widgetTargetX, drag.target.dx).set(F::widgetTargetY, drag.target.dy);
}

// With the sources "card" and "bin" the argument reads "card -> bin", while the params keep the
// two keys apart.
BuiltStep buildSourceToTargetForm(const StepDraft &draft)
{
    const QString source = draft.text(F::dragSourceKey).value_or(QString());
    const QString target = draft.text(F::dragTargetKey).value_or(QString());
    Json params = Json::object();
    params["sourceKey"] = utf8(source);
    params["targetKey"] = utf8(target);
    return {SourceToTargetSubject{source, target}, source + QStringLiteral(" -> ") + target,
            makeParams(std::move(params))};
}

// Falls back to the params key by key when the subject is of another type, which works because
// buildSourceToTargetForm stores both there too.
void fillSourceToTargetForm(const TestStep &step, StepDraft &draft)
{
    const auto *subject = subjectOf<SourceToTargetSubject>(step);
    draft.set(F::dragSourceKey, subject ? subject->sourceKey : paramText(step, "sourceKey").value_or(QString()));
    draft.set(F::dragTargetKey, subject ? subject->targetKey : paramText(step, "targetKey").value_or(QString()));
}

// Combinations no form takes are sent as a plain key step.
BuiltStep buildWithoutForm(const StepDraft &draft)
{
    const QString key = keyOf(draft);
    return keyStep(StringSubject{key}, key);
}

// Keeps the key of a step whose choices lead to no form, so that building it again has a text to
// send.
void fillWithoutForm(const TestStep &step, StepDraft &draft)
{
    draft.set(F::key, keyOfStep(step));
}

// ---------------------------------------------------------------------------
// The forms, in the order of StepFormId.

const std::array<StepFormSpec, 11> kForms{{
    {StepFormId::none, "", "", {}, std::nullopt, &buildWithoutForm, &fillWithoutForm},
    {StepFormId::key, "key", "", kKeyForm, std::nullopt, &buildKeyForm, &fillKeyForm},
    {StepFormId::verify, "verify", "", kVerifyForm, std::nullopt, &buildVerifyForm, &fillVerifyForm},
    {StepFormId::enterInput, "enterInput", "", kEnterInputForm, std::nullopt, &buildEnterInputForm,
     &fillEnterInputForm},
    {StepFormId::scrollByDistance, "scrollByDistance", "", kScrollByDistanceForm, std::nullopt,
     &buildScrollByDistanceForm, &fillScrollByDistanceForm},
    {StepFormId::scrollUntilVisible, "scrollUntilVisible", "", kScrollUntilVisibleForm, std::nullopt,
     &buildScrollUntilVisibleForm, &fillScrollUntilVisibleForm},
    {StepFormId::tapLocation, "tapLocation", "Location", kTapLocationForm,
     StepAutomaticChoices{std::nullopt, C::byCoordinates}, &buildTapLocationForm, &fillTapLocationForm},
    {StepFormId::wait, "wait", "", kWaitForm, StepAutomaticChoices{E::wait, C::waitFor}, &buildWaitForm,
     &fillWaitForm},
    {StepFormId::locationDrag, "locationDrag", "", kLocationDragForm,
     StepAutomaticChoices{E::location, C::positionToPosition}, &buildLocationDragForm, &fillLocationDragForm},
    {StepFormId::widgetDrag, "widgetDrag", "", kWidgetDragForm,
     StepAutomaticChoices{E::widget, C::positionToPosition}, &buildWidgetDragForm, &fillWidgetDragForm},
    {StepFormId::sourceToTarget, "sourceToTarget", "", kSourceToTargetForm,
     StepAutomaticChoices{E::widget, C::sourceToTarget}, &buildSourceToTargetForm, &fillSourceToTargetForm},
}};

// Gathers one spec per field id from all forms. Where forms share an id, the first form in kForms
// wins: F::key comes from the key form with its limit of 32, not from the verify form. The
// pointers lead into the constant field tables and stay valid.
std::vector<const StepFieldSpec *> collectFields()
{
    std::vector<const StepFieldSpec *> fields;
    for (const StepFormSpec &form : kForms) {
        for (const StepFieldSpec &field : form.fields) {
            const bool known = std::any_of(fields.begin(), fields.end(),
                                           [&](const StepFieldSpec *seen) { return seen->id == field.id; });
            if (!known)
                fields.push_back(&field);
        }
    }
    return fields;
}

} // namespace

// A view of the constant table, including the entry for StepFormId::none.
std::span<const StepFormSpec> stepForms()
{
    return kForms;
}

// Uses the id as an index, so a new form needs its row at the same position as its enum value; a
// row out of place would silently hand out the wrong form.
const StepFormSpec &stepForm(StepFormId id)
{
    return kForms[std::size_t(id)];
}

// Picks the form from the three choices alone, never from the values. That lets draftOfStep find a
// step's form before any field is filled, and makes a later buildStep arrive at the same one.
StepFormId stepFormFor(const StepDraft &draft)
{
    if (!draft.action)
        return StepFormId::none;
    switch (*draft.action) {
    // Verify, Enter Text and Wait settle on their form at once, even while the element type and
    // criterion are unset.
    case A::verify:
        return StepFormId::verify;
    // A drag has no general form: until its type and criterion fit one of the three, there is
    // none.
    case A::dragAndDrop:
        if (draft.elementType == E::location)
            return StepFormId::locationDrag;
        if (draft.elementType == E::widget && draft.criteria == C::sourceToTarget)
            return StepFormId::sourceToTarget;
        if (draft.elementType == E::widget && draft.criteria == C::positionToPosition)
            return StepFormId::widgetDrag;
        return StepFormId::none;
    case A::enterText:
        return StepFormId::enterInput;
    case A::wait:
        return StepFormId::wait;
    case A::tap:
        // A location is decided before the criterion is looked at, so the coordinates appear as
        // soon as the type is chosen.
        if (draft.elementType == E::location)
            return StepFormId::tapLocation;
        break;
    case A::find:
    case A::scroll:
    case A::clearText:
        break;
    }
    // Find, Clear Text, Scroll and a Tap on anything but a location need a criterion before a form
    // is shown.
    if (!draft.criteria)
        return StepFormId::none;
    if (draft.action == A::scroll && draft.criteria == C::byDistance)
        return StepFormId::scrollByDistance;
    if (draft.action == A::scroll && draft.criteria == C::untilVisible)
        return StepFormId::scrollUntilVisible;
    // Also reached by a scroll whose criterion is neither by distance nor until visible.
    return StepFormId::key;
}

// Looks the field up within one form, so a shared field comes back with that form's own limits and
// label rule. Gives null when the form has no such name.
const StepFieldSpec *formField(const StepFormSpec &form, QStringView name)
{
    for (const StepFieldSpec &field : form.fields) {
        if (name == QLatin1StringView(field.name))
            return &field;
    }
    return nullptr;
}

// The same lookup by id. Use this rather than stepField where the form is known, because stepField
// returns the first declaration across all forms.
const StepFieldSpec *formField(const StepFormSpec &form, StepFieldId id)
{
    for (const StepFieldSpec &field : form.fields) {
        if (field.id == id)
            return &field;
    }
    return nullptr;
}

// Collected on the first call and kept for the rest of the run, so the returned view and its
// pointers remain valid.
std::span<const StepFieldSpec *const> allStepFields()
{
    static const std::vector<const StepFieldSpec *> fields = collectFields();
    return fields;
}

// Finds a field without knowing its form. Every present id is declared by some form, so the
// exception is met only if an id is added to the enum and to no table.
const StepFieldSpec &stepField(StepFieldId id)
{
    for (const StepFieldSpec *field : allStepFields()) {
        if (field->id == id)
            return *field;
    }
    throw std::invalid_argument("no form declares this field");
}

// The label may depend on the draft. fieldGlyph and fieldPickTarget compare its result with "Key"
// and "Label", so changing these words here means changing them there.
QString fieldLabel(const StepFieldSpec &field, const StepDraft &draft)
{
    const auto e = draft.elementType;
    const auto c = draft.criteria;
    switch (field.labelRule) {
    case StepLabelRule::fixed:
        return QString::fromLatin1(field.label);
    case StepLabelRule::keyForm:
        // A widget asks for a key whatever the criterion, even before one is chosen.
        if (e == E::widget)
            return QStringLiteral("Key");
        // Only these four types are labelled "Key" by criterion; a list view found by key gets
        // "Value".
        if (c == C::key && (e == E::text || e == E::textArea || e == E::textField || e == E::button))
            return QStringLiteral("Key");
        if (e == E::button && c == C::withLabel)
            return QStringLiteral("Label");
        return QStringLiteral("Value");
    // The verify form goes by the criterion alone, so the same draft can be labelled differently
    // here than under the key form's rule.
    case StepLabelRule::verifyForm:
        if (c == C::key)
            return QStringLiteral("Key");
        if (c == C::withLabel)
            return QStringLiteral("Label");
        return QStringLiteral("Value");
    }
    return {};
}

// Three cases: a null caption shows nothing, a non-empty one is shown as it stands, and an empty
// one is replaced by the label. The colon is added only in the last case, giving "Key:" for a key
// text field.
QString fieldCaption(const StepFieldSpec &field, const StepDraft &draft)
{
    if (!field.caption)
        return {};
    if (*field.caption)
        return QString::fromLatin1(field.caption);
    QString caption = fieldLabel(field, draft);
    if (field.colon)
        caption += u':';
    return caption;
}

// Only key fields have a glyph that follows their label; other kinds use the one declared in their
// spec.
QString fieldGlyph(const StepFieldSpec &field, const StepDraft &draft)
{
    if (field.kind != StepFieldKind::key)
        return QString::fromLatin1(field.glyph);
    const QString label = fieldLabel(field, draft);
    if (label == QLatin1StringView("Key"))
        return criteriaGlyph(C::key);
    if (label == QLatin1StringView("Label"))
        return criteriaGlyph(C::withLabel);
    return criteriaGlyph(C::value);
}

// Says what a pick would put into the field at this moment. pickRefusal and draftWithPickedType
// both rely on it, so a field whose answer is none takes no pick and changes no type.
StepPickTarget fieldPickTarget(const StepFieldSpec &field, const StepDraft &draft)
{
    if (field.labelRule == StepLabelRule::fixed)
        return field.pick;
    // A key field takes a widget's key where it asks for a key, a button's
    // label where it asks for that, and no pick where it asks for a value.
    const QString label = fieldLabel(field, draft);
    if (label == QLatin1StringView("Key"))
        return P::key;
    if (label == QLatin1StringView("Label") && draft.elementType == E::button && draft.criteria == C::withLabel)
        return P::label;
    return P::none;
}

// A field tied to a choice is shown only while that choice has the named option. An unset choice
// counts as its first option, so the verify content is hidden until "hasContent" is chosen.
bool fieldShown(const StepFieldSpec &field, const StepDraft &draft)
{
    if (!field.shownWith)
        return true;
    const StepFieldSpec &choice = stepField(*field.shownWith);
    const QString chosen = draft.text(choice.id).value_or(
        choice.options.empty() ? QString() : QString::fromLatin1(choice.options.front().name));
    return chosen == QLatin1StringView(field.shownWhen);
}

// An option that needs a text element is withheld while no element type is chosen.
bool optionOffered(const StepChoiceOption &option, const StepDraft &draft)
{
    return !option.needsTextElement || (draft.elementType && showsText(*draft.elementType));
}

// Returns the message to show, or an empty text when the pick can be filled in. The target is
// checked first, because the choices may have changed since the pick began.
QString pickRefusal(const StepFieldSpec &field, const StepDraft &draft, const QString &text)
{
    const StepPickTarget target = fieldPickTarget(field, draft);
    if (target == P::none)
        return QStringLiteral("The step editor no longer shows that field.");
    if (text.isEmpty())
        return QStringLiteral("The pick found nothing to fill in.");
    // A key of exactly 32 characters passes and one of 33 is refused; it is not cut, since a
    // shortened key would no longer name the widget.
    if (field.maxLength > 0 && text.size() > field.maxLength) {
        return QStringLiteral("\"%1\" is longer than the %2 characters %3 takes; give the widget a shorter %4 in the app's code.")
            .arg(text)
            .arg(field.maxLength)
            .arg(fieldLabel(field, draft), target == P::key ? QStringLiteral("key") : QStringLiteral("text"));
    }
    return {};
}

// Gives a copy of the draft with the picked element type, or none when the type should stay as it
// is. The draft passed in is not changed, so the caller decides whether to take the new one.
std::optional<StepDraft> draftWithPickedType(const StepDraft &draft, const StepFieldSpec &field,
                                             const QList<TevraTestElementType> &offered,
                                             TevraTestElementType picked)
{
    if (!field.pickChoosesElementType || fieldPickTarget(field, draft) != P::key)
        return std::nullopt;
    if (!draft.action || !draft.criteria || draft.elementType == picked || !offered.contains(picked))
        return std::nullopt;
    // The chosen criterion has to exist for the new type too; otherwise the draft would hold a
    // pair the action does not offer.
    if (!criteriaFor(*draft.action, picked).contains(*draft.criteria))
        return std::nullopt;
    StepDraft next = draft;
    next.elementType = picked;
    const StepFormId form = stepFormFor(draft);
    // A different form would drop the very field being filled. Tap by key shows the key form, for
    // example, but with a location as its type it would show coordinates.
    if (stepFormFor(next) != form)
        return std::nullopt;
    // Nor when it would take away a field the step uses, or an option it
    // chose (a content check: only text widgets verify content).
    for (const StepFieldSpec &shown : stepForm(form).fields) {
        if (fieldShown(shown, draft) && !fieldShown(shown, next))
            return std::nullopt;
        for (const StepChoiceOption &option : shown.options) {
            // The first option stands in for an unset choice, as in fieldShown. front() is reached
            // only inside the loop, where there is at least one option.
            const bool chosen = draft.text(shown.id).value_or(QLatin1StringView(shown.options.front().name))
                == QLatin1StringView(option.name);
            // A content check on a text stays on that type when a button is picked, because
            // "hasContent" is not offered for a button.
            if (chosen && !optionOffered(option, next))
                return std::nullopt;
        }
    }
    return next;
}

// The element types whose content can be verified; optionOffered uses this for "hasContent".
bool showsText(TevraTestElementType elementType)
{
    return elementType == E::text || elementType == E::textArea || elementType == E::textField;
}

// Keeps the longest valid start of the typed text: digits, then a point and up to two decimals.
// "12.345" becomes "12.34" and "12abc" becomes "12", while ".5" and "-3" become empty because a
// digit must come first.
QString filterNumberText(const QString &typed, int maxLength)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]+\\.?[0-9]{0,2}"));
    const QRegularExpressionMatch match = pattern.match(typed);
    const QString kept = match.hasMatch() ? match.captured(0) : QString();
    // The limit counts the point as well, so "12.34" with a limit of 4 becomes "12.3".
    return maxLength > 0 ? kept.left(maxLength) : kept;
}

// Text that is no number, including an empty one, gives 0, which canSaveStep treats as not filled
// in.
double numberFieldValue(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : 0.0;
}

// Zero and below are shown as an empty field, so neither an unset number nor the -1 that tap X
// starts with appears as typed input.
QString numberFieldText(double value)
{
    return value > 0 ? numberText(value) : QString();
}

// Tells whether the draft is complete enough to save. buildStep itself checks only the three
// choices, so callers should ask here first.
bool canSaveStep(const StepDraft &draft)
{
    // A step needs all three choices; the Enter Input form is shown before
    // they are made, so its fields alone would let an incomplete step through.
    if (!draft.hasChoices())
        return false;
    const StepFormSpec &form = stepForm(stepFormFor(draft));
    // buildStep would still make a plain key step from such choices, but there is no form in which
    // its values could have been entered.
    if (form.id == StepFormId::none)
        return false;
    for (const StepFieldSpec &field : form.fields) {
        if (!field.required)
            continue;
        // Numbers and coordinates must be above 0, so 0.5 passes and 0 does not. Other kinds need
        // a text that is not empty; a lone space counts as filled.
        const bool filled = field.kind == StepFieldKind::number || field.kind == StepFieldKind::coordinates
            ? draft.number(field.id) > 0
            : !draft.text(field.id).value_or(QString()).isEmpty();
        if (!filled)
            return false;
    }
    return true;
}

// Turns the draft into a step's values through its form. Missing fields do not throw: depending on
// the form they become "null", an empty text or 0.
BuiltStep buildStep(const StepDraft &draft)
{
    if (!draft.hasChoices())
        throw std::invalid_argument("buildStep needs an action, an element type and a criterion");
    return stepForm(stepFormFor(draft)).build(draft);
}

// Makes a complete step with a fresh id on each call, so calling it twice for one draft gives two
// separate steps.
TestStep buildNewStep(const StepDraft &draft)
{
    // Comes first because it throws when a choice is unset, which makes the three dereferences
    // below valid.
    BuiltStep built = buildStep(draft);
    return TestStep(newStepId(), *draft.action, *draft.elementType, *draft.criteria, std::move(built.subject),
                    std::move(built.argument), std::move(built.params));
}

// Opens an existing step as a draft. The choices have to be set before the form is looked up,
// since stepFormFor reads them; fields outside that form stay unset.
StepDraft draftOfStep(const TestStep &step)
{
    StepDraft draft(step.action(), step.elementType(), step.criteria());
    stepForm(stepFormFor(draft)).fill(step, draft);
    return draft;
}

} // namespace tevra
