#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <optional>

namespace tevra {

class RootNavigator;

enum class TestCaseCreationMethod { testBuilder, wizardMagic };

// The way of creating test cases picked on the creation method page; none
// until a card is tapped.
class ChosenCreationMethod : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // "testBuilder", "wizardMagic", or empty while none is chosen.
    Q_PROPERTY(QString method READ methodName NOTIFY changed)
    Q_PROPERTY(bool chosen READ isChosen NOTIFY changed)
public:
    // "Continue" goes on through `navigator`.
    explicit ChosenCreationMethod(RootNavigator &navigator);
    static ChosenCreationMethod *create(QQmlEngine *engine, QJSEngine *);

    std::optional<TestCaseCreationMethod> value() const { return m_value; }
    void set(std::optional<TestCaseCreationMethod> method);
    QString methodName() const;
    bool isChosen() const { return m_value.has_value(); }

    // By name; an unknown name changes nothing.
    Q_INVOKABLE void choose(const QString &method);
    // "Continue": whichever method was chosen, the test case list is next.
    Q_INVOKABLE void proceed();

Q_SIGNALS:
    void changed();

private:
    RootNavigator &m_navigator;
    std::optional<TestCaseCreationMethod> m_value;
};

} // namespace tevra
