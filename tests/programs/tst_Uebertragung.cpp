// The list editor's transfers as a user works them, end to end against the stand-in controller
// over loopback: one program sent, read and deleted, whole lists both ways with the progress
// panel, cancelling, the faults that end or stall a transfer, and the lock meanwhile.
#include "support/LinkTestHilfe.h"
#include "support/Steuerung.h"

#include "XqSimFrame.h"
#include "app/Sammlung.h"
#include "app/Zeitgeber.h"
#include "link/uKelvor.h"
#include "link/uXQXKonstanten.h"
#include "programs/NamenMemo.h"
#include "programs/Selbsttest.h"
#include "programs/uXQXGesamtListe.h"

#include <QtTest>
#include <QtWidgets>
#include <memory>

namespace {
QByteArray textform(const TBackprogramm &p) { return BPrgTextSchreiben(p, true); }

// A read of program `nr` that brought `text`, as the link reports it.
TProgrammEnde gelesenesProgramm(int nr, const QByteArray &text)
{
    return TProgrammEnde{TProgrammEnde::TArt::Lesen, nr, TEndeArt::Vollstaendig, text};
}

TBackprogramm gelesen(const QByteArray &text)
{
    TBackprogramm p;
    BPrgTextLesen(text, p);
    return p;
}
} // namespace

class TstUebertragung : public QObject
{
    Q_OBJECT
    std::unique_ptr<TSteuerungsUmgebung> u;
    TwXQXGesamtListe *w = nullptr;
    // Components by objectName.
    QFrame *FortschrittsPanel() const { return Teil<QFrame>(w, "FortschrittsPanel"); }
    TStringGrid *NamenListe() const { return Teil<TStringGrid>(w, "NamenListe"); }
    QSpinBox *NrWahl() const { return Teil<QSpinBox>(w, "NrWahl"); }
    TTimer *TimeOut() const { return Teil<TTimer>(w, "TimeOut"); }

    TXqSim &sim() { return u->sim(); }
    TTestDialoge &dlg() { return u->env().dialoge(); }
    TwKelvor *haupt() { return u->env().fenster(); }
    bool fertig() { return Abwarten([this] { return u->ruhig(); }); }
    QStringList boxen()
    {
        QStringList t;
        for (const TBoxRequest &b : dlg().boxes())
            t << b.caption + u'|' + b.text;
        return t;
    }
    QList<QByteArray> bprg()
    {
        QList<QByteArray> p;
        for (const TXqSimFrame &f : sim().framesOf("BPRG"))
            p << f.params.left(f.params.startsWith("DELETE") ? 11 : 4);
        return p;
    }
    // The controller holds `programme`, each in the slot of its number.
    void steuerung(const QList<int> &programme)
    {
        sim().controller().clearPrograms();
        for (int nr : programme)
            sim().controller().setProgram(nr, textform(BeispielProgramm("Ofen " + QByteArray::number(nr))));
    }
    // The editor holds programs "Liste 1" and "Liste 3"; its names are those of the list.
    std::unique_ptr<TBackprogrammListe> editorListe()
    {
        auto l = std::make_unique<TBackprogrammListe>(FreieListe());
        (*l)[1] = BeispielProgramm("Liste 1");
        (*l)[3] = BeispielProgramm("Liste 3");
        ListeLaden(w, *l);
        return std::make_unique<TBackprogrammListe>(w->Programmliste());
    }
    bool namenWieListe() const
    {
        for (int i = 1; i <= 199; ++i)
            if (w->Stand().BPrgNamen[size_t(i)] != w->Programmliste()[size_t(i)].Name.text()
                || NamenListe()->cell(1, i + 1) != QString::fromLatin1(FormatName20(w->Stand().BPrgNamen[size_t(i)])))
                return false;
        return true;
    }
    // Locked: nothing but "Abbrechen" and "Ausblenden" answers, and the window stays open.
    bool gesperrt()
    {
        const bool aus = !Teil<QMenu>(w, "File1")->menuAction()->isEnabled()
                         && !Teil<QMenu>(w, "Bearbeiten1")->menuAction()->isEnabled() && !NamenListe()->isEnabled()
                         && !Teil<TUpDown>(w, "UpDown1")->isEnabled() && !Teil<QPushButton>(w, "PintListBtn")->isEnabled()
                         && !NrWahl()->isEnabled() && !Teil<QPushButton>(w, "LesenPrgListe")->isEnabled()
                         && !Teil<TStringGrid>(w, "SG1")->isEnabled() && Teil<QPushButton>(w, "Cancel")->isEnabled()
                         && Teil<QPushButton>(w, "Ausblenden")->isEnabled();
        return aus && w->BedienungGesperrt() && TimeOut()->enabled() && w->Beschaeftigt() && !w->close()
               && w->isVisible();
    }
    // A control of the editor by its name.
    template <class T>
    T *teil(const char *name) const
    {
        T *t = w->findChild<T *>(QLatin1String(name));
        if (!t)
            qWarning("no %s", name);
        return t;
    }
    bool frei() const
    {
        return !w->BedienungGesperrt() && NamenListe()->isEnabled() && Teil<TStringGrid>(w, "SG1")->isEnabled()
               && !TimeOut()->enabled() && !FortschrittsPanel()->isVisible() && !w->Beschaeftigt();
    }

private slots:
    void init()
    {
        u = std::make_unique<TSteuerungsUmgebung>();
        QVERIFY2(u->starten(), qPrintable(u->grund));
        w = u->env().oeffnenEditor();
        QVERIFY(w);
        QVERIFY(w->isVisible());
    }
    void cleanup()
    {
        SetTimeScale(1.0);
        QVERIFY(!u || dlg().unexpected() == 0);
        w = nullptr;
        u.reset();
    }

