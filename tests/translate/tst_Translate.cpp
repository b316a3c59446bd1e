/*
 * Qt Test suite for the translation layer: InitTranslate takes the language from the registry and
 * the command line, and every ShowboxTimed call then translates or collects the box's texts
 * through the files in the executable's Lang folder. Collect mode fills MASTER.LANG, translating
 * reads Master.<language>, MASTER.IGNORE excludes keys, and untranslated texts go to
 * _Missing.<language>. Each slot gets a fresh TTestUmgebung from init and is torn down by cleanup;
 * tests that need a second clean start call cleanup and init themselves. The checks cover key
 * padding, line-break encoding, quoting, code pages, letter case, byte-order marks, the 4 MB bound
 * and the error boxes.
 */
#include "app/Codepage.h"
#include "app/IniDatei.h"
#include "app/Registry.h"
#include "support/Schreibfehler.h"
#include "app/Sammlung.h"
#include "support/TestUmgebung.h"
#include "translate/translate.h"
#include "app/uShowbox.h"

#include <QtWidgets>
#include <QtTest>
#include <memory>

class TstTranslate : public QObject
{
    Q_OBJECT
    std::unique_ptr<TTestUmgebung> env;

    // An empty name yields the folder itself, which init creates and the tests list or remove.
    QString lang(const QString &file) const { return env->exeDir() + QStringLiteral("Lang/") + file; }
    QByteArray lesen(const QString &file) const { return dateiLesen(lang(file)); }
    // QVERIFY returns only from this helper on failure, so the test is marked failed but the
    // caller runs on.
    void schreiben(const QString &file, const QByteArray &bytes) { QVERIFY(dateiSchreiben(lang(file), bytes)); }
    // The registry value "Sprache" (none for an invalid variant), and the command line.
    void start(const QVariant &sprache, bool sprachInit)
    {
        if (sprache.isValid())
            OpenRegistry(QStringLiteral("Torvik"), QStringLiteral("Kelvor"))->setValue(QStringLiteral("Sprache/Sprache"), sprache);
        // The key path names the same Torvik/Kelvor registry place written above. The second
        // command-line argument is an empty string rather than being left out when sprachInit is
        // false.
        InitTranslate(QStringLiteral("SOFTWARE\\Torvik\\Kelvor\\Sprache"),
                      {QStringLiteral("kelvor"), sprachInit ? QStringLiteral("sprachInit") : QString()});
    }

private slots:
    void init()
    {
        // The environment is replaced before the folder is made, so each test starts with an empty
        // Lang folder and no recorded dialogs.
        env = std::make_unique<TTestUmgebung>();
        QVERIFY(QDir().mkpath(lang(QString())));
        ShowboxAnzahl = 0;
    }
    void cleanup()
    {
        // CyrillicMode is global, and cyrillicModeKeepsTheGermanSide sets it. Resetting it here
        // keeps it from leaking into later tests.
        CyrillicMode = false;
        // This closes boxes that ShowboxTimed left open, such as wShowbox, before the environment
        // they belong to is dropped.
        qDeleteAll(QApplication::topLevelWidgets());
        env.reset();
    }

    void wholeNumber()
    {
        // Leading blanks are accepted ("   -12") but trailing ones are not ("12 "). "$1F" and
        // "xff" count as hexadecimal, and "2147483648" is one past the largest 32-bit int, so it
        // is rejected.
        const QList<QPair<const char *, bool>> cases{
            {"", false},    {"20", true},    {"0095", true}, {"   -12", true}, {"-9999", false},     {"x", false},
            {"12 ", false}, {"$1F", true},   {"xff", true},  {"-$10", true},  {"2147483648", false}};
        for (const auto &[text, number] : cases) // -9999 is the fallback itself
            QVERIFY2(IsWholeNumber(QString::fromLatin1(text), -9999) == number, text);
    }

