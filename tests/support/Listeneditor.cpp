/*
 * Opens the program's list editor by clicking the main window's program button, and builds sample
 * programs and lists. It also works the editor's widgets by objectName through Teil, so a missing
 * component ends the run instead of returning null. Most helpers take the editor pointer that
 * oeffnenEditor or editor() returns.
 */
#include "support/Listeneditor.h"

#include "app/MyButton.h"
#include "app/StringGrid.h"
#include "link/uKelvor.h"
#include "programs/uXQXGesamtListe.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

TListeneditorUmgebung::TListeneditorUmgebung(double timeScale, const QString &ip, int port)
    : THauptfensterUmgebung(timeScale, ip, port)
{
}

TwXQXGesamtListe *TListeneditorUmgebung::oeffnenEditor()
{
    TwKelvor *haupt = oeffnen({}, true);
    // The click makes the editor appear; only afterwards is the global editor pointer read.
    haupt->BPrgBtn->click();
    TwXQXGesamtListe *w = wXQXGesamtListe;
    // A window that is not exposed or not active only gives a warning, and the pointer is still
    // returned. It is null when no editor was made.
    if (w && !QTest::qWaitForWindowExposed(w))
        qWarning("list editor not exposed");
    if (w) {
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w))
            qWarning("list editor not active");
    }
    return w;
}

TwXQXGesamtListe *TListeneditorUmgebung::editor() const
{
    return wXQXGesamtListe;
}

TBackprogramm BeispielProgramm(const QByteArray &name, int temperatur, int minuten)
{
    TBackprogramm p;
    InitBPrgRecord(p);
    p.Name.setText(name);
    p.Menge = 12;
    p.SollKT = 96;
    // Minutes become seconds: 10 gives 600 for each phase time.
    const quint32 t = quint32(minuten) * 60;
    for (int i = 0; i < 2; ++i) {
        TBackPhase &ph = p.Phasen[size_t(i)];
        // Phase 1 runs at `temperatur` and phase 2 ten degrees lower: 220 and 210 by default.
        // Later phases keep InitBPrgRecord's values.
        ph.Temperatur = temperatur - 10 * i;
        ph.Backzeit = t;
        ph.AbzugZeit = t;
        ph.AbzugProzent = quint8(50 * i);
        ph.UmwaelzerZeit = t;
        ph.Schwaden = i == 0 ? 30 : 20;
    }
    return p;
}

TBackprogramm VollesProgramm(int nr)
{
    TBackprogramm p = BeispielProgramm("Vollkornbrot Nr " + QByteArray::number(nr));
    p.Steuerung.setText("XQ7310 Backstube Nord");
    p.PrgVersion.setText("Fassung 2.04 vom Mai");
    for (int k = 0; k < 10; ++k) {
        TBackPhase &ph = p.Phasen[size_t(k)];
        // Ten phases, from 240 °C for 100 s down to 231 °C for 109 s.
        ph.Temperatur = 240 - k;
        ph.Backzeit = 100 + k;
        ph.Schwaden = 5;
        ph.Umwaelzer = k % 2 ? 100 : 0;
        ph.UmwaelzerZeit = ph.Backzeit;
        // Air runs only in phases 0 to 7, each ending 10 s before its phase: 90 s in phase 0.
        ph.Luft = k < 8 ? 50 : 0;
        ph.LuftZeit = k < 8 ? ph.Backzeit - 10 : 0;
        ph.Ausgang = 100;
        ph.AusgangZeit = 20 + k;
        ph.AbzugProzent = 40;
        ph.AbzugZeit = ph.Backzeit;
    }
    return p;
}

TBackprogrammListe FreieListe()
{
    TBackprogrammListe liste{};
    // Every slot is reset by InitBPrgRecord, not only value-initialised.
    for (TBackprogramm &p : liste)
        InitBPrgRecord(p);
    return liste;
}

void ListeLaden(TwXQXGesamtListe *w, const TBackprogrammListe &liste, int n)
{
    // Reuses the file name the editor already shows.
    ListeLaden(w, liste, n, w->Stand().ListeDateiName);
}

void ListeLaden(TwXQXGesamtListe *w, const TBackprogrammListe &liste, int n, const QString &dateiname)
{
    w->ListeZeigen(dateiname, liste, n);
}

void ZelleTippen(TwXQXGesamtListe *w, int col, int row, const QString &text)
{
    auto *raster = Teil<TStringGrid>(w, "SG1");
    raster->setFocus();
    raster->setCurrentCell(row, col);
    // Opening the item editor moves the focus to it, so the focus widget is taken as the editor.
    raster->editItem(raster->item(row, col));
    QWidget *editor = QApplication::focusWidget();
    // If the focus stayed on the grid or is gone, nothing is typed.
    if (!editor || editor == raster) {
        qWarning("no cell editor");
        return;
    }
    // Ctrl+A selects the cell's old text, so the typed text replaces it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
}

TChangeButton *Knopf(const TwXQXGesamtListe *w, const char *reihe, int phase)
{
    // "cbSch" with phase 3 gives "cbSch3".
    return Teil<TChangeButton>(w, QLatin1String(reihe) + QString::number(phase));
}

QStringList LangTexte(const TwXQXGesamtListe *w)
{
    auto *lang = Teil<QListWidget>(w, "Lang");
    QStringList texte;
    for (int i = 0; i < lang->count(); ++i)
        texte << lang->item(i)->text();
    return texte;
}

bool MarkierteSlots(const TwXQXGesamtListe *w, int &von, int &bis)
{
    int oben = -1, unten = -1;
    for (const QModelIndex &i : Teil<TStringGrid>(w, "NamenListe")->selectionModel()->selectedIndexes()) {
        // Selected indexes repeat rows across columns, so only the smallest and largest row count.
        oben = oben < 0 ? i.row() : qMin(oben, i.row());
        unten = qMax(unten, i.row());
    }
    if (oben < 0)
        return false;
    // Row 0 is the header, row 1 slot 0.
    von = oben - 1;
    // Rows 2 to 4 give slots 1 to 3.
    bis = unten - 1;
    return true;
}
