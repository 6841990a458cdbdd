#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>

#include <functional>
#include <stdexcept>

#include "ui/shell/SheetStack.h"

class QQuickWindow;

namespace tevra {

// Raised by RootNavigator::close() when nothing can be closed.
class NavigationError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The application's root navigator: which root page shows (logo, splash or
// the shell), the shell's current page, and the modal sheets above them.
// Code outside any screen (services, the runner, timers) reaches the window
// through this navigator.
class RootNavigator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString location READ location NOTIFY locationChanged)
    Q_PROPERTY(QString rootPage READ rootPage NOTIFY locationChanged)
    Q_PROPERTY(QString shellPage READ shellPage NOTIFY locationChanged)
    Q_PROPERTY(tevra::SheetStack *sheets READ sheets CONSTANT)
    Q_PROPERTY(int openSheetCount READ openSheetCount NOTIFY openSheetCountChanged)
    Q_PROPERTY(double windowWidth READ windowWidth NOTIFY windowWidthChanged)
public:
    // No default parent: a default-constructible singleton would be built by
    // Qt 6.4 itself rather than taken from the objects provided to the engine.
    explicit RootNavigator(QObject *parent);
    ~RootNavigator() override;
    static RootNavigator *create(QQmlEngine *engine, QJSEngine *);

    // The route table's locations.
    static constexpr char kLogo[] = "/";
    static constexpr char kSplash[] = "/splash";
    static constexpr char kTestCaseSelection[] = "/testcaseselection";
    static constexpr char kTestCaseList[] = "/testcaselist";
    static constexpr char kTestCaseDetails[] = "/testcasedetails";
    static constexpr char kSettings[] = "/settings";
    static constexpr char kLogs[] = "/logs";

    QString location() const { return m_location; }
    // "logo", "splash", "shell", or "notFound" for a location outside the table.
    QString rootPage() const;
    // The page name of a shell location ("testcaselist", ...), empty outside the shell.
    QString shellPage() const;

    // Replaces the current location. Shell pages change without transition.
    Q_INVOKABLE void go(const QString &location);

    SheetStack *sheets() { return &m_sheets; }
    int openSheetCount() const { return int(m_sheets.rowCount()); }

    // Opens a modal sheet above everything and returns at once with its id.
    int openSheet(SheetContent content, bool dismissible, SheetPresentation presentation = SheetPresentation::bottomSheet,
                  double widthFactor = 1.0, std::function<void()> onClosed = {});
    // Whether a sheet is open that close() would pop.
    Q_INVOKABLE bool canClose() const;
    // Closes the topmost sheet; NavigationError when there is none.
    Q_INVOKABLE void close();
    // Closes one sheet wherever it is in the stack; false when it is not open.
    Q_INVOKABLE bool closeSheet(int sheetId);
    // A sheet's button: runs the sheet's named action (which decides itself
    // whether to close the sheet). Unknown sheets or actions do nothing.
    Q_INVOKABLE void trigger(int sheetId, const QString &action);
    // The user tapped outside a sheet or pressed Escape: closes it only when
    // it is dismissible.
    Q_INVOKABLE void dismiss(int sheetId);

    // The window whose width adaptive presentations follow.
    void attachWindow(QQuickWindow *window);
    double windowWidth() const;

Q_SIGNALS:
    void locationChanged();
    void openSheetCountChanged();
    void windowWidthChanged();
    void sheetOpened(int sheetId);
    void sheetClosed(int sheetId);

private:
    void finishClosing(SheetStack::Entry entry);

    SheetStack m_sheets;
    QString m_location;
    int m_nextSheetId = 1;
    QPointer<QQuickWindow> m_window;
};

} // namespace tevra
