#pragma once

#include <QList>
#include <QString>

#include "model/Records.h"
#include "model/StepDraft.h"

#include <optional>
#include <span>

namespace tevra {

// The forms of the step editor, one for each kind of step values.
enum class StepFormId {
    none,
    key,
    verify,
    enterInput,
    scrollByDistance,
    scrollUntilVisible,
    tapLocation,
    wait,
    locationDrag,
    widgetDrag,
    sourceToTarget,
};

enum class StepFieldKind {
    key,         // the key (or label, or value) of a key-based step: icon, label, field
    text,        // a labelled text field
    number,      // a labelled number field
    coordinates, // an X or a Y of a point; the points of a form share one row
    choice,      // one of a few named options, as radio buttons
};

// Where a field's label comes from.
enum class StepLabelRule {
    fixed,       // the field's own label
    keyForm,     // "Key" for a widget or a key, "Label" for a button by label, else "Value"
    verifyForm,  // "Key" for a key, "Label" by label, else "Value"
};

// What a pick in the connected app fills a field with.
enum class StepPickTarget { none, key, label };

// One option of a choice field.
struct StepChoiceOption {
    const char *name;  // the value the field takes
    const char *label; // the radio button's text
    // Offered only for element types that show a text (Has Content).
    bool needsTextElement = false;
};

// A field of a form, declared once: the views, the editor, the builder and
// the recorder all read it from here.
struct StepFieldSpec {
    StepFieldId id;
    const char *name; // how views and tests name the field
    StepFieldKind kind;
    // The field's name as spoken and as the pick sheet shows it ("Key",
    // "From X"); empty for a key field, whose label follows the choices.
    const char *label = "";
    StepLabelRule labelRule = StepLabelRule::fixed;
    // What the form shows before the field: "" for the label itself (with
    // ":" after it when `colon`), another text ("From:"), or nullptr for
    // nothing.
    const char *caption = "";
    bool colon = false;
    int maxLength = 0; // 0: no limit
    const char *hint = "";
    const char *suffix = "";
    // A value is needed to save: a text that is not empty, a number above 0.
    bool required = false;
    // A key field counts its characters ("3 / 32").
    bool counted = false;
    StepPickTarget pick = StepPickTarget::none;
    // A pick into the field chooses the picked widget's element type too.
    bool pickChoosesElementType = false;
    // The text stays while forms come and go (the key and Verify content
    // fields), or even from one editor to the next (the tap location).
    bool keepsText = false;
    bool carriesOver = false;
    // The text and number a carried-over field starts from.
    const char *initialText = "";
    double initialNumber = 0.0;
    // Shown only while the choice field `shownWith` holds `shownWhen`.
    std::optional<StepFieldId> shownWith = std::nullopt;
    const char *shownWhen = "";
    // Choice fields: the options, the first being the initial one.
    std::span<const StepChoiceOption> options = {};
    // Icon of a key field's or a point's row (by name in the icon font).
    const char *glyph = "";
    // Preferred width in logical pixels; 0 fills the row.
    int width = 0;
};

// Choices a form makes by itself once it is shown: the element type (when
// it has one) and the criterion.
struct StepAutomaticChoices {
    std::optional<TevraTestElementType> elementType;
    TevraTestCriteria criteria;
};

struct BuiltStep {
    StepSubject subject;
    QString argument;
    StepParams params; // null when the combination sends no extra values
};

struct StepFormSpec {
    StepFormId id;
    const char *name;
    // Shown above the fields ("Location"); empty for none.
    const char *heading;
    std::span<const StepFieldSpec> fields;
    std::optional<StepAutomaticChoices> automatic;
    // The step's subject, argument and params from the draft's values.
    BuiltStep (*build)(const StepDraft &draft);
    // The values of a step the form built, back in the form's fields.
    void (*fill)(const TestStep &step, StepDraft &draft);
};

// Every form, in the order of StepFormId (none included, with no fields).
std::span<const StepFormSpec> stepForms();
const StepFormSpec &stepForm(StepFormId id);

// The form the editor shows for these choices; none until they lead to one.
StepFormId stepFormFor(const StepDraft &draft);

// The field of the form with that name or id; null when it has none.
const StepFieldSpec *formField(const StepFormSpec &form, QStringView name);
const StepFieldSpec *formField(const StepFormSpec &form, StepFieldId id);
// Every field any form declares, once per id (the first declaration).
std::span<const StepFieldSpec *const> allStepFields();
const StepFieldSpec &stepField(StepFieldId id);

// The label of a field for the current choices: the key field's follows
// them ("Key", "Label", "Value").
QString fieldLabel(const StepFieldSpec &field, const StepDraft &draft);
// What the form shows before the field: the caption, or the label.
QString fieldCaption(const StepFieldSpec &field, const StepDraft &draft);
QString fieldGlyph(const StepFieldSpec &field, const StepDraft &draft);
// What a pick fills the field with, for the current choices.
StepPickTarget fieldPickTarget(const StepFieldSpec &field, const StepDraft &draft);
// Whether the field is shown with the draft's values.
bool fieldShown(const StepFieldSpec &field, const StepDraft &draft);
// Whether a choice field offers that option for the draft's element type.
bool optionOffered(const StepChoiceOption &option, const StepDraft &draft);

// Why a pick's text cannot fill the field ("... is longer than the 32
// characters Key takes ..."); empty when it can.
QString pickRefusal(const StepFieldSpec &field, const StepDraft &draft, const QString &text);
// The draft with a picked widget's element type chosen, for a field whose
// pick names the step's widget: only a type among `offered` that keeps the
// criterion, the form, every shown field and every chosen option. None
// when the pick leaves the element type as it is.
std::optional<StepDraft> draftWithPickedType(const StepDraft &draft, const StepFieldSpec &field,
                                             const QList<TevraTestElementType> &offered,
                                             TevraTestElementType picked);

// Whether an element type shows a text of its own (content can be verified).
bool showsText(TevraTestElementType elementType);

// What a number field keeps of a typed text: the longest start that reads as
// digits, an optional point and at most two decimals, cut to maxLength.
QString filterNumberText(const QString &typed, int maxLength);
// The number such a text denotes; 0 for an empty text.
double numberFieldValue(const QString &text);
// The text a number field shows for a value: empty for 0 and below.
QString numberFieldText(double value);

// Whether the draft makes a step worth saving: all three choices and every
// required field of its form.
bool canSaveStep(const StepDraft &draft);

// The values of a new step. Throws std::invalid_argument when a choice is
// unset.
BuiltStep buildStep(const StepDraft &draft);
// A new step from the draft: fresh step id, enabled, status none.
TestStep buildNewStep(const StepDraft &draft);

// A draft that builds `step` again: its choices and its values, filled into
// the fields of the form its choices lead to.
StepDraft draftOfStep(const TestStep &step);

} // namespace tevra
