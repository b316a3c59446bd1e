// Connection set-up of the main window: the TCP server for the controller's answers and the
// link's address and port, kept in step with the port and address edits.
#include "link/uKelvor.h"

#include "app/Dialoge.h"
#include "app/Drucker.h"
#include "app/Sammlung.h"
#include "app/Zeitgeber.h"
#include "app/uShowbox.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QStringList>

// Only builds the server and its error timer; nothing listens yet. Gelesen hands each received
// connection to TCPServerExecute, and Fehler hands server faults to TCPServerException.
void TwKelvor::BuildServer()
{
    TCPServer = new TAntwortServer(this);
    TCPServer->setObjectName(QStringLiteral("TCPServer"));
    connect(TCPServer, &TAntwortServer::Gelesen, this, &TwKelvor::TCPServerExecute);
    connect(TCPServer, &TAntwortServer::Fehler, this, &TwKelvor::TCPServerException);
    // The timer shows PendingServerError from the event loop, outside the read handler that fills
    // it.
    AntiFreezeTimer = new TTimer(this, 1000, true);
    AntiFreezeTimer->setGrob(true);
    AntiFreezeTimer->setObjectName(QStringLiteral("AntiFreezeTimer"));
    connect(AntiFreezeTimer, &TTimer::timeout, this, &TwKelvor::AntiFreezeTimerTimer);
}

void TwKelvor::VerbindungEinrichten()
{
    const int port = PortEdit->value();
    const QString host = CheckIPAddress(IPEdit->text());
    TwXQXOfen *link = Link();

    // With no link yet, set-up always counts as changed.
    bool changed = link == nullptr;
    // A server listening on a port other than the edit's also counts as a change, even when the
    // link already matches.
    if (link)
        changed = host != link->TCPClient.Host || link->TCPClient.Port != port || TCPServer->Port() != port;

    if (changed) {
        // A settings store that refuses the values counts as a failed set-up.
        const bool ok = link && EinstellungenSpeichern();
        if (ok) {
            // The server is only stopped here; the check at the end restarts it on the new port.
            TCPServer->Deaktivieren();
            TCPServer->SetPort(quint16(port));
            link->TCPClient.Host = host;
            link->TCPClient.Port = quint16(port);
        } else {
            // Example: the save is refused and the port edit went from 2000 to 2001. A new link
            // replaces the old one, and the server restarts on 2001 at once. With the same port
            // and an existing link, only the link's address and port change.
            if (TCPServer->Port() != port || !link) {
                link = LinkAnlegen();
                TCPServer->Deaktivieren();
                TCPServer->SetPort(quint16(port));
                TCPServer->Aktivieren();
            }
            link->TCPClient.Host = host;
            link->TCPClient.Port = quint16(port);
        }
    }

    // Only the controller's lines reach the link; other peers get a short read time.
    TCPServer->SetSteuerung(QHostAddress(SocketIPAddress(host)));

    // Every path ends here. A server stopped above, or never started, is started now. A failure is
    // logged and shown in a box each time this runs.
    if (!TCPServer->Aktiv() && !TCPServer->Aktivieren()) {
        const QString erste = QStringLiteral("TCP-Error: Kann Port ") + QString::number(TCPServer->Port())
                              + QStringLiteral(" nicht öffnen!");
        WriteErrorLog(ProgName, erste);
        const QStringList text{erste,
                               QStringLiteral("Bitte überprüfen Sie, ob dieser Port bereits"),
                               QStringLiteral("von einem anderen Programm (z.B. Vantrel)"),
                               QStringLiteral("benutzt wird."),
                               QString(),
                               QStringLiteral("(An einem PC kann ein bestimmter Port eines TCP-Servers"),
                               QStringLiteral(" nur von einem Programm gleichzeitig geöffnet werden.)")};
        ShowMessageBox(this, TBoxKind::Warning, QStringLiteral("WARNUNG"), text.join(QStringLiteral("\r\n")));
    }
}

TwXQXOfen *TwKelvor::LinkAnlegen()
{
    TwXQXOfen *alt = Link();
    auto *link = new TwXQXOfen(this, this);
    LinkAnschliessen(link);
    // Init gets the raw edit text. The caller then sets the checked host and the port on the
    // returned link.
    link->Init(IPEdit->text());
    link->OfenIdBasis = 0;
    // From here Link() already returns the new link, while the old one is closing.
    Links.assign(1, link);
    if (alt) {
        alt->Schliessen();
        alt->deleteLater();
    }
    return link;
}

