/*
 * Registers itself on creation and unregisters on destruction; writes over `nachBytes` keep only
 * that many bytes, then report -1.
 */
#include "support/Schreibfehler.h"

#include <QFileDevice>

TSchreibfehler::TSchreibfehler(qint64 nachBytes) : m_nachBytes(nachBytes) { Einsetzen(this); }

TSchreibfehler::~TSchreibfehler() { Einsetzen(nullptr); }

qint64 TSchreibfehler::Schreiben(QFileDevice &datei, const QByteArray &data) const
{
    if (data.size() <= m_nachBytes)
        return datei.write(data);
    datei.write(data.constData(), m_nachBytes);
    return -1;
}