    void leaveModeTouchesNothing()
    {
        // No value, the original in lower case, collect mode without SPRACHINIT.
        const QList<QPair<QVariant, bool>> cases{{QVariant(), true}, {QStringLiteral("orginal(deutsch)"), true}, {QString(), false}};
        // Each case needs its own environment, so the loop repeats the fixture steps by hand.
        for (const auto &[sprache, sprachInit] : cases) {
            cleanup();
            init();
            // The master file holds "X" for CancelBtn, so a box still reading "Abbrechen" proves
            // nothing was translated.
            schreiben(QStringLiteral("Master.orginal(deutsch)"), "[TwShowbox]\r\nCancelBtn.Caption_____________=X\r\n");
            start(sprache, sprachInit);
            ShowboxTimed(QStringLiteral("Fehler"), QStringLiteral("Text"), 1000);
            QCOMPARE(wShowbox->CancelBtn->text(), QStringLiteral("Abbrechen"));
            // Exactly one file is left and one dialog (the box itself) is recorded: no file was
            // written and no error was shown.
            QCOMPARE(QDir(lang(QString())).entryList(QDir::Files).size(), 1);
            QCOMPARE(env->dialoge().boxes().size(), 1);
        }
    }

    void collectingWritesTheBoxOnce()
    {
        // An empty language with sprachInit is collect mode, which writes the box's German texts
        // into MASTER.LANG.
        start(QString(), true);
        ShowboxTimed(QStringLiteral("Fehler"), QStringLiteral("Erste Meldung"), 1000);
        QByteArray master = lesen(QStringLiteral("MASTER.LANG"));
        // Each key is padded with underscores to 30 characters: "Label1.Caption" has 14, plus 16
        // underscores.
        QCOMPARE(master, QByteArray("[TwShowbox]\r\n"
                                    "Label1.Caption________________=Label1\r\n"
                                    "Label2.Caption________________=Label2\r\n"
                                    "Label3.Caption________________=Label3\r\n"
                                    "Label4.Caption________________=Label4\r\n"
                                    "Label5.Caption________________=in\r\n"
                                    "Label7.Caption________________=sek wird automatisch OK       gew\xE4hlt\r\n"
                                    "OKBtn.Caption_________________=OK\r\n"
                                    "CancelBtn.Caption_____________=Abbrechen\r\n"
                                    "WaitBtn.Caption_______________=WaitBtn\r\n"
                                    "OKBtn2.Caption________________=OK\r\n"
                                    "Lang.Items[0]_________________=Belegung konnte nicht gel\xF6scht werden\r\n"
                                    "Lang.Items[1]_________________=WARNUNG\r\n"));
        // A second box writes nothing: the open first box, now showing a message, is not collected again.
        master += "; von Hand\r\n";
        // The file gets a hand-written line so the next comparison shows that the second box
        // rewrote nothing at all.
        schreiben(QStringLiteral("MASTER.LANG"), master);
        ShowboxTimed(QStringLiteral("Fehler"), QStringLiteral("Zweite Meldung"), 1000);
        QCOMPARE(lesen(QStringLiteral("MASTER.LANG")), master);
    }

    void addToMasterRules()
    {
        start(QString(), true);
        Section = QStringLiteral("TwTest");
        // The blank line and the later Ende entry show that an existing key is replaced where it
        // stands. The rest of the section keeps its layout.
        schreiben(QStringLiteral("MASTER.LANG"), "; Kopf\r\n[TwTest]\r\nKnopf.Caption_________________=Alt\r\n\r\nEnde.Caption__________________=E\r\n");
        // The ignore section is written in lower case, so its section is matched without regard to
        // letter case.
        schreiben(QStringLiteral("MASTER.IGNORE"), "[twtest]\r\nVerboten.Caption______________=\r\n");
        AddToMaster(QStringLiteral("Knopf.Caption"), QStringLiteral("Neu"));
        // Empty text, a lone "-" and anything IsWholeNumber accepts are never collected, so no
        // Zahl entry appears below.
        for (const char *skipped : {"", "-", "20", "  -12", "$1F"})
            AddToMaster(QStringLiteral("Zahl.Caption"), QString::fromLatin1(skipped));
        AddToMaster(QStringLiteral("Verboten.Caption"), QStringLiteral("Geheim"));
        // The CR LF becomes two 0xB0 bytes. New entries are appended at the end of the section.
        AddToMaster(QStringLiteral("Zwei.Caption"), QStringLiteral("a\r\nb"));
        // A key longer than 30 characters is written as it is, neither padded nor cut.
        AddToMaster(QStringLiteral("EinSehrLangerKomponentenname.Caption"), QStringLiteral("Lang"));
        QCOMPARE(lesen(QStringLiteral("MASTER.LANG")),
                 QByteArray("; Kopf\r\n[TwTest]\r\nKnopf.Caption_________________=Neu\r\n\r\nEnde.Caption__________________=E\r\n"
                            "Zwei.Caption__________________=a\xB0\xB0" "b\r\nEinSehrLangerKomponentenname.Caption=Lang\r\n"));
        // Collecting only reads the ignore file; its bytes stay the same.
        QCOMPARE(lesen(QStringLiteral("MASTER.IGNORE")), QByteArray("[twtest]\r\nVerboten.Caption______________=\r\n"));
    }

