#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

#include "connection/WidgetPicking.h"
#include "model/StepForms.h"

namespace tevra {

class CurrentConnectivity;
class LogStore;
class RootNavigator;
class WidgetPickSheet;

// What the step editor picks widgets in the connected app with.
struct WidgetPickParts {
    WidgetInspector &inspector;
    WidgetPicking &picking;
    CurrentConnectivity &connectivity;
    RootNavigator &navigator;
    LogStore &logs;
};

// "Pick from App" and "Browse Widgets" for one step editor: opens the pick
// sheet or the widget browser for a field and hands what the user chose to
// the editor. Both close with the editor.
class StepFieldPicker : public QObject {
    Q_OBJECT
public:
    // Fills the field with a pick; returns why it could not, or nothing.
    using Apply = std::function<QString(const WidgetPick &pick)>;

    StepFieldPicker(WidgetPickParts parts, QObject *parent);
    ~StepFieldPicker() override;

    // Whether an app is connected to pick in.
    bool canPick() const;
    CurrentConnectivity &connectivity() const { return m_parts.connectivity; }

    // Starts a pick for the field named `fieldLabel`, ending one still going;
    // a field that takes no pick starts none.
    void pickFromApp(StepPickTarget target, const QString &fieldLabel, Apply apply);
    // Opens the widget browser for the field.
    void browseWidgets(StepPickTarget target, const QString &fieldLabel, Apply apply);

private:
    WidgetPickParts m_parts;
    QPointer<WidgetPickSheet> m_pickSheet;
};

} // namespace tevra
