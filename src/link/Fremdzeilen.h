#pragma once
// How often the lines of peers other than the controller reach the error file: at most one
// line per peer address in each second, and the count of those left out afterwards, so that a
// host on the network that floods the answer server cannot flood the error file as well.
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class TFremdZeilen
{
public:
    static constexpr int FensterMs = 1000;
    // `uhrMs`: a monotonic clock in milliseconds; `fensterMs`: the time one line holds back
    // the next of its peer.
    explicit TFremdZeilen(std::function<qint64()> uhrMs = {}, int fensterMs = FensterMs);

    // Whether this line of `peer` goes to the error file; when it does, `ausgelassen` is the
    // count of that peer's lines left out since its last one.
    bool Melden(const QString &peer, int &ausgelassen);

    struct TNachtrag {
        QString Peer;
        int Ausgelassen;
    };
    // The peers whose time has run out with lines left out, each with their count, to be
    // written now (which holds back their next line again); forgets the peers that stayed quiet.
    QList<TNachtrag> Nachtragen();
    // No peer is held back: nothing is left to be written later.
    bool Leer() const { return m_peers.isEmpty(); }

private:
    struct TPeer {
        qint64 Gemeldet;
        int Ausgelassen;
    };
    std::function<qint64()> m_uhr;
    int m_fensterMs;
    QHash<QString, TPeer> m_peers;
};