    // A widget's text breaks its lines with a lone LF, a pasted one may hold a lone CR: each is
    // stored as "°°" like CR LF, so that no entry spills onto a line of its own.
    void loneBreaksStoredAsDegreeSigns()
    {
        start(QString(), true);
        Section = QStringLiteral("TwTest");
        AddToMaster(QStringLiteral("Lf.Caption"), QStringLiteral("a\nb"));
        AddToMaster(QStringLiteral("Cr.Caption"), QStringLiteral("c\rd"));
        // LF followed by CR counts as two breaks, so it becomes four degree signs.
        AddToMaster(QStringLiteral("LfCr.Caption"), QStringLiteral("e\n\rf"));
        QCOMPARE(lesen(QStringLiteral("MASTER.LANG")),
                 QByteArray("[TwTest]\r\nLf.Caption____________________=a\xB0\xB0" "b\r\n"
                            "Cr.Caption____________________=c\xB0\xB0" "d\r\n"
                            "LfCr.Caption__________________=e\xB0\xB0\xB0\xB0" "f\r\n"));

        cleanup();
        init();
        start(QStringLiteral("English"), true);
        // With no English entry, TranslateText returns the given text unchanged, breaks included,
        // and records it as missing.
        QCOMPARE(TranslateText(QStringLiteral("TwTest"), QStringLiteral("Neu.Caption"), QStringLiteral("English"),
                               QStringLiteral("g\nh\ri")),
                 QStringLiteral("g\nh\ri"));
        // The missing entry must appear as a whole line with every break encoded, proving it did
        // not spill onto further lines.
        QVERIFY(crLfZeilen(lesen(QStringLiteral("_Missing.English")))
                    .contains("Neu.Caption___________________=g\xB0\xB0h\xB0\xB0i"));
    }

