// Whole-list transfers: a read-all asks for the name list and then for each used program,
// one after the other, and hands the texts back in twelve chunks; a write-all takes the list
// in chunks and sends programs 1 to 199, each after the acknowledgement of the one before.
// Every way a transfer ends goes through UebertragungBeenden, so the editor hears one end.
#include "link/uXqxOfen.h"

#include "app/Codepage.h"
#include "app/Sammlung.h"
#include "app/Zahlformat.h"
#include "app/uKonstanten.h"

#include <QListWidget>

namespace {

// The progress position of the last program.
constexpr int kEnde = BPrgListeAnzahl;

// The name of a queue line: priority, TAB, name, TAB, parameters.
QByteArrayView zeilenName(const QByteArray &zeile)
{
    const qsizetype prioTab = zeile.indexOf(TAB);
    QByteArrayView name = prioTab >= 0 ? QByteArrayView(zeile).sliced(prioTab + 1) : QByteArrayView(zeile);
    return feldNehmen(name);
}

// A queue word of a write-all: a chunk or the start.
bool schreibWort(QByteArrayView name)
{
    return ListenteilNummer(name) > 0 || name.compare(SB_RecRest.Name, Qt::CaseInsensitive) == 0;
}

} // namespace

QString ListenAbbruchZeilen(const TListenEnde &ende)
{
    QString s = QStringLiteral("Listenübertragung abgebrochen!\r\n");
    if (!ende.Schreiben)
        return s + QStringLiteral("Die Liste im Fenster ist unverändert.");
    const int ab = qBound(ErstesProgramm, ende.NichtBestaetigtAb, LetztesProgramm);
    s += QStringLiteral("Nicht bestätigt: Programm ") + QString::number(ab);
    if (ab < LetztesProgramm)
        s += QStringLiteral(" bis ") + QString::number(LetztesProgramm);
    return s;
}

bool TwXQXOfen::UebertragungsZeile(const QByteArray &zeile) const
{
    const qsizetype prioTab = zeile.indexOf(TAB);
    if (prioTab >= 0 && QByteArrayView(zeile).first(prioTab) == "1")
        return true;
    const QByteArrayView name = zeilenName(zeile);
    return schreibWort(name) || name.compare(SB_RecSave.Name, Qt::CaseInsensitive) == 0;
}

bool TwXQXOfen::SchreibenAktiv() const
{
    if (AlleSchreiben || AlleLesen)
        return AlleSchreiben;
    return std::any_of(m_makros.cbegin(), m_makros.cend(), [](const QByteArray &z) { return schreibWort(zeilenName(z)); });
}

void TwXQXOfen::UebertragungsZustand(bool lesen, bool schreiben, int aktNr)
{
    AlleLesen = lesen;
    AlleSchreiben = schreiben;
    UebertragungLaeuft = lesen || schreiben;
    AktNr = aktNr;
    m_schrittVersuche = 0;
    m_unsicherAb = 0;
}

bool TwXQXOfen::UebertragungAktiv() const
{
    if (AlleLesen || AlleSchreiben || UebertragungLaeuft)
        return true;
    return std::any_of(m_makros.cbegin(), m_makros.cend(),
                       [this](const QByteArray &z) { return UebertragungsZeile(z); });
}

void TwXQXOfen::UebertragungBeenden(TEndeArt wie, const QString &grund)
{
    const bool lief = UebertragungAktiv();
    TListenEnde ende;
    ende.Schreiben = SchreibenAktiv();
    ende.Wie = wie;
    // From the program that was not acknowledged, or from the first whose answer may have been
    // taken for another's.
    if (ende.Schreiben && wie != TEndeArt::Vollstaendig) {
        const int ab = qBound(ErstesProgramm, AktNr, LetztesProgramm);
        ende.NichtBestaetigtAb = m_unsicherAb > 0 ? qMin(m_unsicherAb, ab) : ab;
    }
    UebertragungsZustand(false, false, 0);
    // Nothing of it may run afterwards: neither the editor's queue words nor our next request.
    for (qsizetype i = m_makros.size() - 1; i >= 0; --i) {
        if (UebertragungsZeile(m_makros.at(i))) {
            m_makros.removeAt(i);
            delete Makros->takeItem(int(i));
        }
    }
    if (!lief)
        return;
    if (wie == TEndeArt::Verweigert || wie == TEndeArt::Aufgegeben || wie == TEndeArt::Unbestaetigt) {
        ende.Meldung = grund.isEmpty() ? ListenAbbruchZeilen(ende) : grund + QStringLiteral("\r\n") + ListenAbbruchZeilen(ende);
        m_host->FehlerMelden(ende.Meldung);
    }
    emit ListeBeendet(ende);
}

