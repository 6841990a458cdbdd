#pragma once

#include <QCoreApplication>
#include <QStringList>

#include <memory>

#include "app/Program.h"
#include "core/LoggingEnabled.h"
#include "core/VirtualClock.h"
#include "core/SettingsStore.h"
#include "logging/LogStore.h"
#include "model/Combinations.h"
#include "model/StepForms.h"
#include "store/SavedTestCases.h"
#include "store/TestCaseStore.h"
#include "support/Await.h"
#include "support/TestSettings.h"
#include "ui/shell/RootNavigator.h"

namespace tevra::testing {

// A context on virtual time with its preferences in a temporary folder and
// test logging on, as the app has it once the user switched logging on.
struct StoreFixture {
    TemporarySettings settings;
    std::unique_ptr<Program> context = makeTestProgram();

    explicit StoreFixture(const std::optional<QString> &storedDocument = std::nullopt)
    {
        if (storedDocument)
            writeStoredDocument(*storedDocument);
        // Recording before the preferences load, so what the store tells of
        // the document it reads is kept.
        context->loggingEnabled().toggle();
        context->logStore().setConsoleWriter([](std::string_view) {});
        await(context->settingsStore().load());
    }

    // What an earlier run left under the document's key.
    void writeStoredDocument(const QString &text)
    {
        SettingsStore earlier(settings.settingsFile());
        await(earlier.load());
        await(earlier.setString(QString::fromLatin1(prefkeys::kSavedTestCases), text));
    }

    VirtualClock &clock() { return static_cast<VirtualClock &>(context->clock()); }
    RootNavigator &navigator() { return context->rootNavigator(); }
    LogStore &log() { return context->logStore(); }

    QStringList logMessages() const
    {
        QStringList messages;
        for (const LogEntry &entry : context->logStore().history())
            messages.append(entry.message.value_or(QStringLiteral("null")));
        return messages;
    }

    const LogEntry &lastLogEntry() const { return context->logStore().history().back(); }

    // The sheets open now, bottom first, as "title: message".
    QStringList openSheets()
    {
        QStringList sheets;
        for (const SheetStack::Entry &entry : navigator().sheets()->entries())
            sheets.append(entry.content.properties.value(QStringLiteral("title")).toString() + QStringLiteral(": ")
                          + entry.content.properties.value(QStringLiteral("message")).toString());
        return sheets;
    }

    // Lets a pending save fall due and the issued writes reach the file.
    void letSavesFallDue()
    {
        clock().advance(TestCaseStore::kSaveDelay);
        QCoreApplication::processEvents();
    }

    // Lets the saves reach the file, then reads it as a fresh start of the
    // app would.
    QList<TestCase> storedTestCases()
    {
        letSavesFallDue();
        return fileTestCases();
    }
    // What the file holds now, without letting a pending save fall due.
    QList<TestCase> fileTestCases()
    {
        SettingsStore fresh(settings.settingsFile());
        await(fresh.load());
        return loadDocument(fresh);
    }
    std::optional<QString> storedText(const QString &key)
    {
        letSavesFallDue();
        SettingsStore fresh(settings.settingsFile());
        await(fresh.load());
        if (!fresh.contains(key))
            return std::nullopt;
        return QSettings(settings.settingsFile(), QSettings::IniFormat).value(key).toString();
    }
};

inline StepDraft keyStepState(TevraTestAction action, TevraTestElementType elementType,
                                    TevraTestCriteria criteria, const QString &key)
{
    StepDraft state;
    state.action = action;
    state.elementType = elementType;
    state.criteria = criteria;
    state.set(StepFieldId::key, key);
    return state;
}

inline StepDraft tapButtonState(const QString &key = QStringLiteral("submitBtn"))
{
    return keyStepState(TevraTestAction::tap, TevraTestElementType::button, TevraTestCriteria::key, key);
}

// One editor state for every combination the step editor offers, each with
// every field filled.
inline QList<StepDraft> statesOfEveryKind()
{
    QList<StepDraft> states;
    for (TevraTestAction action : allValues<TevraTestAction>()) {
        for (TevraTestElementType elementType : elementTypesFor(action)) {
            for (TevraTestCriteria criteria : criteriaFor(action, elementType)) {
                StepDraft state = keyStepState(action, elementType, criteria, QStringLiteral("key \"1\""));
                state.set(StepFieldId::enterKey, QStringLiteral("email"));
                state.set(StepFieldId::enterContent, QStringLiteral("ä@example.com\n"));
                state.set(StepFieldId::waitSeconds, 1.5);
                state.set(StepFieldId::scrollKey, QStringLiteral("list"));
                state.set(StepFieldId::scrollDistance, 300.0);
                state.set(StepFieldId::scrollItemKey, QStringLiteral("row9"));
                state.set(StepFieldId::verifyCondition, nameOf(TestStepVerifyElementOption::hasContent));
                state.set(StepFieldId::verifyContent, QStringLiteral("Welcome"));
                state.set(StepFieldId::dragSourceKey, QStringLiteral("from"));
                state.set(StepFieldId::dragTargetKey, QStringLiteral("to"));
                state.set(StepFieldId::dragWidgetKey, QStringLiteral("card"));
                state.set(StepFieldId::widgetStartX, 1.0);
                state.set(StepFieldId::widgetStartY, 2.0);
                state.set(StepFieldId::widgetTargetX, 3.5);
                state.set(StepFieldId::widgetTargetY, 4.0);
                state.set(StepFieldId::locationStartX, 10.0);
                state.set(StepFieldId::locationStartY, 20.0);
                state.set(StepFieldId::locationTargetX, 30.0);
                state.set(StepFieldId::locationTargetY, 40.25);
                state.set(StepFieldId::tapX, 100.0);
                state.set(StepFieldId::tapY, 0.5);
                states.append(state);
            }
        }
    }
    return states;
}

} // namespace tevra::testing
