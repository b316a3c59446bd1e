// The list editor's transfers: one program sent, deleted or read, the whole list sent and read
// with the progress panel, the watchdog, and the entries through which the link hands its
// answers over. The link's calls come in directly; what they bring is evaluated later, from
// the event loop, each step with its own data. Every transfer ends when the link says how it
// ended, or by the watchdog.
#include "programs/uXQXGesamtListe.h"

#include "programs/Listenwirkung.h"

#include "app/Dialoge.h"
#include "app/Sammlung.h"
#include "app/Zahlformat.h"
#include "app/Zeitgeber.h"
#include "app/uShowbox.h"
#include "link/LinkZugang.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <memory>

namespace {
const QString CrLf = QStringLiteral("\r\n");
const QString XQ7310 = QStringLiteral("XQ7310");

// While the repeat test runs, its boxes close themselves.
bool WiederholungLaeuft()
{
    const TLinkZugang *zugang = LinkZugang();
    return zugang && (zugang->RepeatSendGesetzt() || zugang->RepeatReadGesetzt());
}
} // namespace

void TwXQXGesamtListe::UebertragungVerbinden()
{
    connect(BPrgSendenan1, &QAction::triggered, this, &TwXQXGesamtListe::BPrgSendenan1Click);
    connect(SendenPrg, &QPushButton::clicked, this, &TwXQXGesamtListe::BPrgSendenan1Click);
    connect(BPrgEmpfangen1, &QAction::triggered, this, &TwXQXGesamtListe::FileReceiveBPrg1Click);
    connect(LesenPrg, &QPushButton::clicked, this, &TwXQXGesamtListe::FileReceiveBPrg1Click);
    connect(ListeSendenan1, &QAction::triggered, this, &TwXQXGesamtListe::ListeSendenan1Click);
    connect(SendenPrgListe, &QPushButton::clicked, this, &TwXQXGesamtListe::ListeSendenan1Click);
    connect(ListeEmpfangen1, &QAction::triggered, this, [this] { ListeEmpfangen1Click(); });
    connect(LesenPrgListe, &QPushButton::clicked, this, [this] { ListeEmpfangen1Click(); });
    connect(Cancel, &QPushButton::clicked, this, &TwXQXGesamtListe::CancelClick);
    connect(Ausblenden, &QPushButton::clicked, this, &TwXQXGesamtListe::AusblendenClick);
    connect(TimeOut, &TTimer::timeout, this, &TwXQXGesamtListe::TimeOutTimer);
    // The main window relays whichever link is current.
    TLinkZugang *zugang = LinkZugang();
    if (!zugang)
        return;
    connect(zugang, &TLinkZugang::TimeOutNeustarten, this, &TwXQXGesamtListe::TimeOutNeustarten);
    connect(zugang, &TLinkZugang::ProgrammBeendet, this, &TwXQXGesamtListe::ProgrammBeendet);
    connect(zugang, &TLinkZugang::ListeBeendet, this, &TwXQXGesamtListe::ListeBeendet);
    connect(zugang, &TLinkZugang::NamenEmpfangen, this, &TwXQXGesamtListe::NamenEmpfangen);
    connect(zugang, &TLinkZugang::FortschrittAnzeigen, this, &TwXQXGesamtListe::FortschrittAnzeigen);
    connect(zugang, &TLinkZugang::ListenTeilEmpfangen, this, &TwXQXGesamtListe::ListenTeilEmpfangen);
}

void TwXQXGesamtListe::BefehlSenden(const NeuerBefehl &Befehl, const QByteArray &Daten)
{
    if (TLinkZugang *zugang = LinkZugang())
        zugang->LinkBefehlSenden(QByteArray(), Befehl, Daten);
}

bool TwXQXGesamtListe::LinkUebertragungAktiv() const
{
    const TLinkZugang *zugang = LinkZugang();
    return zugang && zugang->LinkUebertragungAktiv();
}

bool TwXQXGesamtListe::Beschaeftigt() const
{
    return m_uebertragung != TUebertragung::Keine || m_auswertungLaeuft || !m_auswertungen.isEmpty()
           || LinkUebertragungAktiv();
}

// ---- transfer state --------------------------------------------------------------------------

bool TwXQXGesamtListe::Sperrt(TUebertragung zustand)
{
    return zustand != TUebertragung::Keine && zustand != TUebertragung::Beginnt;
}

void TwXQXGesamtListe::UebertragungSetzen(TUebertragung zustand)
{
    m_uebertragung = zustand;
    BedienungFreigeben(!Sperrt(zustand));
}

