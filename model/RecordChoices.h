#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "model/Enums.h"
#include "model/StepDraft.h"

namespace tevra {

// What a tap in the app found, as recording offers steps for it.
struct RecordedWidget {
    // The runtime type of the keyed widget, or of the tapped one when
    // nothing around it has a usable key ("ElevatedButton").
    QString type;
    // The step element type of the keyed widget.
    std::optional<TevraTestElementType> elementType;
    // A key a step can name; empty when there is none.
    QString key;
    // Why there is no usable key (for the user): a GlobalKey, a key that
    // is no text, or no key at all.
    QString keyProblem;
    // A button's label, when the button has no usable key.
    QString label;
    // What the widget shows: a Text's string, a text field's value; unset
    // when the app did not say.
    std::optional<QString> text;
    // The keyed list or grid the widget sits in.
    QString listKey;
    std::optional<TevraTestElementType> listType;
    // How many widgets of the current tree carry the same key.
    int sameKeyCount = 1;
};

// The steps recording offers for a widget, in the order the panel lists them.
enum class RecordChoiceKind {
    tap,
    enterInput,
    clearInput,
    verifyVisible,
    verifyContent,
    scrollUntilVisible,
    // Its target is the widget tapped next.
    dragTo,
};

struct RecordChoice {
    RecordChoiceKind kind = RecordChoiceKind::tap;
    // The panel's text for it: "Tap", "Enter Input", "Drag & Drop to...".
    QString name;
    // The step, but for the text the user gives (asksText) or the drop
    // target (dragTo).
    StepDraft draft;
    // Takes a text: what Enter Input types, what Verify Has Content expects.
    bool asksText = false;
    // The text it starts with: the widget's current text for Verify Has Content.
    QString text;
};

QString recordChoiceName(RecordChoiceKind kind);

// The steps that fit the widget, from the kinds of step the editor offers
// for its element type; none for a widget without a usable key or label.
QList<RecordChoice> recordChoices(const RecordedWidget &widget);
// The one recording picks unless the user chooses: Enter Input for a text
// field, Verify Has Content for a text, else the first. -1 for none.
int defaultRecordChoice(const QList<RecordChoice> &choices);

// The step of a choice with the text the user gave (for one that asks).
StepDraft recordedDraft(const RecordChoice &choice, const QString &text);
// Drag & Drop from one keyed widget onto another.
StepDraft dragDraft(const QString &sourceKey, const QString &targetKey);
// A Wait of `seconds`.
StepDraft waitDraft(double seconds);

// Why a recorded step cannot be added as it stands (a key too long, a
// text left empty); empty when it can.
QString recordRefusal(const StepDraft &draft);

// How to give a widget of `type` a key a step can name, for the panel to
// show beside a widget that has none.
QString keyAdvice(const QString &type);

} // namespace tevra