    void einProgramm()
    {
        auto liste = std::make_unique<TBackprogrammListe>(FreieListe());
        (*liste)[10] = BeispielProgramm("Weizen");
        ListeLaden(w, *liste, 10);
        // Marked as changed: the shown program stored into its slot.
        w->ProgrammInListeSpeichern(10);
        // Sent as its text form; a send does not lock.
        QTest::mouseClick(Teil<QPushButton>(w, "SendenPrg"), Qt::LeftButton);
        QVERIFY(!w->BedienungGesperrt());
        QVERIFY(fertig());
        // The program as the editor holds it (its grid has the fan of phase 2 on).
        QCOMPARE(sim().controller().program(10), textform(w->Stand().AktBPrg));
        QCOMPARE(w->Stand().AktBPrg.Name.text(), QByteArray("Weizen"));
        QCOMPARE(boxen(), QStringList{QStringLiteral("ACHTUNG|Backprogramm\r\nerfolgreich übertragen!")});

        // Read back over another program: locked until it comes, then shown and in its slot.
        (*liste)[10] = BeispielProgramm("Anders");
        ListeLaden(w, *liste, 10);
        w->ProgrammInListeSpeichern(10);
        QTest::mouseClick(Teil<QPushButton>(w, "LesenPrg"), Qt::LeftButton);
        QVERIFY(gesperrt());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QVERIFY(fertig());
        QVERIFY(frei());
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(textform(w->Programmliste()[10]), sim().controller().program(10));
        QCOMPARE(Teil<TNamenMemo>(w, "ePrgName")->Name(), QByteArray("Weizen"));
        QVERIFY(NrWahl()->value() == 10);
        QVERIFY(NamenListe()->cell(1, 11).startsWith(QLatin1String("Weizen ")));
        QVERIFY(w->Stand().ListeGeaendert);
        QVERIFY(!w->Stand().PrgGeaendert);

        // A free slot deletes the controller's program.
        QTest::mouseClick(Teil<QPushButton>(w, "PrgEraseBtn"), Qt::LeftButton);
        QTest::mouseClick(Teil<QPushButton>(w, "SendenPrg"), Qt::LeftButton);
        QVERIFY(fertig());
        QCOMPARE(sim().framesOf("BPRG").last().params, QByteArray("DELETE\t000A"));
        QVERIFY(!sim().controller().hasProgram(10));
    }

    // "Backprogramm senden" from the menu: after the window was closed and opened again the
    // program of the shown number goes out, not a delete; a free slot filled without leaving the
    // grid goes out under the name of its number.
    void sendenAusDemMenue()
    {
        auto liste = std::make_unique<TBackprogrammListe>(FreieListe());
        (*liste)[5] = BeispielProgramm("Weizen");
        ListeLaden(w, *liste, 5);
        QVERIFY(w->close());
        haupt()->BPrgBtn->click();
        QTRY_VERIFY(w->isVisible());
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        Teil<QAction>(w, "BPrgSendenan1")->trigger();
        QVERIFY(fertig());
        QCOMPARE(bprg(), QList<QByteArray>{"0005"});
        QCOMPARE(gelesen(sim().controller().program(5)).Name.text(), QByteArray("Weizen"));

        NrWahl()->setValue(7);
        // The confirmation box took the focus.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        ZelleTippen(w, 1, 1, QStringLiteral("200"));
        Teil<QAction>(w, "BPrgSendenan1")->trigger();
        QVERIFY(fertig());
        QCOMPARE(bprg(), (QList<QByteArray>{"0005", "0007"}));
        const TBackprogramm sieben = gelesen(sim().controller().program(7));
        QVERIFY(sieben.Name.text() == "P007");
        QVERIFY(sieben.Phasen[0].Temperatur == 200);
        QVERIFY(Teil<TNamenMemo>(w, "ePrgName")->Name() == "P007");
        QVERIFY(w->Stand().PrgGeaendert);
        QCOMPARE(dlg().boxes().size(), 2);
    }

