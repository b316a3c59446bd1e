// The link object: registry, send queue, queue ticks, error handling and the status poll.
#include "link/uXqxOfen.h"

#include "app/Codepage.h"
#include "app/Sammlung.h"
#include "app/Zahlformat.h"
#include "app/Zeitgeber.h"
#include "app/uKonstanten.h"

#include <QCheckBox>
#include <QDateTime>
#include <QListWidget>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTcpSocket>

namespace {

// A queue line is never cut; only its display is.
constexpr qsizetype kAnzeigeLaenge = 32766;

TEndeArt EndeArt(TwXQXOfen::TBefehlsEnde wie)
{
    switch (wie) {
    case TwXQXOfen::TBefehlsEnde::Beantwortet: return TEndeArt::Vollstaendig;
    case TwXQXOfen::TBefehlsEnde::Verweigert: return TEndeArt::Verweigert;
    case TwXQXOfen::TBefehlsEnde::Aufgegeben: return TEndeArt::Aufgegeben;
    case TwXQXOfen::TBefehlsEnde::Verworfen:
    case TwXQXOfen::TBefehlsEnde::Geschlossen: break;
    }
    return TEndeArt::Abgebrochen;
}

// What a "bprg" answer says of the write or delete it answered; another word says nothing.
TEndeArt QuittungsErgebnis(QByteArrayView text)
{
    if (!text.startsWith("bprg"))
        return TEndeArt::Aufgegeben;
    if (text.contains("\tCANNOT OPEN") || text.contains(NAK))
        return TEndeArt::Verweigert;
    return text.contains(ACK) ? TEndeArt::Vollstaendig : TEndeArt::Aufgegeben;
}

} // namespace

TwXQXOfen::TwXQXOfen(TLinkHost *host, QWidget *parent)
    : QWidget(parent, Qt::Window), m_host(host)
{
    FensterAufbauen();

    auto timer = [this](const char *name, int ms, bool on) {
        auto *t = new TTimer(this, ms, on);
        t->setObjectName(QString::fromLatin1(name));
        return t;
    };
    TimerHerz = timer("TimerHerz", 100, false);
    TimerHerz->setSingleShot(true);
    TimerHerzWake = timer("TimerHerzWake", 100, false);
    TimerHerzWake->setGrob(true);
    Timeout = timer("Timeout", 5000, false);
    StatusTimer = timer("StatusTimer", 10000, true);
    StatusTimer->setGrob(true);
    m_waechter = timer("ClientWaechter", 5000, false);
    m_waechter->setSingleShot(true);
    StatusTimeout = timer("StatusTimeout", 5000, false);
    connect(TimerHerz, &TTimer::timeout, this, &TwXQXOfen::TimerHerzTimer);
    connect(TimerHerzWake, &TTimer::timeout, this, &TwXQXOfen::TimerHerzWakeTimer);
    connect(Timeout, &TTimer::timeout, this, &TwXQXOfen::TimeoutTimer);
    connect(StatusTimer, &TTimer::timeout, this, &TwXQXOfen::StatusTimerTimer);
    connect(m_waechter, &TTimer::timeout, this, &TwXQXOfen::WaechterTimer);
    connect(StatusTimeout, &TTimer::timeout, this, &TwXQXOfen::StatusTimeoutTimer);

    BefehlAktuell = SB_None;
    FormCreate();
}

TwXQXOfen::~TwXQXOfen()
{
    m_geschlossen = true;
    // Nothing pending may call back into windows that are going away.
    m_aufgeschoben.clear();
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
    BefehlErledigt(TBefehlsEnde::Geschlossen);
    // A transfer still waiting in the queue ends with the link as well.
    if (UebertragungAktiv())
        UebertragungBeenden(TEndeArt::Abgebrochen);
}

int TwXQXOfen::LeseNummer(const NeuerBefehl &befehl)
{
    if (befehl.Name != SB_BPRG.Name || befehl.Param.isEmpty() || befehl.Param.contains(TAB))
        return -1;
    return HexToInt(befehl.Param);
}

bool TwXQXOfen::geschlossen() const
{
    return Closing || m_geschlossen;
}

void TwXQXOfen::Schliessen()
{
    m_geschlossen = true;
    for (TTimer *t : {TimerHerz, TimerHerzWake, Timeout, StatusTimer, StatusTimeout, WaitingTimer})
        t->setEnabled(false);
}

