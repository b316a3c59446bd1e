// The server for the controller's answers: one LF-terminated line per connection, read
// without blocking, with a read time, a cap on the line length and a quiet end for a peer
// that closes before a whole line came.
#include "link/uXqxOfen_Server.h"

#include "app/Codepage.h"
#include "app/Sammlung.h"
#include "app/Zeitgeber.h"
#include "link/Fremdzeilen.h"
#include "link/Zeilenpuffer.h"
#include "link/uXqxOfen.h"

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>

#include <array>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

// An IPv4 peer as a plain dotted address, also when the socket speaks IPv6.
QString peerText(const QHostAddress &peer)
{
    bool v4 = false;
    const quint32 ip4 = peer.toIPv4Address(&v4);
    return v4 ? QHostAddress(ip4).toString() : peer.toString();
}

// What came from the connection, as the incoming list shows it.
QString sichtbar(const TServerVerbindung &verbindung)
{
    switch (verbindung.Ende) {
    case TServerVerbindung::Zeile: return AnsiToString(CtrlCharsVisible(verbindung.Text));
    case TServerVerbindung::Zeitablauf: return QStringLiteral("ERROR-ReadlnTimeOut");
    case TServerVerbindung::Lesefehler: break;
    }
    return QString();
}

// Descriptors kept back for a shortage of them.
void reserveNehmen(std::array<int, 2> &reserve)
{
#ifdef Q_OS_UNIX
    for (int &fd : reserve)
        if (fd < 0)
            fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
#else
    Q_UNUSED(reserve);
#endif
}

void reserveFreigeben(std::array<int, 2> &reserve)
{
#ifdef Q_OS_UNIX
    for (int &fd : reserve)
        if (fd >= 0)
            ::close(std::exchange(fd, -1));
#else
    Q_UNUSED(reserve);
#endif
}

// The program's time in milliseconds: real time undone by the time scale.
qint64 programmZeitMs()
{
    static const QElapsedTimer start = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return qint64(double(start.elapsed()) / TimeScale());
}

} // namespace

class TAntwortServer::TLeser : public QObject
{
public:
    TLeser(TAntwortServer *server, QTcpSocket *socket, const QHostAddress &peer, quint16 peerPort, bool fremd)
        : QObject(server), m_server(server), m_socket(socket),
          m_zeit(new TTimer(this, fremd ? FremdLeseZeitMs : LeseZeitMs, false)), m_zuletzt(++server->m_takt)
    {
        socket->setParent(this);
        m_ergebnis.PeerIP = peerText(peer);
        m_ergebnis.PeerPort = peerPort;
        m_ergebnis.Fremd = fremd;
        m_zeit->setSingleShot(true);
        connect(m_zeit, &TTimer::timeout, this, [this] { ende(TServerVerbindung::Zeitablauf); });
        connect(socket, &QTcpSocket::readyRead, this, [this] { lesen(); });
        connect(socket, &QTcpSocket::disconnected, this, [this] { geschlossen(); });
        connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
            if (e == QAbstractSocket::RemoteHostClosedError)
                geschlossen();
            else
                ende(TServerVerbindung::Lesefehler, m_socket->errorString());
        });
    }

    void starten()
    {
        m_zeit->setEnabled(true);
        // Data may have come with the connection itself.
        lesen();
    }

    void abbrechen()
    {
        m_fertig = true;
        m_zeit->setEnabled(false);
        m_socket->disconnect(this);
        m_socket->abort();
    }

    bool fremd() const { return m_ergebnis.Fremd; }
    quint64 zuletzt() const { return m_zuletzt; }

private:
    void lesen()
    {
        if (m_fertig)
            return;
        const QByteArray neu = m_socket->readAll();
        if (!neu.isEmpty())
            m_zuletzt = ++m_server->m_takt;
        switch (m_zeile.Anfuegen(neu)) {
        case TZeilenPuffer::Offen:
            return;
        case TZeilenPuffer::ZuLang:
            ende(TServerVerbindung::Lesefehler, QStringLiteral("Max line length exceeded."));
            return;
        case TZeilenPuffer::Zeile:
            m_ergebnis.Text = m_zeile.Text();
            ende(TServerVerbindung::Zeile);
            return;
        }
    }

    void geschlossen()
    {
        if (m_fertig)
            return;
        // A whole line that came together with the close still counts.
        lesen();
        if (m_fertig)
            return;
        // Closed before a whole line: no answer, nothing to report.
        abbrechen();
        m_server->Fertig(this, nullptr);
    }

    void ende(TServerVerbindung::TEnde wie, const QString &fehler = QString())
    {
        if (m_fertig)
            return;
        m_fertig = true;
        m_zeit->setEnabled(false);
        m_socket->disconnect(this);
        m_socket->disconnectFromHost();
        m_ergebnis.Ende = wie;
        m_ergebnis.Fehlertext = fehler;
        if (wie != TServerVerbindung::Zeile)
            m_ergebnis.Text.clear();
        m_server->Fertig(this, &m_ergebnis);
    }

    TAntwortServer *m_server;
    QTcpSocket *m_socket;
    TTimer *m_zeit;
    TZeilenPuffer m_zeile{MaxZeile};
    TServerVerbindung m_ergebnis;
    quint64 m_zuletzt;
    bool m_fertig = false;
};