// m_zugang must already exist (ZugangAnlegen) before the first link is made. The connects to it
// need the receiver.
void TwKelvor::LinkAnschliessen(TwXQXOfen *link)
{
    connect(link, &TwXQXOfen::BefehlBeendet, this, &TwKelvor::BefehlBeendet);
    connect(link, &TwXQXOfen::TimeOutNeustarten, m_zugang, &TLinkZugang::TimeOutNeustarten);
    connect(link, &TwXQXOfen::ProgrammBeendet, m_zugang, &TLinkZugang::ProgrammBeendet);
    connect(link, &TwXQXOfen::ListeBeendet, m_zugang, &TLinkZugang::ListeBeendet);
    connect(link, &TwXQXOfen::NamenEmpfangen, m_zugang, &TLinkZugang::NamenEmpfangen);
    connect(link, &TwXQXOfen::FortschrittAnzeigen, m_zugang, &TLinkZugang::FortschrittAnzeigen);
    connect(link, &TwXQXOfen::ListenTeilEmpfangen, m_zugang, &TLinkZugang::ListenTeilEmpfangen);
    connect(link, &TwXQXOfen::NachtstartsAnzeigen, m_zugang, &TLinkZugang::NachtstartsAnzeigen);
}

namespace {
// Forwards each request to the window. It looks up the current link at every call, so a replaced
// link is never kept.
class TKelvorZugang final : public TLinkZugang
{
public:
    explicit TKelvorZugang(TwKelvor *fenster) : TLinkZugang(fenster), m_fenster(fenster)
    {
        setObjectName(QStringLiteral("Zugang"));
    }
    void LinkBefehlSenden(const QByteArray &prioritaet, const NeuerBefehl &befehl, const QByteArray &param) override
    {
        m_fenster->LinkBefehlSenden(prioritaet, befehl, param);
    }
    bool LinkUebertragungAktiv() const override
    {
        return m_fenster->Link() && m_fenster->Link()->UebertragungAktiv();
    }
    void LinkUebertragungAbbrechen() override
    {
        if (m_fenster->Link())
            m_fenster->Link()->UebertragungAbbrechen();
    }
    bool RepeatSendGesetzt() const override { return m_fenster->RepeatBprgSend->isChecked(); }
    bool RepeatReadGesetzt() const override { return m_fenster->RepeatBprgRead->isChecked(); }
    void DruckerEinrichten() override
    {
        if (m_fenster->PrinterSetupDialog1)
            m_fenster->PrinterSetupDialog1->Execute();
    }

private:
    TwKelvor *m_fenster;
};
} // namespace

void TwKelvor::ZugangAnlegen()
{
    m_zugang = new TKelvorZugang(this);
}

// Null until the global window is set.
TLinkZugang *LinkZugang()
{
    return wKelvor ? wKelvor->Zugang() : nullptr;
}

void TwKelvor::LinkBefehlSenden(const QByteArray &prioritaet, const NeuerBefehl &befehl, const QByteArray &param)
{
    // Runs set-up first, so a changed address or port takes effect and a link exists before
    // queueing. The hand commands' Einreihen skips this step.
    VerbindungEinrichten();
    if (!Links.empty())
        Links[0]->BefehlEinreihen(prioritaet, befehl, param);
}

void TwKelvor::TCPServerExecute(const TServerVerbindung &context)
{
    // The line handler gets PendingServerError by reference; AntiFreezeTimerTimer shows what it
    // leaves there.
    ServerZeileVerarbeiten(context, *this, Link(), TCPServer->Port(),
                           PendingServerError);
}

void TwKelvor::TCPServerException(const QString &message)
{
    // Goes to both the error file and the error list, never to a box.
    const QString text = QStringLiteral("ThreadError01:") + message;
    WriteErrorLog(ProgName, text);
    FehlerEintragen(text);
}

void TwKelvor::AntiFreezeTimerTimer()
{
    // Off while it works, so no second tick runs this meanwhile; switched back on at the end.
    AntiFreezeTimer->setEnabled(false);
    if (!PendingServerError.isEmpty()) {
        // The error is taken and cleared at once, so each one is shown only once.
        const QString text = std::exchange(PendingServerError, QString());
        // Entries whose box was deleted or hidden are dropped. After its box closes, the same text
        // opens a new box again.
        ServerFehlerBoxen.removeIf([](const auto &box) { return box.value().isNull() || box.value()->isHidden(); });
        if (ServerFehlerBoxen.contains(text)) {
            // A peer that repeats its fault must not pile up boxes.
            WriteErrorLog(ProgName, text);
            FehlerEintragen(text);
        } else {
            ShowboxOK(QStringLiteral("XQ") + QString::number(TCPServer->Port()), text);
            // The open box is kept by its text. Repeats then go to the branch above.
            ServerFehlerBoxen.insert(text, wShowbox);
        }
    }
    AntiFreezeTimer->setEnabled(true);
}

bool TwKelvor::ServerStoppen()
{
    TCPServer->Deaktivieren();
    // True only when the server really stopped listening.
    return !TCPServer->Aktiv();
}

bool TwKelvor::ServerAktivieren()
{
    // Starts the server only when it is not listening.
    return TCPServer->Aktiv() || TCPServer->Aktivieren();
}