void TwXQXOfen::Init(const QString &address)
{
    IPText = address;
    Befehlsregister.clear();
    // The records with attempts, in the table's order; the table records themselves get them
    // too, since some are sent straight from there.
    for (size_t i = 0; i < Befehlstabelle.size(); ++i) {
        if (BefehlVersuche[i] == 0)
            continue;
        Befehlstabelle[i].MaxVersuche = BefehlVersuche[i];
        Befehlsregister.append(Befehlstabelle[i]);
    }
    TCPClient.Host = CheckIPAddress(address);
    TimerHerzWake->setEnabled(true);
    TimerHerz->setEnabled(true);
    setWindowTitle(QStringLiteral("XQ ") + TCPClient.Host);
}

void TwXQXOfen::BefehlEinreihen(const QByteArray &prioritaet, const NeuerBefehl &befehl, const QByteArray &param)
{
    QByteArray zeile = prioritaet;
    zeile += TAB;
    zeile += befehl.Name;
    zeile += TAB;
    zeile += param;
    if (!m_makros.contains(zeile)) {
        m_makros.append(zeile);
        Makros->addItem(AnsiToString(zeile.left(kAnzeigeLaenge)));
    }
    if (!Waiting->isChecked())
        TimerHerz->setEnabled(true);
}

void TwXQXOfen::TimerHerzTimer()
{
    TimerHerz->setEnabled(false);
    if (geschlossen() || IPText.isEmpty())
        return;
    // A send on the wire or waiting its turn holds the queue just as an awaited answer does.
    if (Waiting->isChecked() || SendenBeschaeftigt()) {
        TimerHerz->setEnabled(true);
        return;
    }
    MakroAbarbeiten();
    // A line that awaits no answer (a queue word, a line dropped) lets the next one follow a
    // tick later; waiting for the wake timer's next turn would take up to two.
    if (!geschlossen() && !Waiting->isChecked() && !m_makros.isEmpty())
        TimerHerz->setEnabled(true);
}

void TwXQXOfen::TimerHerzWakeTimer()
{
    // An empty queue would only be looked at for nothing; a line queued later turns the tick
    // on itself.
    if (!geschlossen() && !Waiting->isChecked() && !m_makros.isEmpty())
        TimerHerz->setEnabled(true);
}

void TwXQXOfen::MakroAbarbeiten()
{
    if (m_makros.isEmpty())
        return;
    QByteArray zeile = m_makros.takeFirst();
    delete Makros->takeItem(0);
    if (zeile.isEmpty())
        return;
    const qsizetype prioTab = zeile.indexOf(TAB);
    if (prioTab >= 0)
        zeile.remove(0, prioTab + 1);
    const qsizetype tab = zeile.indexOf(TAB);
    const QByteArray name = (tab >= 0 ? zeile.left(tab) : zeile).toUpper();
    QByteArray param = tab >= 0 ? zeile.mid(tab + 1) : QByteArray();

    auto ist = [&name](const NeuerBefehl &b) { return name == b.Name.toUpper(); };
    if (ist(SB_RecSave)) {
        UebertragungsZustand(true, false, 0);
        Senden(SB_BPL2, QByteArray());
        return;
    }
    if (ist(SB_RSCancel)) {
        UebertragungAbbrechen();
        return;
    }
    if (ist(SB_BPLI)) {
        Senden(SB_BPL2, QByteArray());
        return;
    }
    if (const int teil = ListenteilNummer(name); teil > 0) {
        RestoreBlockLaden(param, teil == 1);
        return;
    }
    if (ist(SB_RecRest)) {
        RestoreStarten();
        return;
    }
    if (ist(SB_ZEIT)) {
        // A set request carries the PC time of the moment it goes out.
        if (!param.isEmpty())
            param = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")).toLatin1();
        Senden(SB_ZEIT, param);
        return;
    }
    for (const NeuerBefehl &b : std::as_const(Befehlsregister)) {
        if (b.Name.toUpper() == name) {
            Senden(b, param);
            return;
        }
    }
}

void TwXQXOfen::Wiederholen(const NeuerBefehl &befehl, const QByteArray &param)
{
    SendenAuftrag({befehl, param, true});
}