TAntwortServer::TAntwortServer(QObject *parent)
    : QObject(parent), m_server(new QTcpServer(this)), m_adresse(StandardAdresse()),
      m_annahmePause(new TTimer(this, AnnahmePauseMs, false)),
      m_fremdZeilen(std::make_unique<TFremdZeilen>(programmZeitMs)),
      m_fremdNachtrag(new TTimer(this, TFremdZeilen::FensterMs, false))
{
    m_annahmePause->setSingleShot(true);
    m_fremdNachtrag->setGrob(true);
    connect(m_server, &QTcpServer::newConnection, this, &TAntwortServer::NeueVerbindungen);
    // The server has stopped accepting by itself.
    connect(m_server, &QTcpServer::acceptError, this, [this] { AnnahmeGestoert(m_server->errorString()); });
    connect(m_annahmePause, &TTimer::timeout, this, [this] {
        if (m_annahme) {
            reserveNehmen(m_reserve);
            m_annahme->setEnabled(true);
        } else if (m_server->isListening())
            m_server->resumeAccepting();
    });
    connect(m_fremdNachtrag, &TTimer::timeout, this, &TAntwortServer::FremdNachtragen);
}

TAntwortServer::~TAntwortServer()
{
    reserveFreigeben(m_reserve);
    for (TLeser *l : std::as_const(m_leser))
        l->abbrechen();
}

QHostAddress TAntwortServer::StandardAdresse()
{
    const QString env = qEnvironmentVariable("KELVOR_LISTEN_ADDRESS").trimmed();
    QHostAddress a;
    if (!env.isEmpty() && a.setAddress(env))
        return a;
    return QHostAddress(QHostAddress::AnyIPv4);
}

bool TAntwortServer::Aktivieren()
{
    if (m_server->isListening())
        return true;
    m_server->setProxy(QNetworkProxy::NoProxy);
    // A burst of connects waits in the queue rather than having its SYNs dropped, the
    // controller's among them, to be tried again only a second later.
    m_server->setListenBacklogSize(Warteschlange);
    if (!m_server->listen(m_adresse, m_port))
        return false;
#ifdef Q_OS_UNIX
    // The server's own accept forgets the address that accept reports, and a peer that has
    // reset by the time its connection is taken has no other left: accept here and keep it.
    m_server->pauseAccepting();
    m_annahme = new QSocketNotifier(m_server->socketDescriptor(), QSocketNotifier::Read, this);
    connect(m_annahme, &QSocketNotifier::activated, this, &TAntwortServer::NeueVerbindungen);
    reserveNehmen(m_reserve);
#endif
    return true;
}

void TAntwortServer::Deaktivieren()
{
    m_annahmePause->setEnabled(false);
    m_annahmeGestoert = false;
    reserveFreigeben(m_reserve);
    // Before the listening socket it watches is closed.
    delete std::exchange(m_annahme, nullptr);
    m_server->close();
    const QList<TLeser *> offen = std::exchange(m_leser, {});
    for (TLeser *l : offen) {
        l->abbrechen();
        l->deleteLater();
    }
}

bool TAntwortServer::Aktiv() const { return m_server->isListening(); }

QString TAntwortServer::FehlerText() const { return m_server->errorString(); }

void TAntwortServer::NeueVerbindungen()
{
#ifdef Q_OS_UNIX
    if (!m_annahme)
        return;
    const int lauscher = int(m_server->socketDescriptor());
    // The notifier fires again in the next turn while connections wait.
    for (int angenommen = 0; angenommen < AnnahmeJeRunde; ++angenommen) {
        sockaddr_storage adresse{};
        socklen_t laenge = sizeof adresse;
        const int fd = ::accept(lauscher, reinterpret_cast<sockaddr *>(&adresse), &laenge);
        if (fd < 0) {
            const int fehler = errno;
            if (fehler == EINTR || fehler == ECONNABORTED)
                continue;
            if (fehler != EAGAIN && fehler != EWOULDBLOCK) {
                // Out of descriptors, memory or buffers: first of all give the error its way to
                // the error file. The connection stays queued and the notifier would fire at
                // once again: wait a little for the shortage to end.
                reserveFreigeben(m_reserve);
                m_annahme->setEnabled(false);
                AnnahmeGestoert(qt_error_string(fehler));
            }
            return;
        }
        // The shortage is over once there are descriptors to spare again.
        reserveNehmen(m_reserve);
        if (m_reserve[0] >= 0 && m_reserve[1] >= 0)
            m_annahmeGestoert = false;
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        const QHostAddress peer(reinterpret_cast<const sockaddr *>(&adresse));
        quint16 peerPort = 0;
        if (adresse.ss_family == AF_INET)
            peerPort = ntohs(reinterpret_cast<const sockaddr_in *>(&adresse)->sin_port);
        else if (adresse.ss_family == AF_INET6)
            peerPort = ntohs(reinterpret_cast<const sockaddr_in6 *>(&adresse)->sin6_port);
        PlatzMachen();
        auto *s = new QTcpSocket(this);
        if (!s->setSocketDescriptor(fd)) {
            delete s;
            ::close(fd);
            continue;
        }
        Annehmen(s, peer, peerPort);
    }
#else
    for (int angenommen = 0; angenommen < AnnahmeJeRunde; ++angenommen) {
        QTcpSocket *s = m_server->nextPendingConnection();
        if (!s)
            return;
        m_annahmeGestoert = false;
        PlatzMachen();
        Annehmen(s, s->peerAddress(), s->peerPort());
    }
#endif
}

