/*
 * Prints a range of baking programs. Rows are written into a per-window print table, read back,
 * and turned into the report "XQBackprogramm". Its texts come from the hidden list Lang and the
 * hidden labels. The path runs ProgrammeDrucken, then DruckerPruefenUndStarten and ReportStarten,
 * which calls the set-up window, the preview or Ausgeben in turn. A print started from the preview
 * comes back through AusVorschauDrucken. RvSystem1 and Report hold the state of the current run
 * and are shared by all of these steps.
 */
#include "printing/uRaveDrucken.h"

#include "app/Dialoge.h"
#include "app/Drucker.h"
#include "app/Sammlung.h"
#include "printing/RpFormPreview_NQ_dt.h"
#include "printing/RpFormSetup_NQ_dt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPrinter>

// The QPointer turns null once the window is destroyed.
QPointer<TwRaveDrucken> wRaveDrucken;

namespace {
// Read by position through Lang: XQBprgTexteGetRow and DatenbankFehler take items by index, so the
// order here must stay.
const char *const LangTexte[] = {
    "Backprogramm", "Programm", "", "Tiefkühlbacken", "TK Temperatur", "Backzeit", "Schwaden", "Schwaden EIN",
    "Schwaden AUS", "Phase", "Temp", "Schw. Abzug", "Umwälzer", "Haubenvent.", "Ausgang",
    "Die Daten werden im Hintergrund gedruckt", "Dieser Vorgang kann einige Minuten dauern.", "Hinweis",
    "Fehler beim Anlegen der Druck-Datenbank.", "Fehler", "Menge", "SollKerntemperatur", "Gesamtbackzeit",
    "Restzeiten: "};

// Ten captions, one per entry of Labels; Custom_Data1GetRow returns them in this order.
const char *const LabelTexte[] = {"Ofenname", "Herdname", "Nummer",  "Backprogrammname", "Start",
                                  "Backzeit", "Menge",    "Energie (Wh)", "Datum",       "Betriebsdaten"};
} // namespace

TwRaveDrucken::TwRaveDrucken(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("wRaveDrucken"));
    setWindowTitle(QStringLiteral("Drucken"));
    // Never shown; it only holds the texts of LangTexte for lookup by row.
    Lang = new QListWidget(this);
    Lang->setObjectName(QStringLiteral("Lang"));
    Lang->hide();
    // The count matches both the size of Labels and the entries of LabelTexte.
    for (int i = 0; i < 10; ++i) {
        Labels[i] = new QLabel(QString::fromUtf8(LabelTexte[i]), this);
        Labels[i]->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        Labels[i]->hide();
    }
    // One connection per window, so a second report window never shares the first one's file.
    Query1 = std::make_unique<TDruckTabelle>(QStringLiteral("Query1-%1").arg(quintptr(this), 0, 16));
    FormCreate();
}

TwRaveDrucken::~TwRaveDrucken() = default;

void TwRaveDrucken::FormCreate()
{
    // Clearing first keeps every text at its index when this runs again.
    Lang->clear();
    for (const char *t : LangTexte)
        Lang->addItem(QString::fromUtf8(t));
}

void TwRaveDrucken::closeEvent(QCloseEvent *event)
{
    Query1->Schliessen();
    event->accept();
}

QStringList TwRaveDrucken::XQBprgTexteGetCols()
{
    // Sixteen names, paired by position with the sixteen values of XQBprgTexteGetRow.
    return {"Titel",     "Programm", "Nr",      "Backprogramm", "Phase",      "Temp", "Backzeit",   "Schwaden",
            "Abzug",     "Umwaelzer", "Ausgang", "PRG_Menge",    "PRG_SollKT", "GBZ",  "Restzeiten", "TEinheit"};
}

QStringList TwRaveDrucken::XQBprgTexteGetRow() const
{
    auto item = [this](int i) { return Lang->item(i)->text(); };
    // Index 0 appears twice, once with the prefix as the title and once as the program name; the
    // last value is the temperature unit, not a list text.
    return {QStringLiteral("XQ-") + item(0), item(1), QStringLiteral("Nr."), item(0), item(9), item(10), item(5),
            item(6), item(11), item(12), item(14), item(20), item(21), item(22), item(23), TemperaturEinheit};
}

QStringList TwRaveDrucken::Custom_Data1GetCols()
{
    // Fourteen names for the ten label texts followed by the four fixed footer words.
    return {"OfenName", "HerdName", "Nummer", "Backprogrammname", "Start", "Backzeit", "Menge",
            "Energie",  "Datum",    "Titel",  "Seite",            "Date",  "bei",      "von"};
}

