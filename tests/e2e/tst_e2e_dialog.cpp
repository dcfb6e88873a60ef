// The real program's first appearance and its open dialog, as a person meets them: the
// window's frame centred on the screen, and a full path typed into the dialog's file-name
// box opening that file every time.

#include "beside.h"
#include "facts.h"
#include "running.h"
#include "testmain.h"
#include "xscreen.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QScreen>
#include <QTemporaryDir>

namespace {

using facts::kTitle;
constexpr int kShowBound = 20000;
// Typing a path failed now and then, so once is not enough to show that it works.
constexpr int kTypedPathRuns = 10;

// A window of the program other than the one given, once there is one.
QString OtherWindow(qint64 pid, const QString &known) {
    for (const QString &window : xscreen::WindowsOf(pid)) {
        if (window != known)
            return window;
    }
    return {};
}

} // namespace

class TestE2EDialog : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(tree_.isValid());
        program_ = beside::MakeProgramTree(tree_.path(), beside::RealRuntime());
    }

    // The whole window, frame and all, is centred, not only its client area.
    void firstAppearsCentred() {
        Running run;
        run.process.start(program_, {});
        QVERIFY(run.process.waitForStarted());
        QString window;
        QTRY_VERIFY_WITH_TIMEOUT(
            !(window = xscreen::WindowOf(run.process.processId(), QLatin1String(kTitle))).isEmpty(),
            kShowBound);
        QVERIFY(xscreen::HasFrame(window));
        const QPoint screenCentre = QGuiApplication::primaryScreen()->geometry().center();
        QTRY_COMPARE_WITH_TIMEOUT(xscreen::OuterGeometry(window).center(), screenCentre,
                                  kShowBound);
    }

    // A full path typed into the file-name box and confirmed with Enter opens that file.
    void typedFullPathOpens() {
        const QString clip = beside::Fixture("blue.flv");
        // The dialog starts in the folder above the clip's (the program's working folder),
        // so the typed path passes a folder the dialog lists; what earlier runs of any Qt
        // program left in the dialog's settings plays no part.
        QTemporaryDir settings;
        QVERIFY(settings.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), settings.path());
        for (int attempt = 1; attempt <= kTypedPathRuns; ++attempt) {
            Running run;
            run.process.setProcessEnvironment(env);
            run.process.setWorkingDirectory(QFileInfo(clip).absolutePath() + QStringLiteral("/.."));
            run.process.start(program_, {});
            QVERIFY(run.process.waitForStarted());
            const qint64 pid = run.process.processId();
            QString window;
            QTRY_VERIFY_WITH_TIMEOUT(
                !(window = xscreen::WindowOf(pid, QLatin1String(kTitle))).isEmpty(), kShowBound);
            const QPoint button = xscreen::ClientGeometry(window).center();
            xscreen::Click(button.x(), button.y());
            QString dialog;
            QTRY_VERIFY_WITH_TIMEOUT(!(dialog = OtherWindow(pid, window)).isEmpty(), kShowBound);
            xscreen::Activate(dialog);
            xscreen::Type(clip);
            xscreen::Key(QStringLiteral("Return"));
            QTRY_COMPARE_WITH_TIMEOUT(xscreen::WindowName(window), QStringLiteral("blue.flv"),
                                      kShowBound);
            QTRY_COMPARE_WITH_TIMEOUT(xscreen::WindowsOf(pid), QStringList{window}, kShowBound);
            qInfo("attempt %d opened the typed path", attempt);
        }
    }

private:
    QTemporaryDir tree_;
    QString program_;
};

KESTROW_TEST_MAIN(TestE2EDialog)
#include "tst_e2e_dialog.moc"