bool TAntwortServer::Fremd(const QHostAddress &peer) const
{
    return m_steuerung.isNull() || !peer.isEqual(m_steuerung, QHostAddress::TolerantConversion);
}

void TAntwortServer::PlatzMachen()
{
    if (m_leser.size() < MaxVerbindungen) {
        m_voll = false;
        return;
    }
    // Each connection's line is capped, their number must be too. Peers that hold their places
    // without a line, from whatever address, must not shut the controller out.
    TLeser *ruhigster = nullptr;
    for (TLeser *l : std::as_const(m_leser))
        if (!ruhigster || l->zuletzt() < ruhigster->zuletzt())
            ruhigster = l;
    m_leser.removeOne(ruhigster);
    ruhigster->abbrechen();
    ruhigster->deleteLater();
    // One line for a burst, not one per connection.
    if (!m_voll) {
        m_voll = true;
        emit Fehler(QStringLiteral("Max connections exceeded."));
    }
}

void TAntwortServer::AnnahmeGestoert(const QString &meldung)
{
    m_annahmePause->restart();
    m_annahmePause->setEnabled(true);
    if (!std::exchange(m_annahmeGestoert, true))
        emit Fehler(meldung);
}

void TAntwortServer::Annehmen(QTcpSocket *socket, const QHostAddress &peer, quint16 peerPort)
{
    auto *l = new TLeser(this, socket, peer, peerPort, Fremd(peer));
    m_leser.append(l);
    l->starten();
}

void TAntwortServer::Fertig(TLeser *leser, const TServerVerbindung *verbindung)
{
    if (!m_leser.removeOne(leser))
        return;
    leser->deleteLater();
    if (!verbindung)
        return;
    // A copy: the reader is on its way out.
    const TServerVerbindung v = *verbindung;
    emit Gelesen(v);
    if (v.Fremd)
        FremdMelden(v);
}

void TAntwortServer::FremdMelden(const TServerVerbindung &verbindung)
{
    int ausgelassen = 0;
    if (!m_fremdZeilen->Melden(verbindung.PeerIP, ausgelassen))
        return;
    m_fremdNachtrag->setEnabled(true);
    QString text = QStringLiteral("Not from the controller, ignored: \"") + verbindung.PeerIP
                   + QStringLiteral("\", PeerPort ") + QString::number(verbindung.PeerPort) + QStringLiteral(", Port ")
                   + QString::number(m_port);
    if (ausgelassen > 0)
        text += QStringLiteral(", ") + QString::number(ausgelassen) + QStringLiteral(" lines left out before");
    text += QStringLiteral(": ")
            + (verbindung.Ende == TServerVerbindung::Lesefehler ? verbindung.Fehlertext : sichtbar(verbindung));
    WriteErrorLog(ErrLogName, text);
}

void TAntwortServer::FremdNachtragen()
{
    for (const TFremdZeilen::TNachtrag &n : m_fremdZeilen->Nachtragen())
        WriteErrorLog(ErrLogName, QStringLiteral("Not from the controller, left out: \"") + n.Peer
                                      + QStringLiteral("\", Port ") + QString::number(m_port) + QStringLiteral(": ")
                                      + QString::number(n.Ausgelassen) + QStringLiteral(" lines"));
    if (m_fremdZeilen->Leer())
        m_fremdNachtrag->setEnabled(false);
}

void ServerZeileVerarbeiten(const TServerVerbindung &verbindung, TLinkHost &host, TwXQXOfen *link,
                            quint16 serverPort, QString &pendingError)
{
    host.AntwortEintragen(verbindung.PeerIP + u'-' + sichtbar(verbindung));
    // Any host on the network can connect and send anything, well-formed frames too: only the
    // controller answers our commands.
    if (verbindung.Fremd)
        return;
    const bool zeitablauf = verbindung.Ende == TServerVerbindung::Zeitablauf;
    QByteArray zeile;
    if (verbindung.Ende == TServerVerbindung::Zeile)
        zeile = verbindung.Text;
    else if (zeitablauf)
        zeile = "ERROR-ReadlnTimeOut";
    else
        pendingError = verbindung.Fehlertext;
    if (link)
        link->AntwortVerarbeiten(zeile);
    if (zeitablauf)
        host.FehlerEintragen(QStringLiteral("Timeout from Client while connecting to TCP Server \"")
                             + verbindung.PeerIP + QStringLiteral("\", PeerPort ")
                             + QString::number(verbindung.PeerPort) + QStringLiteral(", Port ")
                             + QString::number(serverPort) + u'.');
}