QStringList TwRaveDrucken::Custom_Data1GetRow() const
{
    QStringList zeile;
    for (QLabel *l : Labels)
        zeile << l->text();
    // Positions 10 and 13 of this row, "Seite:" and "von", are what ReportStarten passes to the
    // report footer.
    return zeile << QStringLiteral("Seite:") << QStringLiteral("Datum:") << QStringLiteral("bei") << QStringLiteral("von");
}

TReportTexte TwRaveDrucken::ReportTexte() const
{
    const QStringList w = XQBprgTexteGetRow();
    // Built strictly by position, so XQBprgTexteGetRow must return at least 16 values.
    return {w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[10], w[11], w[12], w[13], w[14], w[15]};
}

void TwRaveDrucken::ProgrammeDrucken(const TBackprogrammListe &Liste, quint8 Von, quint8 Bis, bool Vorschau,
                                     bool UmwaelzerAus, bool AusgangEin, const TKnopfTexte &Knoepfe)
{
    // A range past the last slot would read behind the list.
    const int von = qMin<int>(Von, BPrgListeAnzahl - 1);
    const int bis = qMin<int>(Bis, BPrgListeAnzahl - 1);
    // The run numbers its own copy; the editor's list stays as it is.
    auto kopie = std::make_unique<TBackprogrammListe>(Liste);
    const QString pfad = ExeDir + QStringLiteral("XQTempDB.db");
    // Cleared before the table is made, so a failed run leaves no rows from the previous one.
    RvDataSetConnectionXQBprg.clear();
    // void(...) drops the bool result of DatenbankFehler so it can be used in a return from this
    // void method.
    if (!Query1->Anlegen(pfad))
        return void(DatenbankFehler());
    const QList<TDruckZeile> zeilen = DruckZeilen(*kopie, von, bis, UmwaelzerAus, AusgangEin, Knoepfe);
    // The rows are written, then read back into RvDataSetConnectionXQBprg; the report starts only
    // when table creation, writing and reading all succeed.
    if (!Query1->Einfuegen(zeilen) || !Query1->Oeffnen(RvDataSetConnectionXQBprg))
        return void(DatenbankFehler());
    DruckerPruefenUndStarten(Vorschau);
}

bool TwRaveDrucken::DatenbankFehler()
{
    // The error is logged first, then shown with Lang item 19 as the title and item 18 as the
    // text.
    WriteErrorLog(ErrLogName, QStringLiteral("Druck-Datenbank: ") + Query1->Fehler());
    ShowMessageBox(this, TBoxKind::Critical, Lang->item(19)->text(), Lang->item(18)->text());
    return false;
}

void TwRaveDrucken::DruckerPruefenUndStarten(bool Vorschau)
{
    // Without a printer the report still goes into a file: the set-up window offers no printer
    // and says why.
    if (!ReportStarten(Vorschau))
        QApplication::beep();
}

bool TwRaveDrucken::ReportStarten(bool Vorschau)
{
    // A fresh TRvSystem for each run, so the last set-up window's choices do not carry over.
    RvSystem1 = TRvSystem();
    RvSystem1.PdfAktiv = true;
    RvProject1Report = QStringLiteral("XQBackprogramm");
    m_druckerName = ::DruckerName(Anwendungsdrucker());
    // With a preview every choice is offered; without one the report goes to the printer, and
    // where there is none the set-up window lets it go into a file.
    RvSystem1.SetupDialog = Vorschau || !DruckerGueltig(Anwendungsdrucker());
    RvSystem1.StandardZiel = Vorschau ? TReportZiel::Vorschau : TReportZiel::Drucker;
    RvSystem1.Ziel = RvSystem1.StandardZiel;
    RvSystem1.VorschauMaximiert = true;

    // An invalid date, the QDate default, means today.
    const QDate datum = ReportDatum.isValid() ? ReportDatum : QDate::currentDate();
    const QStringList fuss = Custom_Data1GetRow();
    Report = ReportXQBackprogramm(RvDataSetConnectionXQBprg, ReportTexte(), fuss[10], fuss[13],
                                  QLocale(QLocale::German, QLocale::Germany).toString(datum, QLocale::LongFormat));
    // The set-up window's accept checks the range against this count.
    RvSystem1.Seitenzahl = int(Report.Seiten.size());

    bool ok = true;
    // A cancelled set-up window skips both output paths with ok still true, so cancelling brings
    // no error box and no beep.
    if (!RvSystem1.SetupDialog || RvSystem1OverrideSetup(false)) {
        if (RvSystem1.Ziel == TReportZiel::Vorschau)
            RvSystem1OverridePreview();
        else
            ok = Ausgeben(SeitenWahl(RvSystem1, int(Report.Seiten.size())));
    }
    if (!ok) {
        // The renderer stays active, as after any failed run.
        ShowMessageBox(this, TBoxKind::Critical, QStringLiteral("Printerror"), QStringLiteral("Print-Error Rave02"));
        return false;
    }
    // Cleared only after a successful run.
    RvSystem1.PdfAktiv = false;
    return true;
}