    // Numbers outside 1..199 change nothing; answers back to back, or while a step's question is
    // open, land each in its own slot.
    void antwortenDesLinks()
    {
        const std::unique_ptr<TBackprogrammListe> vorher = editorListe();
        const QByteArray fremd = textform(BeispielProgramm("Fremd"));
        for (int nr : {-1, 200, 0})
            emit haupt()->Zugang()->ProgrammBeendet(gelesenesProgramm(nr, fremd));
        QVERIFY(Abwarten([this] { return !w->Beschaeftigt(); }));
        QVERIFY(w->Programmliste() == *vorher);
        QVERIFY(NrWahl()->value() == 1);
        QVERIFY(Teil<TNamenMemo>(w, "ePrgName")->Name() == "Liste 1");

        TBackprogramm heiss = BeispielProgramm("Heiss");
        heiss.Phasen[0].Temperatur = 900;
        dlg().expectBox(QMessageBox::No);
        // The range question of program 7 is open when program 8 arrives.
        dlg().waehrendBox = [this](const TBoxRequest &) {
            dlg().waehrendBox = nullptr;
            emit haupt()->Zugang()->ProgrammBeendet(gelesenesProgramm(8, textform(BeispielProgramm("Acht"))));
            QCoreApplication::processEvents();
        };
        emit haupt()->Zugang()->ProgrammBeendet(gelesenesProgramm(5, textform(BeispielProgramm("Fuenf"))));
        emit haupt()->Zugang()->ProgrammBeendet(gelesenesProgramm(6, textform(BeispielProgramm("Sechs"))));
        emit haupt()->Zugang()->ProgrammBeendet(gelesenesProgramm(7, textform(heiss)));
        QVERIFY(Abwarten([this] { return !w->Beschaeftigt(); }));
        QCOMPARE(dlg().boxes().size(), 1);
        const QList<QByteArray> namen{"Liste 1", "frei free libre", "Liste 3", "frei free libre", "Fuenf", "Sechs", "Heiss", "Acht"};
        for (int i = 1; i <= 8; ++i)
            QVERIFY2(w->Programmliste()[size_t(i)].Name.text().startsWith(namen[i - 1]), qPrintable(QString::number(i)));
        QCOMPARE(w->Programmliste()[7].Phasen[0].Temperatur, 900);
        QVERIFY(NrWahl()->value() == 8);
        QVERIFY(namenWieListe());
    }

    // The self-test's full pattern goes out as a whole list and comes back without an error;
    // the panel's labels switch as they should.
    void selbsttestHinUndZurueck()
    {
        Teil<QPushButton>(w, "DoDefaults_voll")->click();
        Teil<QPushButton>(w, "Chk_v")->click();
        QCOMPARE(Teil<QPlainTextEdit>(w, "Memo1")->toPlainText(), QStringLiteral("fehlerfrei"));
        QStringList anzeige;
        auto merken = [&](const QString &was) {
            anzeige << QStringLiteral("%1:%2%3%4").arg(was).arg(!Teil<QLabel>(w, "Label14")->isHidden() ? "14" : "")
                           .arg(!Teil<QLabel>(w, "Label15")->isHidden() ? "15" : "")
                           .arg(FortschrittsPanel()->isVisible() ? "" : ":frei");
        };
        connect(haupt()->Zugang(), &TLinkZugang::FortschrittAnzeigen, this, [&](int pos) { merken(QString::number(pos)); });
        connect(haupt()->Zugang(), &TLinkZugang::ListeBeendet, this, [&] { merken(QStringLiteral("Ende")); });
        dlg().expectBox(QMessageBox::Yes);
        QTest::mouseClick(Teil<QPushButton>(w, "SendenPrgListe"), Qt::LeftButton);
        QVERIFY(gesperrt());
        QVERIFY(FortschrittsPanel()->isVisible());
        QVERIFY(Teil<QLabel>(w, "Label_FromPC")->isVisible());
        QVERIFY(!Teil<QLabel>(w, "Label_ToPC")->isVisible());
        QVERIFY(fertig());
        QVERIFY(frei());
        for (int i = 1; i <= 199; ++i)
            QCOMPARE(sim().controller().program(i), textform(w->Programmliste()[size_t(i)]));
        QCOMPARE(anzeige.first(3), (QStringList{"6:14", "12:14", "18:14"}));
        QCOMPARE(anzeige.mid(7, 2), (QStringList{"48:14", "54:15"}));
        QCOMPARE(anzeige.last(3), (QStringList{"198:15", "200:15", "Ende:14:frei"}));

        // Back: taken over as "XQ7310", then the Save As proposes that name.
        dlg().expectFile(QString());
        ListeLaden(w, FreieListe(), NrWahl()->value());
        QTest::mouseClick(Teil<QPushButton>(w, "LesenPrgListe"), Qt::LeftButton);
        QVERIFY(gesperrt());
        QVERIFY(Teil<QLabel>(w, "Label_ToPC")->isVisible());
        QVERIFY(fertig());
        QVERIFY(frei());
        QCOMPARE(dlg().fileRequests().size(), 1);
        QCOMPARE(dlg().fileRequests().first().fileName, QStringLiteral("XQ7310"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Backprogrammliste: \"XQ7310\""));
        Teil<QPushButton>(w, "Chk_v")->click();
        QCOMPARE(Teil<QPlainTextEdit>(w, "Memo1")->toPlainText(), QStringLiteral("fehlerfrei"));
    }

