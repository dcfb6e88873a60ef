// SPDX-License-Identifier: GPL-3.0-or-later
// Which of the desktop's languages the program speaks: the first of them it has a translation
// for, where English, the language its texts are written in, ends the search; with Qt's own
// translation of the same language beside it, so that the dialogs' standard buttons match the
// window. Read on the window's Open button, whose shortcut stays, and on a standard button,
// with the translations of the runnable tree.

#include "Translations.h"
#include "Unit1.h"
#include "beside.h"
#include "testmain.h"

#include <QDialogButtonBox>
#include <QKeySequence>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>

class TestLanguages : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        // A translator deleted is a translator no longer installed.
        qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator *>());
    }

    void speaksFirstLanguageItHas_data() {
        QTest::addColumn<QStringList>("languages"); // as QLocale::uiLanguages() lists them
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<QString>("openButton");
        QTest::addColumn<QString>("cancelButton");
        const QString english = QStringLiteral("Open FLV file...");
        const QString cancel = QStringLiteral("Cancel");
        QTest::newRow("German") << QStringList{"de"} << "de"
                                << "FLV-Datei öffnen …"
                                << "Abbrechen";
        QTest::newRow("German of Austria") << QStringList{"de-AT", "de-Latn-AT", "de"} << "de"
                                           << "FLV-Datei öffnen …"
                                           << "Abbrechen";
        QTest::newRow("Brazilian Portuguese") << QStringList{"pt-BR", "pt-Latn-BR", "pt"} << "pt_BR"
                                              << "Abrir arquivo FLV…"
                                              << "Cancelar";
        QTest::newRow("Russian") << QStringList{"ru-RU", "ru-Cyrl-RU", "ru"} << "ru"
                                 << "Открыть файл FLV…"
                                 << "Отмена";
        // Qt has Japanese, the program has not: Qt's is not taken either.
        QTest::newRow("Japanese") << QStringList{"ja", "ja-Jpan-JP", "ja-JP"} << "" << english
                                  << cancel;
        QTest::newRow("Japanese, then French")
            << QStringList{"ja", "ja-Jpan-JP", "ja-JP", "fr", "fr-Latn-FR", "fr-FR"} << "fr"
            << "Ouvrir un fichier FLV…"
            << "Annuler";
        QTest::newRow("English, then German")
            << QStringList{"en", "en-Latn-US", "en-US", "de", "de-Latn-DE", "de-DE"} << ""
            << english << cancel;
        QTest::newRow("the C locale") << QStringList{"C"} << "" << english << cancel;
        QTest::newRow("a language Qt does not know, then Italian")
            << QStringList{"tlh", "it"} << "it"
            << "Apri file FLV…"
            << "Annulla";
        QTest::newRow("none") << QStringList{} << "" << english << cancel;
    }
    void speaksFirstLanguageItHas() {
        QFETCH(QStringList, languages);
        QFETCH(QString, loaded);
        QFETCH(QString, openButton);
        QFETCH(QString, cancelButton);

        QCOMPARE(LoadTranslations(languages, beside::Translations()), loaded);
        TForm1 form;
        form.Timer1->stop(); // no start-up check: the window's texts are all this looks at
        QCOMPARE(form.SpeedButton1->text(), openButton);
        // The text set in another language leaves the button its shortcut.
        QCOMPARE(form.SpeedButton1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
        QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), cancelButton);
    }
};

KESTROW_TEST_MAIN(TestLanguages)
#include "tst_languages.moc"