void TwXQXOfen::BefehlErledigt(TBefehlsEnde wie, const QString &grund)
{
    if (!m_imFlug)
        return;
    // Another window's command that fails leaves the transfer alone; only its own step ends it.
    const bool schritt = m_imFlugSchritt || m_imFlugAbgebrochen;
    const bool eigenerSchritt = m_imFlugSchritt && !m_imFlugAbgebrochen && (AlleLesen || AlleSchreiben);
    m_imFlug = false;
    m_antwortErwartet = false;
    m_imFlugAbgebrochen = false;
    m_imFlugSchritt = false;
    Timeout->setEnabled(false);
    Waiting->setChecked(false);
    if (!geschlossen())
        TimerHerz->setEnabled(true);
    const NeuerBefehl befehl = BefehlAktuell;
    BefehlAktuell.Versuche = 0;
    if (wie != TBefehlsEnde::Beantwortet && wie != TBefehlsEnde::Verworfen) {
        // A read that got no answer is not waited for any longer: a late answer is only logged.
        LeseErledigt(LeseNummer(befehl), EndeArt(wie));
        BefehlAktuell = SB_None;
        if (eigenerSchritt)
            UebertragungBeenden(EndeArt(wie), grund);
    }
    // An answered write ends with what its answer says, once that has been read.
    if (wie != TBefehlsEnde::Beantwortet && !schritt)
        SchreibenErledigt(befehl, EndeArt(wie));
    emit BefehlBeendet(befehl, wie);
}

void TwXQXOfen::LeseErledigt(int nr, TEndeArt wie, const QByteArray &programm)
{
    if (nr < 0)
        return;
    m_erwarteteProgramme.removeAll(nr);
    if (m_einzelLesen.removeAll(nr) > 0)
        ProgrammEnde({TProgrammEnde::TArt::Lesen, nr, wie, programm});
}

void TwXQXOfen::SchreibenErledigt(const NeuerBefehl &befehl, TEndeArt wie)
{
    if (befehl.Name != SB_BPRG.Name || !befehl.Param.contains(TAB))
        return;
    const bool loeschen = befehl.Param.startsWith("DELETE");
    QByteArrayView rest(befehl.Param);
    if (loeschen)
        feldNehmen(rest);
    const int nr = HexToInt(feldNehmen(rest));
    ProgrammEnde({loeschen ? TProgrammEnde::TArt::Loeschen : TProgrammEnde::TArt::Schreiben, nr, wie, {}});
}

void TwXQXOfen::ProgrammEnde(const TProgrammEnde &ende)
{
    emit ProgrammBeendet(ende);
}

void TwXQXOfen::TimeoutTimer()
{
    Timeout->setEnabled(false);
    // The timer stops whenever the answer is taken; this is a guard, not a path.
    if (!m_antwortErwartet)
        return;
    Waiting->setChecked(false);
    TimerHerz->setEnabled(true);
    QByteArray text("TIMEOUT");
    PruefeAntwort(text);
}

bool TwXQXOfen::PruefeAntwort(QByteArray &text)
{
    m_beantwortet = NeuerBefehl();
    m_beantwortetSchritt = false;
    m_antwortAbgebrochen = false;
    const TPruefung p = ::AntwortBeurteilen(text, BefehlAktuell, StringToAnsi(TCPClient.Host));
    if (!p.CksZeile.isEmpty())
        m_host->FehlerEintragen(AnsiToString(p.CksZeile));
    if (p.Urteil == TUrteil::TrxAck)
        return false;
    // A line counts against the command in flight only while its answer is awaited, and it
    // is taken at once: the answer timer can no longer count the same attempt again while the
    // acknowledgement or the repeat waits its turn.
    const bool zaehlt = m_antwortErwartet;
    if (zaehlt) {
        m_antwortErwartet = false;
        Timeout->setEnabled(false);
    }
    if (p.Urteil == TUrteil::Gut || p.Urteil == TUrteil::Verweigert) {
        Senden(SB_TRX, QByteArray(1, ACK));
        text = p.Text;
    }
    if (!zaehlt) {
        // A stray line (a repeated answer, another peer): logged and acknowledged, never repeated.
        if (p.Urteil == TUrteil::NochmalAlsBpli)
            m_host->FehlerEintragen(AnsiToString(StringToAnsi(TCPClient.Host) + '_' + BefehlAktuell.Kommando
                                                 + ": UNKNOWN COMMAND"));
        else if (p.Urteil != TUrteil::Gut)
            m_host->FehlerEintragen(AnsiToString(p.Meldung));
        if (p.NakSenden)
            Senden(SB_TRX, QByteArray(1, NAK));
        // Acknowledgements carry no number: a write-all that meets one it did not await may
        // have taken another for a program's own.
        const QByteArrayView wort = text.startsWith("\x02\x05") ? QByteArrayView(text).sliced(2) : QByteArrayView(text);
        if (AlleSchreiben && wort.startsWith("bprg")) {
            SchreibenUnsicherBeenden(QStringLiteral("Antwort nicht erwartet"));
            return false;
        }
        return p.Urteil == TUrteil::Gut;
    }
    switch (p.Urteil) {
    case TUrteil::Fehler:
    case TUrteil::Verweigert:
        if (p.Aufgeben)
            BefehlAktuell.Versuche = BefehlAktuell.MaxVersuche;
        FehlerBehandeln(BefehlAktuell, p);
        return false;
    case TUrteil::NochmalAlsBpli:
        if (m_imFlugAbgebrochen) {
            BefehlErledigt(TBefehlsEnde::Verworfen);
            return false;
        }
        BefehlAktuell.Name = SB_BPLI.Name;
        BefehlAktuell.Kommando = SB_BPLI.Kommando;
        BefehlAktuell.Versuche = 0;
        Wiederholen(BefehlAktuell, BefehlAktuell.Param);
        return false;
    case TUrteil::Gut:
        m_beantwortet = BefehlAktuell;
        m_beantwortetSchritt = m_imFlugSchritt;
        m_antwortAbgebrochen = m_imFlugAbgebrochen;
        BefehlErledigt(TBefehlsEnde::Beantwortet);
        return true;
    case TUrteil::TrxAck:
        break;
    }
    return false;
}