    // Chunks longer than 32766 characters reach the controller and come back whole.
    void grosseTeile()
    {
        auto liste = std::make_unique<TBackprogrammListe>(FreieListe());
        for (int i = 0; i <= 199; ++i)
            (*liste)[size_t(i)] = VollesProgramm(i);
        ListeLaden(w, *liste);
        for (const QByteArray &teil : ListenteileBilden(w->Programmliste()).first(11))
            QVERIFY(teil.size() > 32766);
        w->ListeSenden(w->Programmliste());
        QVERIFY(fertig());
        for (int i = 1; i <= 199; ++i)
            QCOMPARE(sim().controller().program(i), textform(w->Programmliste()[size_t(i)]));

        qsizetype laengster = 0;
        connect(haupt()->Zugang(), &TLinkZugang::ListenTeilEmpfangen, this,
                [&](const QByteArray &teil, quint8) { laengster = qMax(laengster, teil.size()); });
        const QString datei = u->env().path(QStringLiteral("liste.XQR"));
        dlg().expectFile(datei);
        QVERIFY(w->ListeEmpfangen1Click());
        QVERIFY(fertig());
        QVERIFY(laengster > 32766);
        QCOMPARE(w->Stand().ListeDateiName, datei);
        QVERIFY(QFile::exists(datei));
        QVERIFY(!w->Stand().ListeGeaendert);
        for (int i = 1; i <= 199; ++i)
            QCOMPARE(textform(w->Programmliste()[size_t(i)]), textform(gelesen(sim().controller().program(i))));
    }

    // The demo list of ./run.sh used to raise "Abzug-Zeiten: kleiner als die Gesamtbackzeit."
    // for every program shown, and could not be saved, sent or printed unchanged.
    void demoListeOhneMeldung()
    {
        sim().controller().clearPrograms();
        sim().controller().seedDemoPrograms(5);
        const QString datei = u->env().path(QStringLiteral("demo.XQR"));
        dlg().expectFile(datei);
        QVERIFY(w->ListeEmpfangen1Click());
        QVERIFY(fertig());
        QCOMPARE(w->Stand().ListeDateiName, datei);
        QCOMPARE(w->Stand().BPrgNamen[1], QByteArray("Weizenbr\xF6tchen"));
        // Each shown and printed: the list and the program pass their checks, and the print
        // goes on to its set-up, which is cancelled.
        for (int nr = 1; nr <= 5; ++nr) {
            NrWahl()->setValue(nr);
            dlg().expectDialog([](QDialog *) { return int(QDialog::Rejected); });
            Teil<QAction>(w, "Drucken1")->trigger();
            QCOMPARE(dlg().dialogs().size(), nr);
        }
        // Saved under its name: written anew.
        QVERIFY(QFile::remove(datei));
        Teil<QAction>(w, "ListeSpeichern1")->trigger();
        QVERIFY(QFile::exists(datei));
        QCOMPARE(boxen(), QStringList());
        // Sent: after the check, its question alone, which stops it.
        dlg().expectBox(QMessageBox::No);
        Teil<QAction>(w, "ListeSendenan1")->trigger();
        QCOMPARE(boxen().size(), 1);
        QVERIFY(boxen()[0].endsWith(QStringLiteral("Fortfahren?")));
    }

    // Cancelled while program 5's answer is on the wire: it reaches nobody, program 9 is never
    // asked for, and the editor keeps its list with its names.
    void abbrechenLesen()
    {
        steuerung({2, 5, 9});
        const std::unique_ptr<TBackprogrammListe> vorher = editorListe();
        sim().addFault("BPRG", "0005", TXqSimFault::delay(300));
        bool offen = false;
        connect(&sim(), &TXqSim::frameReceived, this, [&](const TXqSimFrame &f) {
            if (f.word != "BPRG" || f.params != "0005")
                return;
            offen = gesperrt();
            Teil<QPushButton>(w, "Ausblenden")->click();
            QTest::mouseClick(Teil<QPushButton>(w, "Cancel"), Qt::LeftButton);
        });
        QVERIFY(w->ListeEmpfangen1Click());
        QVERIFY(fertig());
        QVERIFY(offen);
        QVERIFY(frei());
        QCOMPARE(bprg(), (QList<QByteArray>{"0002", "0005"}));
        QVERIFY(w->Programmliste() == *vorher);
        QVERIFY(namenWieListe());
        QVERIFY(dlg().fileRequests().isEmpty());
        QVERIFY(dlg().boxes().isEmpty());
    }

