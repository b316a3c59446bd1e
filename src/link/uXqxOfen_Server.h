#pragma once
// The TCP server on which the controller delivers its answers, one line per connection, and
// what becomes of each line.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <memory>

class QTcpServer;
class QTcpSocket;
class TFremdZeilen;
class TTimer;
class TLinkHost;
class TwXQXOfen;

// One connection of the server as it was read.
struct TServerVerbindung
{
    enum TEnde {
        Zeile,        // a whole line (LF seen)
        Zeitablauf,   // nothing complete within the read time
        Lesefehler    // the socket failed or the line grew past the cap; Fehlertext says why
    };
    TEnde Ende = Zeile;
    QByteArray Text;
    QString PeerIP;
    quint16 PeerPort = 0;
    QString Fehlertext;
    // From a peer other than the controller's address; every peer while none is set.
    bool Fremd = false;
};

class TAntwortServer : public QObject
{
    Q_OBJECT
public:
    // Longest line accepted; a longer one counts as a broken read.
    static constexpr qsizetype MaxZeile = 64 * 1024;
    static constexpr int LeseZeitMs = 5000;
    // A peer other than the controller has this long for its whole line.
    static constexpr int FremdLeseZeitMs = 1000;
    // Open connections at most; for one beyond, the connection that has been idle longest
    // makes room, from whatever address (the controller sends its line at once).
    static constexpr int MaxVerbindungen = 64;
    // Connections taken per turn of the event loop. Fewer than the places, so a connection's
    // line that is already waiting is read before a burst behind it can push it out.
    static constexpr int AnnahmeJeRunde = MaxVerbindungen / 4;
    // After an accept failed for want of resources (descriptors, memory, buffers).
    static constexpr int AnnahmePauseMs = 200;
    // Connections the system may hold for the server before it takes them.
    static constexpr int Warteschlange = 4096;

    explicit TAntwortServer(QObject *parent = nullptr);
    ~TAntwortServer() override;

    // All IPv4 addresses, unless KELVOR_LISTEN_ADDRESS names one.
    static QHostAddress StandardAdresse();
    void SetAdresse(const QHostAddress &adresse) { m_adresse = adresse; }
    QHostAddress Adresse() const { return m_adresse; }
    quint16 Port() const { return m_port; }
    void SetPort(quint16 port) { m_port = port; }
    // The controller's address; only its lines reach the link. While it is null, none does.
    void SetSteuerung(const QHostAddress &adresse) { m_steuerung = adresse; }
    QHostAddress Steuerung() const { return m_steuerung; }

    // False when the port cannot be opened; FehlerText() then says why.
    bool Aktivieren();
    // Drops the open connections and stops listening.
    void Deaktivieren();
    bool Aktiv() const;
    QString FehlerText() const;
    int OffeneVerbindungen() const { return int(m_leser.size()); }

signals:
    // One per connection that delivered a line, timed out or failed; a connection closed
    // by the peer before a whole line came delivers nothing.
    void Gelesen(const TServerVerbindung &verbindung);
    // Accepting failed (once until an accept succeeds again), or the places were full and a
    // connection had to make room (once until there is room again).
    void Fehler(const QString &meldung);

private:
    class TLeser;
    void NeueVerbindungen();
    // Takes an accepted connection with the peer as accept gave it.
    void Annehmen(QTcpSocket *socket, const QHostAddress &peer, quint16 peerPort);
    bool Fremd(const QHostAddress &peer) const;
    void PlatzMachen();
    void AnnahmeGestoert(const QString &meldung);
    void Fertig(TLeser *leser, const TServerVerbindung *verbindung);
    // The error-file line for the line of a foreign peer, unless its peer had one too recently.
    void FremdMelden(const TServerVerbindung &verbindung);
    void FremdNachtragen();

    QTcpServer *m_server;
    class QSocketNotifier *m_annahme = nullptr;
    QHostAddress m_adresse;
    quint16 m_port = 2608;
    QHostAddress m_steuerung;
    QList<TLeser *> m_leser;
    // Counts up with every accept and every read: the smallest mark is the longest idle.
    quint64 m_takt = 0;
    bool m_voll = false;
    bool m_annahmeGestoert = false;
    // Descriptors kept back for a shortage of them and given up when it comes: the error's
    // way to the error file takes one, a checking build's memory probe on that way a pipe.
    std::array<int, 2> m_reserve{-1, -1};
    TTimer *m_annahmePause;
    std::unique_ptr<TFremdZeilen> m_fremdZeilen;
    TTimer *m_fremdNachtrag;
};

// What the server does with one connection, in this order: the incoming list, the link, and
// for a read that timed out the error line. A read that failed otherwise hands the link an
// empty line and leaves its reason in `pendingError` for the main window to show. Anything
// from a foreign peer goes to the incoming list alone (the server writes it to the error
// file): it never reaches the link and shows no box.
void ServerZeileVerarbeiten(const TServerVerbindung &verbindung, TLinkHost &host, TwXQXOfen *link,
                            quint16 serverPort, QString &pendingError);