bool TwXQXGesamtListe::ListenTransferLaeuft() const
{
    return m_uebertragung == TUebertragung::ListeSenden || m_uebertragung == TUebertragung::ListeEmpfangen;
}

// The questions before a start; afterwards back to no transfer unless the start went on.
class TwXQXGesamtListe::TBeginnt
{
public:
    explicit TBeginnt(TwXQXGesamtListe &fenster) : m_fenster(fenster)
    {
        m_fenster.UebertragungSetzen(TUebertragung::Beginnt);
    }
    ~TBeginnt()
    {
        if (m_fenster.Uebertragung() == TUebertragung::Beginnt)
            m_fenster.UebertragungSetzen(TUebertragung::Keine);
    }
    TBeginnt(const TBeginnt &) = delete;
    TBeginnt &operator=(const TBeginnt &) = delete;

private:
    TwXQXGesamtListe &m_fenster;
};

// ---- deferred evaluations --------------------------------------------------------------------

void TwXQXGesamtListe::AuswertungEinreihen(std::function<void()> auswertung)
{
    m_auswertungen.append(std::move(auswertung));
    QMetaObject::invokeMethod(this, &TwXQXGesamtListe::AuswertungenAbarbeiten, Qt::QueuedConnection);
}

void TwXQXGesamtListe::AuswertungenAbarbeiten()
{
    // An evaluation's modal window runs the event loop: one queued meanwhile waits for it.
    if (m_auswertungLaeuft)
        return;
    const QScopedValueRollback laeuft(m_auswertungLaeuft, true);
    while (!m_auswertungen.isEmpty())
        m_auswertungen.takeFirst()();
}

// ---- one program -----------------------------------------------------------------------------

void TwXQXGesamtListe::BPrgSendenan1Click()
{
    if (Beschaeftigt())
        return;
    const TBeginnt beginnt(*this);
    Label_ToPC->hide();
    Label_FromPC->show();
    if (!GridZuProgramm(true, OpSenden))
        return;
    // A send neither locks the window nor starts the watchdog: its end says whether it arrived.
    BefehlSenden(SB_BPRG, BprgSchreibParameter(Nummer(), AktBPrg));
}

void TwXQXGesamtListe::FileReceiveBPrg1Click()
{
    if (Beschaeftigt())
        return;
    const int n = Nummer();
    Label_ToPC->show();
    Label_FromPC->hide();
    // The list keeps its modified mark: its unsaved changes are still to be asked about.
    ProgrammLeeren();
    m_leseNr = n;
    UebertragungSetzen(TUebertragung::ProgrammLesen);
    BefehlSenden(SB_BPRG, BprgLeseParameter(n));
}

void TwXQXGesamtListe::ProgrammBeendet(const TProgrammEnde &ende)
{
    if (ende.Art != TProgrammEnde::TArt::Lesen) {
        // A refusal or a give-up has had the link's box.
        if (ende.Wie == TEndeArt::Vollstaendig && isVisible())
            AuswertungEinreihen([this] { ShowboxOK(TxtAchtung, QStringLiteral("Backprogramm\r\nerfolgreich übertragen!")); });
        return;
    }
    const bool angefragt = m_uebertragung == TUebertragung::ProgrammLesen && ende.Nr == m_leseNr;
    // A hidden window drops what comes.
    if (ende.Wie != TEndeArt::Vollstaendig || !isVisible()) {
        if (angefragt)
            LesenOhneProgramm();
        return;
    }
    if (angefragt)
        UebertragungSetzen(TUebertragung::Keine);
    AuswertungEinreihen([this, programm = ende.Programm, nr = ende.Nr] { ProgrammEmpfangenAuswerten(programm, nr); });
}

void TwXQXGesamtListe::ProgrammEmpfangenAuswerten(const QByteArray &programm, int nr)
{
    // Slots exist for programs 1..199 only.
    if (!gueltigerPlatz(nr))
        return;
    TBackprogramm rec;
    BPrgTextLesen(programm, rec);
    // The empty program the request showed is nobody's: it goes into no slot.
    PrgGeaendert = false;
    PlatzUebernehmen(nr);
    ProgrammSetzen(rec, nr);
    BPrgListe[size_t(nr)] = AktBPrg;
    BPrgNamen[size_t(nr)] = AktBPrg.Name.text().left(20);
    NamenAnzeigen(QString());
}

