// SPDX-License-Identifier: GPL-3.0-or-later
// The program in its user's language, as a person and a screen reader meet it: the real
// program, started with LANGUAGE set on an X screen with a window manager and on a Wayland
// compositor, read over the desktop's accessibility bus (AT-SPI) as a screen reader reads it.
// In German its Open button, the open dialog's buttons (Qt's own translation), its control
// bar's parts and the tip over a part are German; in a language it has no translation for
// (Japanese, which Qt has) all of it is English. The window's title, the product's name and
// version, is the same in every language.

#include "beside.h"
#include "desk.h"
#include "deskprogram.h"
#include "readersession.h"
#include "testmain.h"

#include <utility>

using desk::Desk;
using desk::Platform;

namespace {

constexpr char kClip[] = "red_tone.flv";

const QString kPushButton = QStringLiteral("push button");
const QString kFiller = QStringLiteral("filler");
const QString kToolTip = QStringLiteral("tool tip");

// What the program says in a language.
struct Speech {
    // The Open button, and the open dialog's buttons.
    QString open;
    QString dialogOpen;
    QString dialogCancel;
    // The bar's parts while the movie plays: full screen, mute and volume.
    QString fullScreen;
    QString mute;
    QString volume;
    // The tips over the play/pause button while the movie plays, and over the mute button.
    QString pauseTip;
    QString muteTip;
};

const Speech kGerman{QStringLiteral("FLV-Datei öffnen …"),
                     QStringLiteral("Öffnen"),
                     QStringLiteral("Abbrechen"),
                     QStringLiteral("Vollbild"),
                     QStringLiteral("Ton aus"),
                     QStringLiteral("Lautstärke"),
                     QStringLiteral("Pause (Leertaste)"),
                     QStringLiteral("Ton aus (M)")};
const Speech kEnglish{
    QStringLiteral("Open FLV file..."), QStringLiteral("Open"),    QStringLiteral("Cancel"),
    QStringLiteral("Full screen"),      QStringLiteral("Mute"),    QStringLiteral("Volume"),
    QStringLiteral("Pause (Space)"),    QStringLiteral("Mute (M)")};

// The bar's parts, in the order a screen reader walks them.
enum Part { PlayPause, Elapsed, Position, Total, FullScreen, Mute, Volume, kParts };

QString NameOf(const QJsonObject &node) {
    return node.value(QLatin1String("name")).toString();
}

// The names of the objects at or under node with the role given.
QStringList NamesOf(const QJsonObject &node, const QString &role) {
    QStringList names;
    if (node.value(QLatin1String("role")).toString() == role)
        names.append(NameOf(node));
    for (const QJsonObject &child : accessible::Children(node))
        names += NamesOf(child, role);
    return names;
}

} // namespace

Q_DECLARE_METATYPE(Speech)

class TestE2eLanguage : public QObject {
    Q_OBJECT

private:
    ReaderSession session_;
    const AccessibilityBus *a11y_ = nullptr;

    // The program in a language on the private buses, playing the clip or with none.
    desk::Start InLanguage(const QString &language, const QStringList &arguments) const {
        desk::Start start;
        start.arguments = arguments;
        start.environment =
            session_.environment() + QStringList{QStringLiteral("LANGUAGE=") + language};
        return start;
    }

    QStringList Named(qint64 pid, const QString &role) const {
        return NamesOf(a11y_->tree(pid), role);
    }

    static void AddRows() {
        desk::AddPlatformColumn();
        QTest::addColumn<QString>("language");
        QTest::addColumn<Speech>("speech");
        for (Platform platform : desk::kPlatforms) {
            desk::Row(platform, "German") << QStringLiteral("de") << kGerman;
            desk::Row(platform, "Japanese, not translated") << QStringLiteral("ja") << kEnglish;
        }
    }

private slots:
    void initTestCase() {
        const QString problem = session_.start();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        a11y_ = &session_.a11y();
    }