void TwXQXOfen::UebertragungAbbrechen()
{
    Abgebrochen = true;
    UebertragungFallenLassen(TEndeArt::Abgebrochen);
}

void TwXQXOfen::UebertragungFallenLassen(TEndeArt wie, const QString &grund)
{
    const bool imFlug = m_imFlug && SchrittImFlug();
    if (imFlug) {
        m_erwarteteProgramme.removeAll(LeseNummer(BefehlAktuell));
        // On the wire, its answer is still awaited: acknowledged, then dropped.
        m_imFlugAbgebrochen = m_antwortErwartet;
    }
    UebertragungBeenden(wie, grund);
    // A repeat that has not gone out yet never will.
    if (imFlug && !m_imFlugAbgebrochen)
        BefehlErledigt(TBefehlsEnde::Verworfen);
}

int TwXQXOfen::NaechsterBelegter(int nr) const
{
    while (nr <= LetztesProgramm && IsFreeSlotName(PrgNamen[nr]))
        ++nr;
    return nr;
}

QByteArray TwXQXOfen::SchrittParameter() const
{
    if (!AlleSchreiben)
        return BprgLeseParameter(AktNr);
    return BprgSchreibParameter(AktNr, PrgNamen[AktNr], PrgTexte[AktNr]);
}

void TwXQXOfen::SchrittEinreihen()
{
    ++m_schrittVersuche;
    BefehlEinreihen(QByteArrayLiteral("1"), SB_BPRG, SchrittParameter());
}

bool TwXQXOfen::SchrittBeantwortet() const
{
    return gueltigerPlatz(AktNr) && m_beantwortet.Name == SB_BPRG.Name
           && m_beantwortet.Param == SchrittParameter();
}

bool TwXQXOfen::SchrittImFlug() const
{
    if (AlleLesen && AktNr == 0)
        return BefehlAktuell.Name == SB_BPL2.Name || BefehlAktuell.Name == SB_BPLI.Name;
    return (AlleLesen || AlleSchreiben) && gueltigerPlatz(AktNr) && BefehlAktuell.Name == SB_BPRG.Name
           && BefehlAktuell.Param == SchrittParameter();
}

void TwXQXOfen::SchrittNochmal(const QString &meldung, const QString &box, TEndeArt wie)
{
    if (!meldung.isEmpty())
        m_host->FehlerEintragen(meldung);
    const QByteArray befehl = SB_BPRG.Kommando + SchrittParameter();
    if (m_schrittVersuche < qMax<int>(1, SB_BPRG.MaxVersuche)) {
        const QString versuch = AnsiToString(FormatDec(m_schrittVersuche, 0) + ':' + befehl);
        SchrittEinreihen();
        WriteErrorLog(ErrLogName, QStringLiteral("ERROR_") + versuch);
        WriteErrorLog(ErrLogName, QStringLiteral("RETRY_") + versuch);
        return;
    }
    WriteErrorLog(ErrLogName, QStringLiteral("Triedout-Error >3:") + AnsiToString(befehl));
    m_host->FehlerEintragen(QStringLiteral("Triedout-Error >3"));
    UebertragungBeenden(wie, box);
}

// ---- read-all ----

void TwXQXOfen::ListeNamenEmpfangen()
{
    for (QByteArray &text : PrgTexte)
        text.clear();
    m_schrittVersuche = 0;
    AktNr = NaechsterBelegter(ErstesProgramm);
    if (AktNr <= LetztesProgramm)
        SchrittEinreihen();
    else
        LesenBeenden();
}

void TwXQXOfen::ListeProgrammEmpfangen(const QByteArray &programm, const QByteArrayView nummerText)
{
    if (!SchrittBeantwortet()) {
        // Not the answer to our request (a late copy, another peer): it asks for nothing again.
        m_host->FehlerEintragen(QStringLiteral("BPRG") + AnsiToString(nummerText.toByteArray())
                                + QStringLiteral(": nicht angefordert"));
        return;
    }
    if (HexToInt(nummerText) != AktNr) {
        const QString falsch = AnsiToString(StringToAnsi(TCPClient.Host) + "_BPRG: Falsche PrgNummer "
                                            + nummerText.toByteArray());
        SchrittNochmal(falsch, falsch, TEndeArt::Aufgegeben);
        return;
    }
    PrgTextSetzen(programm, AktNr);
    // The progress call may have cancelled it.
    if (!AlleLesen)
        return;
    m_schrittVersuche = 0;
    AktNr = NaechsterBelegter(AktNr + 1);
    if (AktNr <= LetztesProgramm)
        SchrittEinreihen();
    else
        LesenBeenden();
}

