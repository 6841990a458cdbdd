#pragma once

#include <QQmlApplicationEngine>
#include <QStringList>

#include <memory>

class QCoreApplication;
class QQuickWindow;

namespace tevra {

class Program;

// Names, version and build number of the running application, from the build.
void configureApplication(QCoreApplication &application);

// The UI of one run: a QML engine that reaches the program's backends by
// name, with the main window loaded from the App module.
class AppRuntime {
public:
    explicit AppRuntime(Program &program);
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
    Program &m_program;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QStringList m_warnings;
};

// Program entry of the application: starts the UI and returns when the last
// window has been closed.
int runApp(int argc, char **argv);

} // namespace tevra
