// SPDX-License-Identifier: GPL-3.0-or-later
// The control's key table against the keys the manual page lists: a key the control answers
// that the manual leaves out is one no user learns of, and a key the manual lists that the
// control does not answer is a promise broken.

#include "ui/keytable.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// The manual page as the build makes and installs it.
constexpr char kManualPage[] = KESTROW_BINARY_DIR "/resources/man/kestrow.1";
// The window's own key, which leaves full screen; the control never sees it.
constexpr char kWindowKey[] = "Esc";

// The arguments of a roff request line, quotes taken off: `.BR "Page Up" ", " K` gives
// {"Page Up", ", ", "K"}.
QStringList RoffArguments(const QString &line) {
    static const QRegularExpression argument(QStringLiteral("\"([^\"]*)\"|(\\S+)"));
    QStringList arguments;
    for (const QRegularExpressionMatch &match : argument.globalMatch(line.section(u' ', 1)))
        arguments << (match.hasCaptured(1) ? match.captured(1) : match.captured(2));
    return arguments;
}

// The keys named in the tags of the KEYS section: each tag's bold words, with "0 to 9"
// standing for every key from the first to the last.
QStringList ManualKeys(QString *error) {
    QFile page(QString::fromUtf8(kManualPage));
    if (!page.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = page.fileName() + QStringLiteral(": ") + page.errorString();
        return {};
    }
    const QStringList lines = QString::fromUtf8(page.readAll()).split(u'\n');
    QStringList keys;
    bool inKeys = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].startsWith(QLatin1String(".SH ")))
            inKeys = lines[i] == QLatin1String(".SH KEYS");
        if (!inKeys || lines[i] != QLatin1String(".TP") || i + 1 == lines.size())
            continue;
        const QString tag = lines[++i];
        const QStringList arguments = RoffArguments(tag);
        if (tag.startsWith(QLatin1String(".B "))) {
            keys << arguments.join(u' ');
        } else if (tag.startsWith(QLatin1String(".BR "))) {
            // Bold and roman by turns: the keys, and what stands between them.
            for (qsizetype a = 0; a < arguments.size(); a += 2) {
                const bool range = a >= 2 && arguments[a - 1].trimmed() == QLatin1String("to");
                if (!range) {
                    keys << arguments[a];
                    continue;
                }
                const QString from = keys.takeLast();
                const QString to = arguments[a];
                if (from.size() != 1 || to.size() != 1 || from > to) {
                    *error = QStringLiteral("a range the test cannot read: ") + tag;
                    return {};
                }
                for (char16_t key = from[0].unicode(); key <= to[0].unicode(); ++key)
                    keys << QString(QChar(key));
            }
        } else {
            *error = QStringLiteral("a tag the test cannot read: ") + tag;
            return {};
        }
    }
    return keys;
}

} // namespace

class TestKeyTable : public QObject {
    Q_OBJECT

private slots:
    // A key bound twice answers only by its first row: the second is dead.
    void eachKeyOnce() {
        QSet<int> seen;
        for (const runtime::KeyBinding &binding : runtime::kKeyTable) {
            const int key = binding.key.toCombined();
            QVERIFY2(!seen.contains(key), qPrintable(runtime::KeyName(binding.key)));
            seen.insert(key);
        }
    }

    // What a key press finds: Shift only where it changes the action, Ctrl only in the rows
    // that name it, Alt and Meta never; the keypad's modifier does not count.
    void findsTheRowOfAPress_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("kind"); // -1 for no row
        const auto row = [](const char *name, int key, Qt::KeyboardModifiers modifiers, int kind) {
            QTest::newRow(name) << key << int(modifiers) << kind;
        };
        using runtime::PlayerAction;
        const int none = -1;
        row("Ctrl+Q", Qt::Key_Q, Qt::ControlModifier, int(PlayerAction::CloseWindow));
        row("Ctrl+W", Qt::Key_W, Qt::ControlModifier, int(PlayerAction::CloseWindow));
        row("Q alone", Qt::Key_Q, {}, none);
        row("Ctrl+Shift+Q", Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier, none);
        row("Ctrl+Alt+Q", Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier, none);
        row("Ctrl+Left", Qt::Key_Left, Qt::ControlModifier, none);
        row("Ctrl+Space", Qt::Key_Space, Qt::ControlModifier, none);
        row("Alt+Left", Qt::Key_Left, Qt::AltModifier, none);
        row("Meta+M", Qt::Key_M, Qt::MetaModifier, none);
        row("Shift+Left", Qt::Key_Left, Qt::ShiftModifier, int(PlayerAction::LargeStepBy));
        row("Shift+M", Qt::Key_M, Qt::ShiftModifier, int(PlayerAction::ToggleMute));
        row("keypad 7", Qt::Key_7, Qt::KeypadModifier, int(PlayerAction::GoToFraction));
        row("[", Qt::Key_BracketLeft, {}, int(PlayerAction::SpeedStep));
        row(".", Qt::Key_Period, {}, int(PlayerAction::FrameStep));
    }
    void findsTheRowOfAPress() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        const runtime::KeyBinding *binding =
            runtime::FindKey(key, Qt::KeyboardModifiers::fromInt(modifiers));
        QTEST(binding ? int(binding->action.kind) : -1, "kind");
    }

    void manualListsEveryKeyAndNoOther() {
        QString error;
        QStringList documented = ManualKeys(&error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(documented.removeAll(QLatin1String(kWindowKey)), 1);

        QStringList answered;
        for (const runtime::KeyBinding &binding : runtime::kKeyTable)
            answered << runtime::KeyName(binding.key);
        const QSet<QString> inManual(documented.begin(), documented.end());
        const QSet<QString> inTable(answered.begin(), answered.end());
        QStringList undocumented = (inTable - inManual).values();
        QStringList unanswered = (inManual - inTable).values();
        undocumented.sort();
        unanswered.sort();
        QVERIFY2(undocumented.isEmpty(),
                 qPrintable(QStringLiteral("not in the manual: ") + undocumented.join(u", ")));
        QVERIFY2(unanswered.isEmpty(),
                 qPrintable(QStringLiteral("not in the key table: ") + unanswered.join(u", ")));
        // Each key once in the manual too.
        QCOMPARE(documented.size(), inManual.size());
    }
};

QTEST_MAIN(TestKeyTable)
#include "tst_keytable.moc"
