#pragma once
// While it lives, every whole-file write breaks off after the given number of bytes, as on a
// full disk; the old file must then stay as it was.
#include "app/Dateischreiben.h"

#include <QtGlobal>

class TSchreibfehler : public TDateiSchreiber
{
public:
    explicit TSchreibfehler(qint64 nachBytes);
    ~TSchreibfehler() override;

protected:
    qint64 Schreiben(QFileDevice &datei, const QByteArray &data) const override;

private:
    qint64 m_nachBytes;
};
