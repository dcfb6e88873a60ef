// SPDX-License-Identifier: GPL-3.0-or-later
// The engine shelf on its own: a control that goes puts its engine aside, and the control that
// replaces it in the same turn of the event loop takes it when it asks for the file of the name
// that engine has loaded, unchanged, also once the name is gone or another file's; any other
// engine goes, and one nobody takes goes once the turn is over.

#include "base/regularfile.h"
#include "beside.h"
#include "bounds.h"
#include "engine/engine.h"
#include "engine/engineshelf.h"
#include "ownclips.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <clocale>
#include <memory>

namespace {

QByteArray PathOf(const QString &file) {
    return QFile::encodeName(QFileInfo(file).absoluteFilePath());
}

// An engine playing a file, with the file loaded.
std::unique_ptr<runtime::Engine> Playing(const QString &file) {
    QString error;
    std::unique_ptr<runtime::Engine> engine = runtime::Engine::create({}, &error);
    if (!engine)
        qFatal("no engine: %s", qPrintable(error));
    // Frames are rendered, as a control does, so that playback goes on.
    runtime::Engine *e = engine.get();
    QObject::connect(e, &runtime::Engine::frameReady, e, [e, frame = std::make_shared<QImage>()] {
        e->render(*frame, {32, 24});
    });
    engine->open(PathOf(file), runtime::OpenRegularFile(file), false);
    if (!QTest::qWaitFor([&] { return engine->hasLoaded(PathOf(file)); }, kAnswerBound))
        qWarning("the engine did not load %s", qPrintable(file));
    return engine;
}

} // namespace

class TestEngineShelf : public QObject {
    Q_OBJECT

    // A shelf of the test's own, as the player session holds one for the process.
    runtime::EngineShelf shelf_;
    OwnClips clips_;
    const QString &clip_ = clips_.clip;
    const QString &other_ = clips_.other;

private slots:
    void initTestCase() { std::setlocale(LC_NUMERIC, "C"); }

    // The next control takes the engine in the same turn, paused, its file still open, and
    // nothing of the control it served is still connected to it.
    void handsTheEngineOverInTheSameTurn() {
        std::unique_ptr<runtime::Engine> engine = Playing(clip_);
        QVERIFY(engine->hasLoaded(PathOf(clip_)));
        runtime::Engine *const shelved = engine.get();
        QObject served;
        int heard = 0;
        connect(shelved, &runtime::Engine::positionChanged, &served, [&] { ++heard; });

        shelf_.shelve(std::move(engine));
        std::unique_ptr<runtime::Engine> taken = shelf_.take(PathOf(clip_));
        QCOMPARE(taken.get(), shelved);
        QVERIFY(HoldsOpen(clip_));
        // The shelf's own clearing, due at the end of the turn, leaves the taken engine be.
        QPointer<runtime::Engine> alive = taken.get();
        QCoreApplication::processEvents();
        QVERIFY(alive);

        // Paused: opened again in place, the engine reports itself paused; and only the one
        // listening now hears it.
        QSignalSpy paused(taken.get(), &runtime::Engine::pausedChanged);
        const int heardBefore = heard;
        taken->open(PathOf(clip_), {}, true);
        QTRY_VERIFY_WITH_TIMEOUT(!paused.isEmpty(), kAnswerBound);
        QCOMPARE(paused.constLast().constFirst(), QVariant(true));
        QCOMPARE(heard, heardBefore);
        // Taken once: the shelf is empty afterwards.
        QVERIFY(!shelf_.take(PathOf(clip_)));
    }

    // Another file, or the file written over since, is not the engine's: the engine goes at
    // once.
    void refusesAnEngineOfAnotherFile_data() {
        QTest::addColumn<bool>("writtenOver");
        QTest::newRow("another file") << false;
        QTest::newRow("the file written over") << true;
    }
    void refusesAnEngineOfAnotherFile() {
        QFETCH(bool, writtenOver);
        OwnClips clips;
        std::unique_ptr<runtime::Engine> engine = Playing(clips.clip);
        QPointer<runtime::Engine> shelved = engine.get();
        shelf_.shelve(std::move(engine));
        if (writtenOver)
            QVERIFY(clips.overwriteClip());
        QVERIFY(!shelf_.take(PathOf(writtenOver ? clips.clip : clips.other)));
        QVERIFY(!shelved);
    }

    // The file removed since, or another put in its place under its name, is still the one the
    // engine holds open and plays: the next control takes the engine.
    void handsOnTheEngineOfAFileRemovedOrReplaced_data() {
        QTest::addColumn<bool>("replaced");
        QTest::newRow("removed") << false;
        QTest::newRow("another file in its place") << true;
    }
    void handsOnTheEngineOfAFileRemovedOrReplaced() {
        QFETCH(bool, replaced);
        OwnClips clips;
        std::unique_ptr<runtime::Engine> engine = Playing(clips.clip);
        runtime::Engine *const shelved = engine.get();
        shelf_.shelve(std::move(engine));
        QVERIFY(replaced ? clips.rewriteClip() : QFile::remove(clips.clip));
        std::unique_ptr<runtime::Engine> taken = shelf_.take(PathOf(clips.clip));
        QCOMPARE(taken.get(), shelved);
        QCOMPARE(taken->open(PathOf(clips.clip), {}, false), QString());
    }

    // An engine nobody takes in its turn goes once the turn is over, and lets go of its file.
    void anEngineNobodyTakesGoes() {
        std::unique_ptr<runtime::Engine> engine = Playing(clip_);
        QPointer<runtime::Engine> shelved = engine.get();
        shelf_.shelve(std::move(engine));
        QVERIFY(shelved);
        QTRY_VERIFY_WITH_TIMEOUT(!shelved, kAnswerBound);
        QVERIFY(!HoldsOpen(clip_));
        QVERIFY(!shelf_.take(PathOf(clip_)));
    }

    // The shelf holds one engine: a second put aside in the same turn replaces the first,
    // which goes at once.
    void holdsOneEngine() {
        std::unique_ptr<runtime::Engine> first = Playing(clip_);
        std::unique_ptr<runtime::Engine> second = Playing(other_);
        QPointer<runtime::Engine> firstShelved = first.get();
        runtime::Engine *const secondShelved = second.get();
        shelf_.shelve(std::move(first));
        shelf_.shelve(std::move(second));
        QVERIFY(!firstShelved);
        QVERIFY(!HoldsOpen(clip_));
        std::unique_ptr<runtime::Engine> taken = shelf_.take(PathOf(other_));
        QCOMPARE(taken.get(), secondShelved);
    }

    // Nothing to put aside is no fault.
    void shelvesNothing() {
        shelf_.shelve(nullptr);
        QVERIFY(!shelf_.take(PathOf(clip_)));
    }
};

QTEST_GUILESS_MAIN(TestEngineShelf)
#include "tst_engineshelf.moc"