void TwXQXGesamtListe::LesenOhneProgramm()
{
    if (m_uebertragung != TUebertragung::ProgrammLesen)
        return;
    UebertragungSetzen(TUebertragung::Keine);
    // The emptied editor stands for no program: stored, sent or deleted in its place it would
    // lose the slot's own.
    PlatzZeigen(m_leseNr);
}

void TwXQXGesamtListe::PlatzZeigen(int n)
{
    if (!gueltigerPlatz(n))
        return;
    if (BPrgListe[size_t(n)] != TBackprogramm{}) {
        ProgrammWaehlen(n);
        return;
    }
    {
        const QSignalBlocker blocker(NrWahl);
        NrWahl->setValue(n);
    }
    ProgrammLeeren();
    GemerkteNr = n;
}

// ---- whole list ------------------------------------------------------------------------------

void TwXQXGesamtListe::ListeSendenan1Click()
{
    if (Beschaeftigt())
        return;
    Label_ToPC->hide();
    Label_FromPC->show();
    Gauge1->setMaximum(BPrgListeAnzahl);
    {
        const TBeginnt beginnt(*this);
        bool gespeichert = false;
        if (!ListePruefen(true, OpSenden, BPrgListe, gespeichert))
            return;
        // One click would otherwise overwrite every program of the oven.
        const QString frage = ListenWirkungFrage(ListenWirkung(BPrgListe));
        if (ShowMessageBox(this, TBoxKind::Question, TxtAchtung, frage, QMessageBox::Yes | QMessageBox::No,
                           QMessageBox::No)
            != QMessageBox::Yes)
            return;
    }
    ListeSendenStarten(BPrgListe, true);
}

bool TwXQXGesamtListe::ListeSenden(const TBackprogrammListe &Liste)
{
    return ListeSendenStarten(Liste, false);
}

bool TwXQXGesamtListe::ListeSendenStarten(const TBackprogrammListe &liste, bool vomBaecker)
{
    if (Beschaeftigt())
        return false;
    // Built before anything is queued: the list may be the editor's own.
    const QList<QByteArray> teile = ListenteileBilden(liste);
    Label_ToPC->hide();
    Label_FromPC->show();
    Gauge1->setMaximum(BPrgListeAnzahl);
    m_listeVomBaecker = vomBaecker;
    UebertragungSetzen(TUebertragung::ListeSenden);
    FortschrittsPanel->show();
    for (int k = 1; k <= ListenteilAnzahl; ++k)
        BefehlSenden(ListenteilWort(k), teile[k - 1]);
    BefehlSenden(SB_RecRest, "0");
    Panel1->show();
    FortschrittsTag = 1000;
    FortschrittAnzeigen(1);
    return true;
}