void TwXQXOfen::PrgTextSetzen(const QByteArray &text, int nr)
{
    if (gueltigerPlatz(nr))
        PrgTexte[nr] = text;
    if (nr % 6 == 0 || nr == kEnde)
        emit FortschrittAnzeigen(nr);
    if (nr < kEnde)
        return;
    for (int k = 1; k <= ListenteilAnzahl && AlleLesen; ++k)
        emit ListenTeilEmpfangen(Listenteil(k), quint8(k < ListenteilAnzahl ? k : 0));
}

QByteArray TwXQXOfen::Listenteil(int k) const
{
    // Slot 0 holds no program text here: chunk 1 starts with program 1.
    const int von = qMax(ListenteilVon(k), ErstesProgramm);
    const int bis = ListenteilBis(k);
    qsizetype laenge = 0;
    for (int i = von; i <= bis; ++i)
        laenge += 5 + 2 * PrgTexte[i].size();
    QByteArray teil;
    teil.reserve(laenge);
    for (int i = von; i <= bis; ++i)
        ListenteilEintragAnhaengen(teil, i, PrgTexte[i]);
    return teil;
}

void TwXQXOfen::LesenBeenden()
{
    // 200 and the chunks first, then the end.
    PrgTextSetzen(QByteArray(), kEnde);
    UebertragungBeenden(TEndeArt::Vollstaendig);
}

// ---- write-all ----

void TwXQXOfen::RestoreBlockLaden(const QByteArray &teil, bool erster)
{
    if (erster) {
        for (QByteArray &name : PrgNamen)
            name = BPrgFreiName.toByteArray();
    }
    // A last number without its TAB still counts here.
    ListenteilEintraegeLesen(teil, false, [this](int nr, QByteArrayView dump) {
        // The editor's chunk 1 starts with slot 0, which holds no program.
        if (!gueltigerPlatz(nr))
            return;
        const QByteArray text = HexDumpToStr(dump);
        if (text.startsWith("##HEAD")) {
            BPrgTextLesen(text, PrgDaten[nr]);
            PrgTexte[nr] = BPrgTextZeilenMitTab(text);
        } else {
            InitBPrgRecord(PrgDaten[nr]);
            PrgTexte[nr].clear();
        }
        PrgNamen[nr] = PrgDaten[nr].Name.text().left(20);
    });
}

void TwXQXOfen::RestoreStarten()
{
    Abgebrochen = false;
    UebertragungsZustand(false, true, ErstesProgramm);
    SchrittEinreihen();
}

void TwXQXOfen::SchreibenUnsicherBeenden(const QString &grund)
{
    const int ab = m_unsicherAb > 0 ? qMin(m_unsicherAb, AktNr) : AktNr;
    QByteArray programme = FormatDec(ab, 0);
    if (ab < LetztesProgramm)
        programme += " bis " + FormatDec(LetztesProgramm, 0);
    m_host->FehlerEintragen(QStringLiteral("Liste senden abgebrochen: ") + grund);
    WriteErrorLog(ErrLogName, QStringLiteral("Liste senden abgebrochen, nicht bestätigt: Programm ")
                                  + AnsiToString(programme));
    UebertragungFallenLassen(TEndeArt::Unbestaetigt, QStringLiteral("Nicht jedes Backprogramm hat\r\nden Ofen erreicht!"));
}

void TwXQXOfen::ListeQuittungAck()
{
    // An acknowledgement of anything else neither moves the transfer on nor reaches the editor.
    if (!SchrittBeantwortet())
        return;
    ++AktNr;
    m_schrittVersuche = 0;
    if (AktNr % 6 == 0 || AktNr == kEnde)
        emit FortschrittAnzeigen(AktNr);
    if (!AlleSchreiben)
        return;
    if (AktNr <= LetztesProgramm)
        SchrittEinreihen();
    else if (m_unsicherAb > 0)
        // An acknowledgement after an unanswered attempt may have been another program's.
        SchreibenUnsicherBeenden(QStringLiteral("nicht jeder Versuch beantwortet"));
    else
        UebertragungBeenden(TEndeArt::Vollstaendig);
}

bool TwXQXOfen::ListeQuittungNak()
{
    // The same program again; each refusal goes to the error list, and only giving up shows a
    // box, which says that the list transfer has stopped.
    if (!SchrittBeantwortet())
        return false;
    SchrittNochmal(AnsiToString(StringToAnsi(TCPClient.Host) + "_BPRG: ")
                       + QStringLiteral("Backprogramm kann nicht geöffnet werden!"),
                   QStringLiteral("Backprogramm kann\r\nnicht geöffnet werden!"), TEndeArt::Verweigert);
    return true;
}