bool TwRaveDrucken::Ausgeben(const QList<int> &seiten)
{
    // The set-up window lets no such range through; a job of no page would be a blank sheet.
    if (seiten.isEmpty()) {
        ShowMessageBox(this, TBoxKind::Warning, QStringLiteral("Druckbereich"), LeererDruckbereichText(RvSystem1.Seitenzahl));
        // Returns true so the caller does not add a print error on top of this warning.
        return true;
    }
    if (RvSystem1.Ziel == TReportZiel::Datei)
        return ReportInDatei(Report, RvSystem1.DateiName, RvSystem1.Format, Anwendungsdrucker(), seiten);
    return ReportDrucken(Report, Anwendungsdrucker(), RvSystem1, seiten);
}

bool TwRaveDrucken::RvSystem1OverrideSetup(bool ausVorschau)
{
    // The start-up window is used while it exists; otherwise a temporary one is made and destroyed
    // when this method returns.
    std::unique_ptr<TRPSetupForm_NQ_dt> eigenes;
    TRPSetupForm_NQ_dt *fenster = RPSetupForm_NQ_dt;
    if (!fenster) {
        eigenes = std::make_unique<TRPSetupForm_NQ_dt>(this);
        fenster = eigenes.get();
    }
    fenster->Einstellen(RvSystem1, ausVorschau);
    bool ok = RunModalDialog(fenster, this) == QDialog::Accepted;
    if (ok) {
        fenster->Uebernehmen(RvSystem1);
        // A file without a name is asked for; no name given ends the run like Cancel.
        if (RvSystem1.Ziel == TReportZiel::Datei && RvSystem1.DateiName.isEmpty()) {
            // Opens the save dialog; Uebernehmen runs again to read the name it put into the
            // window.
            fenster->DateiNameClick();
            fenster->Uebernehmen(RvSystem1);
            ok = !RvSystem1.DateiName.isEmpty();
        }
    }
    // Also set when the run ends for lack of a file name.
    RvSystem1.Abgebrochen = !ok;
    return ok;
}

void TwRaveDrucken::RvSystem1OverridePreview()
{
    std::unique_ptr<TRavePreviewForm_NQ_dt> eigenes;
    TRavePreviewForm_NQ_dt *fenster = RavePreviewForm_NQ_dt;
    if (!fenster) {
        eigenes = std::make_unique<TRavePreviewForm_NQ_dt>(this);
        fenster = eigenes.get();
    }
    fenster->setWindowTitle(RvSystem1.VorschauTitel);
    fenster->setWindowState(RvSystem1.VorschauMaximiert ? Qt::WindowMaximized : Qt::WindowNoState);
    // The preview's print action calls back here while the modal preview stays open.
    fenster->Drucken = [this] { AusVorschauDrucken(); };
    fenster->VorschauStarten(&Report);
    RunModalDialog(fenster, this);
    // Called after the modal preview returns, before any temporary window is destroyed.
    fenster->VorschauBeenden();
}

void TwRaveDrucken::AusVorschauDrucken()
{
    // With VorschauSetup the set-up window is asked again; otherwise the output always goes to the
    // printer.
    if (RvSystem1.VorschauSetup) {
        if (!RvSystem1OverrideSetup(true))
            return;
    } else {
        RvSystem1.Ziel = TReportZiel::Drucker;
    }
    // A file needs no usable printer; printer output is refused with a message before any page is
    // sent.
    if (RvSystem1.Ziel != TReportZiel::Datei && !DruckerGueltig(Anwendungsdrucker())) {
        ShowMessageBox(this, TBoxKind::Critical, QStringLiteral("Fehler"), DruckerUngueltigText());
        return;
    }
    // Unlike a failure in ReportStarten, a failure here beeps as well as showing the box.
    if (!Ausgeben(SeitenWahl(RvSystem1, int(Report.Seiten.size())))) {
        ShowMessageBox(this, TBoxKind::Critical, QStringLiteral("Printerror"), QStringLiteral("Print-Error Rave02"));
        QApplication::beep();
    }
}
