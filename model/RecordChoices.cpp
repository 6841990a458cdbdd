/*
 * Turns what a tap found into step drafts to pick from, and the pick into a finished draft.
 * recordChoices goes by the widget's key when there is one, else by a button's label.
 * defaultRecordChoice gives an index into that list, and recordedDraft adds the text the user
 * gave. dragDraft and waitDraft build drafts from plain values, and recordRefusal tells why a
 * draft cannot be added. Apart from one compiled expression, nothing is kept between calls.
 */
#include "model/RecordChoices.h"

#include <QRegularExpression>

#include <algorithm>

#include "model/Combinations.h"
#include "model/StepForms.h"

namespace tevra {

namespace {

using A = TevraTestAction;
using C = TevraTestCriteria;
using E = TevraTestElementType;
using F = StepFieldId;

// An unset type compares unequal to both, so a widget of unknown type does not count as text
// entry.
bool isTextEntry(std::optional<E> type)
{
    return type == E::textField || type == E::textArea;
}

// The element type a step of `action` names the widget by: its own when
// the editor offers it with a key, else a plain widget when that is offered.
std::optional<E> keyedTypeFor(A action, std::optional<E> type)
{
    for (const std::optional<E> candidate : {type, std::optional<E>(E::widget)}) {
        // The widget's own type is tried before the plain one, and an unset type is skipped. The
        // type is looked up for the action before its criteria are asked for.
        if (candidate && elementTypesFor(action).contains(*candidate) && criteriaFor(action, *candidate).contains(C::key))
            return candidate;
    }
    return std::nullopt;
}

// asksText stays false and text stays empty; a caller whose step takes a text sets them
// afterwards.
RecordChoice choice(RecordChoiceKind kind, StepDraft draft)
{
    RecordChoice made;
    made.kind = kind;
    made.name = recordChoiceName(kind);
    made.draft = std::move(draft);
    return made;
}

// The choice added, or null when the editor has no such step for the widget.
RecordChoice *addKeyed(QList<RecordChoice> &choices, RecordChoiceKind kind, A action, const RecordedWidget &widget)
{
    const std::optional<E> type = keyedTypeFor(action, widget.elementType);
    if (!type)
        return nullptr;
    StepDraft draft(action, *type, C::key);
    draft.set(F::key, widget.key);
    choices.append(choice(kind, std::move(draft)));
    // The pointer leads into the list and may dangle after the next append, so callers finish with
    // it before they add another choice.
    return &choices.last();
}

QList<RecordChoice> keyedChoices(const RecordedWidget &widget)
{
    QList<RecordChoice> choices;
    addKeyed(choices, RecordChoiceKind::tap, A::tap, widget);
    if (isTextEntry(widget.elementType)) {
        // This step names its widget in enterKey, not in the key field that addKeyed fills, so it
        // is put together by hand with the widget's own type.
        StepDraft enter(A::enterText, widget.elementType, C::key);
        enter.set(F::enterKey, widget.key);
        RecordChoice entering = choice(RecordChoiceKind::enterInput, std::move(enter));
        // The starting text stays empty here, unlike Verify Has Content, which starts with what
        // the widget shows.
        entering.asksText = true;
        choices.append(std::move(entering));
        addKeyed(choices, RecordChoiceKind::clearInput, A::clearText, widget);
    }
    if (RecordChoice *visible = addKeyed(choices, RecordChoiceKind::verifyVisible, A::verify, widget))
        visible->draft.set(F::verifyCondition, QStringLiteral("isVisible"));
    // The Verify form checks the content of widgets that show a text of
    // their own only, not of a button or a tile around a Text.
    const std::optional<E> verifiedType = keyedTypeFor(A::verify, widget.elementType);
    // showsText is asked about the type the step will name, which can be the plain widget type
    // instead of the widget's own. An unset or empty text gives no content check.
    if (widget.text && !widget.text->isEmpty() && verifiedType && showsText(*verifiedType)) {
        if (RecordChoice *content = addKeyed(choices, RecordChoiceKind::verifyContent, A::verify, widget)) {
            content->draft.set(F::verifyCondition, QStringLiteral("hasContent"));
            content->asksText = true;
            content->text = *widget.text;
        }
    }
    // A list is not offered a scroll to itself, hence the comparison of the two keys. listType is
    // tested before it is dereferenced.
    if (!widget.listKey.isEmpty() && widget.listKey != widget.key && widget.listType
        && criteriaFor(A::scroll, *widget.listType).contains(C::untilVisible)) {
        StepDraft scroll(A::scroll, *widget.listType, C::untilVisible);
        scroll.set(F::scrollKey, widget.listKey);
        scroll.set(F::scrollItemKey, widget.key);
        choices.append(choice(RecordChoiceKind::scrollUntilVisible, std::move(scroll)));
    }
    // The target key stays unset, since it is known only after the next tap; dragDraft then builds
    // the same kind of step with both keys.
    StepDraft drag(A::dragAndDrop, E::widget, C::sourceToTarget);
    drag.set(F::dragSourceKey, widget.key);
    choices.append(choice(RecordChoiceKind::dragTo, std::move(drag)));
    return choices;
}

// A button known by its label alone: tap it or check it is there.
QList<RecordChoice> labelChoices(const RecordedWidget &widget)
{
    QList<RecordChoice> choices;
    for (const auto &[kind, action] : {std::pair{RecordChoiceKind::tap, A::tap}, std::pair{RecordChoiceKind::verifyVisible, A::verify}}) {
        if (!criteriaFor(action, E::button).contains(C::withLabel))
            continue;
        StepDraft draft(action, E::button, C::withLabel);
        // The label goes into the same field as a key would; the withLabel criterion is what tells
        // the two apart.
        draft.set(F::key, widget.label);
        if (action == A::verify)
            draft.set(F::verifyCondition, QStringLiteral("isVisible"));
        choices.append(choice(kind, std::move(draft)));
    }
    return choices;
}

} // namespace

QString recordChoiceName(RecordChoiceKind kind)
{
    switch (kind) {
    case RecordChoiceKind::tap:
        return QStringLiteral("Tap");
    case RecordChoiceKind::enterInput:
        return QStringLiteral("Enter Input");
    case RecordChoiceKind::clearInput:
        return QStringLiteral("Clear Input");
    case RecordChoiceKind::verifyVisible:
        return QStringLiteral("Verify Is Visible");
    case RecordChoiceKind::verifyContent:
        return QStringLiteral("Verify Has Content");
    case RecordChoiceKind::scrollUntilVisible:
        return QStringLiteral("Scroll Until Visible");
    case RecordChoiceKind::dragTo:
        return QStringLiteral("Drag & Drop to...");
    }
    return {};
}

// A key wins over a label. With neither, or with a label on something other than a button, the
// list is empty and defaultRecordChoice answers -1.
QList<RecordChoice> recordChoices(const RecordedWidget &widget)
{
    if (!widget.key.isEmpty())
        return keyedChoices(widget);
    if (widget.elementType == E::button && !widget.label.isEmpty())
        return labelChoices(widget);
    return {};
}

int defaultRecordChoice(const QList<RecordChoice> &choices)
{
    if (choices.isEmpty())
        return -1;
    // Enter Input is offered for text entry alone; the first choice does not
    // tell, since a Tap names a text area as a plain widget.
    const bool entersText = std::any_of(choices.cbegin(), choices.cend(),
                                        [](const RecordChoice &choice) { return choice.kind == RecordChoiceKind::enterInput; });
    // The preferred kind need not be in the list: a text whose content is empty has no Verify Has
    // Content, and the search below then ends at index 0. For tap, enterInput, clearInput the
    // answer is 1.
    const RecordChoiceKind preferred = entersText ? RecordChoiceKind::enterInput
        : choices.first().draft.elementType == E::text ? RecordChoiceKind::verifyContent
                                                       : RecordChoiceKind::tap;
    for (qsizetype i = 0; i < choices.size(); ++i) {
        if (choices[i].kind == preferred)
            return int(i);
    }
    return 0;
}

// Works on a copy, so the choice can be used again with another text. For kinds that take no text,
// the given one is ignored.
StepDraft recordedDraft(const RecordChoice &choice, const QString &text)
{
    StepDraft draft = choice.draft;
    if (choice.kind == RecordChoiceKind::enterInput)
        draft.set(F::enterContent, text);
    else if (choice.kind == RecordChoiceKind::verifyContent)
        draft.set(F::verifyContent, text);
    return draft;
}

StepDraft dragDraft(const QString &sourceKey, const QString &targetKey)
{
    StepDraft draft(A::dragAndDrop, E::widget, C::sourceToTarget);
    draft.set(F::dragSourceKey, sourceKey);
    draft.set(F::dragTargetKey, targetKey);
    return draft;
}

// The number is taken as given; a value the step cannot have is for recordRefusal to report.
StepDraft waitDraft(double seconds)
{
    StepDraft draft(A::wait, E::wait, C::waitFor);
    draft.set(F::waitSeconds, seconds);
    return draft;
}

// Lengths are checked before canSaveStep, so that a text that is too long is reported with its
// field and limit and not by the general message. Only the first such field is named.
QString recordRefusal(const StepDraft &draft)
{
    const StepFormSpec &form = stepForm(stepFormFor(draft));
    for (const StepFieldSpec &field : form.fields) {
        const std::optional<QString> text = draft.text(field.id);
        // A maxLength of 0 or less means no limit. The size counts UTF-16 units, so a character
        // outside the basic plane counts as two.
        if (text && field.maxLength > 0 && text->size() > field.maxLength) {
            return QStringLiteral("\"%1\" is longer than the %2 characters %3 takes.")
                .arg(*text)
                .arg(field.maxLength)
                .arg(fieldLabel(field, draft));
        }
    }
    if (!canSaveStep(draft)) {
        if (draft.action == A::wait)
            return QStringLiteral("A wait needs a number of seconds above 0.");
        return QStringLiteral("The step needs a text.");
    }
    return {};
}

QString keyAdvice(const QString &type)
{
    // "ElevatedButton<T>" -> "elevated_button"
    QString plain = type.section(QLatin1Char('<'), 0, 0).section(QLatin1Char('-'), 0, 0);
    plain.remove(QLatin1Char('_'));
    // An underscore goes in only where a small letter or digit meets a capital, so a run of
    // capitals stays together: "URLField" gives "urlfield".
    static const QRegularExpression boundary(QStringLiteral("([a-z0-9])([A-Z])"));
    QString name = plain.replace(boundary, QStringLiteral("\\1_\\2")).toLower();
    // A type that is empty, or has nothing left after the cuts, still gets a usable example name.
    if (name.isEmpty())
        name = QStringLiteral("my_widget");
    return QStringLiteral("To record it, give it a text key in your app's code, for example key: const ValueKey('%1'), "
                          "then restart the app.")
        .arg(name);
}

} // namespace tevra
