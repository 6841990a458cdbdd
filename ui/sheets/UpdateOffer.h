#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

namespace tevra {

class UpdateComponent;

// The update offer sheet's backend: whether a newer release is on offer,
// the words that offer it, and what the sheet's buttons do with it.
class UpdateOffer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool hasReleaseNotes READ hasReleaseNotes NOTIFY changed)
public:
    explicit UpdateOffer(UpdateComponent &updates);
    static UpdateOffer *create(QQmlEngine *engine, QJSEngine *);

    bool available() const;
    QString text() const;
    // The offer names a release notes page.
    bool hasReleaseNotes() const;

    // "Release Notes", "Download", and the sheet closed in any way.
    Q_INVOKABLE void openReleaseNotes();
    Q_INVOKABLE void openDownload();
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void changed();

private:
    UpdateComponent &m_updates;
};

} // namespace tevra
