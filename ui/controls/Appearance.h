#pragma once

#include <QObject>
#include <QQmlEngine>

#include <optional>

namespace tevra {

// Whether the operating system shows the light or the dark appearance; the
// application picks its first theme for light and its second for dark.
// Read from the platform's palette and followed when it changes.
class Appearance : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ isDark NOTIFY darkChanged)
public:
    // No default parent: a default-constructible singleton would be built by
    // Qt 6.4 itself rather than taken from the objects provided to the engine.
    explicit Appearance(QObject *parent);
    static Appearance *create(QQmlEngine *engine, QJSEngine *);

    bool isDark() const;
    // Fixes the appearance regardless of the system (screenshots, tests);
    // nullopt follows the system again.
    void setOverride(std::optional<bool> dark);

Q_SIGNALS:
    void darkChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static bool systemIsDark();
    void refresh();

    bool m_dark = false;
    std::optional<bool> m_override;
};

} // namespace tevra
