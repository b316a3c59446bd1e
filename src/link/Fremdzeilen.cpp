/*
 * Throttles peer lines per address: Melden lets one line through per window and counts the rest,
 * and Nachtragen reports the counts of windows that ran out, restarting them, and drops peers that
 * stayed quiet.
 */
#include "link/Fremdzeilen.h"

#include <QElapsedTimer>

TFremdZeilen::TFremdZeilen(std::function<qint64()> uhrMs, int fensterMs)
    : m_uhr(std::move(uhrMs)), m_fensterMs(fensterMs)
{
    // Without a given clock, time is counted from construction on a monotonic timer.
    if (!m_uhr) {
        QElapsedTimer start;
        start.start();
        m_uhr = [start] { return start.elapsed(); };
    }
}

bool TFremdZeilen::Melden(const QString &peer, int &ausgelassen)
{
    const qint64 jetzt = m_uhr();
    const auto it = m_peers.find(peer);
    if (it != m_peers.end() && jetzt - it->Gemeldet < m_fensterMs) {
        ++it->Ausgelassen;
        return false;
    }
    // The old count is read before insert replaces the entry with a fresh window.
    ausgelassen = it != m_peers.end() ? it->Ausgelassen : 0;
    m_peers.insert(peer, TPeer{jetzt, 0});
    return true;
}

QList<TFremdZeilen::TNachtrag> TFremdZeilen::Nachtragen()
{
    const qint64 jetzt = m_uhr();
    QList<TNachtrag> out;
    for (auto it = m_peers.begin(); it != m_peers.end();) {
        if (jetzt - it->Gemeldet < m_fensterMs) {
            ++it;
        } else if (it->Ausgelassen > 0) {
            out.append({it.key(), it->Ausgelassen});
            *it = TPeer{jetzt, 0};
            ++it;
        } else {
            it = m_peers.erase(it);
        }
    }
    return out;
}
