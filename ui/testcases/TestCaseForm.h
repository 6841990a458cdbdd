#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include "model/Records.h"

namespace tevra {

class TestCaseStore;

// The add/edit test case dialog's form: the name and description typed so
// far, whether the name may be saved, and the saving. One is made for each
// dialog as it opens and goes with it, so the drafts never outlive it.
//
// A name is refused when it is empty or when a stored test case has it,
// ignoring letter case and the name's surrounding spaces (stored titles are
// compared as they are). Editing, the test case's own title is not a clash.
class TestCaseForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made for each add/edit dialog as it opens")
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString description READ description NOTIFY descriptionChanged)
    Q_PROPERTY(bool editing READ editing CONSTANT)
    // "Add Test Case" or "Edit Test Case": the dialog's title and its button.
    Q_PROPERTY(QString heading READ heading CONSTANT)
    Q_PROPERTY(QString saveGlyph READ saveGlyph CONSTANT)
    Q_PROPERTY(bool titleNotEmpty READ titleNotEmpty NOTIFY checksChanged)
    Q_PROPERTY(bool titleExists READ titleExists NOTIFY checksChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY checksChanged)
    Q_PROPERTY(int maxTitleLength READ maxTitleLength CONSTANT)
    Q_PROPERTY(int maxDescriptionLength READ maxDescriptionLength CONSTANT)
public:
    enum class Mode { add, edit };
    Q_ENUM(Mode)

    static constexpr int kMaxTitleLength = 50;
    static constexpr int kMaxDescriptionLength = 100;

    // A form for a new test case, with empty drafts.
    explicit TestCaseForm(TestCaseStore &store, QObject *parent = nullptr);
    // A form that edits `testCase`, starting from its title and description.
    TestCaseForm(TestCaseStore &store, const TestCase &testCase, QObject *parent = nullptr);

    Mode mode() const { return m_editedId.isEmpty() ? Mode::add : Mode::edit; }
    bool editing() const { return mode() == Mode::edit; }
    QString title() const { return m_title; }
    QString description() const { return m_description; }
    QString heading() const;
    QString saveGlyph() const;
    bool titleNotEmpty() const { return !m_title.isEmpty(); }
    bool titleExists() const { return m_titleExists; }
    bool canSave() const { return titleNotEmpty() && !m_titleExists; }
    static int maxTitleLength() { return kMaxTitleLength; }
    static int maxDescriptionLength() { return kMaxDescriptionLength; }

    // The fields' edits: each draft takes at most its limit, and the field
    // follows what it took.
    Q_INVOKABLE void editTitle(const QString &text);
    Q_INVOKABLE void editDescription(const QString &text);

    // Adds the test case, or edits the record as it is now; false, changing
    // nothing, when the name is refused.
    bool save();

Q_SIGNALS:
    void titleChanged();
    void descriptionChanged();
    void checksChanged();

private:
    void setTitle(const QString &title);
    void setDescription(const QString &description);
    void updateTitleExists();

    TestCaseStore &m_store;
    QString m_editedId;
    QString m_ownTitle;
    QString m_title;
    QString m_description;
    bool m_titleExists = false;
};

} // namespace tevra
