#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QVariant>

#include "model/Records.h"
#include "store/SyncedListModel.h"

namespace tevra {

// The steps of the selected test case, in order; empty without a selection.
class StepListModel : public SyncedListModel {
    Q_OBJECT
public:
    enum Role {
        StepIdRole = Qt::UserRole + 1, // text
        ActionRole,                    // stored name of the action ("tap")
        ActionLabelRole,               // "Tap"
        ElementTypeLabelRole,          // "Button"
        CriteriaLabelRole,             // "With Key"
        DetailTextRole,                // the subject's values
        UnitTextRole,                  // "seconds" for a Wait step, else empty
        DetailChipsRole,               // QStringList of further values
        EnabledRole,                   // bool
        StatusRole,                    // stored name of TevraTestStepStatus
        ElementTypeRole,               // stored name of the element type
        CriteriaRole,                  // stored name of the criterion
        ShowsDetailRole,               // bool: the detail text is worth a chip
        ActionGlyphRole,               // Material icon names
        ElementTypeGlyphRole,
        CriteriaGlyphRole,
        StatusGlyphRole,
        StatusLabelRole,               // "Not run", "Running", "Passed", "Failed"
    };
    Q_ENUM(Role)

    using SyncedListModel::SyncedListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<TestStep> &steps() const { return m_rows; }
    void follow(const QList<TestStep> &steps);

private:
    QList<TestStep> m_rows;
};

} // namespace tevra