void TwXQXOfen::AntwortVerarbeiten(const QByteArray &zeile)
{
    QByteArray text = zeile;
    if (!PruefeAntwort(text))
        return;
    if (m_antwortAbgebrochen) {
        // The answer to the request of a cancelled transfer: acknowledged, and nothing more.
        LeseErledigt(LeseNummer(m_beantwortet), TEndeArt::Abgebrochen);
        m_antwortAbgebrochen = false;
        m_beantwortet = NeuerBefehl();
        return;
    }
    // Only the answer to a program or name-list request, or a program still expected, keeps
    // the editor's watchdog off: the status poll's answers would hold a failed read's lock
    // open for good.
    const QByteArray &beantwortet = m_beantwortet.Kommando;
    if (beantwortet == SB_BPRG.Kommando || beantwortet == SB_BPL2.Kommando || beantwortet == SB_BPLI.Kommando
        || (text.startsWith("BPRG") && m_erwarteteProgramme.contains(HexToInt(text.mid(4, 4)))))
        emit TimeOutNeustarten();
    // Any other word has done all it does in the check: acknowledged and ended the command.
    if (text.startsWith("herd"))
        AntwortHerd(text);
    else if (text.startsWith("stat"))
        AntwortStat(text);
    else if (text.startsWith("BPRG"))
        AntwortBprgDaten(text);
    else if (text.startsWith("bprg"))
        AntwortBprgQuittung(text);
    else if (text.startsWith("load"))
        AntwortLoad(text);
    else if (text.startsWith("nast"))
        AntwortNachtstarts(text);
    else if (text.startsWith("bpli") || text.startsWith("bpl2"))
        AntwortBprgListe(text);
    else if (text.startsWith("zeit"))
        AntwortZeit(text);
    // The read it answered has had its answer: a program of its own was taken above, anything
    // else ends it without one.
    const NeuerBefehl befehl = std::exchange(m_beantwortet, NeuerBefehl());
    LeseErledigt(LeseNummer(befehl), text.startsWith("bprg") ? TEndeArt::Verweigert : TEndeArt::Aufgegeben);
    if (!m_beantwortetSchritt)
        SchreibenErledigt(befehl, QuittungsErgebnis(text));
}

