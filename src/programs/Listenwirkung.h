#pragma once
// What a write-all of a list does to the controller, counted before anything is sent.
#include "link/uXQXKonstanten.h"

#include <QString>

struct TListenWirkung
{
    // Programs 1..199 that go out as programs, those among them without a name (blanks only),
    // and the slots that go out as deletes (free name).
    int Gesendet = 0;
    int OhneName = 0;
    int Geloescht = 0;
};

TListenWirkung ListenWirkung(const TBackprogrammListe &liste);
// The question before the write-all.
QString ListenWirkungFrage(const TListenWirkung &wirkung);