    // Cancelled while its chunks are being loaded: nothing reaches the controller.
    void abbrechenSchreiben()
    {
        steuerung({2});
        editorListe();
        QAbstractItemModel *zeilen = u->link()->Makros->model();
        connect(zeilen, &QAbstractItemModel::rowsRemoved, this, [&] {
            if (zeilen->rowCount() == 10)
                QTest::mouseClick(Teil<QPushButton>(w, "Cancel"), Qt::LeftButton);
        });
        dlg().expectBox(QMessageBox::Yes);
        QTest::mouseClick(Teil<QPushButton>(w, "SendenPrgListe"), Qt::LeftButton);
        QVERIFY(fertig());
        QVERIFY(frei());
        QVERIFY(sim().frames().isEmpty());
        QVERIFY(sim().controller().hasProgram(2));
    }

    void leseFehler_data()
    {
        QTest::addColumn<TXqSimFault>("fehler");
        QTest::addColumn<int>("mal");
        QTest::addColumn<bool>("ausblenden");
        QTest::addColumn<QList<QByteArray>>("gefragt");
        QTest::addColumn<QString>("box"); // caption|start of the text; empty: taken over
        const QByteArray kaputt = xqsim::BuildFrame("BPRG0005\t##HEAD\tNAME =Kaputt\t") + '\n';
        QTest::newRow("falsche Nummer einmal")
            << TXqSimFault::wrongNumber(7) << 1 << false << QList<QByteArray>{"0003", "0005", "0005", "0007"} << QString();
        QTest::newRow("falsche Nummer immer") << TXqSimFault::wrongNumber(7) << -1 << false
                                              << QList<QByteArray>{"0003", "0005", "0005", "0005"}
                                              << QStringLiteral("Fehler|127.000.000.002_BPRG: Falsche PrgNummer 0007");
        // Stands still: the watchdog ends it, shown or hidden.
        QTest::newRow("falsches Format") << TXqSimFault::raw(kaputt) << 1 << false << QList<QByteArray>{"0003", "0005"}
                                         << QStringLiteral("ERROR|TimeOut BPrg-Übertragung");
        QTest::newRow("falsches Format, ausgeblendet") << TXqSimFault::raw(kaputt) << 1 << true
                                                       << QList<QByteArray>{"0003", "0005"}
                                                       << QStringLiteral("ERROR|TimeOut BPrg-Übertragung");
        QTest::newRow("stumm") << TXqSimFault::of(TXqSimFault::Silence) << -1 << false
                               << QList<QByteArray>{"0003", "0005", "0005", "0005"}
                               << QStringLiteral("Fehler|127.000.000.002_BPRG: TIMEOUT");
    }
    void leseFehler()
    {
        QFETCH(TXqSimFault, fehler);
        QFETCH(int, mal);
        QFETCH(bool, ausblenden);
        QFETCH(QList<QByteArray>, gefragt);
        QFETCH(QString, box);
        steuerung({3, 5, 7});
        const std::unique_ptr<TBackprogrammListe> vorher = editorListe();
        sim().addFault("BPRG", "0005", fehler, mal);
        // The time-outs of program 5 fast.
        if (fehler.kind == TXqSimFault::Silence)
            connect(haupt(), &TwKelvor::BefehlBeendet, this, [](const NeuerBefehl &b) {
                if (b.Name == SB_BPL2.Name)
                    SetTimeScale(0.2);
            });
        if (box.isEmpty())
            dlg().expectFile(QString());
        QVERIFY(w->ListeEmpfangen1Click());
        if (ausblenden)
            Teil<QPushButton>(w, "Ausblenden")->click();
        if (fehler.kind == TXqSimFault::Raw) {
            // Everything answered, nothing asked: the transfer stands until the watchdog fires.
            QVERIFY(Abwarten([this] { return sim().count("TRX ") == 3 && sim().answersPending() == 0; }));
            QVERIFY(w->Beschaeftigt());
            QVERIFY(u->link()->UebertragungAktiv());
            QVERIFY(w->BedienungGesperrt());
            QCOMPARE(FortschrittsPanel()->isVisible(), !ausblenden);
            SetTimeScale(0.01);
            TimeOut()->restart();
        }
        QVERIFY(fertig());
        SetTimeScale(1.0);
        QVERIFY(frei());
        QCOMPARE(bprg(), gefragt);
        if (box.isEmpty()) {
            QVERIFY(boxen().isEmpty());
            QCOMPARE(textform(w->Programmliste()[5]), textform(gelesen(sim().controller().program(5))));
            return;
        }
        // One box, and the editor keeps its list.
        QCOMPARE(boxen().size(), 1);
        QVERIFY2(boxen().first().startsWith(box), qPrintable(boxen().first()));
        QVERIFY(w->Programmliste() == *vorher);
        QVERIFY(namenWieListe());
    }

