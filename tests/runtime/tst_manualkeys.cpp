// The manual page's list of keys against the keys the player answers: every key the manual
// names works, and every key the player answers is in the manual.

#include "playerrig.h"

#include <QFile>
#include <QKeySequence>
#include <QProcess>
#include <QTest>

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

// A key as the player is given it: the key and whether Shift is held.
struct Key {
    int key = 0;
    bool shift = false;
    auto operator<=>(const Key &) const = default;
};

QString Describe(const Key &k) {
    return QKeySequence(k.key | (k.shift ? int(Qt::ShiftModifier) : 0))
        .toString(QKeySequence::PortableText);
}

// How QCOMPARE prints a set of keys.
char *toString(const std::set<Key> &keys) {
    QStringList names;
    for (const Key &k : keys)
        names.append(Describe(k));
    return qstrdup(qPrintable(names.join(QStringLiteral(", "))));
}

// The manual's names that Qt spells otherwise.
const std::map<QString, int> kManualNames = {
    {QStringLiteral("Page Up"), Qt::Key_PageUp},
    {QStringLiteral("Page Down"), Qt::Key_PageDown},
    {QStringLiteral("Play"), Qt::Key_MediaPlay},
    {QStringLiteral("Pause"), Qt::Key_MediaPause},
    {QStringLiteral("Play/Pause"), Qt::Key_MediaTogglePlayPause},
    {QStringLiteral("Stop"), Qt::Key_MediaStop},
};

std::optional<Key> KeyNamed(const QString &name) {
    if (const auto it = kManualNames.find(name); it != kManualNames.end())
        return Key{it->second, false};
    const QKeySequence sequence = QKeySequence::fromString(name, QKeySequence::PortableText);
    if (sequence.count() != 1 || sequence[0].keyboardModifiers() & ~Qt::ShiftModifier)
        return std::nullopt;
    return Key{sequence[0].key(), bool(sequence[0].keyboardModifiers() & Qt::ShiftModifier)};
}

// The keys the manual page names in its KEYS section: each entry's tag is a line of bold key
// names (".B Esc"), or of bold names between roman words (".BR Left \", \" Right"), where
// " to " spans a range ("0 to 9"). Names it cannot read come back in unread.
std::set<Key> ManualKeys(const QString &page, QStringList &unread) {
    QFile file(page);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    std::set<Key> keys;
    bool inKeys = false;
    bool tagFollows = false;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.startsWith(QLatin1String(".SH "))) {
            inKeys = line == QLatin1String(".SH KEYS");
            continue;
        }
        if (!inKeys)
            continue;
        if (line == QLatin1String(".TP")) {
            tagFollows = true;
            continue;
        }
        if (!std::exchange(tagFollows, false))
            continue;
        const QStringList words = QProcess::splitCommand(line);
        const bool alternating = words.value(0) == QLatin1String(".BR");
        if (!alternating && words.value(0) != QLatin1String(".B")) {
            unread.append(line);
            continue;
        }
        for (int i = 1; i < words.size(); i += alternating ? 2 : 1) {
            const std::optional<Key> key = KeyNamed(words[i]);
            if (!key) {
                unread.append(words[i]);
                continue;
            }
            const bool rangeFollows = alternating && i + 2 < words.size() &&
                                      words[i + 1].trimmed() == QLatin1String("to");
            const std::optional<Key> last = rangeFollows ? KeyNamed(words[i + 2]) : key;
            for (int k = key->key; last && k <= last->key; ++k)
                keys.insert(Key{k, key->shift});
            if (rangeFollows)
                i += 2;
        }
    }
    return keys;
}

// Every key Qt names that a keyboard has: the printable ones, the function and editing keys
// and the media keys.
std::vector<int> EveryKey() {
    std::vector<int> keys;
    for (int k = Qt::Key_Space; k <= Qt::Key_AsciiTilde; ++k)
        keys.push_back(k);
    for (int k = Qt::Key_Escape; k <= Qt::Key_F35; ++k)
        keys.push_back(k);
    for (int k = Qt::Key_Back; k <= Qt::Key_MediaTogglePlayPause; ++k)
        keys.push_back(k);
    return keys;
}

} // namespace

class TestManualKeys : public QObject {
    Q_OBJECT

    // Whether the player takes the key (leaves it to no one else).
    static bool Answers(Rig &rig, const Key &key) {
        QKeyEvent press(QEvent::KeyPress, key.key, key.shift ? Qt::ShiftModifier : Qt::NoModifier);
        QApplication::sendEvent(&rig.widget(), &press);
        return press.isAccepted();
    }

private slots:
    void manualListsThePlayersKeys() {
        QStringList unread;
        std::set<Key> manual =
            ManualKeys(QStringLiteral(KESTROW_SOURCE_DIR "/resources/kestrow.1.in"), unread);
        QVERIFY2(unread.isEmpty(), qPrintable(unread.join(u'\n')));
        QVERIFY(!manual.empty());
        // Esc is the window's: it leaves full screen, wherever the focus is.
        QCOMPARE(manual.erase(Key{Qt::Key_Escape, false}), 1u);

        Rig rig;
        std::set<Key> unanswered;
        for (const Key &key : manual) {
            if (!Answers(rig, key))
                unanswered.insert(key);
        }
        QCOMPARE(unanswered, std::set<Key>());

        // The other way round, the plain keys; Shift with a key the manual does not name is
        // the same key with the larger seek step, which changes nothing else.
        std::set<Key> unlisted;
        for (int k : EveryKey()) {
            const Key key{k, false};
            if (Answers(rig, key) && !manual.count(key))
                unlisted.insert(key);
        }
        // Read and dropped: one file has nothing before or after it.
        unlisted.erase(Key{Qt::Key_MediaNext, false});
        unlisted.erase(Key{Qt::Key_MediaPrevious, false});
        QCOMPARE(unlisted, std::set<Key>());
    }
};

QTEST_MAIN(TestManualKeys)
#include "tst_manualkeys.moc"
