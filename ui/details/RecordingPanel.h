#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include "ui/details/RecordChoiceList.h"

namespace tevra {

class CurrentConnectivity;
class RootNavigator;
class StepRecorder;
class SuiteRun;
class TestCaseStore;
class TestRunner;
class WidgetPicking;

// The recording panel beside the details page's steps: whether recording
// can start, what the recorder is doing, the widget tapped last with the
// steps offered for it, the text a step takes, and the panel's buttons.
// Recording stops when the page is left or another test case is selected.
class RecordingPanel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The details page's own")
    Q_PROPERTY(bool recording READ recording NOTIFY changed)
    Q_PROPERTY(bool canRecord READ canRecord NOTIFY changed)
    Q_PROPERTY(bool paused READ paused NOTIFY changed)
    // Select mode is being switched, a tap read or a step run.
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool hasWidget READ hasWidget NOTIFY changed)
    // `TextField` or `ElevatedButton "Log in"`.
    Q_PROPERTY(QString widgetTitle READ widgetTitle NOTIFY changed)
    // "Key: email_field", or why the widget has no usable key.
    Q_PROPERTY(QString keyText READ keyText NOTIFY changed)
    Q_PROPERTY(QString shownText READ shownText NOTIFY changed)
    Q_PROPERTY(QString sameKeyText READ sameKeyText NOTIFY changed)
    Q_PROPERTY(QString adviceText READ adviceText NOTIFY changed)
    Q_PROPERTY(tevra::RecordChoiceList *choices READ choices CONSTANT)
    Q_PROPERTY(bool asksText READ asksText NOTIFY changed)
    Q_PROPERTY(QString textLabel READ textLabel NOTIFY changed)
    Q_PROPERTY(QString entryText READ entryText NOTIFY entryTextChanged)
    Q_PROPERTY(QString waitText READ waitText NOTIFY waitTextChanged)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY changed)
    Q_PROPERTY(bool canAddWait READ canAddWait NOTIFY changed)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY changed)
    Q_PROPERTY(QString limitText READ limitText NOTIFY changed)
public:
    struct Parts {
        StepRecorder &recorder;
        TestCaseStore &store;
        TestRunner &runner;
        SuiteRun &suite;
        WidgetPicking &picking;
        CurrentConnectivity &connectivity;
        RootNavigator &navigator;
    };
    explicit RecordingPanel(Parts parts, QObject *parent = nullptr);

    bool recording() const;
    bool canRecord() const;
    bool paused() const;
    bool busy() const;
    QString heading() const;
    QString message() const;
    bool hasWidget() const;
    QString widgetTitle() const;
    QString keyText() const;
    QString shownText() const;
    QString sameKeyText() const;
    QString adviceText() const;
    RecordChoiceList *choices() { return &m_choices; }
    bool asksText() const;
    QString textLabel() const;
    QString entryText() const { return m_entryText; }
    QString waitText() const { return m_waitText; }
    bool canAdd() const;
    bool canAddWait() const;
    bool canUndo() const;
    QString limitText() const;

    // "Record" and "Stop Recording" (also Escape).
    Q_INVOKABLE void record();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void resume();
    Q_INVOKABLE void choose(int index);
    Q_INVOKABLE void editText(const QString &text);
    Q_INVOKABLE void editWait(const QString &text);
    // "Add & Run" (also Enter) and "Add".
    Q_INVOKABLE void addAndRun();
    Q_INVOKABLE void add();
    // "Add Wait": a Wait of the seconds in the wait field.
    Q_INVOKABLE void addWait();
    // "Undo" (also Ctrl+Z).
    Q_INVOKABLE void undo();

Q_SIGNALS:
    void changed();
    void entryTextChanged();
    void waitTextChanged();

private:
    void followOffer();
    void setEntryText(const QString &text);
    void addChosen(bool run);

    Parts m_parts;
    RecordChoiceList m_choices;
    QString m_entryText;
    QString m_waitText = QStringLiteral("1");
};

} // namespace tevra
