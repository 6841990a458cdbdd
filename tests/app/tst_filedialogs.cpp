#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include "ui/controls/NativeFileDialogs.h"
#include "support/Await.h"
#include "support/TestSettings.h"

using namespace tevra;

namespace {

// What the dialog showed when it came up, and how the user answered.
struct Seen {
    QString folder;
    QStringList selected;
};

using Opening = std::function<QCoro::Task<std::optional<QString>>()>;

// Runs one of the real dialogs: when it is up, notes where it opened and
// answers with `choose` (a path to pick, or empty to cancel). The dialog
// runs its own modal loop as soon as it is opened, so the answer is
// prepared first.
std::optional<QString> answerDialog(const Opening &open, Seen &seen, const QString &choose)
{
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (modal && !dialog) {
            // Anything else (a "not found" message box) would wait forever.
            seen.selected << QStringLiteral("unexpected window: ") + modal->metaObject()->className();
            QMetaObject::invokeMethod(modal, "reject");
            return;
        }
        if (!dialog)
            return;
        poll.stop();
        seen.folder = dialog->directory().absolutePath();
        seen.selected = dialog->selectedFiles();
        if (choose.isEmpty()) {
            dialog->reject();
            return;
        }
        // Typed in full, as a user may: the folder listing loads in the
        // background, so nothing is picked from it.
        auto *nameField = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!nameField) {
            seen.selected << QStringLiteral("no file name field");
            QMetaObject::invokeMethod(dialog, "reject");
            return;
        }
        nameField->setText(choose);
        // Accepted as it stands: the dialog's own checks of the typed name
        // would look at a folder listing that may not have loaded yet.
        QMetaObject::invokeMethod(dialog, "done", Q_ARG(int, QDialog::Accepted));
    });
    poll.start();
    std::optional<QString> result;
    testing::await([](QCoro::Task<std::optional<QString>> inner, std::optional<QString> &out) -> QCoro::Task<> {
        out = co_await std::move(inner);
    }(open(), result));
    return result;
}

struct DialogsFixture {
    testing::TemporarySettings settings; // a home folder of its own
    NativeFileDialogs dialogs;
    QTemporaryDir elsewhere;   // where the user goes
    QTemporaryDir workingDir;  // the process's working directory
    QString oldWorkingDir = QDir::currentPath();

    DialogsFixture()
    {
        QDir::setCurrent(workingDir.path());
        QDir(elsewhere.path()).mkpath(QStringLiteral("projects/app"));
    }
    ~DialogsFixture() { QDir::setCurrent(oldWorkingDir); }

    QString home() const { return QDir(QDir::homePath()).absolutePath(); }
    QString place(const QString &relative) const { return QDir(elsewhere.path()).filePath(relative); }
};

} // namespace

class FileDialogsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void saveDialogsProposeTheirNameInTheHomeFolderThenTheLastFolder()
    {
        DialogsFixture f;
        QCOMPARE(QDir::homePath(), f.settings.path());
        const QString title = QStringLiteral("Please select where to save your logs");
        const QString name = QStringLiteral("tevra_logs_1718000000000.txt");

        Seen first;
        const auto saved = answerDialog([&] { return f.dialogs.saveFile(title, name, {QStringLiteral("txt")}); }, first,
                                        f.place(QStringLiteral("projects/logs.txt")));
        QCOMPARE(first.folder, f.home());
        QCOMPARE(first.selected, QStringList{QDir(f.home()).filePath(name)});
        QCOMPARE(saved, std::optional<QString>(f.place(QStringLiteral("projects/logs.txt"))));

        // The same dialog comes back where the user last saved...
        Seen second;
        QVERIFY(!answerDialog([&] { return f.dialogs.saveFile(title, name, {QStringLiteral("txt")}); }, second, QString()));
        QCOMPARE(second.folder, f.place(QStringLiteral("projects")));
        QCOMPARE(second.selected, QStringList{f.place(QStringLiteral("projects/") + name)});

        // ...another one still starts at home.
        Seen other;
        QVERIFY(!answerDialog([&] { return f.dialogs.saveFile(QStringLiteral("Select where to save the test case"),
                                                 QStringLiteral("login_flow.json"), {QStringLiteral("json")}); },
                              other, QString()));
        QCOMPARE(other.folder, f.home());
        QCOMPARE(other.selected, QStringList{QDir(f.home()).filePath(QStringLiteral("login_flow.json"))});
    }

    void aCancelledDialogKeepsItsStartingFolder()
    {
        DialogsFixture f;
        Seen first;
        QVERIFY(!answerDialog([&] { return f.dialogs.openFile(QString(), {QStringLiteral("json")}); }, first, QString()));
        QCOMPARE(first.folder, f.home());
        Seen second;
        QVERIFY(!answerDialog([&] { return f.dialogs.openFile(QString(), {QStringLiteral("json")}); }, second, QString()));
        QCOMPARE(second.folder, f.home());
    }

    void openAndFolderDialogsStartAtHomeThenWhereTheUserWent()
    {
        DialogsFixture f;
        const QString file = f.place(QStringLiteral("projects/case.json"));
        QFile written(file);
        QVERIFY(written.open(QIODevice::WriteOnly));
        written.close();

        Seen open;
        QCOMPARE(answerDialog([&] { return f.dialogs.openFile(QString(), {QStringLiteral("json")}); }, open, file),
                 std::optional<QString>(file));
        QCOMPARE(open.folder, f.home());
        Seen openAgain;
        answerDialog([&] { return f.dialogs.openFile(QString(), {QStringLiteral("json")}); }, openAgain, QString());
        QCOMPARE(openAgain.folder, f.place(QStringLiteral("projects")));

        const QString title = QStringLiteral("Select the project folder");
        Seen folder;
        QCOMPARE(answerDialog([&] { return f.dialogs.chooseDirectory(title, QString()); }, folder, f.place(QStringLiteral("projects/app"))),
                 std::optional<QString>(f.place(QStringLiteral("projects/app"))));
        QCOMPARE(folder.folder, f.home());
        Seen folderAgain;
        answerDialog([&] { return f.dialogs.chooseDirectory(title, QString()); }, folderAgain, QString());
        QCOMPARE(folderAgain.folder, f.place(QStringLiteral("projects/app")));
    }
};

QTEST_MAIN(FileDialogsTest)
#include "tst_filedialogs.moc"
