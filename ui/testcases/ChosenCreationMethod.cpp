/*
 * Holds an optional choice that QML sets and reads by name. choose() maps the name to the enum and
 * goes through set(), which signals only when the value differs; proceed() navigates once
 * something is chosen.
 */
#include "ui/testcases/ChosenCreationMethod.h"

#include "ui/controls/QmlBackends.h"
#include "ui/shell/RootNavigator.h"

namespace tevra {

// Keeps a reference, so the navigator must outlive this object.
ChosenCreationMethod::ChosenCreationMethod(RootNavigator &navigator) : m_navigator(navigator) {}

ChosenCreationMethod *ChosenCreationMethod::create(QQmlEngine *engine, QJSEngine *)
{
    return providedBackend<ChosenCreationMethod>(engine);
}

// Passing nullopt clears the choice; methodName() is then empty and proceed() does nothing.
void ChosenCreationMethod::set(std::optional<TestCaseCreationMethod> method)
{
    if (m_value == method)
        return;
    m_value = method;
    Q_EMIT changed();
}

QString ChosenCreationMethod::methodName() const
{
    if (!m_value)
        return {};
    return *m_value == TestCaseCreationMethod::testBuilder ? QStringLiteral("testBuilder")
                                                           : QStringLiteral("wizardMagic");
}

void ChosenCreationMethod::choose(const QString &method)
{
    if (method == QLatin1StringView("testBuilder"))
        set(TestCaseCreationMethod::testBuilder);
    else if (method == QLatin1StringView("wizardMagic"))
        set(TestCaseCreationMethod::wizardMagic);
}

void ChosenCreationMethod::proceed()
{
    if (!m_value)
        return;
    m_navigator.go(QString::fromLatin1(RootNavigator::kTestCaseList));
}

} // namespace tevra
