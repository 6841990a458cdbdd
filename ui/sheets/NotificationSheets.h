#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <functional>

#include "ui/controls/Animations.h"
#include "ui/shell/RootNavigator.h"

namespace tevra {

class AppContext;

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
    explicit ProgressOverlayState(AppContext &context);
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
// through. Each returns at once with the sheet's id; nobody waits for it.
int openNotificationSheet(AppContext &context, const BottomNotification &notification, bool dismissible = true);
int openNotificationSheet(AppContext &context, const ErrorNotification &notification, bool dismissible = true);
// Any other sheet content (About, consent, import and export progress).
int openNotificationSheet(AppContext &context, SheetContent content, bool dismissible = true);
// The connection progress, following ProgressOverlayState; no buttons.
int openProgressSheet(AppContext &context, bool dismissible = false);
// Shown while a test case runs; "Abort" runs onAbort and nothing else.
int openRunningTestsSheet(AppContext &context, std::function<void()> onAbort, bool dismissible = false);

// A bottom sheet that may take the whole height in a mobile-sized window,
// otherwise a dialog widthFactor × window width wide. onClosed runs however
// it closes.
int showAdaptiveDialog(AppContext &context, SheetContent content, double widthFactor = 0.5,
                       std::function<void()> onClosed = {});
// The full-window "Success!" view; "Done" runs onDone (which closes it).
int openSuccessSheet(AppContext &context, std::function<void()> onDone);

} // namespace tevra