    // Each answer of a transfer starts the watchdog's count anew.
    void wachhundNeustart()
    {
        steuerung({3});
        editorListe();
        // Held at the start and again at the program's request.
        sim().setAnswersHeld(true);
        connect(&sim(), &TXqSim::frameReceived, this, [this](const TXqSimFrame &f) {
            if (f.word == "BPRG")
                sim().setAnswersHeld(true);
        });
        dlg().expectFile(QString());
        QVERIFY(w->ListeEmpfangen1Click());
        QVERIFY(Abwarten([this] { return sim().count("BPL2") == 1 && TimeOut()->verbleibendMs() < 27000; }));
        const int vorher = TimeOut()->verbleibendMs();
        sim().setAnswersHeld(false);
        // The name list came: its answer started the count again.
        QVERIFY(Abwarten([this] { return sim().count("BPRG") == 1; }));
        QVERIFY2(TimeOut()->verbleibendMs() > vorher, qPrintable(QString::number(TimeOut()->verbleibendMs())));
        QVERIFY(gesperrt());
        sim().setAnswersHeld(false);
        QVERIFY(fertig());
        QVERIFY(frei());
        QVERIFY(boxen().isEmpty());
    }

    // A read-all that stands still is ended by the watchdog with the list transfer's box; the
    // answers to the main window's clock queries meanwhile do not hold it off.
    void statusabfrageHaeltSperreNicht()
    {
        steuerung({3, 5});
        const std::unique_ptr<TBackprogrammListe> vorher = editorListe();
        sim().addFault("BPRG", "0005",
                       TXqSimFault::raw(xqsim::BuildFrame("BPRG0005\t##HEAD\tNAME =Kaputt\t") + '\n'));
        int zeitBeimWachhund = -1;
        connect(TimeOut(), &TTimer::timeout, this, [&] { zeitBeimWachhund = sim().count("ZEIT"); });
        QTimer abfragen;
        connect(&abfragen, &QTimer::timeout, haupt()->Abfragen, &QPushButton::click);
        QVERIFY(w->ListeEmpfangen1Click());
        QVERIFY(Abwarten([this] { return sim().count("TRX ") == 3 && sim().answersPending() == 0; }));
        // A watchdog of 7.5 s and a query every 300 ms, gentle enough for a busy machine.
        SetTimeScale(0.25);
        TimeOut()->restart();
        const int zeitVorher = sim().count("ZEIT");
        abfragen.start(300);
        QVERIFY(Abwarten([this] { return !w->BedienungGesperrt(); }));
        abfragen.stop();
        SetTimeScale(1.0);
        QVERIFY2(zeitBeimWachhund > zeitVorher + 2, qPrintable(QString::number(zeitBeimWachhund - zeitVorher)));
        QVERIFY(boxen().contains(QStringLiteral("ERROR|TimeOut BPrg-Übertragung\r\nListenübertragung abgebrochen!\r\n"
                                                "Die Liste im Fenster ist unverändert.")));
        QVERIFY(fertig());
        QVERIFY(frei());
        QVERIFY(w->Programmliste() == *vorher);
    }

    // "Ja" goes on only when the list was saved; the Save As comes only for a list taken over.
    void speichernVorDemLesen_data()
    {
        QTest::addColumn<bool>("schreibfehler");
        QTest::newRow("Dialog abgebrochen") << false;
        QTest::newRow("Schreibfehler") << true;
    }
    void speichernVorDemLesen()
    {
        QFETCH(bool, schreibfehler);
        const std::unique_ptr<TBackprogrammListe> vorher = editorListe();
        if (schreibfehler)
            ListeLaden(w, *vorher, 1, u->env().path(QStringLiteral("fehlt/liste.XQR")));
        // Marked as changed: the shown program stored into its slot.
        w->ProgrammInListeSpeichern(1);
        dlg().expectBox(QMessageBox::Yes);
        if (schreibfehler) {
            dlg().expectBox(QMessageBox::Ok);
            dlg().expectBox(QMessageBox::No);
        } else {
            dlg().expectFile(QString());
        }
        QVERIFY(!w->ListeEmpfangen1Click());
        QVERIFY(!w->Beschaeftigt());
        QVERIFY(u->link()->MakroZeilen().isEmpty());
        QVERIFY(w->Stand().ListeGeaendert);
        QVERIFY(w->Stand().ListeDateiName != QStringLiteral("XQ7310"));
        QVERIFY(namenWieListe());
        QCOMPARE(w->Programmliste()[3].Name.text(), (*vorher)[3].Name.text());
        QVERIFY(dlg().allAnswersUsed());
    }
    void uebernahmeAbgelehnt()
    {
        steuerung({4});
        const std::unique_ptr<TBackprogrammListe> vorher = editorListe();
        // Changed after the window was freed, before the chunks are taken over: a free slot
        // moved down, which leaves the programs as they were.
        connect(haupt()->Zugang(), &TLinkZugang::ListeBeendet, this, [this] {
            NamenListe()->selectRow(51);
            teil<TUpDown>("UpDown1")->Runter->click();
        });
        dlg().expectBox(QMessageBox::Cancel);
        QVERIFY(w->ListeEmpfangen1Click());
        QVERIFY(fertig());
        QVERIFY(w->Programmliste() == *vorher);
        QVERIFY(namenWieListe());
        QVERIFY(dlg().fileRequests().isEmpty());
        QCOMPARE(boxen(), QStringList{QStringLiteral("ACHTUNG|Backprogrammliste wurde verändert!\r\nWollen Sie speichern?")});
    }

