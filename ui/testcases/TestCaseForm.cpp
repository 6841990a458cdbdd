/*
 * Holds the draft title and description of a test case, checks the title against the store and
 * saves the draft. Typed text comes in through editTitle() and editDescription(), which cut it to
 * length and pass it to the setters. A changed title or a testCasesChanged signal from the store
 * recomputes the duplicate flag. save() needs canSave() to agree, then edits or adds depending on
 * editing().
 */
#include "ui/testcases/TestCaseForm.h"

#include "store/TestCaseStore.h"

namespace tevra {

TestCaseForm::TestCaseForm(TestCaseStore &store, QObject *parent) : QObject(parent), m_store(store)
{
    // The store may change while the form is open, so a title that was free can become taken.
    connect(&store, &TestCaseStore::testCasesChanged, this, &TestCaseForm::updateTitleExists);
    updateTitleExists();
}

// The id and the original title are kept apart from the draft, so save() still knows its record
// and the duplicate check its own title after the user has typed.
TestCaseForm::TestCaseForm(TestCaseStore &store, const TestCase &testCase, QObject *parent)
    : QObject(parent),
      m_store(store),
      m_editedId(testCase.testCaseId()),
      m_ownTitle(testCase.title()),
      m_title(testCase.title()),
      m_description(testCase.description())
{
    connect(&store, &TestCaseStore::testCasesChanged, this, &TestCaseForm::updateTitleExists);
    updateTitleExists();
}

QString TestCaseForm::heading() const
{
    return editing() ? QStringLiteral("Edit Test Case") : QStringLiteral("Add Test Case");
}

QString TestCaseForm::saveGlyph() const
{
    return editing() ? QStringLiteral("edit") : QStringLiteral("add");
}

void TestCaseForm::editTitle(const QString &text)
{
    // The field already shows the longer text; taking it first makes the
    // shortened draft a change the field hears about.
    setTitle(text);
    setTitle(text.left(kMaxTitleLength));
}

void TestCaseForm::editDescription(const QString &text)
{
    setDescription(text);
    // Set whole and then cut, for the same reason as in editTitle().
    setDescription(text.left(kMaxDescriptionLength));
}

void TestCaseForm::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    // Read before m_title changes, so that checksChanged goes out only when this check flips.
    const bool notEmptyBefore = titleNotEmpty();
    m_title = title;
    Q_EMIT titleChanged();
    if (notEmptyBefore != titleNotEmpty())
        Q_EMIT checksChanged();
    updateTitleExists();
}

void TestCaseForm::setDescription(const QString &description)
{
    if (m_description == description)
        return;
    m_description = description;
    Q_EMIT descriptionChanged();
}

// The draft is trimmed and lower-cased; stored titles only lower-cased.
void TestCaseForm::updateTitleExists()
{
    const QString candidate = m_title.trimmed().toLower();
    bool exists = false;
    // Keeping its own title is no duplicate when editing: with "Login" as the original, the draft
    // " LOGIN " becomes "login", matches, and the search is skipped.
    if (!editing() || m_ownTitle.toLower() != candidate) {
        for (const TestCase &testCase : m_store.testCases()) {
            if (testCase.title().toLower() == candidate) {
                exists = true;
                break;
            }
        }
    }
    if (exists == m_titleExists)
        return;
    m_titleExists = exists;
    Q_EMIT checksChanged();
}

bool TestCaseForm::save()
{
    if (!canSave())
        return false;
    if (editing())
        m_store.editTestCaseWithId(m_editedId, m_title, m_description);
    else
        m_store.addTestCase(m_title, m_description);
    return true;
}

} // namespace tevra
