// The list editor driven as a user drives it, offscreen: choosing, editing and storing programs,
// the grid's keys, the checks and their questions, closing and minimising.
#include "support/Listeneditor.h"

#include "app/Registry.h"
#include "app/Sammlung.h"
#include "app/Zeitgeber.h"
#include "link/LinkZugang.h"
#include "programs/NamenMemo.h"
#include "programs/uXQXGesamtListe.h"
#include "translate/translate.h"

#include <QtTest>
#include <QtWidgets>
#include <memory>
#include <type_traits>

namespace {
const QString Achtung = QStringLiteral("ACHTUNG");

TBackprogrammListe listeMit(std::initializer_list<std::pair<int, TBackprogramm>> programme)
{
    TBackprogrammListe l = FreieListe();
    for (const auto &[n, p] : programme)
        l[size_t(n)] = p;
    return l;
}

QStringList boxTexte(TTestUmgebung &env)
{
    QStringList texte;
    for (const TBoxRequest &b : env.dialoge().boxes())
        texte << b.text;
    return texte;
}

bool rot(const QLabel *l)
{
    return l->palette().color(QPalette::Window) == QColor(255, 0, 0);
}
} // namespace

// True when code outside the editor may use `ausdruck` on an editor `w`.
#define ERREICHBAR(ausdruck)                                                                                        \
    std::is_invocable_v<decltype([](auto &w) -> decltype((void)(ausdruck)) {}), TwXQXGesamtListe &>

class TstListeneditor : public QObject
{
    Q_OBJECT
    std::unique_ptr<TListeneditorUmgebung> env;
    TwXQXGesamtListe *w = nullptr;
    // Components by objectName.
    QLabel *GesBackzeit() const { return Teil<QLabel>(w, "GesBackzeit"); }
    TStringGrid *NamenListe() const { return Teil<TStringGrid>(w, "NamenListe"); }
    QSpinBox *NrWahl() const { return Teil<QSpinBox>(w, "NrWahl"); }
    TStringGrid *SG1() const { return Teil<TStringGrid>(w, "SG1"); }
    QLabel *SchwadenRest() const { return Teil<QLabel>(w, "SchwadenRest"); }
    QLabel *UmwRest() const { return Teil<QLabel>(w, "UmwRest"); }
    QLineEdit *eMenge() const { return Teil<QLineEdit>(w, "eMenge"); }
    TNamenMemo *ePrgName() const { return Teil<TNamenMemo>(w, "ePrgName"); }

    QString zelle(int col, int row) const { return SG1()->cell(col, row); }
    QPoint aktuell() const { return {SG1()->currentColumn(), SG1()->currentRow()}; }
    void taste(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mods);
    }
    // Types a number into NrWahl as a user does.
    void nummerTippen(int n)
    {
        NrWahl()->setFocus();
        NrWahl()->selectAll();
        QTest::keyClicks(NrWahl(), QString::number(n));
    }

