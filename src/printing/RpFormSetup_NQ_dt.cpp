/*
 * Builds and runs the modal print set-up window of a report run: printer, copies, destination with
 * its file formats, and page range. Einstellen fills the widgets from a TRvSystem before each
 * show. showEvent and SetupClick refresh the printer state. After OK, Uebernehmen writes the
 * choices back into a TRvSystem. The destination buttons drive ZielGeaendert, which enables the
 * file widgets only for a file, and DateiNameClick ties the save dialog's choice back to the
 * format list. accept refuses a range that yields no page.
 */
#include "printing/RpFormSetup_NQ_dt.h"

#include "app/Benannt.h"
#include "app/Dialoge.h"
#include "app/Drucker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

// Set when the window is made; the QPointer turns null once the window is destroyed, so callers
// test it before use.
QPointer<TRPSetupForm_NQ_dt> RPSetupForm_NQ_dt;

namespace {
// Caption of the format entry for the printer's own output, also used as the start of its
// save-dialog filter text.
const QString DruckerdateiFormat = QStringLiteral("Druckerdatei");
// Pattern used both inside the filter caption and as the filter itself for the printer-output
// entry.
const QString DruckerdateiEndung = QStringLiteral("*.prn");
} // namespace

TRPSetupForm_NQ_dt::TRPSetupForm_NQ_dt(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RPSetupForm_NQ_dt"));
    setWindowTitle(QStringLiteral("Output Options"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    gbDrucker = named(new QGroupBox(QStringLiteral("Gewählter Drucker"), this), "gbDrucker");
    lDrucker = named(new QLabel(QStringLiteral("(kein)"), gbDrucker), "lDrucker");
    // A printer name comes from the system: never markup.
    lDrucker->setTextFormat(Qt::PlainText);
    bSetup = named(new QPushButton(QStringLiteral("&Setup"), gbDrucker), "bSetup");
    lDruckerUngueltig = named(new QLabel(QStringLiteral("Standarddrucker ungültig."), gbDrucker), "lDruckerUngueltig");
    // Hidden until DruckerAnzeigen finds the printer unusable.
    lDruckerUngueltig->hide();
    auto *druckerZeile = new QGridLayout(gbDrucker);
    druckerZeile->addWidget(lDrucker, 0, 0);
    druckerZeile->addWidget(bSetup, 0, 1);
    druckerZeile->addWidget(lDruckerUngueltig, 1, 0, 1, 2);
    druckerZeile->setColumnStretch(0, 1);

    gbOptionen = named(new QGroupBox(QStringLiteral("Options"), this), "gbOptionen");
    eKopien = named(new QSpinBox(gbOptionen), "eKopien");
    // At least one copy; Einstellen also raises a stored count below 1 to 1.
    eKopien->setRange(1, 999);
    lKopien = named(new QLabel(QStringLiteral("&Kopien"), gbOptionen), "lKopien");
    lKopien->setBuddy(eKopien);
    cbSortieren = named(new QCheckBox(QStringLiteral("C&ollate"), gbOptionen), "cbSortieren");
    cbDuplex = named(new QCheckBox(QStringLiteral("&Duplex"), gbOptionen), "cbDuplex");
    auto *optionen = new QGridLayout(gbOptionen);
    optionen->addWidget(lKopien, 0, 0);
    optionen->addWidget(eKopien, 0, 1);
    optionen->addWidget(cbSortieren, 1, 0, 1, 2);
    optionen->addWidget(cbDuplex, 2, 0, 1, 2);

    gbZiel = named(new QGroupBox(QStringLiteral("Report Ziel"), this), "gbZiel");
    rbDrucker = named(new QRadioButton(QStringLiteral("&Drucker"), gbZiel), "rbDrucker");
    rbVorschau = named(new QRadioButton(QStringLiteral("&Vorschau"), gbZiel), "rbVorschau");
    rbDatei = named(new QRadioButton(QStringLiteral("D&atei"), gbZiel), "rbDatei");
    cbFormat = named(new QComboBox(gbZiel), "cbFormat");
    // The renderers come in with each run, after the window was made and measured.
    cbFormat->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    lFormat = named(new QLabel(QStringLiteral("Format:"), gbZiel), "lFormat");
    lFormat->setBuddy(cbFormat);
    eDateiName = named(new QLineEdit(gbZiel), "eDateiName");
    bDateiName = named(new QPushButton(QStringLiteral("..."), gbZiel), "bDateiName");
    bDateiName->setFixedWidth(32);
    auto *ziel = new QGridLayout(gbZiel);
    ziel->addWidget(rbDrucker, 0, 0);
    ziel->addWidget(rbVorschau, 1, 0);
    ziel->addWidget(rbDatei, 2, 0);
    ziel->addWidget(lFormat, 2, 1);
    ziel->addWidget(cbFormat, 2, 2, 1, 2);
    ziel->addWidget(eDateiName, 3, 0, 1, 3);
    ziel->addWidget(bDateiName, 3, 3);

    gbBereich = named(new QGroupBox(QStringLiteral("Print Range"), this), "gbBereich");
    rbAlle = named(new QRadioButton(QStringLiteral("All"), gbBereich), "rbAlle");
    rbAuswahl = named(new QRadioButton(QStringLiteral("Selection"), gbBereich), "rbAuswahl");
    eAuswahl = named(new QLineEdit(gbBereich), "eAuswahl");
    rbSeiten = named(new QRadioButton(QStringLiteral("Pages"), gbBereich), "rbSeiten");
    eVon = named(new QSpinBox(gbBereich), "eVon");
    eBis = named(new QSpinBox(gbBereich), "eBis");
    // Both bounds start at 1 and are set back to 1 by each Einstellen.
    eVon->setRange(1, 99999);
    eBis->setRange(1, 99999);
    lVon = named(new QLabel(QStringLiteral("From"), gbBereich), "lVon");
    lBis = named(new QLabel(QStringLiteral("to"), gbBereich), "lBis");
    lVon->setBuddy(eVon);
    lBis->setBuddy(eBis);
    rbAlle->setChecked(true);
    auto *bereich = new QGridLayout(gbBereich);
    bereich->addWidget(rbAlle, 0, 0);
    bereich->addWidget(rbAuswahl, 1, 0);
    bereich->addWidget(eAuswahl, 1, 1, 1, 4);
    bereich->addWidget(rbSeiten, 2, 0);
    bereich->addWidget(lVon, 2, 1);
    bereich->addWidget(eVon, 2, 2);
    bereich->addWidget(lBis, 2, 3);
    bereich->addWidget(eBis, 2, 4);

    bOK = named(new QPushButton(QStringLiteral("   OK   "), this), "bOK");
    bOK->setDefault(true);
    bAbbrechen = named(new QPushButton(QStringLiteral("Abbrechen"), this), "bAbbrechen");
    auto *knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    knoepfe->addWidget(bOK);
    knoepfe->addWidget(bAbbrechen);

    auto *mitte = new QHBoxLayout;
    mitte->addWidget(gbOptionen);
    mitte->addWidget(gbZiel, 1);
    auto *spalte = new QVBoxLayout(this);
    spalte->addWidget(gbDrucker);
    spalte->addLayout(mitte);
    spalte->addWidget(gbBereich);
    spalte->addLayout(knoepfe);

    SaveDialog1 = named(new TDateiDialog(TDateiDialog::Speichern, this), "SaveDialog1");
    SaveDialog1->OverwritePrompt = true;
    PrinterSetupDialog = new TPrinterSetupDialog(this, QStringLiteral("PrinterSetupDialog"));

    // OK goes through the overridden accept, which may refuse and keep the window open.
    connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(bSetup, &QPushButton::clicked, this, &TRPSetupForm_NQ_dt::SetupClick);
    connect(bDateiName, &QPushButton::clicked, this, &TRPSetupForm_NQ_dt::DateiNameClick);
    // Each button reports both being checked and being unchecked; ZielGeaendert reads the state
    // afresh, so the order of these calls does not matter.
    for (QRadioButton *r : {rbDrucker, rbVorschau, rbDatei})
        connect(r, &QRadioButton::toggled, this, &TRPSetupForm_NQ_dt::ZielGeaendert);
    // Until Einstellen runs, only the printer-output entry exists. The connections above come
    // first, so checking rbDrucker already reaches ZielGeaendert and disables the file widgets.
    FormatListeFuellen(false);
    rbDrucker->setChecked(true);
}

void TRPSetupForm_NQ_dt::showEvent(QShowEvent *event)
{
    // Runs on every show, so a printer changed since the last run is shown and judged again.
    DruckerAnzeigen();
    QDialog::showEvent(event);
}

void TRPSetupForm_NQ_dt::DruckerAnzeigen()
{
    const QString name = DruckerName(Anwendungsdrucker());
    // No printer installed shows the warning text, an installed printer with an empty name shows
    // "(kein)", and any other case shows the name.
    lDrucker->setText(!DruckerInstalliert() ? QStringLiteral("Kein Drucker installiert!")
                                            : (name.isEmpty() ? QStringLiteral("(kein)") : name));
    // A printer that cannot print is no destination; a file needs none.
    const bool gueltig = DruckerGueltig(Anwendungsdrucker());
    lDruckerUngueltig->setVisible(!gueltig);
    // Stays off when the run forbids the printer, even if the printer is usable; m_zielDrucker
    // carries that from Einstellen.
    rbDrucker->setEnabled(m_zielDrucker && gueltig);
    // If a file is not allowed either, the disabled printer button stays checked.
    if (!gueltig && rbDrucker->isChecked() && rbDatei->isEnabled())
        rbDatei->setChecked(true);
}

void TRPSetupForm_NQ_dt::FormatListeFuellen(bool pdfAktiv)
{
    // Clearing first keeps a second run from adding its entries twice. Each item's data is the
    // TDateiFormat value that findData and Uebernehmen read back.
    cbFormat->clear();
    cbFormat->addItem(DruckerdateiFormat, int(TDateiFormat::Druckerdatei));
    if (pdfAktiv)
        cbFormat->addItem(QLatin1String(PdfFormatName), int(TDateiFormat::Pdf));
    // The first renderer is the format a file most likely wants.
    cbFormat->setCurrentIndex(cbFormat->count() > 1 ? 1 : 0);
}

void TRPSetupForm_NQ_dt::Einstellen(const TRvSystem &sys, bool ausVorschau)
{
    AusVorschau = ausVorschau;
    // The report's page count; accept checks the range against it, and 0 turns that check off.
    m_seitenzahl = sys.Seitenzahl;
    setWindowTitle(sys.SetupTitel);
    FormatListeFuellen(sys.PdfAktiv);
    // findData gives -1 for a format missing from the list, e.g. PDF while sys.PdfAktiv is false.
    // In that case, and whenever no file name was given, the choice made by FormatListeFuellen
    // stays. Example: PdfAktiv true, Format Druckerdatei, DateiName empty: the PDF entry remains
    // selected.
    const int format = cbFormat->findData(int(sys.Format));
    if (format >= 0 && !sys.DateiName.isEmpty())
        cbFormat->setCurrentIndex(format);
    eDateiName->setText(sys.DateiName);

    eKopien->setEnabled(sys.Kopien);
    lKopien->setEnabled(sys.Kopien);
    // Example: a Kopienzahl of 0 shows as 1.
    eKopien->setValue(qMax(1, sys.Kopienzahl));
    cbSortieren->setEnabled(sys.Sortieren);
    cbSortieren->setChecked(sys.Sortiert);
    cbDuplex->setEnabled(sys.Duplex);
    cbDuplex->setChecked(sys.Beidseitig);
    bSetup->setEnabled(sys.DruckerSetup);

    // Kept for DruckerAnzeigen, which sets this button's enabled state again on every show.
    m_zielDrucker = sys.ZielDrucker;
    rbDrucker->setEnabled(sys.ZielDrucker);
    rbVorschau->setEnabled(sys.ZielVorschau && !ausVorschau);
    rbDatei->setEnabled(sys.ZielDatei);
    TReportZiel ziel = sys.StandardZiel;
    // rbVorschau is disabled when opened from a preview, so that destination falls back to the
    // printer.
    if (ausVorschau && ziel == TReportZiel::Vorschau)
        ziel = TReportZiel::Drucker;
    // Without a printer the report is opened to be saved: as a PDF, the format chosen above.
    if (!DruckerGueltig(Anwendungsdrucker()) && sys.ZielDatei)
        ziel = TReportZiel::Datei;
    (ziel == TReportZiel::Vorschau ? rbVorschau : ziel == TReportZiel::Datei ? rbDatei : rbDrucker)->setChecked(true);

    // Each run starts with the whole report and empty range fields.
    rbAlle->setChecked(true);
    eAuswahl->clear();
    eVon->setValue(1);
    eBis->setValue(1);
    // Called directly because checking a button that was already checked emits no toggled signal;
    // without this call the file widgets would keep the last run's state.
    ZielGeaendert();
    // Refreshes the label and the printer button; with an unusable printer it may also move the
    // destination to the file.
    DruckerAnzeigen();
}

void TRPSetupForm_NQ_dt::Uebernehmen(TRvSystem &sys) const
{
    // A checked preview wins over a file, and anything else counts as the printer, including a
    // disabled printer button left checked.
    sys.Ziel = rbVorschau->isChecked() ? TReportZiel::Vorschau
             : rbDatei->isChecked()    ? TReportZiel::Datei
                                       : TReportZiel::Drucker;
    sys.Kopienzahl = eKopien->value();
    sys.Sortiert = cbSortieren->isChecked();
    sys.Beidseitig = cbDuplex->isChecked();
    sys.Bereich = rbAuswahl->isChecked() ? TDruckBereich::Auswahl
                : rbSeiten->isChecked()  ? TDruckBereich::Seiten
                                         : TDruckBereich::Alle;
    sys.Auswahl = eAuswahl->text();
    sys.SeiteVon = eVon->value();
    sys.SeiteBis = eBis->value();
    // Trimmed, so a name of blanks counts as empty and the caller asks for a name again.
    sys.DateiName = eDateiName->text().trimmed();
    // The current item's data is the int stored by FormatListeFuellen.
    sys.Format = TDateiFormat(cbFormat->currentData().toInt());
}

void TRPSetupForm_NQ_dt::accept()
{
    TRvSystem gewaehlt;
    // The choices are read into a scratch TRvSystem, so a refused OK changes nothing outside the
    // window.
    Uebernehmen(gewaehlt);
    // A preview shows every page whatever the range; a job of no page would be a blank sheet.
    if (gewaehlt.Ziel != TReportZiel::Vorschau && m_seitenzahl > 0 && SeitenWahl(gewaehlt, m_seitenzahl).isEmpty()) {
        // The window stays open so the range can be corrected.
        ShowMessageBox(this, TBoxKind::Warning, QStringLiteral("Druckbereich"), LeererDruckbereichText(m_seitenzahl));
        return;
    }
    QDialog::accept();
}

void TRPSetupForm_NQ_dt::ZielGeaendert()
{
    const bool datei = rbDatei->isChecked();
    // The element type is written out because a braced list of different widget pointer types
    // cannot be deduced.
    for (QWidget *w : std::initializer_list<QWidget *>{lFormat, cbFormat, eDateiName, bDateiName})
        w->setEnabled(datei);
}

void TRPSetupForm_NQ_dt::DateiNameClick()
{
    // One filter per format entry, in the list's order.
    QStringList filter;
    // Each entry adds two parts: the caption with its pattern, then the pattern alone. Joined with
    // '|', they form pairs such as "Druckerdatei (*.prn)|*.prn".
    for (int i = 0; i < cbFormat->count(); ++i) {
        const bool pdf = TDateiFormat(cbFormat->itemData(i).toInt()) == TDateiFormat::Pdf;
        const QString endung = pdf ? QLatin1String(PdfDateiendung) : DruckerdateiEndung;
        filter << cbFormat->itemText(i) + QStringLiteral(" (") + endung + QLatin1Char(')') << endung;
    }
    SaveDialog1->Filter = filter.join(QLatin1Char('|'));
    // The dialog opens on the first renderer's filter, the entry behind the printer's own output.
    SaveDialog1->FilterIndex = cbFormat->count() > 1 ? 2 : 1;
    // Follows the format currently chosen, not the filter the dialog opens on.
    SaveDialog1->DefaultExt = cbFormat->currentData().toInt() == int(TDateiFormat::Pdf) ? QStringLiteral("pdf")
                                                                                          : QStringLiteral("prn");
    SaveDialog1->FileName = eDateiName->text();
    // Cancel leaves the name, format and destination as they were.
    if (!SaveDialog1->Execute(this))
        return;
    eDateiName->setText(SaveDialog1->FileName);
    // The chosen file's extension picks its format entry.
    const QString endung = QFileInfo(SaveDialog1->FileName).suffix().toLower();
    for (int i = 0; i < cbFormat->count(); ++i) {
        const bool pdf = TDateiFormat(cbFormat->itemData(i).toInt()) == TDateiFormat::Pdf;
        if (endung == (pdf ? QStringLiteral("pdf") : QStringLiteral("prn")))
            cbFormat->setCurrentIndex(i);
    }
    // Picking a file also makes the file the destination, which enables the file widgets through
    // toggled.
    rbDatei->setChecked(true);
}

void TRPSetupForm_NQ_dt::SetupClick()
{
    // The chosen printer may have changed, so the label, the warning and the printer button are
    // judged again.
    PrinterSetupDialog->Execute();
    DruckerAnzeigen();
}
