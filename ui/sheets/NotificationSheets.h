#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <functional>

#include "ui/controls/Animations.h"
#include "ui/shell/RootNavigator.h"

namespace tevra {

class TestCaseStore;

enum class BottomNotificationType { ok, yesNo };
// "BottomNotificationType.ok", "BottomNotificationType.yesNo".
QString textForm(BottomNotificationType type);

// A message with "OK", or a question with "Yes" and "No". Each button first
// closes the sheet and then runs its action, when one is set.
struct BottomNotification {
    QString title;
    QString message;
    BottomNotificationType type = BottomNotificationType::ok;
    std::function<void()> onYes;
    std::function<void()> onNo;
    std::function<void()> onOk;
    QString okText = QStringLiteral("OK");
    QString yesText = QStringLiteral("Yes");
    QString noText = QStringLiteral("No");
};

// An error message with "Dismiss", which clears the selected test case's run
// results before it closes the sheet.
struct ErrorNotification {
    QString title;
    QString message;
    // When set, "View Screenshot" runs it (the sheet stays).
    std::function<void()> onViewScreenshot = {};
};

struct ProgressOverlay {
    QString title;
    QString message;
    TevraTestsAnimations animation = TevraTestsAnimations::tevratestsbanner4;
};

// The progress sheet's message; an open ProgressSheet follows every change.
class ProgressOverlayState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString title READ title NOTIFY valueChanged)
    Q_PROPERTY(QString message READ message NOTIFY valueChanged)
    Q_PROPERTY(QString animation READ animation NOTIFY valueChanged)
public:
    // No default parent: a default-constructible singleton would be built by
    // Qt 6.4 itself rather than taken from the objects provided to the engine.
    explicit ProgressOverlayState(QObject *parent);
    static ProgressOverlayState *create(QQmlEngine *engine, QJSEngine *);

    const ProgressOverlay &value() const { return m_value; }
    QString title() const { return m_value.title; }
    QString message() const { return m_value.message; }
    QString animation() const { return animationName(m_value.animation); }

    void showOverlay(const ProgressOverlay &overlay);

signals:
    void valueChanged();

private:
    ProgressOverlay m_value;
};

// The sheets every part of the application informs, asks and shows progress
// through, all on `navigator`. Each returns at once with the sheet's id;
// nobody waits for it.
int openNotificationSheet(RootNavigator &navigator, const BottomNotification &notification, bool dismissible = true);
// "Dismiss" clears the run results of the store's selected test case.
int openNotificationSheet(RootNavigator &navigator, TestCaseStore &store, const ErrorNotification &notification,
                          bool dismissible = true);
// Any other sheet content (About, consent, import and export progress).
int openNotificationSheet(RootNavigator &navigator, SheetContent content, bool dismissible = true);
// The connection progress, following ProgressOverlayState; no buttons.
int openProgressSheet(RootNavigator &navigator, bool dismissible = false);
// Shown while a test case runs; "Abort" runs onAbort and nothing else.
int openRunningTestsSheet(RootNavigator &navigator, std::function<void()> onAbort, bool dismissible = false);

// A bottom sheet that may take the whole height in a mobile-sized window,
// otherwise a dialog widthFactor × window width wide. onClosed runs however
// it closes.
int showAdaptiveDialog(RootNavigator &navigator, SheetContent content, double widthFactor = 0.5,
                       std::function<void()> onClosed = {});
// An adaptive dialog half the window wide that works on a backend made for
// it alone: `component` gets `backend` as its property `backendProperty`,
// and its "save" runs `save` and closes the dialog when that succeeds.
// The navigator takes the backend, which goes once the dialog has closed in
// any way, after the dialog's items, which still read it while they go; the
// navigator keeps it should the program end with the dialog open.
int showDialogWithBackend(RootNavigator &navigator, const QString &component, const QString &backendProperty,
                          QObject *backend, std::function<bool()> save);
// The full-window "Success!" view with `detail` (the run's time) under its
// message; "Done" runs onDone (which closes it).
int openSuccessSheet(RootNavigator &navigator, const QString &detail, std::function<void()> onDone);

} // namespace tevra