    // A read that brings no program, however it ends, shows the slot's own program again as
    // soon as it ends; the window waits for no watchdog, and what the baker does next never
    // stores, sends or deletes the empty program in its place.
    void leseFehlerZeigtPlatz_data()
    {
        QTest::addColumn<int>("fall");
        QTest::addColumn<QString>("box");   // the one box that comes, caption|text
        QTest::newRow("verweigert") << 0 << QStringLiteral("Fehler|127.000.000.002_BPRG: ");
        QTest::newRow("stumm") << 1 << QStringLiteral("Fehler|127.000.000.002_BPRG: TIMEOUT - no answer!");
        QTest::newRow("falsches Format") << 2 << QString();
        QTest::newRow("nicht vorhanden") << 3 << QStringLiteral("Fehler|Backprogramm kann\r\nnicht geöffnet werden!");
        QTest::newRow("Wachhund") << 4 << QStringLiteral("ERROR|TimeOut BPrg-Übertragung");
    }
    void leseFehlerZeigtPlatz()
    {
        QFETCH(int, fall);
        QFETCH(QString, box);
        steuerung(fall == 3 ? QList<int>{} : QList<int>{5});
        auto liste = std::make_unique<TBackprogrammListe>(FreieListe());
        (*liste)[5] = BeispielProgramm("Brot");
        ListeLaden(w, *liste, 5);
        if (fall == 0)
            sim().addFault("BPRG", "0005", TXqSimFault::of(TXqSimFault::Refuse), -1);
        if (fall == 1)
            sim().addFault("BPRG", "0005", TXqSimFault::of(TXqSimFault::Silence), -1);
        if (fall == 2)
            sim().addFault("BPRG", "0005", TXqSimFault::raw(xqsim::BuildFrame("BPRG0005\t##HEAD\tNAME =Kaputt\t") + '\n'));
        if (fall == 4)
            sim().setAnswersHeld(true);
        // The repeats after the first time-out fast.
        connect(&sim(), &TXqSim::frameReceived, this, [fall](const TXqSimFrame &f) {
            if (fall == 1 && f.word == "BPRG")
                SetTimeScale(0.1);
        });
        QTest::mouseClick(teil<QPushButton>("LesenPrg"), Qt::LeftButton);
        QVERIFY(w->BedienungGesperrt());
        if (fall == 4) {
            QVERIFY(Abwarten([this] { return sim().count("BPRG") == 1; }));
            SetTimeScale(0.01);
            TimeOut()->restart();
        }
        QVERIFY(Abwarten([this] { return !w->BedienungGesperrt(); }));
        SetTimeScale(1.0);
        QCOMPARE(boxen(), box.isEmpty() ? QStringList() : QStringList{box});
        QCOMPARE(teil<TNamenMemo>("ePrgName")->Name(), QByteArray("Brot"));
        QVERIFY(!w->Stand().PrgGeaendert);

        // Into the grid and on to another number: slot 5 keeps its program.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        TStringGrid *sg1 = teil<TStringGrid>("SG1");
        teil<QSpinBox>("NrWahl")->setFocus();
        QTRY_VERIFY(teil<QSpinBox>("NrWahl")->hasFocus());
        QTest::mouseClick(sg1->viewport(), Qt::LeftButton, {}, sg1->visualRect(sg1->model()->index(1, 1)).center());
        QTRY_VERIFY(w->Stand().PrgGeaendert);
        teil<QSpinBox>("NrWahl")->setValue(6);
        QCOMPARE(w->Programmliste()[5].Name.text(), QByteArray("Brot"));
        // And back: a send writes it, it deletes nothing.
        teil<QSpinBox>("NrWahl")->setValue(5);
        sim().setAnswersHeld(false);
        sim().clearFaults();
        QVERIFY(fertig());
        QTest::mouseClick(teil<QPushButton>("SendenPrg"), Qt::LeftButton);
        QVERIFY(fertig());
        QVERIFY(sim().framesOf("BPRG").last().params.startsWith("0005\t"));
        // A program that comes after the watchdog is the slot's after all.
        QCOMPARE(gelesen(sim().controller().program(5)).Name.text(), fall == 4 ? QByteArray("Ofen 5") : QByteArray("Brot"));
    }

