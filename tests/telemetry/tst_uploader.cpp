#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "core/VirtualClock.h"
#include "telemetry/TelemetryQueue.h"
#include "telemetry/TelemetryUploader.h"

using namespace tevra;

class UploaderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The drain holds the upload lock while its request is out. An uploader
    // that goes away must end that drain, not leave it suspended for good
    // with the lock taken (and its coroutine frame never freed).
    void anUploaderDestroyedMidRequestEndsItsDrain()
    {
        QTemporaryDir dir;
        QTcpServer silentCollector; // accepts and never answers
        QVERIFY(silentCollector.listen(QHostAddress::LocalHost));
        TelemetryQueue queue(dir.path(), QueueLimits{10, 1 << 20, {}});
        QVERIFY(queue.enqueue("event", QDateTime::currentDateTimeUtc()));
        VirtualClock clock;
        const QUrl url(QStringLiteral("http://127.0.0.1:%1/collect").arg(silentCollector.serverPort()));
        auto uploader = std::make_unique<TelemetryUploader>(
            queue, clock, TelemetryUploader::Settings{}, [url](const QList<QueuedItem> &items) {
                UploadRequest upload{QNetworkRequest(url), items.first().content, {items.first().id}, {}};
                upload.request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("text/plain"));
                return upload;
            });
        uploader->setEnabled(true);
        uploader->requestUpload();
        QTRY_VERIFY(silentCollector.hasPendingConnections());
        const QString lock = dir.filePath(QStringLiteral(".upload.lock"));
        QVERIFY(QFile::exists(lock));

        uploader.reset();
        QTest::qWait(0);
        QVERIFY(!QFile::exists(lock));
        QCOMPARE(queue.count(), 1);
    }
};

QTEST_GUILESS_MAIN(UploaderTest)
#include "tst_uploader.moc"
