#pragma once

#include <QQmlApplicationEngine>
#include <QStringList>

#include <memory>

class QCoreApplication;
class QQuickWindow;

namespace tevra {

class AppContext;

// Names, version and build number of the running application, from the build.
void configureApplication(QCoreApplication &application);

// Sets up the followers of the logic parts' reports on `context`, before
// those parts are built: the store records runs first, then the sheets and
// telemetry hear of what happens.
void followReports(AppContext &context);

// The UI of one run: a QML engine bound to the app context, with the main
// window loaded from the App module. The context's reports are followed
// (followReports) before it is made.
class AppRuntime {
public:
    explicit AppRuntime(AppContext &context);
    ~AppRuntime();
    AppRuntime(const AppRuntime &) = delete;
    AppRuntime &operator=(const AppRuntime &) = delete;

    // Loads the main window; false when QML failed to create it.
    bool load();

    QQmlApplicationEngine &engine() { return *m_engine; }
    QQuickWindow *window() const;
    // Every warning the QML engine reported since the runtime was made.
    const QStringList &qmlWarnings() const { return m_warnings; }

    static constexpr char kMainUrl[] = "qrc:/TevraTests/Main.qml";

private:
    AppContext &m_context;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QStringList m_warnings;
};

// Program entry of the application: starts the UI and returns when the last
// window has been closed.
int runApp(int argc, char **argv);

} // namespace tevra
