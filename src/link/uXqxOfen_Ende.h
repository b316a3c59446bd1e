#pragma once
// How a transfer of the list editor ended, as the link tells it once: one program written,
// deleted or read, or a whole list. Whoever asked reacts to this alone; the progress on the way
// is only progress.
#include <QByteArray>
#include <QString>

enum class TEndeArt {
    Vollstaendig, // confirmed, or the program or the list came
    Verweigert,   // the controller refused it (a NAK, EPAR, EUCD, "CANNOT OPEN")
    Aufgegeben,   // no usable answer after every attempt, or the connection was lost
    Abgebrochen,  // cancelled, or the link closed under it; no box of its own
    Unbestaetigt  // a write-all met an answer it did not await: not every program surely arrived
};

// One program written, deleted or read outside a whole-list transfer.
struct TProgrammEnde
{
    enum class TArt { Schreiben, Loeschen, Lesen };
    TArt Art = TArt::Schreiben;
    // The program number the command named; -1 when it names none.
    int Nr = -1;
    TEndeArt Wie = TEndeArt::Aufgegeben;
    // A read that came: the program's text form, lines ending CR LF. Empty otherwise.
    QByteArray Programm;
};

// A whole-list transfer.
struct TListenEnde
{
    bool Schreiben = false;
    TEndeArt Wie = TEndeArt::Abgebrochen;
    // A write-all that did not complete: the first program the controller did not surely get.
    // 0 for a read-all and for a complete write-all.
    int NichtBestaetigtAb = 0;
    // The box the link showed for an early end; empty when it showed none.
    QString Meldung;
};

// What an early end did to the list: "Listenübertragung abgebrochen!" and, for a write-all, the
// programs not confirmed, for a read-all that the editor kept its list. Lines joined by CR LF.
QString ListenAbbruchZeilen(const TListenEnde &ende);
