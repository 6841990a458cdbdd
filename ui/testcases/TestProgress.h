#pragma once

#include <QObject>
#include <QQmlEngine>

namespace tevra {

// The numbers of the running-tests progress bar: `finished` of `total` steps.
class TestProgress : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int finished READ finished WRITE setFinished NOTIFY changed)
    Q_PROPERTY(int total READ total WRITE setTotal NOTIFY changed)
    Q_PROPERTY(double fraction READ fraction NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
public:
    explicit TestProgress(QObject *parent = nullptr);

    int finished() const { return m_finished; }
    void setFinished(int finished);
    int total() const { return m_total; }
    void setTotal(int total);

    // finished × (1 / total), kept within 0..1; a case without steps shows
    // an empty bar rather than a division by zero.
    double fraction() const;
    // finished + " of " + total + " Tests completed".
    QString text() const;

Q_SIGNALS:
    void changed();

private:
    int m_finished = 0;
    int m_total = 0;
};

} // namespace tevra