    // The profile rules take blanks around a value and one pair of quotes off: such a text is
    // stored in quotes, reads back whole and is not written again on the next run.
    void addToMasterKeepsBlanks()
    {
        start(QString(), true);
        Section = QStringLiteral("TwTest");
        const QStringList texte{QStringLiteral(" Start "), QStringLiteral("Temp.: "), QStringLiteral("\"Zitat\""),
                                QStringLiteral("  Hinweis\r\nzwei ")};
        for (int i = 0; i < texte.size(); ++i)
            AddToMaster(QStringLiteral("Text%1.Caption").arg(i), texte[i]);
        const QByteArray einmal = lesen(QStringLiteral("MASTER.LANG"));
        // " Start " is written in quotes so the profile reader's trimming of blanks leaves both
        // blanks in place.
        QVERIFY2(einmal.contains("Text0.Caption_________________=\" Start \"\r\n"), einmal.constData());
        for (int i = 0; i < texte.size(); ++i) {
            // "#ERR" is returned for an absent entry, so a lost key fails the comparison below.
            const QByteArray wert = GetProfileString(lang(QStringLiteral("MASTER.LANG")), "TwTest",
                                                     StringToAnsi(PadKey(QStringLiteral("Text%1.Caption").arg(i))), "#ERR");
            // Decoding turns each degree-sign pair into a lone LF, so the expected text swaps CR
            // LF for LF.
            QCOMPARE(DecodeLineBreaks(AnsiToString(wert)), QString(texte[i]).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            // Collecting the same text again must be a no-op; the final comparison checks that the
            // file is byte for byte unchanged.
            AddToMaster(QStringLiteral("Text%1.Caption").arg(i), texte[i]);
        }
        QCOMPARE(lesen(QStringLiteral("MASTER.LANG")), einmal);
    }

    void translatingTheBox()
    {
        // An empty value and "#ERR" are both present here. The checks below show that the empty
        // one is used as a translation, while "#ERR" keeps the German text and is recorded as
        // missing.
        const QByteArray english = "[TwShowbox]\r\n; Uebersetzung\r\nCancelBtn.Caption_____________=Cancel\r\n"
                                   "OKBtn.Caption_________________=\r\nLabel5.Caption________________=#ERR\r\n"
                                   "Label1.Caption________________=Line one\r\nLang.Items[1]_________________=WARNING\r\n";
        schreiben(QStringLiteral("Master.English"), english);
        start(QStringLiteral("English"), true);
        ShowboxTimed(QStringLiteral("Fehler"), QStringLiteral("Erste Meldung"), 1000);
        QPointer<TwShowbox> first = wShowbox;
        QCOMPARE(first->CancelBtn->text(), QStringLiteral("Cancel"));
        QCOMPARE(first->OKBtn->text(), QString());
        QCOMPARE(first->Label5->text(), QStringLiteral("in"));
        QCOMPARE(first->Lang->item(1)->text(), QStringLiteral("WARNING"));
        // Label1 carries the message itself, so its "Line one" translation is overwritten by the
        // text passed in.
        QCOMPARE(first->Label1->text(), QStringLiteral("Erste Meldung"));
        ShowboxTimed(QStringLiteral("Fehler"), QStringLiteral("Zweite Meldung"), 1000);
        // Showing a second box does not touch the first box's message.
        QCOMPARE(first->Label1->text(), QStringLiteral("Erste Meldung"));

        // Translating only reads the language's own file; it is never written back.
        QCOMPARE(lesen(QStringLiteral("Master.English")), english);
        const QByteArray missing = lesen(QStringLiteral("_Missing.English"));
        // The missing file opens with an Error section holding a time stamp and a comment,
        // followed by the box's section.
        QVERIFY(missing.startsWith("[Error]\r\nEnglish.Time__________________="));
        for (const char *line : {"English.Comment_______________=Entry dosn't exist in English", "[TwShowbox]",
                                 "Label5.Caption________________=in", "Lang.Items[0]_________________=Belegung konnte nicht gel\xF6scht werden"})
            QVERIFY2(missing.contains("\r\n" + QByteArray(line) + "\r\n"), line);
        // The assertions below show that translated keys and the message texts are not recorded.
        QVERIFY(!missing.contains("Sekunden"));
        QVERIFY(!missing.contains("CancelBtn"));
        QVERIFY(!missing.contains("Meldung"));
    }

    void translateTextRules()
    {
        schreiben(QStringLiteral("Master.English"), "[TwTest]\r\nZwei.Caption__________________=one\xB0\xB0two\r\nFrei.Caption__________________=free\r\n");
        schreiben(QStringLiteral("MASTER.IGNORE"), "[TwTest]\r\nFrei.Caption__________________=x\r\n");
        start(QStringLiteral("English"), false);
        auto tr = [](const char *key, const QString &text) {
            return TranslateText(QStringLiteral("TwTest"), QLatin1String(key), QStringLiteral("English"), text);
        };
        // The stored degree-sign pair comes back as a line break.
        QCOMPARE(tr("Zwei.Caption", QStringLiteral("zwei")), QStringLiteral("one\ntwo"));
        // A key listed in MASTER.IGNORE returns the given text even though the language file has
        // an entry for it.
        QCOMPARE(tr("Frei.Caption", QStringLiteral("frei")), QStringLiteral("frei"));
        // A "#spec#" key is answered with "#no#" put in front of the given text.
        QCOMPARE(tr("#spec#Frei.Caption", QStringLiteral("frei")), QStringLiteral("#no#frei"));
    }

    // A missing entry, its time and comment used to be three writes of the file: one that
    // failed after the first left the time without the entry.
    void missingEntryIsOneWrite()
    {
        start(QStringLiteral("English"), true);
        bool thrown = false;
        try {
            // The write limit lasts only as long as this object, so the retry after the catch
            // block writes freely.
            const TSchreibfehler fehler(80); // enough for the time line alone, not for all three
            TranslateText(QStringLiteral("TwTest"), QStringLiteral("Neu.Caption"), QStringLiteral("English"), QStringLiteral("neu"));
        } catch (const TSprachDateiFehler &) {
            thrown = true;
        }
        QVERIFY(thrown);
        // The failed write must leave no file at all, not a partial one.
        QVERIFY(!QFile::exists(lang(QStringLiteral("_Missing.English"))));
        QCOMPARE(TranslateText(QStringLiteral("TwTest"), QStringLiteral("Neu.Caption"), QStringLiteral("English"),
                               QStringLiteral("neu")),
                 QStringLiteral("neu"));
        const QList<QByteArray> lines = crLfZeilen(lesen(QStringLiteral("_Missing.English")));
        // The six lines are the Error header, the time, the comment, a blank separator, the
        // section and the entry.
        QCOMPARE(lines.size(), 6);
        QVERIFY(lines[1].startsWith("English.Time__________________="));
        QCOMPARE(lines.mid(2), (QList<QByteArray>{"English.Comment_______________=Entry dosn't exist in English", "",
                                                  "[TwTest]", "Neu.Caption___________________=neu"}));
    }

    void missingFolderOrKeyShowsTheMessage()
    {
        // Removing the folder makes the English start fail to find its language directory.
        QVERIFY(QDir(lang(QString())).removeRecursively());
        start(QStringLiteral("English"), true);
        ShowboxTimed(QStringLiteral("Fehler"), QStringLiteral("Text"), 1000);
        // An empty registry key and command line produce the second error message.
        InitTranslate(QString(), {});
        const QList<TBoxRequest> boxes = env->dialoge().boxes();
        // The order is the folder message from start, the box itself, then the key message from
        // the second InitTranslate.
        QCOMPARE(boxes.size(), 3);
        QCOMPARE(boxes[0].caption + boxes[1].caption + boxes[2].caption, QStringLiteral("ERRORFehlerERROR"));
        QVERIFY(!boxes[0].modal);
        QVERIFY(!boxes[2].modal);
        // Lines joined with CR LF, as in every other box.
        QCOMPARE(boxes[0].text, QStringLiteral("Das Sprachverzeichnis \"\\Lang\" wurde nicht gefunden!\r\nDefault-Sprache wird geladen!\r\n"
                                               "Language-Directory \"\\Lang\" not found!\r\nLoading default language."));
        QCOMPARE(boxes[2].text, QStringLiteral("Schlüssel \"LangKey\" für Sprachregistrierung muss noch zugewiesen werden!\r\n"
                                               "Bitte Software-Hersteller Kontaktieren.\r\n(Language-Error, please contact manufacturer.)"));
    }

    // The Cyrillic mode used to write every umlaut of the German texts as "?".
    void cyrillicModeKeepsTheGermanSide()
    {
        CyrillicMode = true;
        const QByteArray geloescht = "Lang.Items[0]_________________=Belegung konnte nicht gel\xF6scht werden\r\n";
        // The master file holds a Windows-1252 ö (0xF6), which collecting must keep as that byte.
        schreiben(QStringLiteral("MASTER.LANG"), "[TwShowbox]\r\n" + geloescht);
        start(QString(), true);
        ShowboxTimed(QStringLiteral("Fehler"), QStringLiteral("Text"), 1000);
        const QByteArray master = lesen(QStringLiteral("MASTER.LANG"));
        QVERIFY(master.startsWith("[TwShowbox]\r\n" + geloescht));
        QVERIFY(master.contains("CancelBtn.Caption_____________=Abbrechen\r\n"));
        QVERIFY(!master.contains('?'));

        // The language's own file is Windows-1251; the missing German texts stay Windows-1252.
        schreiben(QStringLiteral("Master.Russisch"), "[TwShowbox]\r\nCancelBtn.Caption_____________=\xCE\xF2\xEC\xE5\xED\xE0\r\n");
        start(QStringLiteral("Russisch"), true);
        ShowboxTimed(QStringLiteral("Fehler"), QStringLiteral("Text"), 1000);
        QCOMPARE(wShowbox->CancelBtn->text(), QString::fromUtf8("Отмена"));
        const QByteArray missing = lesen(QStringLiteral("_Missing.Russisch"));
        // German texts that go missing keep their Windows-1252 bytes even with a Cyrillic language
        // active.
        QVERIFY(missing.contains("\r\n" + geloescht));
        QVERIFY(!missing.contains('?'));
    }

    // The files were looked for in their exact letter case: "espanol" beside "Master.Espanol"
    // left every window German, and a second "_Missing." file came beside the one there.
    void fileNamesWithoutLetterCase()
    {
        QVERIFY(QDir(lang(QString())).removeRecursively());
        // The folder, language name and file names below each differ from one another in letter
        // case.
        const QString ordner = env->exeDir() + QStringLiteral("lang/");
        QVERIFY(QDir().mkpath(ordner));
        QVERIFY(dateiSchreiben(ordner + QStringLiteral("Master.Espanol"),
                               "[TwShowbox]\r\nCancelBtn.Caption_____________=Cancelar\r\n"));
        QVERIFY(dateiSchreiben(ordner + QStringLiteral("master.ignore"), "[TwShowbox]\r\nLabel5.Caption________________=\r\n"));
        // This file already exists, so the missing entries must be appended to it rather than put
        // into a new file.
        QVERIFY(dateiSchreiben(ordner + QStringLiteral("_MISSING.ESPANOL"), "; fehlt noch\r\n"));
        start(QStringLiteral("espanol"), true);
        ShowboxTimed(QStringLiteral("Fehler"), QStringLiteral("Text"), 1000);
        QCOMPARE(wShowbox->CancelBtn->text(), QStringLiteral("Cancelar"));
        QCOMPARE(env->dialoge().boxes().size(), 1); // the box itself: the folder was found
        // Still three files: no second _Missing file was created.
        QCOMPARE(QDir(ordner).entryList(QDir::Files).size(), 3);
        const QByteArray missing = dateiLesen(ordner + QStringLiteral("_MISSING.ESPANOL"));
        QVERIFY(missing.startsWith("; fehlt noch\r\n"));
        QVERIFY(missing.contains("\r\nOKBtn.Caption_________________=OK\r\n"));
        // Label5 is left out because the lower-case master.ignore lists it.
        QVERIFY(!missing.contains("Label5"));
        QVERIFY(!missing.contains("CancelBtn"));
    }

    // A file saved as UTF-8 with a byte-order mark lost its first section to the mark.
    void byteOrderMark()
    {
        const QByteArray bom = "\xEF\xBB\xBF";
        // After the mark the text is read as UTF-8, so "\xC3\xB3" comes out as ó.
        schreiben(QStringLiteral("Master.Espanol"), bom + "[TwShowbox]\r\nCancelBtn.Caption_____________=Cancelar\r\n"
                                                        "Lang.Items[0]_________________=No se borr\xC3\xB3\r\n");
        start(QStringLiteral("Espanol"), false);
        ShowboxTimed(QStringLiteral("Fehler"), QStringLiteral("Text"), 1000);
        QCOMPARE(wShowbox->CancelBtn->text(), QStringLiteral("Cancelar"));
        QCOMPARE(wShowbox->Lang->item(0)->text(), QStringLiteral("No se borró"));

        // Collecting into such a file finds its first section and writes UTF-8 behind the mark.
        const QByteArray kopf = bom + "[TwShowbox]\r\nCancelBtn.Caption_____________=Abbrechen\r\n";
        schreiben(QStringLiteral("MASTER.LANG"), kopf);
        start(QString(), true);
        ShowboxTimed(QStringLiteral("Fehler"), QStringLiteral("Text"), 1000);
        const QByteArray master = lesen(QStringLiteral("MASTER.LANG"));
        QVERIFY(master.startsWith(kopf));
        // The section behind the mark is found, so collecting does not add a second [TwShowbox]
        // header.
        QCOMPARE(master.count("[TwShowbox]"), 1);
        // The ö is written as the UTF-8 pair C3 B6, matching the file's encoding.
        QVERIFY(master.contains("=Belegung konnte nicht gel\xC3\xB6scht werden\r\n"));
        ShowboxTimed(QStringLiteral("Fehler"), QStringLiteral("Text"), 1000);
        // A second box finds every entry already present and leaves the file unchanged.
        QCOMPARE(lesen(QStringLiteral("MASTER.LANG")), master);
    }

    // The write error used to leave TranslateForm, cross the event loop and end the program.
    void unwritableFileStillShowsTheBox()
    {
        // A directory takes the file's name, so MASTER.LANG cannot be written as a file.
        QVERIFY(QDir().mkpath(lang(QStringLiteral("MASTER.LANG"))));
        start(QString(), true);
        ShowboxTimed(QStringLiteral("Fehler"), QStringLiteral("Meldung"), 1000);
        QVERIFY(wShowbox);
        QVERIFY(wShowbox->isVisible());
        QCOMPARE(wShowbox->Label1->text(), QStringLiteral("Meldung"));
        // The failure is logged in the day's error file as well as shown in a box.
        QVERIFY(heuteFehlerdatei().contains("MASTER.LANG kann nicht geschrieben werden"));
        // One message besides the box, and it does not wait.
        const QList<TBoxRequest> boxes = env->dialoge().boxes();
        // The error message comes first and is non-modal, then the box itself.
        QCOMPARE(boxes.size(), 2);
        QVERIFY(!boxes[0].modal);
        QVERIFY(boxes[0].text.endsWith(QStringLiteral("MASTER.LANG kann nicht geschrieben werden")));
    }

    // No real language file reaches 4 MB: a larger one is not read, and never replaced.
    void oversizeFilesAreNeitherReadNorWritten()
    {
        // The helper pads the file with comment lines of at most 98 x's. left() then cuts it to
        // exactly groesse bytes, which may end in the middle of a line.
        const auto aufgefuellt = [](const QByteArray &kopf, qsizetype groesse) {
            QByteArray datei = kopf;
            while (datei.size() < groesse)
                datei += "; " + QByteArray(qMin<qsizetype>(98, groesse - datei.size()), 'x') + "\r\n";
            return datei.left(groesse);
        };
        const QByteArray english = "[TwShowbox]\r\nCancelBtn.Caption_____________=Cancel\r\n";
        // At the bound it is read.
        schreiben(QStringLiteral("Master.English"), aufgefuellt(english, 4 * 1024 * 1024));
        start(QStringLiteral("English"), false);
        ShowboxTimed(QStringLiteral("Fehler"), QStringLiteral("Meldung"), 1000);
        QCOMPARE(wShowbox->CancelBtn->text(), QStringLiteral("Cancel"));

        // One byte beyond: the box keeps its German texts, nothing is recorded as missing.
        const QByteArray gross = aufgefuellt(english, 4 * 1024 * 1024 + 1);
        schreiben(QStringLiteral("Master.English"), gross);
        // sprachInit is on, yet no missing file is created because the oversized file is skipped
        // entirely.
        start(QStringLiteral("English"), true);
        ShowboxTimed(QStringLiteral("Fehler"), QStringLiteral("Meldung"), 1000);
        QCOMPARE(wShowbox->CancelBtn->text(), QStringLiteral("Abbrechen"));
        QVERIFY(!QFile::exists(lang(QStringLiteral("_Missing.English"))));
        QVERIFY(heuteFehlerdatei().contains("Master.English ist gr\xF6\xDF" "er als 4 MB und wird nicht gelesen"));
        // The two dialogs are the size message and the box.
        QCOMPARE(env->dialoge().boxes().size(), 2);

        // Collecting leaves such a master file as it is and says so.
        schreiben(QStringLiteral("MASTER.LANG"), gross);
        start(QString(), true);
        ShowboxTimed(QStringLiteral("Fehler"), QStringLiteral("Meldung"), 1000);
        QCOMPARE(lesen(QStringLiteral("MASTER.LANG")), gross);
        QVERIFY(heuteFehlerdatei().contains("MASTER.LANG ist gr\xF6\xDF" "er als 4 MB und wird nicht geschrieben"));
        // Its one message besides the box, as for any file that cannot be written.
        QCOMPARE(env->dialoge().boxes().size(), 4);
        QVERIFY(env->dialoge().boxes()[2].text.endsWith(QStringLiteral("MASTER.LANG ist größer als 4 MB und wird nicht geschrieben")));
    }
};

// QTEST_MAIN supplies main with a QApplication, which the widget tests need. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstTranslate)
#include "tst_Translate.moc"