    // Before a movie: the Open button, and the buttons of the dialog it opens.
    void openButtonAndDialog_data() { AddRows(); }
    void openButtonAndDialog() {
        QFETCH(Platform, platform);
        QFETCH(QString, language);
        QFETCH(Speech, speech);
        Desk &desk = Desk::Of(platform);
        QVERIFY2(desk.unavailable().isEmpty(), qPrintable(desk.unavailable()));
        desk::Program program(desk, InLanguage(language, {}));
        // Found by its title, "Kestrow 1.0", which is the same in every language.
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        QTRY_VERIFY2_WITH_TIMEOUT(Named(program.Pid(), kPushButton).contains(speech.open),
                                  qPrintable(a11y_->text(program.Pid())), desk::kWindowBound);

        desk.click(desk.clientGeometry(window).center());
        QString dialog;
        QTRY_VERIFY_WITH_TIMEOUT(!(dialog = desk.dialogOf(program.Pid())).isEmpty(),
                                 desk::kWindowBound);
        QTRY_VERIFY2_WITH_TIMEOUT(Named(program.Pid(), kPushButton).contains(speech.dialogCancel),
                                  qPrintable(a11y_->text(program.Pid())), desk::kAnswerBound);
        QVERIFY2(Named(program.Pid(), kPushButton).contains(speech.dialogOpen),
                 qPrintable(a11y_->text(program.Pid())));
        desk.activate(dialog);
        desk.key(QStringLiteral("Escape"));
        QTRY_VERIFY_WITH_TIMEOUT(desk.dialogOf(program.Pid()).isEmpty(), desk::kWindowBound);
        QVERIFY(program.Close(window));
    }

    // While the movie plays: the bar's parts, and the tips over two of them.
    void barPartsAndTip_data() { AddRows(); }
    void barPartsAndTip() {
        QFETCH(Platform, platform);
        QFETCH(QString, language);
        QFETCH(Speech, speech);
        Desk &desk = Desk::Of(platform);
        QVERIFY2(desk.unavailable().isEmpty(), qPrintable(desk.unavailable()));
        desk::Program program(desk, InLanguage(language, {beside::Fixture(kClip)}));
        const QString window = program.Window();
        QVERIFY(!window.isEmpty());
        const qint64 pid = program.Pid();
        const auto parts = [&] {
            return accessible::Children(accessible::Find(a11y_->tree(pid), kFiller,
                                                         QStringLiteral("Kestrow Player")))
                .mid(0, kParts);
        };
        QTRY_COMPARE_WITH_TIMEOUT(parts().size(), int(kParts), desk::kWindowBound);
        // The sound's parts are named once the sound is known to play.
        QTRY_VERIFY_WITH_TIMEOUT(accessible::HasState(parts()[Volume], "enabled"),
                                 desk::kAnswerBound);
        const QList<QJsonObject> named = parts();
        QCOMPARE(NameOf(named[FullScreen]), speech.fullScreen);
        QCOMPARE(NameOf(named[Mute]), speech.mute);
        QCOMPARE(NameOf(named[Volume]), speech.volume);

        // A tip shows once the pointer rests on a part; the key's name in it is Qt's.
        const QRect client = desk.clientGeometry(window);
        for (const auto &[part, tip] : {std::pair(desk::PlayPauseButton(client), speech.pauseTip),
                                        std::pair(desk::MuteButton(client), speech.muteTip)}) {
            desk.movePointer(part + QPoint(1, 0));
            desk.movePointer(part);
            QTRY_VERIFY2_WITH_TIMEOUT(Named(pid, kToolTip).contains(tip),
                                      qPrintable(a11y_->text(pid)), desk::kAnswerBound);
        }
        QVERIFY(program.Close(window));
    }
};

KESTROW_TEST_MAIN(TestE2eLanguage)
#include "tst_e2e_language.moc"