void TwXQXOfen::FehlerBehandeln(NeuerBefehl &befehl, const TPruefung &p)
{
    ++befehl.Versuche;
    m_host->FehlerEintragen(AnsiToString(p.Meldung));
    if (p.NakSenden)
        Senden(SB_TRX, QByteArray(1, NAK));
    if (geschlossen()) {
        BefehlErledigt(TBefehlsEnde::Geschlossen);
        return;
    }
    // The transfer it belonged to was cancelled: nothing is tried again for it.
    if (m_imFlugAbgebrochen) {
        BefehlErledigt(TBefehlsEnde::Verworfen);
        return;
    }
    const TBefehlsEnde aufgegeben = p.Verweigerung ? TBefehlsEnde::Verweigert : TBefehlsEnde::Aufgegeben;
    const bool eigenerSchritt = m_imFlugSchritt && (AlleLesen || AlleSchreiben);
    // The cause as the transfer's box names it; a refusal after the TAB brings no text of its own.
    QString ursache = AnsiToString(p.Meldung);
    if (p.Urteil == TUrteil::Verweigert)
        ursache += befehl.Name == SB_BPRG.Name ? QStringLiteral("Backprogramm kann nicht geöffnet werden!")
                                               : QStringLiteral("Befehl verweigert!");
    // A write-all's attempt that got no answer of its own may still be answered late.
    if (AlleSchreiben && !p.Verweigerung && m_unsicherAb == 0 && SchrittImFlug())
        m_unsicherAb = AktNr;

    int nr = -1;
    if (befehl.Param.startsWith("DELETE"))
        nr = HexToInt(QByteArrayView(befehl.Param).sliced(qMin<qsizetype>(7, befehl.Param.size())));

    if (befehl.Name == SB_HERD.Name) {
        // Never repeated, so it ends here: its answer timer would otherwise count the same
        // HERD a second time (after an EPAR, for one) and hold the gate until then.
        ++HerdFehler;
        if (!(HerdFehler < 5 || ServiceMode)) {
            HerdFehler = 0;
            m_host->FehlerEintragen(QStringLiteral("Status-Error Interval-Up"));
            WriteErrorLog(ErrLogName, QStringLiteral("Status-Error Interval-Up"));
            SendenOk = false;
            StatusTimer->setInterval(60000 + int(QRandomGenerator::global()->bounded(10000)));
        }
        BefehlErledigt(TBefehlsEnde::Verworfen);
        return;
    }

    if (befehl.Name == SB_BPRG.Name && befehl.Param.startsWith("DELETE") && nr > 99) {
        // A delete the controller does not know at all is not tried again.
        if (!p.Aufgeben && befehl.Versuche < 5) {
            Wiederholen(befehl, befehl.Param);
            return;
        }
        m_host->FehlerEintragen(QStringLiteral("Delete100"));
        // It ends a whole-list transfer, which must not look like a success: its box says so.
        if (eigenerSchritt)
            WriteErrorLog(ErrLogName, QStringLiteral("Delete100:") + AnsiToString(befehl.Kommando + befehl.Param));
        BefehlErledigt(aufgegeben, ursache);
        return;
    }

    // Each attempt writes its own lines, whatever the repeat does to the command in flight.
    const QString versuch = AnsiToString(FormatDec(befehl.Versuche, 0) + ':' + befehl.Kommando + befehl.Param);
    if (befehl.Versuche < befehl.MaxVersuche) {
        Wiederholen(befehl, befehl.Param);
        WriteErrorLog(ErrLogName, QStringLiteral("ERROR_") + versuch);
        WriteErrorLog(ErrLogName, QStringLiteral("RETRY_") + versuch);
        return;
    }

    // The transfer's own step has its cause in the one box of the transfer's end.
    if (befehl.Name != SB_ZEIT.Name && !eigenerSchritt)
        m_host->FehlerMelden(AnsiToString(p.Meldung));
    WriteErrorLog(ErrLogName, QStringLiteral("Triedout-Error >3:") + AnsiToString(befehl.Kommando + befehl.Param));
    m_host->FehlerEintragen(QStringLiteral("Triedout-Error >3"));
    BefehlErledigt(aufgegeben, ursache);
}

void TwXQXOfen::StatusTimerTimer()
{
    if (geschlossen() || AlleSchreiben || AlleLesen)
        return;
    if (SendenOk)
        StatusTimer->setInterval(StatInt->value());
    if (IPText != QLatin1String("0")) {
        if (m_host->PingTimerGesetzt())
            BefehlEinreihen(QByteArray(), SB_PING, QByteArray());
        if (m_host->StatTimerGesetzt())
            BefehlEinreihen(QByteArray(), SB_STAT, QByteArray());
        if (m_host->ZeitTimerGesetzt())
            BefehlEinreihen(QByteArray(), SB_ZEIT, QByteArray());
    }
    if (!Waiting->isChecked())
        TimerHerz->setEnabled(true);
}