bool TwXQXGesamtListe::ListeEmpfangen1Click()
{
    if (Beschaeftigt())
        return false;
    {
        const TBeginnt beginnt(*this);
        Label_ToPC->show();
        Label_FromPC->hide();
        Gauge1->setMaximum(BPrgListeAnzahl);
        if (ListeGeaendert || PrgGeaendert) {
            const auto antwort = ShowMessageBox(this, TBoxKind::Question, TxtAchtung, LangText(42) + CrLf + LangText(43),
                                                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            // "Ja" goes on only when the list was saved.
            if (antwort == QMessageBox::Yes) {
                if (!ListeSpeichern1Click())
                    return false;
            } else if (antwort != QMessageBox::No) {
                return false;
            }
        }
    }
    m_dateiVorDemLesen = ListeDateiName;
    m_titelVorDemLesen = windowTitle();
    m_geaendertVorDemLesen = ListeGeaendert;
    setWindowTitle(QStringLiteral("Backprogrammliste"));
    ListeDateiName = XQ7310;
    ProgrammLeeren();
    NamenSpalteLeeren();
    ListeGeaendert = false;
    PrgGeaendert = false;
    Empfangspuffer.clear();
    m_teileKomplett = false;
    BefehlSenden(SB_RecSave, "0");
    UebertragungSetzen(TUebertragung::ListeEmpfangen);
    Panel1->show();
    FortschrittAnzeigen(1);
    return true;
}

void TwXQXGesamtListe::NamenEmpfangen(const QByteArray &Text, bool Flag)
{
    Q_UNUSED(Flag);
    // The names of the controller's programs; the name grid keeps those of the editor's list
    // and shows the table at its next refresh.
    NamenTextLesen(Text, BPrgNamen);
}

void TwXQXGesamtListe::ListenTeilEmpfangen(const QByteArray &Teil, quint8 Nr)
{
    if (!isVisible() || m_uebertragung != TUebertragung::ListeEmpfangen || Nr == 255)
        return;
    if (Nr == 1)
        Empfangspuffer = Teil;
    else
        Empfangspuffer += Teil;
    if (Nr == 0)
        m_teileKomplett = true;
}

void TwXQXGesamtListe::ListeBeendet(const TListenEnde &ende)
{
    const TUebertragung war = m_uebertragung;
    if (war != TUebertragung::ListeSenden && war != TUebertragung::ListeEmpfangen)
        return;
    m_letzterAbbruch = ende.Wie == TEndeArt::Vollstaendig ? QString() : ListenAbbruchZeilen(ende);
    FortschrittSchliessen();
    UebertragungSetzen(TUebertragung::Keine);
    if (war == TUebertragung::ListeSenden) {
        // A write-all the baker started says that it arrived, as a single send does.
        if (std::exchange(m_listeVomBaecker, false) && ende.Wie == TEndeArt::Vollstaendig)
            AuswertungEinreihen([this] {
                ShowboxOK(TxtAchtung, QStringLiteral("Backprogrammliste\r\nerfolgreich übertragen!"));
            });
        return;
    }
    const QByteArray puffer = std::exchange(Empfangspuffer, QByteArray());
    if (std::exchange(m_teileKomplett, false) && ende.Wie == TEndeArt::Vollstaendig)
        AuswertungEinreihen([this, puffer] { ListeEmpfangenAuswerten(puffer); });
    else
        ListeUnveraendert();
}

void TwXQXGesamtListe::ListeEmpfangenAuswerten(const QByteArray &puffer)
{
    auto liste = std::make_unique<TBackprogrammListe>();
    ListenteileLesen(puffer, *liste);
    if (!ListeUebernehmen(XQ7310, *liste)) {
        ListeUnveraendert();
        return;
    }
    const TLinkZugang *zugang = LinkZugang();
    if (!(zugang && zugang->RepeatReadGesetzt()))
        ListeSpeichernunterClick();
}

void TwXQXGesamtListe::ListeUnveraendert()
{
    ListeDateiName = m_dateiVorDemLesen;
    setWindowTitle(m_titelVorDemLesen);
    // Its unsaved changes are still to be asked about.
    ListeGeaendert = ListeGeaendert || m_geaendertVorDemLesen;
    NamenAusListe();
    PlatzZeigen(Nummer());
}

void TwXQXGesamtListe::FortschrittAnzeigen(int Position)
{
    if (Position < 50) {
        Label14->show();
        Label15->hide();
    }
    if (FortschrittsTag == 1000 && Position >= 50) {
        Label14->hide();
        Label15->show();
        FortschrittsTag = 0;
    }
    FortschrittsPanel->show();
    Gauge1->setValue(qBound(Gauge1->minimum(), Position, Gauge1->maximum()));
    TimeOutNeustarten();
}

void TwXQXGesamtListe::FortschrittSchliessen()
{
    FortschrittsPanel->hide();
    Label14->show();
    Label15->hide();
    Gauge1->setValue(0);
}

void TwXQXGesamtListe::CancelClick()
{
    // The link drops the transfer at once and reports its end here.
    if (TLinkZugang *zugang = LinkZugang())
        zugang->LinkUebertragungAbbrechen();
    // A transfer the link no longer knows ends here all the same.
    if (ListenTransferLaeuft()) {
        TListenEnde ende;
        ende.Schreiben = m_uebertragung == TUebertragung::ListeSenden;
        ende.NichtBestaetigtAb = ende.Schreiben ? ErstesProgramm : 0;
        ListeBeendet(ende);
    }
    FortschrittsPanel->hide();
}

void TwXQXGesamtListe::AusblendenClick()
{
    FortschrittsPanel->hide();
}

// ---- watchdog --------------------------------------------------------------------------------

void TwXQXGesamtListe::TimeOutNeustarten()
{
    if (TimeOut->enabled())
        TimeOut->restart();
}

void TwXQXGesamtListe::TimeOutTimer()
{
    TimeOut->setEnabled(false);
    QString text = QStringLiteral("TimeOut BPrg-Übertragung");
    // Shown or hidden, a stalled whole-list transfer ends here; else it would hold the link.
    const bool liste = ListenTransferLaeuft();
    if (liste || LinkUebertragungAktiv()) {
        CancelClick();
        if (liste)
            text += CrLf + m_letzterAbbruch;
    }
    LesenOhneProgramm();
    const QString caption = QStringLiteral("ERROR");
    if (WiederholungLaeuft())
        ShowboxTimed(caption, text, 0);
    else
        ShowboxOK(caption, text);
}