    // A whole-list write asks first, counting what it does to the controller, with "Nein" as
    // the default; "Nein" sends nothing. One that completes says so.
    void listeSendenFragt()
    {
        steuerung({5});
        // A freshly started editor: every slot an empty record.
        const QString frage = QStringLiteral("ACHTUNG|199 Backprogramme werden gesendet; 0 Plätze des Ofens werden "
                                             "leer (gelöscht), 199 bekommen ein Programm ohne Namen.\r\nFortfahren?");
        dlg().expectBox(QMessageBox::No);
        QTest::mouseClick(teil<QPushButton>("SendenPrgListe"), Qt::LeftButton);
        QCOMPARE(boxen(), QStringList{frage});
        const TBoxRequest b = dlg().boxes().first();
        QVERIFY(b.kind == TBoxKind::Question);
        QCOMPARE(b.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(b.defaultButton, QMessageBox::No);
        const std::unique_ptr<QMessageBox> echt = MessageBoxBauen(w, b);
        QCOMPARE(echt->defaultButton(), echt->button(QMessageBox::No));
        QVERIFY(frei());
        QVERIFY(u->link()->MakroZeilen().isEmpty());
        QVERIFY(fertig());
        QVERIFY(sim().frames().isEmpty());
        QVERIFY(sim().controller().hasProgram(5));

        auto liste = std::make_unique<TBackprogrammListe>(FreieListe());
        (*liste)[1] = BeispielProgramm("Liste 1");
        (*liste)[3] = BeispielProgramm("Liste 3");
        (*liste)[7] = BeispielProgramm("   ");
        ListeLaden(w, *liste);
        dlg().expectBox(QMessageBox::Yes);
        QTest::mouseClick(teil<QPushButton>("SendenPrgListe"), Qt::LeftButton);
        QVERIFY(fertig());
        QVERIFY(frei());
        QCOMPARE(boxen().mid(1),
                 (QStringList{QStringLiteral("ACHTUNG|3 Backprogramme werden gesendet; 196 Plätze des Ofens werden leer "
                                             "(gelöscht), 1 bekommen ein Programm ohne Namen.\r\nFortfahren?"),
                              QStringLiteral("ACHTUNG|Backprogrammliste\r\nerfolgreich übertragen!")}));
        QVERIFY(!sim().controller().hasProgram(5));
        QCOMPARE(gelesen(sim().controller().program(3)).Name.text(), QByteArray("Liste 3"));
    }

    // A read-all that ends early leaves the window's list as it was, with its file name, its
    // caption and its changed mark, and says so in its one box.
    void leseAbbruchLaesstListe()
    {
        steuerung({3, 5});
        ListeLaden(w, *editorListe(), 1, u->env().path(QStringLiteral("brot.XQR")));
        w->setWindowTitle(QStringLiteral("Backprogrammliste: \"brot\""));
        w->ProgrammInListeSpeichern(1);
        const auto vorher = std::make_unique<TBackprogrammListe>(w->Programmliste());
        sim().addFault("BPRG", "0005", TXqSimFault::of(TXqSimFault::Silence), -1);
        connect(&sim(), &TXqSim::frameReceived, this, [](const TXqSimFrame &f) {
            if (f.word == "BPRG" && f.params == "0005")
                SetTimeScale(0.1);
        });
        dlg().expectBox(QMessageBox::No);
        QVERIFY(w->ListeEmpfangen1Click());
        QVERIFY(Abwarten([this] { return !w->Beschaeftigt(); }));
        SetTimeScale(1.0);
        QCOMPARE(boxen().mid(1), QStringList{QStringLiteral("Fehler|127.000.000.002_BPRG: TIMEOUT - no answer!\r\n"
                                                            "Listenübertragung abgebrochen!\r\n"
                                                            "Die Liste im Fenster ist unverändert.")});
        QVERIFY(w->Programmliste() == *vorher);
        QVERIFY(namenWieListe());
        QCOMPARE(w->Stand().ListeDateiName, u->env().path(QStringLiteral("brot.XQR")));
        QCOMPARE(w->windowTitle(), QStringLiteral("Backprogrammliste: \"brot\""));
        QVERIFY(w->Stand().ListeGeaendert);
        QCOMPARE(teil<TNamenMemo>("ePrgName")->Name(), QByteArray("Liste 1"));
        QVERIFY(frei());
        QVERIFY(dlg().fileRequests().isEmpty());
    }
};

QTEST_MAIN(TstUebertragung)
#include "tst_Uebertragung.moc"