private slots:
    void initTestCase() { EigeneServerAdresse(); }
    void init()
    {
        env.reset(); // a failed cleanup left it; its end would undo the new one's box hook
        env = std::make_unique<TListeneditorUmgebung>();
        w = env->oeffnenEditor();
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QVERIFY(w->isActiveWindow());
    }
    void cleanup()
    {
        QCOMPARE(env->dialoge().unexpected(), 0);
        w = nullptr;
        env.reset();
    }

    // Other code finds the components by their objectName; of the data and the handlers it
    // reaches what the main window uses and the tests read, nothing else.
    void schnittstelle()
    {
        QVERIFY(!ERREICHBAR(w.SG1));
        QVERIFY(!ERREICHBAR(w.SendenPrgListe));
        QVERIFY(!ERREICHBAR(w.Memo1));
        QVERIFY(!ERREICHBAR(w.BPrgListe));
        QVERIFY(!ERREICHBAR(w.PrgGeaendert));
        QVERIFY(!ERREICHBAR(w.ListeDateiName));
        QVERIFY(!ERREICHBAR(w.CancelClick()));
        QVERIFY(!ERREICHBAR(w.ListeSpeichern1Click()));
        QVERIFY(!ERREICHBAR(w.Nummer()));
        QVERIFY(ERREICHBAR(w.Programmliste()));
        QVERIFY(ERREICHBAR(w.Beschaeftigt()));
        QVERIFY(ERREICHBAR(w.ListeEmpfangen1Click()));
        QVERIFY(ERREICHBAR(w.OpenDialog));
        QVERIFY(ERREICHBAR(w.Stand()));
    }

    void aufbau()
    {
        QCOMPARE(w->parent(), env->fenster());
        QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(LangTexte(w), ListenEditorTexte());
        QVERIFY(!Teil<QListWidget>(w, "Lang")->isVisible());
        QCOMPARE(Teil<QAction>(w, "ListeSendenan1")->text(), QStringLiteral("Liste senden"));
        QCOMPARE(Teil<QAction>(w, "BPrgSendenan1")->text(), QStringLiteral("Backprogramm senden"));
        QVERIFY(!Teil<QAction>(w, "Backprogrammsendenanalle1")->isVisible());
        QVERIFY(!Teil<QAction>(w, "Backprogrammsendenanalle1")->isEnabled());
        QVERIFY(Teil<QAction>(w, "Druckereinrichtung1")->isVisible());
        QVERIFY(!Teil<QAction>(w, "Neu2")->isVisible());
        QVERIFY(!Teil<QAction>(w, "SendenSpeichern1")->isVisible());
        QVERIFY(!Teil<QComboBox>(w, "OfenWahlBox")->isVisible());
        QVERIFY(!Teil<QLabel>(w, "Ofenname")->isVisible());
        QVERIFY(!Teil<QFrame>(w, "DebugPanel")->isVisible());
        QVERIFY(!Teil<QFrame>(w, "FortschrittsPanel")->isVisible());
        QVERIFY(Teil<QCheckBox>(w, "CheckMitKern")->isChecked());
        QVERIFY(!Teil<QCheckBox>(w, "EnableAusgang")->isChecked());
        QCOMPARE(Teil<TTimer>(w, "TimeOut")->interval(), 30000);
        QVERIFY(!Teil<TTimer>(w, "TimeOut")->enabled());
        // Nothing releases the start-up tick: it ends at its first.
        QCOMPARE(Teil<TTimer>(w, "StartTimer")->interval(), 100);
        QTRY_VERIFY(!Teil<TTimer>(w, "StartTimer")->enabled());
        QVERIFY(NrWahl()->minimum() == 1);
        QVERIFY(NrWahl()->maximum() == 199);
        QCOMPARE(NamenListe()->RowCount(), 201);
        QVERIFY(NamenListe()->cell(0, 0) == QStringLiteral("Nr."));
        QVERIFY(NamenListe()->cell(0, 200) == QStringLiteral("199"));
        QVERIFY(NamenListe()->isRowHidden(1));
        for (int i = 1; i <= 10; ++i) {
            const bool an = i % 2 == 0;
            QCOMPARE(Knopf(w, "cbSch", i)->text(), an ? QStringLiteral("s auf") : QStringLiteral("min zu"));
            QCOMPARE(Knopf(w, "cbU", i)->text(), an ? QStringLiteral("an") : QStringLiteral("aus"));
            QCOMPARE(Knopf(w, "cbA", i)->text(), an ? QStringLiteral("1") : QStringLiteral("0"));
            QCOMPARE(SG1()->cell(0, i), QString::number(i));
        }
        // The output column is off: its header is empty and its rest label hidden.
        QVERIFY(zelle(14, 0).isEmpty());
        QVERIFY(zelle(11, 0) == QStringLiteral("min"));
        QVERIFY(!Teil<QLabel>(w, "AusgRest")->isVisible());
        QCOMPARE(GesBackzeit()->text(), QStringLiteral("Ges.Backzeit: 00:00"));
        for (const char *name : {"MainMenu1", "PopupMenu1", "PopupMenu2", "PintListBtn", "UpDown1", "Panel1", "BPrgPanel",
                                 "Gauge1", "Label14", "Label15", "Label_ToPC", "Label_FromPC", "Ausblenden", "Cancel",
                                 "Memo1", "Button1", "SpeichernPrgListe", "LesenPrg", "OpenDialog", "SaveDialog",
                                 "SendallTimeout", "cbSch10", "cbA1", "ePrgNameKy", "Einheit_SollKT"})
            QVERIFY2(w->findChild<QObject *>(QLatin1String(name)), name);
    }

    // Edit program 3, choose 7: the edit is in slot 3, slot 7 shows as it was.
    void bearbeitenUndWechseln()
    {
        const TBackprogramm sieben = BeispielProgramm("Roggen", 240);
        ListeLaden(w, listeMit({{3, BeispielProgramm("Brot")}, {7, sieben}}), 3);
        ZelleTippen(w, 1, 1, QStringLiteral("230"));
        taste(Qt::Key_Tab);
        QCOMPARE(aktuell(), QPoint(3, 1));
        nummerTippen(7);
        QCOMPARE(w->Programmliste()[3].Phasen[0].Temperatur, 230);
        QCOMPARE(w->Programmliste()[3].Nummer, 3);
        QCOMPARE(w->Programmliste()[7], sieben);
        QVERIFY(w->Stand().ListeGeaendert);
        QVERIFY(!w->Stand().PrgGeaendert);
        QVERIFY(w->Stand().GemerkteNr == 7);
        QCOMPARE(zelle(1, 1), QStringLiteral("240"));
        QCOMPARE(NamenListe()->cell(1, 4), QStringLiteral("Brot                "));
        QCOMPARE(NamenListe()->currentRow(), 8);
    }

    // A list shown while another slot was shown: its first program is checked for its own slot.
    void bereichsfrageTrifftEigenenPlatz()
    {
        const TBackprogramm sieben = BeispielProgramm("Roggen");
        ListeLaden(w, listeMit({{7, sieben}}), 7);
        TBackprogramm heiss = BeispielProgramm("Heiss");
        heiss.Phasen[0].Temperatur = 500;
        env->dialoge().expectBox(QMessageBox::Yes);
        ListeLaden(w, listeMit({{1, heiss}, {7, sieben}}), 1);
        QCOMPARE(env->dialoge().boxes().size(), 1);
        QVERIFY(env->dialoge().boxes()[0].text.contains(QStringLiteral("nicht gespeichert werden!")));
        QCOMPARE(w->Programmliste()[1].Phasen[0].Temperatur, 400);
        QCOMPARE(w->Programmliste()[7], sieben);
        QVERIFY(NrWahl()->value() == 1);
        QVERIFY(zelle(1, 1) == QStringLiteral("400"));
        QVERIFY(w->Stand().ListeGeaendert);
    }

    void tastenOhneEditor()
    {
        ListeLaden(w, listeMit({{3, BeispielProgramm("Brot")}}), 3);
        SG1()->setFocus();
        SG1()->setCurrentCell(3, 1);
        const QList<QPoint> vor{{3, 3}, {5, 3}, {8, 3}, {9, 3}, {11, 3}, {14, 3}, {1, 4}};
        for (const QPoint &p : vor) {
            taste(Qt::Key_Tab);
            QCOMPARE(aktuell(), p);
        }
        for (const QPoint &p : QList<QPoint>{{14, 3}, {11, 3}}) {
            taste(Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(aktuell(), p);
        }
        taste(Qt::Key_Right);
        QCOMPARE(aktuell(), QPoint(14, 3));
        taste(Qt::Key_Left);
        QCOMPARE(aktuell(), QPoint(11, 3));
        SG1()->setCurrentCell(10, 14);
        taste(Qt::Key_Tab);
        QCOMPARE(aktuell(), QPoint(15, 10));
        taste(Qt::Key_Up);
        QCOMPARE(aktuell(), QPoint(15, 9));
        SG1()->setCurrentCell(1, 1);
        taste(Qt::Key_Up);
        QCOMPARE(aktuell(), QPoint(1, 1));
        taste(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), eMenge());
    }

    void tastenImEditor()
    {
        ListeLaden(w, listeMit({{3, BeispielProgramm("Brot")}}), 3);
        env->dialoge().expectBox(QMessageBox::Ok);
        env->dialoge().expectBox(QMessageBox::Ok);
        ZelleTippen(w, 1, 2, QStringLiteral("500"));
        QLineEdit *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        taste(Qt::Key_Left);
        QCOMPARE(editor->cursorPosition(), 2);
        QCOMPARE(aktuell(), QPoint(1, 2));
        // Enter only checks: the cell stays, one message.
        taste(Qt::Key_Return);
        QCOMPARE(aktuell(), QPoint(1, 2));
        QCOMPARE(zelle(1, 2), QStringLiteral("400"));
        QCOMPARE(boxTexte(*env), QStringList{QStringLiteral("Die maximale Solltemperatur beträgt 400°C!")});
        QCOMPARE(env->dialoge().boxes()[0].caption, Achtung);
        // Tab takes the typed text over, checks it and lands by the table.
        ZelleTippen(w, 3, 2, QStringLiteral("5"));
        taste(Qt::Key_Tab);
        QVERIFY(zelle(3, 2) == QStringLiteral("05:00"));
        QVERIFY(aktuell() == QPoint(5, 2));
        ZelleTippen(w, 8, 2, QStringLiteral("101"));
        taste(Qt::Key_Down);
        QVERIFY(zelle(8, 2) == QStringLiteral("100"));
        QVERIFY(aktuell() == QPoint(8, 3));
        ZelleTippen(w, 1, 1, QStringLiteral("7"));
        taste(Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(zelle(1, 1) == QStringLiteral("7"));
        QVERIFY(QApplication::focusWidget() == eMenge());
        QCOMPARE(env->dialoge().boxes().size(), 2);
    }

    // Qt moves first: a click into another cell checks the one left, once.
    void klickPrueftVerlassenenZelle()
    {
        ListeLaden(w, listeMit({{3, BeispielProgramm("Brot")}}), 3);
        env->dialoge().expectBox(QMessageBox::Ok);
        ZelleTippen(w, 1, 2, QStringLiteral("450"));
        const QRect ziel = SG1()->visualItemRect(SG1()->item(4, 3));
        QTest::mouseClick(SG1()->viewport(), Qt::LeftButton, {}, ziel.center());
        QCOMPARE(aktuell(), QPoint(3, 4));
        QCOMPARE(zelle(1, 2), QStringLiteral("400"));
        QCOMPARE(env->dialoge().boxes().size(), 1);
    }

    void zeileKopierenEinfuegen()
    {
        ListeLaden(w, listeMit({{3, BeispielProgramm("Brot")}}), 3);
        SG1()->setFocus();
        SG1()->setCurrentCell(2, 3);
        Teil<QAction>(w, "ZeileKopieren")->trigger();
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("/°C=210;/Min:sek=10:00;/Zeit=20;/%=50;")));
        SG1()->setCurrentCell(6, 1);
        Teil<QAction>(w, "ZeileEinfuegen")->trigger();
        for (int c : EditierSpalten)
            QCOMPARE(zelle(c, 6), zelle(c, 2));
        QCOMPARE(GesBackzeit()->text(), QStringLiteral("Ges.Backzeit: 30:00"));
    }

    void freiesProgrammWirdBenannt()
    {
        ListeLaden(w, FreieListe(), 7);
        QCOMPARE(ePrgName()->toPlainText(), QStringLiteral("frei free \nlibre"));
        ZelleTippen(w, 1, 1, QStringLiteral("200"));
        eMenge()->setFocus();
        QCOMPARE(ePrgName()->toPlainText(), QStringLiteral("P007"));
        QVERIFY(w->Stand().PrgGeaendert);
        nummerTippen(8);
        QCOMPARE(w->Programmliste()[7].Name.text(), QByteArray("P007"));
        QCOMPARE(w->Programmliste()[7].Phasen[0].Temperatur, 200);
    }

    void schliessenFragt()
    {
        ListeLaden(w, listeMit({{3, BeispielProgramm("Brot")}}), 3);
        eMenge()->setFocus();
        eMenge()->selectAll();
        QTest::keyClicks(eMenge(), QStringLiteral("77"));
        QVERIFY(w->Stand().PrgGeaendert);
        env->dialoge().expectBox(QMessageBox::Cancel);
        QVERIFY(!w->close());
        QCOMPARE(env->dialoge().boxes().size(), 1);
        QCOMPARE(env->dialoge().boxes()[0].text, QStringLiteral("Backprogrammliste wurde verändert!\r\nWollen Sie speichern?"));
        QCOMPARE(env->dialoge().boxes()[0].caption, Achtung);
        QCOMPARE(env->dialoge().boxes()[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QVERIFY(w->isVisible());
        QVERIFY(w->Stand().PrgGeaendert);
        QVERIFY(eMenge()->text() == QStringLiteral("77"));
        QCOMPARE(NamenListe()->cell(1, 4), QStringLiteral("Brot                "));
        env->dialoge().expectBox(QMessageBox::No);
        QVERIFY(w->close());
        QVERIFY(!w->isVisible());
        QVERIFY(!w->Stand().PrgGeaendert);
        QVERIFY(!w->Stand().ListeGeaendert);
        QVERIFY(NamenListe()->cell(1, 4).isEmpty());
        // The list itself stays.
        QCOMPARE(w->Programmliste()[3].Name.text(), QByteArray("Brot"));
    }

    // Each transfer state locks or frees the controls, the watchdog and the hourglass together,
    // whichever state came before, and only "none" lets a transfer start or the window close.
    void uebertragungsZustaende()
    {
        using Z = TwXQXGesamtListe::TUebertragung;
        const QList<Z> laufend{Z::Beginnt, Z::ProgrammLesen, Z::ListeSenden, Z::ListeEmpfangen};
        const QList<Z> sperrend{Z::ProgrammLesen, Z::ListeSenden, Z::ListeEmpfangen};
        // Names the first control that does not follow the state, empty when all do.
        auto abweichung = [this](bool zu) -> QByteArray {
            const std::pair<const char *, bool> teile[] = {
                {"BedienungGesperrt", w->BedienungGesperrt() == zu},
                {"File1", Teil<QMenu>(w, "File1")->menuAction()->isEnabled() == !zu},
                {"Bearbeiten1", Teil<QMenu>(w, "Bearbeiten1")->menuAction()->isEnabled() == !zu},
                {"NamenListe", NamenListe()->isEnabled() == !zu},
                {"SG1", SG1()->isEnabled() == !zu},
                {"UpDown1", Teil<TUpDown>(w, "UpDown1")->isEnabled() == !zu},
                {"PintListBtn", Teil<QPushButton>(w, "PintListBtn")->isEnabled() == !zu},
                {"Cancel", Teil<QPushButton>(w, "Cancel")->isEnabled()},
                {"Ausblenden", Teil<QPushButton>(w, "Ausblenden")->isEnabled()},
                {"TimeOut", Teil<TTimer>(w, "TimeOut")->enabled() == zu},
                {"Sanduhr", (QApplication::overrideCursor() != nullptr) == zu},
            };
            for (const auto &[name, gut] : teile) {
                if (!gut)
                    return name;
            }
            return {};
        };
        QCOMPARE(abweichung(false), QByteArray());
        for (Z vorher : laufend) {
            for (Z z : laufend) {
                w->UebertragungSetzen(vorher);
                w->UebertragungSetzen(z);
                const QByteArray fall = QByteArray::number(int(vorher)) + " -> " + QByteArray::number(int(z));
                QVERIFY2(w->Uebertragung() == z, fall.constData());
                QCOMPARE(abweichung(sperrend.contains(z)), QByteArray());
                QVERIFY2(w->Beschaeftigt(), fall.constData());
                QVERIFY2(!w->ListeSenden(w->Programmliste()), fall.constData());
                QVERIFY2(!w->close(), fall.constData());
                QVERIFY2(w->isVisible(), fall.constData());
            }
        }
        w->UebertragungSetzen(Z::Keine);
        QCOMPARE(abweichung(false), QByteArray());
        QVERIFY(!w->Beschaeftigt());

        // Showing a program ends a program request, not a whole-list transfer; the progress
        // through does not end it either, the link's end does.
        w->UebertragungSetzen(Z::ProgrammLesen);
        w->ProgrammWaehlen(1);
        QVERIFY(w->Uebertragung() == Z::Keine);
        QCOMPARE(abweichung(false), QByteArray());
        w->UebertragungSetzen(Z::ListeSenden);
        w->ProgrammWaehlen(1);
        QVERIFY(w->Uebertragung() == Z::ListeSenden);
        QCOMPARE(abweichung(true), QByteArray());
        emit LinkZugang()->FortschrittAnzeigen(BPrgListeAnzahl);
        QVERIFY(w->Uebertragung() == Z::ListeSenden);
        TListenEnde ende;
        ende.Schreiben = true;
        ende.Wie = TEndeArt::Vollstaendig;
        emit LinkZugang()->ListeBeendet(ende);
        QVERIFY(w->Uebertragung() == Z::Keine);
        QCOMPARE(abweichung(false), QByteArray());
        QVERIFY(!w->Beschaeftigt());
    }

    void minimierenBehaeltAlles()
    {
        ListeLaden(w, listeMit({{3, BeispielProgramm("Brot")}}), 3);
        // The list changed too: the program stored into its slot.
        w->ProgrammInListeSpeichern(3);
        eMenge()->setFocus();
        eMenge()->selectAll();
        QTest::keyClicks(eMenge(), QStringLiteral("77"));
        w->showMinimized();
        QTRY_VERIFY(w->isMinimized());
        w->showNormal();
        QTRY_VERIFY(!w->isMinimized());
        QVERIFY(w->Stand().PrgGeaendert);
        QVERIFY(w->Stand().ListeGeaendert);
        QCOMPARE(eMenge()->text(), QStringLiteral("77"));
        QCOMPARE(zelle(1, 1), QStringLiteral("220"));
        QCOMPARE(NamenListe()->cell(1, 4), QStringLiteral("Brot                "));
    }

    // Only a free slot shows empty: a name with a lower-case f keeps its program.
    void kleinesFIstKeinFreierPlatz()
    {
        const TBackprogramm fein = BeispielProgramm("feines Brot", 250);
        ListeLaden(w, listeMit({{5, fein}}), 5);
        QCOMPARE(ePrgName()->toPlainText(), QStringLiteral("feines Bro\nt"));
        QCOMPARE(zelle(1, 1), QStringLiteral("250"));
        SG1()->setFocus();
        QVERIFY(w->Stand().PrgGeaendert);
        nummerTippen(6);
        const TBackprogramm &gespeichert = w->Programmliste()[5];
        QCOMPARE(gespeichert.Name.text(), QByteArray("feines Brot"));
        QVERIFY(gespeichert.Menge == fein.Menge);
        QVERIFY(gespeichert.SollKT == fein.SollKT);
        for (int i = 0; i < 10; ++i) {
            const TBackPhase &a = gespeichert.Phasen[size_t(i)], &b = fein.Phasen[size_t(i)];
            QVERIFY(a.Temperatur == b.Temperatur);
            QVERIFY(a.Backzeit == b.Backzeit);
            QVERIFY(a.Schwaden == b.Schwaden);
            QVERIFY(a.AbzugZeit == b.AbzugZeit);
            QVERIFY(a.AbzugProzent == b.AbzugProzent);
            QVERIFY(a.UmwaelzerZeit == b.UmwaelzerZeit);
        }
    }

    // Choosing a free slot or erasing a program leaves the list marked as changed.
    void listeBleibtGeaendert()
    {
        ListeLaden(w, listeMit({{3, BeispielProgramm("Brot")}}), 3);
        eMenge()->setFocus();
        eMenge()->selectAll();
        QTest::keyClicks(eMenge(), QStringLiteral("5"));
        nummerTippen(8); // a free slot
        QVERIFY(w->Stand().ListeGeaendert);
        QCOMPARE(w->Programmliste()[3].Menge, 5);

        ListeLaden(w, listeMit({{3, BeispielProgramm("Brot")}}), 3);
        QVERIFY(!w->Stand().ListeGeaendert);
        Teil<QPushButton>(w, "PrgEraseBtn")->click();
        QVERIFY(w->Stand().ListeGeaendert);
        QVERIFY(!w->Stand().PrgGeaendert);
        QVERIFY(IsFreeSlotName(w->Programmliste()[3].Name.text()));
        QCOMPARE(ePrgName()->toPlainText(), QStringLiteral("frei free \nlibre"));
        env->dialoge().expectBox(QMessageBox::Cancel);
        QVERIFY(!w->close());
    }

    // Free names padded to 20 characters are found; a full list says so.
    void freierPlatzGepolstert()
    {
        TBackprogrammListe l = FreieListe();
        l[1] = BeispielProgramm("Eins");
        ListeLaden(w, l, 1);
        QCOMPARE(w->Stand().BPrgNamen[2], QByteArray("frei free libre     "));
        QCOMPARE(w->Stand().FreierPlatz, 2);
        // Program files opened together go into the first free slots, the dialog's first last.
        const QStringList dateien{env->path(QStringLiteral("A.XQP")), env->path(QStringLiteral("B.XQP"))};
        QVERIFY(dateiSchreiben(dateien[0], BPrgTextSchreiben(BeispielProgramm("A"), true)));
        QVERIFY(dateiSchreiben(dateien[1], BPrgTextSchreiben(BeispielProgramm("B"), true)));
        auto *oeffnen = Teil<QAction>(w, "FileOpen");
        env->dialoge().expectFile(dateien);
        oeffnen->trigger();
        QCOMPARE(w->Programmliste()[2].Name.text(), QByteArray("B"));
        QCOMPARE(w->Programmliste()[3].Name.text(), QByteArray("A"));
        for (int i = 1; i < 200; ++i)
            l[size_t(i)] = BeispielProgramm("Voll");
        ListeLaden(w, l, 1);
        env->dialoge().expectFile(dateien);
        env->dialoge().expectBox(QMessageBox::Ok);
        oeffnen->trigger();
        QCOMPARE(boxTexte(*env), QStringList{QStringLiteral("Kein Platz mehr frei!\r\nBitte erst Programme löschen\r\noder neue Liste erstellen")});
    }

    // A value typed into the cell still open is checked before it is stored.
    void offeneZelleWirdGeprueft()
    {
        ListeLaden(w, listeMit({{3, BeispielProgramm("Brot")}}), 3);
        env->dialoge().expectBox(QMessageBox::Ok);
        ZelleTippen(w, 8, 1, QStringLiteral("300"));
        QVERIFY(w->ProgrammInListeSpeichern(3));
        QCOMPARE(w->Programmliste()[3].Phasen[0].AbzugProzent, quint8(100));
        QCOMPARE(boxTexte(*env), QStringList{QStringLiteral("Der maximale %-Wert pro Phase beträgt 100 %!")});
        // Left by a click elsewhere, unchecked, then stored by choosing another program.
        ZelleTippen(w, 3, 2, QStringLiteral("-5"));
        eMenge()->setFocus();
        nummerTippen(4);
        QCOMPARE(w->Programmliste()[3].Phasen[1].Backzeit, 0u);
    }

    // Clamping a list without asking leaves the shown program's own changes alone.
    void automatischBehaeltPrgGeaendert()
    {
        TBackprogramm heiss = BeispielProgramm("Heiss");
        heiss.Phasen[1].Temperatur = 450;
        TBackprogrammListe l = listeMit({{3, BeispielProgramm("Brot")}, {9, heiss}});
        ListeLaden(w, l, 3);
        eMenge()->setFocus();
        QTest::keyClicks(eMenge(), QStringLiteral("1"));
        QVERIFY(w->Stand().PrgGeaendert);
        // The send's list check, then its question, which stops it.
        env->dialoge().expectBox(QMessageBox::Yes);
        env->dialoge().expectBox(QMessageBox::No);
        Teil<QAction>(w, "ListeSendenan1")->trigger();
        QCOMPARE(env->dialoge().boxes().size(), 2);
        QVERIFY(w->Stand().PrgGeaendert);
        QVERIFY(w->Stand().ListeGeaendert);
        QCOMPARE(w->Programmliste()[9].Phasen[1].Temperatur, 400);
        QVERIFY(env->dialoge().boxes()[0].text.contains(QStringLiteral("Backprogramm-Liste senden.)")));
    }

    void restzeitenNachListenpruefung()
    {
        TBackprogramm letzte = BeispielProgramm("Letzte", 200, 30);
        letzte.Phasen[0].UmwaelzerZeit = 0;
        ListeLaden(w, listeMit({{3, BeispielProgramm("Brot")}, {199, letzte}}), 3);
        const QString ges = GesBackzeit()->text();
        QCOMPARE(ges, QStringLiteral("Ges.Backzeit: 20:00"));
        // The send checks the list and, passed, asks; "Nein" stops it.
        env->dialoge().expectBox(QMessageBox::No);
        Teil<QAction>(w, "ListeSendenan1")->trigger();
        QCOMPARE(env->dialoge().boxes().size(), 1);
        QCOMPARE(GesBackzeit()->text(), ges);
        QVERIFY(!rot(UmwRest()));
        QVERIFY(UmwRest()->text() == QStringLiteral("00:00"));
    }

    void restzeitenUndFarben()
    {
        ListeLaden(w, listeMit({{3, BeispielProgramm("Brot")}}), 3);
        ZelleTippen(w, 11, 1, QStringLiteral("5"));
        taste(Qt::Key_Return);
        QCOMPARE(UmwRest()->text(), QStringLiteral("05:00"));
        QVERIFY(rot(UmwRest()));
        QVERIFY(!rot(Teil<QLabel>(w, "AbzugRest")));
        QVERIFY(!rot(SchwadenRest()));
        ZelleTippen(w, 9, 1, QStringLiteral("30"));
        taste(Qt::Key_Return);
        QCOMPARE(Teil<QLabel>(w, "AbzugRest")->text(), QStringLiteral("--20:00"));
        QVERIFY(rot(Teil<QLabel>(w, "AbzugRest")));
    }

    // Numbers from the number field or a record are kept to the program slots.
    void nummernGeprueft()
    {
        ListeLaden(w, listeMit({{3, BeispielProgramm("Brot")}}), 3);
        const TBackprogrammListe vorher = w->Programmliste();
        QVERIFY(!w->ProgrammInListeSpeichern(0));
        QVERIFY(!w->ProgrammInListeSpeichern(200));
        TBackprogramm fremd = BeispielProgramm("Fremd");
        fremd.Phasen[0].Temperatur = 999;
        fremd.Nummer = 250;
        bool gespeichert = true;
        QString betroffen;
        QCOMPARE(w->ProgrammPruefen(false, OpKeine, true, fremd, gespeichert, betroffen), 0);
        QVERIFY(!gespeichert);
        w->ProgrammWaehlen(0);
        w->ProgrammWaehlen(200);
        QVERIFY(w->Programmliste() == vorher);
        QCOMPARE(NrWahl()->value(), 3);
    }

    // Switched off, a steam button shows its amount's seconds as a time at once (20 s stay
    // 00:20, never 20:00), and the sums follow.
    void schwadenKnopfAus()
    {
        ListeLaden(w, listeMit({{3, BeispielProgramm("Brot")}}), 3);
        QCOMPARE(zelle(5, 2), QStringLiteral("20"));
        QCOMPARE(SchwadenRest()->text(), QStringLiteral("19:10"));
        Knopf(w, "cbSch", 2)->click();
        QVERIFY(!Knopf(w, "cbSch", 2)->Zustand());
        QCOMPARE(Knopf(w, "cbSch", 2)->text(), QStringLiteral("min zu"));
        QCOMPARE(zelle(5, 2), QStringLiteral("00:20"));
        QCOMPARE(SchwadenRest()->text(), QStringLiteral("19:10"));
        QVERIFY(!rot(SchwadenRest()));
        ZelleTippen(w, 5, 2, QStringLiteral("25"));
        taste(Qt::Key_Tab);
        QCOMPARE(zelle(5, 2), QStringLiteral("25:00"));
        QCOMPARE(SchwadenRest()->text(), QStringLiteral("--05:30"));
        QVERIFY(rot(SchwadenRest()));
        // Showing another program does not touch the buttons.
        nummerTippen(4);
        QVERIFY(!Knopf(w, "cbSch", 2)->Zustand());
    }

    void ausgangsSpalte()
    {
        ListeLaden(w, listeMit({{3, BeispielProgramm("Brot")}}), 3);
        ZelleTippen(w, 14, 1, QStringLiteral("10:00"));
        taste(Qt::Key_Tab);
        QVERIFY(zelle(14, 1).isEmpty());
        w->ProgrammInListeSpeichern(3);
        QCOMPARE(w->Programmliste()[3].Phasen[0].AusgangZeit, 0u);
        Teil<QCheckBox>(w, "EnableAusgang")->setChecked(true);
        QVERIFY(w->Stand().AusgSpalteEin);
        QVERIFY(Teil<QLabel>(w, "AusgRest")->isVisible());
        QVERIFY(zelle(14, 0) == QStringLiteral("min:sek"));
        ZelleTippen(w, 14, 1, QStringLiteral("10"));
        taste(Qt::Key_Tab);
        QCOMPARE(zelle(14, 1), QStringLiteral("10:00"));
        QCOMPARE(Teil<QLabel>(w, "AusgRest")->text(), QStringLiteral("10:00"));
        Teil<QCheckBox>(w, "EnableAusgang")->setChecked(false);
    }

    void namenListe()
    {
        ListeLaden(w, listeMit({{1, BeispielProgramm("Eins")}, {4, BeispielProgramm("Vier")}}), 1);
        QCOMPARE(NamenListe()->currentRow(), 2);
        NamenListe()->setFocus();
        QTest::keyClick(NamenListe(), Qt::Key_Up);
        QTest::keyClick(NamenListe(), Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(NamenListe()->currentRow(), 2);
        NamenListe()->selectAll();
        int von = -1, bis = -1;
        QVERIFY(MarkierteSlots(w, von, bis));
        QVERIFY(von == 1);
        QVERIFY(bis == 199);
        QVERIFY(!NamenListe()->selectionModel()->isRowSelected(1, {}));
        QTest::keyClick(NamenListe(), Qt::Key_Up, Qt::ShiftModifier);
        QVERIFY(MarkierteSlots(w, von, bis));
        QVERIFY(von >= 1);
        // Click and double click both choose.
        const QRect vier = NamenListe()->visualItemRect(NamenListe()->item(5, 1));
        QTest::mouseClick(NamenListe()->viewport(), Qt::LeftButton, {}, vier.center());
        QCOMPARE(NrWahl()->value(), 4);
        QCOMPARE(ePrgName()->toPlainText(), QStringLiteral("Vier"));
        const QRect eins = NamenListe()->visualItemRect(NamenListe()->item(2, 1));
        // A double click as the system delivers it.
        QTest::mouseClick(NamenListe()->viewport(), Qt::LeftButton, {}, eins.center());
        QTest::mouseDClick(NamenListe()->viewport(), Qt::LeftButton, {}, eins.center());
        QTest::mouseRelease(NamenListe()->viewport(), Qt::LeftButton, {}, eins.center());
        QCOMPARE(NrWahl()->value(), 1);
        QCOMPARE(ePrgName()->toPlainText(), QStringLiteral("Eins"));
        // The header row chooses nothing.
        QTest::mouseClick(NamenListe()->viewport(), Qt::LeftButton, {},
                          NamenListe()->visualItemRect(NamenListe()->item(0, 1)).center());
        QCOMPARE(NrWahl()->value(), 1);
    }

    // After a store the grid may keep the focus; what is typed there next still counts.
    void zellenEditNachSpeichern()
    {
        ListeLaden(w, listeMit({{3, BeispielProgramm("Brot")}}), 3);
        ZelleTippen(w, 1, 1, QStringLiteral("230"));
        taste(Qt::Key_Tab);
        QVERIFY(w->ProgrammInListeSpeichern(3));
        QVERIFY(!w->Stand().PrgGeaendert);
        QCOMPARE(QApplication::focusWidget(), SG1());
        ZelleTippen(w, 1, 2, QStringLiteral("190"));
        taste(Qt::Key_Tab);
        QVERIFY(w->Stand().PrgGeaendert);
        nummerTippen(4);
        QCOMPARE(w->Programmliste()[3].Phasen[1].Temperatur, 190);
    }

    // The run-time texts are translated before the buttons take their captions from them.
    void uebersetzt()
    {
        env.reset();
        env = std::make_unique<TListeneditorUmgebung>();
        OpenRegistry(QStringLiteral("Torvik"), QStringLiteral("Kelvor"))->setValue(QStringLiteral("Sprache/Sprache"), QStringLiteral("English"));
        QVERIFY(QDir().mkpath(env->exeDir() + QStringLiteral("Lang")));
        QVERIFY(dateiSchreiben(env->exeDir() + QStringLiteral("Lang/Master.English"),
                               "[TwXQXGesamtListe]\r\n" + PadKey(QStringLiteral("Lang.Items[0]")).toLatin1() + "=s open\r\n"
                                   + PadKey(QStringLiteral("Lang.Items[3]")).toLatin1() + "=off\r\n"
                                   + PadKey(QStringLiteral("PrgEraseBtn.Caption")).toLatin1() + "=Delete program\r\n"));
        w = env->oeffnenEditor();
        QCOMPARE(Knopf(w, "cbSch", 2)->text(), QStringLiteral("s open"));
        QCOMPARE(Knopf(w, "cbU", 1)->text(), QStringLiteral("off"));
        QCOMPARE(Teil<QPushButton>(w, "PrgEraseBtn")->text(), QStringLiteral("Delete program"));
        QCOMPARE(w->Stand().TxtAchtung, Achtung);
    }

    void namenEingabe()
    {
        ListeLaden(w, listeMit({{3, BeispielProgramm("Brot")}}), 3);
        ePrgName()->setFocus();
        QCOMPARE(ePrgName()->textCursor().selectedText(), QStringLiteral("Brot"));
        QTest::keyClicks(ePrgName(), QStringLiteral("Weizen"));
        QTest::keyClick(ePrgName(), Qt::Key_Return);
        QTest::keyClicks(ePrgName(), QStringLiteral("hell "));
        QKeyEvent kyrillisch(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("Ж"));
        QApplication::sendEvent(ePrgName(), &kyrillisch);
        QTest::keyClicks(ePrgName(), QStringLiteral("12345678"));
        // Two lines of at most 10 characters; "Ж" is no Windows-1252 character.
        QCOMPARE(ePrgName()->toPlainText(), QStringLiteral("Weizen\nhell 12345"));
        QVERIFY(w->Stand().PrgGeaendert);
        nummerTippen(4);
        QCOMPARE(w->Programmliste()[3].Name.text(), QByteArray("Weizen\r\nhell 12345"));
        QCOMPARE(NamenListe()->cell(1, 4), QStringLiteral("Weizen    hell 12345"));
    }

    // Closed and opened again, the editor shows the names and the program of its number; a
    // store then keeps that program.
    void wiederOeffnen()
    {
        const TBackprogramm brot = BeispielProgramm("Brot");
        ListeLaden(w, listeMit({{5, brot}}), 5);
        QVERIFY(w->close());
        QVERIFY(NamenListe()->cell(1, 6).isEmpty());
        env->fenster()->BPrgBtn->click();
        QTRY_VERIFY(w->isVisible());
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(NrWahl()->value(), 5);
        QCOMPARE(NamenListe()->cell(1, 6), QStringLiteral("Brot                "));
        QCOMPARE(ePrgName()->Name(), QByteArray("Brot"));
        QCOMPARE(zelle(1, 1), QStringLiteral("220"));
        QCOMPARE(NamenListe()->currentRow(), 6);
        QVERIFY(!w->Stand().PrgGeaendert);
        QVERIFY(!w->Stand().ListeGeaendert);
        QVERIFY(w->Stand().GemerkteNr == 5);
        SG1()->setFocus();
        QVERIFY(w->Stand().PrgGeaendert);
        nummerTippen(6);
        TBackprogramm gespeichert = w->Programmliste()[5];
        QVERIFY(gespeichert.Name.text() == "Brot");
        QVERIFY(gespeichert.Phasen[0].Temperatur == 220);
        QVERIFY(gespeichert.Phasen[1].Backzeit == brot.Phasen[1].Backzeit);
        QVERIFY(gespeichert.Menge == brot.Menge);
    }

    // A steam button shows the same stored number in the form of its state: a time switched on
    // becomes its seconds, an amount switched off its minutes and seconds, and on and off again
    // leaves the program as it was, in seconds and in litres. The cell, the rest label and the
    // stored record say the same.
    void schwadenKnopfAn()
    {
        ListeLaden(w, listeMit({{3, BeispielProgramm("Brot")}}), 3);
        auto *knopf1 = w->findChild<QPushButton *>(QStringLiteral("cbSch1"));
        auto *knopf3 = w->findChild<QPushButton *>(QStringLiteral("cbSch3"));
        auto *rest = w->findChild<QLabel *>(QStringLiteral("SchwadenRest"));
        QVERIFY(knopf1 && knopf3 && rest);
        QCOMPARE(zelle(5, 1), QStringLiteral("00:30"));
        QCOMPARE(rest->text(), QStringLiteral("19:10"));
        knopf1->click();
        QVERIFY(Knopf(w, "cbSch", 1)->Zustand());
        QCOMPARE(zelle(5, 1), QStringLiteral("30"));
        QCOMPARE(rest->text(), QStringLiteral("19:10"));
        ZelleTippen(w, 5, 3, QStringLiteral("5"));
        taste(Qt::Key_Tab);
        QCOMPARE(zelle(5, 3), QStringLiteral("05:00"));
        // Above the amount's limit the number stays; the program's check meets it.
        knopf3->click();
        QCOMPARE(zelle(5, 3), QStringLiteral("300"));
        QCOMPARE(rest->text(), QStringLiteral("14:10"));
        w->ProgrammInListeSpeichern(3);
        QCOMPARE(w->Programmliste()[3].Phasen[0].Schwaden, 30u);
        QCOMPARE(w->Programmliste()[3].Phasen[2].Schwaden, 300u);
        // Off again, the stored seconds as a time.
        knopf1->click();
        QCOMPARE(zelle(5, 1), QStringLiteral("00:30"));
        knopf3->click();
        QCOMPARE(zelle(5, 3), QStringLiteral("05:00"));
        QCOMPARE(rest->text(), QStringLiteral("14:10"));
        w->ProgrammInListeSpeichern(3);
        QCOMPARE(w->Programmliste()[3].Phasen[0].Schwaden, 30u);
        QCOMPARE(w->Programmliste()[3].Phasen[2].Schwaden, 300u);
        QVERIFY(boxTexte(*env).isEmpty());

        // In litres the amount is tenths: 2,0 litres are 20, off 00:20, on again 2,0.
        LiterModus = true;
        const auto literAus = qScopeGuard([] { LiterModus = false; });
        ListeLaden(w, listeMit({{3, BeispielProgramm("Brot")}}), 3);
        auto *knopf2 = w->findChild<QPushButton *>(QStringLiteral("cbSch2"));
        QVERIFY(knopf2);
        QVERIFY(Knopf(w, "cbSch", 2)->Zustand());
        QCOMPARE(zelle(5, 2), QStringLiteral("2,0"));
        knopf2->click();
        QCOMPARE(zelle(5, 2), QStringLiteral("00:20"));
        knopf2->click();
        QCOMPARE(zelle(5, 2), QStringLiteral("2,0"));
        w->ProgrammInListeSpeichern(3);
        QCOMPARE(w->Programmliste()[3].Phasen[1].Schwaden, 20u);
    }

    // "Ja" to the range question of a program whose sums fail as well: the sum box comes once.
    void summenfehlerNachBereichsfrage()
    {
        TBackprogramm heiss = BeispielProgramm("Heiss");
        heiss.Phasen[0].Temperatur = 500;
        heiss.Phasen[0].AbzugZeit = 0;
        env->dialoge().expectBox(QMessageBox::Yes);
        env->dialoge().expectBox(QMessageBox::Ok);
        ListeLaden(w, listeMit({{4, heiss}}), 4);
        const QStringList texte = boxTexte(*env);
        QCOMPARE(texte.size(), 2);
        QVERIFY(texte[0].contains(QStringLiteral("nicht gespeichert werden!")));
        QVERIFY(texte[1].startsWith(QStringLiteral("Abzug-Zeiten:\r\nkleiner als die Gesamtbackzeit.")));
        QCOMPARE(w->Programmliste()[4].Phasen[0].Temperatur, 400);
    }

    // Only a forward Tab out of the last head field goes on to the first cell of the grid; a
    // click, Shift+Tab or another window leaves the focus where it went, so the number typed
    // next does not become phase 1's temperature.
    void kopffelderVerlassen()
    {
        ListeLaden(w, listeMit({{3, BeispielProgramm("Brot")}}), 3);
        auto *kern = w->findChild<QLineEdit *>(QStringLiteral("eXQKern"));
        auto *menge = w->findChild<QLineEdit *>(QStringLiteral("eMenge"));
        auto *nr = w->findChild<QSpinBox *>(QStringLiteral("NrWahl"));
        auto *raster = w->findChild<QTableWidget *>(QStringLiteral("SG1"));
        QVERIFY(kern && menge && nr && raster);
        const auto zurueck = [&] {
            raster->setCurrentCell(8, 5);
            kern->setFocus(Qt::MouseFocusReason);
        };
        zurueck();
        taste(Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() == raster);
        QVERIFY(aktuell() == QPoint(1, 1));
        zurueck();
        nr->setFocus(Qt::MouseFocusReason);
        QVERIFY(QApplication::focusWidget() == nr);
        QVERIFY(aktuell() == QPoint(5, 8));
        // The number typed into the program number is the program number.
        nr->selectAll();
        QTest::keyClicks(nr, QStringLiteral("4"));
        QCOMPARE(nr->value(), 4);
        QCOMPARE(w->Programmliste()[3].Phasen[0].Temperatur, 220);
        NrWahl()->setValue(3);
        zurueck();
        taste(Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(QApplication::focusWidget() != raster);
        QVERIFY(aktuell() == QPoint(5, 8));
        // Another window takes the focus and gives it back to the field.
        zurueck();
        QWidget anderes;
        anderes.setFocusPolicy(Qt::StrongFocus);
        anderes.show();
        anderes.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&anderes));
        anderes.close();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTRY_VERIFY(QApplication::focusWidget() == kern);
        QVERIFY(aktuell() == QPoint(5, 8));
        // The quantity leads there only while the core temperature is hidden.
        menge->setFocus(Qt::MouseFocusReason);
        taste(Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() == kern);
        kern->hide();
        raster->setCurrentCell(8, 5);
        menge->setFocus(Qt::MouseFocusReason);
        nr->setFocus(Qt::MouseFocusReason);
        QVERIFY(QApplication::focusWidget() == nr);
        menge->setFocus(Qt::MouseFocusReason);
        taste(Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() == raster);
        QVERIFY(aktuell() == QPoint(1, 1));
        kern->show();
    }

    // A name shows as its two stored lines, without a wrap of the box's own; typed, it keeps to
    // two lines of 10 characters.
    void namenZeilen()
    {
        ListeLaden(w, listeMit({{3, BeispielProgramm("Weizenbr\xF6tchen")}}), 3);
        QCOMPARE(ePrgName()->toPlainText(), QStringLiteral("Weizenbröt\nchen"));
        QCOMPARE(ePrgName()->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(ePrgName()->Name(), QByteArray("Weizenbr\xF6tchen"));
        ePrgName()->setFocus();
        QTest::keyClick(ePrgName(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(ePrgName(), QStringLiteral("Roggenmischbrot hell 12"));
        QCOMPARE(ePrgName()->toPlainText(), QStringLiteral("Roggenmisc\nhbrot hell"));
        QCOMPARE(ePrgName()->Name(), QByteArray("Roggenmischbrot hell"));
        QVERIFY(w->Stand().PrgGeaendert);
        QTest::keyClick(ePrgName(), Qt::Key_Return);
        QCOMPARE(ePrgName()->toPlainText(), QStringLiteral("Roggenmisc\nhbrot hell"));
        // A break of its own; no third line; the second line of at most 10.
        QTest::keyClick(ePrgName(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(ePrgName(), QStringLiteral("Brot"));
        QTest::keyClick(ePrgName(), Qt::Key_Return);
        QTest::keyClicks(ePrgName(), QStringLiteral("hell"));
        QTest::keyClick(ePrgName(), Qt::Key_Return);
        QTest::keyClicks(ePrgName(), QStringLiteral("123456789"));
        QCOMPARE(ePrgName()->toPlainText(), QStringLiteral("Brot\nhell123456"));
        // Typed on from a one-line name, the text moves on to the second line at character 11.
        QTest::keyClick(ePrgName(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(ePrgName(), QStringLiteral("0123456789ab"));
        QCOMPARE(ePrgName()->toPlainText(), QStringLiteral("0123456789\nab"));
        QCOMPARE(ePrgName()->textCursor().position(), 13);
        QTest::keyClick(ePrgName(), Qt::Key_Backspace);
        QTest::keyClick(ePrgName(), Qt::Key_Backspace);
        QTest::keyClick(ePrgName(), Qt::Key_Backspace);
        QCOMPARE(ePrgName()->toPlainText(), QStringLiteral("012345678"));
        nummerTippen(4);
        QCOMPARE(w->Programmliste()[3].Name.text(), QByteArray("012345678"));
    }

    // In the Cyrillic mode the name box takes є ѕ і ї ј and refuses what would come back from
    // the controller as another character; a name that holds one already stays editable.
    void kyrillischeNamen()
    {
        CyrillicMode = true;
        const auto aus = qScopeGuard([] { CyrillicMode = false; });
        const auto cp = TCodepage::Windows1251;
        ListeLaden(w, listeMit({{3, BeispielProgramm(StringToAnsi(QStringLiteral("200° Хліб"), cp))}}), 3);
        auto *name = w->findChild<TNamenMemo *>(QStringLiteral("ePrgName"));
        QVERIFY(name);
        QCOMPARE(name->toPlainText(), QStringLiteral("200° Хліб"));
        name->setFocus();
        QTest::keyClick(name, Qt::Key_End, Qt::ControlModifier);
        // QTest types Latin-1 only; a keyboard sends the character with its key.
        for (const QChar c : QStringLiteral("»ЎіІ")) {
            QKeyEvent druck(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(name, &druck);
        }
        QCOMPARE(name->Name(), StringToAnsi(QStringLiteral("200° Хлібі"), cp));
        nummerTippen(4);
        QCOMPARE(w->Programmliste()[3].Name.text(), StringToAnsi(QStringLiteral("200° Хлібі"), cp));
    }

    // Bytes without a character of their own stay editable, and every byte stays as stored until
    // the name is edited: no CR LF comes of a lone CR or LF.
    void namenMitSteuerzeichen()
    {
        ListeLaden(w, listeMit({{3, BeispielProgramm("Br\x81t\tA")}, {4, BeispielProgramm("Brot\rhell")},
                                {5, BeispielProgramm("Brot\nhell")}}),
                   3);
        const QString text = ePrgName()->toPlainText();
        QCOMPARE(text.size(), 6);
        QVERIFY(IstNamenErsatz(text[2]));
        QVERIFY(IstNamenErsatz(text[4]));
        ePrgName()->setFocus();
        QTest::keyClick(ePrgName(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(ePrgName(), QStringLiteral("x"));
        QVERIFY(w->Stand().PrgGeaendert);
        QCOMPARE(ePrgName()->Name(), QByteArray("Br\x81t\tAx"));
        nummerTippen(4);
        QCOMPARE(w->Programmliste()[3].Name.text(), QByteArray("Br\x81t\tAx"));
        QCOMPARE(ePrgName()->toPlainText().size(), 9);
        SG1()->setFocus();
        nummerTippen(5);
        QCOMPARE(w->Programmliste()[4].Name.text(), QByteArray("Brot\rhell"));
        ePrgName()->setFocus();
        QTest::keyClick(ePrgName(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(ePrgName(), QStringLiteral("!"));
        nummerTippen(6);
        QCOMPARE(w->Programmliste()[5].Name.text(), QByteArray("Brot\nhell!"));
        // A name stored longer than the box allows may be shortened.
        ListeLaden(w, listeMit({{3, BeispielProgramm("Weizen\r\nhell 1234567")}}), 3);
        ePrgName()->setFocus();
        QTest::keyClick(ePrgName(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(ePrgName(), Qt::Key_Backspace);
        QCOMPARE(ePrgName()->Name(), QByteArray("Weizen\r\nhell 123456"));
        QTest::keyClicks(ePrgName(), QStringLiteral("9"));
        QCOMPARE(ePrgName()->Name(), QByteArray("Weizen\r\nhell 123456"));
    }
};

QTEST_MAIN(TstListeneditor)
#include "tst_Listeneditor.moc"
