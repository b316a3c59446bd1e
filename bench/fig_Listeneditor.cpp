// The list editor with a full list of 199 programs, in a process of its own: how long a click
// in the name grid takes until the program it chose is painted, and how much resident memory
// the program holds with the list open, against the bare Qt program's.
#include "bench/Figur.h"
#include "bench/Messen.h"
#include "bench/Programmlauf.h"

#include "app/StringGrid.h"
#include "link/uKelvor.h"
#include "link/uXQXKonstanten.h"
#include "programs/uXQXGesamtListe.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTemporaryDir>
#include <algorithm>

namespace {

// The number of switches made (i from 0 to 20), and the count of clicks that must show their
// program for a run to count.
constexpr int kWechsel = 21;
constexpr double kWechselZielMs = 16;
constexpr double kSpeicherZielMb = 40;

// Every phase and nearly every function in use; the sums fit, so showing it asks nothing.
TBackprogramm vollesProgramm(int nr)
{
    TBackprogramm p;
    InitBPrgRecord(p);
    p.Name.setText("Vollkornbrot Nr " + QByteArray::number(nr));
    p.Menge = quint16(nr % 40 + 1);
    p.SollKT = 96;
    p.Steuerung.setText("XQ7310 Backstube Nord");
    p.PrgVersion.setText("Fassung 2.04 vom Mai");
    // Worked for nr 25, phase 3: Temperatur 237, Backzeit 100 + 3 + 5 = 108, LuftZeit 98; phases 8
    // and 9 have no Luft, and Umwaelzer runs only in odd phases.
    for (int k = 0; k < 10; ++k) {
        TBackPhase &ph = p.Phasen[size_t(k)];
        ph.Temperatur = quint16(240 - k);
        ph.Backzeit = quint32(100 + k + nr % 20);
        ph.Schwaden = 5;
        ph.Umwaelzer = k % 2 ? 100 : 0;
        ph.UmwaelzerZeit = ph.Backzeit;
        ph.Luft = k < 8 ? 50 : 0;
        ph.LuftZeit = k < 8 ? ph.Backzeit - 10 : 0;
        ph.Ausgang = 100;
        ph.AusgangZeit = quint32(20 + k);
        ph.AbzugProzent = 40;
        ph.AbzugZeit = ph.Backzeit;
    }
    return p;
}

// Calls `dann` once the next paint of `fenster` that follows has been flushed.
class TGemaltMelder : public QObject
{
public:
    explicit TGemaltMelder(QWidget *fenster) : m_fenster(fenster) { fenster->installEventFilter(this); }
    // Arms the callback for the next update request only; nothing fires until this is called.
    void warten(std::function<void()> dann) { m_dann = std::move(dann); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // std::exchange takes the callback out, so it fires once per warten; the zero timer runs
        // it after the paint this request triggers has been handled.
        if (o == m_fenster && e->type() == QEvent::UpdateRequest && m_dann)
            QTimer::singleShot(0, this, [dann = std::exchange(m_dann, {})] { dann(); });
        // Returning false lets the update through, so the paint is never held back.
        return false;
    }

private:
    QWidget *m_fenster;
    std::function<void()> m_dann;
};

// kelvor_bench --kind listeneditor <folder> <address> <port>
// Reports: median ms, longest ms, switches that showed their program, resident KiB, boxes,
// median ms of the click's own handling.
int listeneditorKind(int argc, char **argv)
{
    QApplication app(argc, argv);
    const TProgrammOrt ort = ProgrammOrtLesen(argc, argv);
    ProgrammOrtSetzen(ort, true);
    TKindDialoge dialoge;
    SetDialogHook(&dialoge);
    QList<double> zeiten, behandelt;
    int richtig = 0;
    TwKelvor *kelvor = nullptr;
    std::unique_ptr<TGemaltMelder> gemalt;
    std::function<void(int)> wechseln;
    // Once sorted, value(size / 2) is the median (index 10 of 21) and is 0 for an empty list.
    // editorMessen reads the six fields back by position, with boxes at index 4.
    const auto melden = [&] {
        std::sort(zeiten.begin(), zeiten.end());
        std::sort(behandelt.begin(), behandelt.end());
        ErgebnisMelden(QStringLiteral("%1 %2 %3 %4 %5 %6")
                           .arg(zeiten.value(zeiten.size() / 2), 0, 'f', 2)
                           .arg(zeiten.isEmpty() ? 0 : zeiten.last(), 0, 'f', 2)
                           .arg(richtig)
                           .arg(ResidentKb())
                           .arg(dialoge.Modal + dialoge.Boxen)
                           .arg(behandelt.value(behandelt.size() / 2), 0, 'f', 2));
        kelvor->close();
    };
    // Switch i: the row is scrolled into view and left to settle, then clicked.
    wechseln = [&](int i) {
        TwXQXGesamtListe *w = wXQXGesamtListe;
        // Each switch starts the next from its paint callback, so switch i runs only after switch
        // i - 1 was painted; reaching kWechsel ends the chain.
        if (i == kWechsel) {
            melden();
            return;
        }
        // The name grid and the number, found by their names.
        auto *namen = w->findChild<TStringGrid *>(QStringLiteral("NamenListe"));
        const auto *nummer = w->findChild<QSpinBox *>(QStringLiteral("NrWahl"));
        // Steps of 67 wrapped over LetztesProgramm - 1: i = 0 gives 2 and i = 1 gives 69. nr
        // always lies between 2 and LetztesProgramm, so program 1, which the list opens on, is
        // never clicked.
        const int nr = 2 + (i * 67) % (LetztesProgramm - 1);
        QTableWidgetItem *zelle = namen->item(nr + 1, 1);
        namen->scrollToItem(zelle);
        // The 100 ms let the scroll settle before the cell's rectangle is read; with w as context
        // the timer is dropped if the window goes first.
        QTimer::singleShot(100, w, [&, w, namen, nummer, zelle, nr, i] {
            const QPoint punkt = namen->visualItemRect(zelle).center();
            QWidget *feld = namen->viewport();
            const QPointF global = feld->mapToGlobal(QPointF(punkt));
            const qint64 t0 = MonotonNs();
            // Armed before the press is sent, so the first update request after t0 is the one
            // timed.
            gemalt->warten([&, nummer, nr, i, t0] {
                zeiten << (MonotonNs() - t0) / 1e6;
                richtig += nummer->value() == nr;
                wechseln(i + 1);
            });
            QMouseEvent druck(QEvent::MouseButtonPress, QPointF(punkt), global, Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QMouseEvent los(QEvent::MouseButtonRelease, QPointF(punkt), global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
            // sendEvent delivers press and release synchronously, while the repaint they cause is
            // only posted, so behandelt holds the click's handling alone and zeiten adds the
            // paint.
            QApplication::sendEvent(feld, &druck);
            QApplication::sendEvent(feld, &los);
            behandelt << (MonotonNs() - t0) / 1e6;
        });
    };
    kelvor = ProgrammStarten(ort, {}, [&] {
        TwXQXGesamtListe *w = wXQXGesamtListe;
        auto liste = std::make_unique<TBackprogrammListe>();
        for (int i = 1; i <= LetztesProgramm; ++i)
            (*liste)[size_t(i)] = vollesProgramm(i);
        const QString datei = ort.Ordner + QStringLiteral("/voll.XQR");
        // Made before the list opens, so the watcher is in place when switch 0 arms it.
        gemalt = std::make_unique<TGemaltMelder>(w);
        // Once the window shows, switch 0 starts 500 ms later, with kelvor as the timer's context.
        new TSichtbarMelder(w, [&] { QTimer::singleShot(500, kelvor, [&] { wechseln(0); }); });
        // A list file opened: the names, the window shown, program 1.
        if (!BPrgListeSpeichern(datei, *liste) || !w->ListeDateiOeffnen(datei))
            kelvor->close();
    });
    const int rc = app.exec();
    // The hook points at a local, so it is cleared before dialoge goes out of scope.
    SetDialogHook(nullptr);
    return rc;
}
KELVOR_KIND("listeneditor", listeneditorKind);

// One measurement shared by both figures; grund says why when ok is false, and the memory values
// are in MB.
struct TEditor
{
    bool ok = false;
    QString grund;
    double medianMs = 0, laengsteMs = 0, behandeltMs = 0;
    int richtig = 0;
    double kelvorMb = 0, leerMb = 0;
};

TEditor editorMessen()
{
    TEditor e;
    QTemporaryDir ordner;
    const TOrt ort = OrtSuchen(8);
    if (!ort.port) {
        e.grund = QStringLiteral("no free port");
        return e;
    }
    TKind kelvor{BenchProgramm(),
                 QStringList{QStringLiteral("--kind"), QStringLiteral("listeneditor")}
                     + ProgrammArgumente(ordner.path(), ort),
                 ort.pc, {}, {}};
    TKind leer{LeerProgramm(), {QStringLiteral("speicher"), QStringLiteral("1")}, {}, {}, {}};
    // The two run one after the other, each given up to 120000 ms; the first that fails names its
    // program and error and ends the measurement.
    for (TKind *k : {&kelvor, &leer})
        if (!KinderLaufen({k}, 120000)) {
            e.grund = QFileInfo(k->Programm).fileName() + QStringLiteral(": ") + k->Fehler;
            return e;
        }
    const QStringList &r = kelvor.Ergebnis;
    // Any box or modal dialog seen by the child's hook makes the run unusable, whatever its times.
    if (r.value(4).toInt() != 0) {
        e.grund = QStringLiteral("a box came up");
        return e;
    }
    e.medianMs = r.value(0).toDouble();
    e.laengsteMs = r.value(1).toDouble();
    e.behandeltMs = r.value(5).toDouble();
    e.richtig = r.value(2).toInt();
    // Resident KiB to MB: 81920 KiB gives 80 MB.
    e.kelvorMb = r.value(3).toDouble() / 1024;
    e.leerMb = leer.Ergebnis.value(0).toDouble() / 1024;
    // ok is set only when all 21 clicks showed their program and both memory readings are
    // positive.
    if (e.richtig != kWechsel || e.kelvorMb <= 0 || e.leerMb <= 0) {
        e.grund = QStringLiteral("%1 of %2 clicks showed their program").arg(e.richtig).arg(kWechsel);
        return e;
    }
    e.ok = true;
    return e;
}

const TEditor &editor()
{
    // A function-local static: both processes run once, for whichever figure asks first, and both
    // figures read the same result.
    static const TEditor e = editorMessen();
    return e;
}

std::optional<double> wechselFigur()
{
    const TEditor &e = editor();
    if (!e.ok) {
        FigurNotiz(e.grund);
        return {};
    }
    FigurNotiz(QStringLiteral("median of %1 clicks, the longest %2 ms; the click itself %3 ms")
                   .arg(kWechsel)
                   .arg(e.laengsteMs, 0, 'f', 1)
                   .arg(e.behandeltMs, 0, 'f', 1));
    return e.medianMs;
}

std::optional<double> speicherFigur()
{
    const TEditor &e = editor();
    if (!e.ok) {
        FigurNotiz(e.grund);
        return {};
    }
    FigurNotiz(QStringLiteral("kelvor %1 MB, bare Qt window %2 MB").arg(e.kelvorMb, 0, 'f', 1).arg(e.leerMb, 0, 'f', 1));
    // The editor's memory less the bare program's, for example 95.0 - 30.0 = 65.0 MB, against the
    // 40 MB goal.
    return e.kelvorMb - e.leerMb;
}

} // namespace

KELVOR_FIGUR((TFigur{QStringLiteral("switching the shown program in a full list of 199 programs, click to painted"),
                         kWechselZielMs, wechselFigur, QStringLiteral("ms"), 1, true, 60}));
KELVOR_FIGUR((TFigur{QStringLiteral("resident memory with a full list open in the editor, over the bare window"),
                         kSpeicherZielMb, speicherFigur, QStringLiteral("MB"), 1, true, 61}));
