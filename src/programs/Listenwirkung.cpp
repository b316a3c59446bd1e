/*
 * Sorts each slot from ErstesProgramm to LetztesProgramm into exactly one of two counts, sent or
 * deleted, using the same free-name test as the link, and puts the counts into the question shown
 * before a write-all. OhneName is part of Gesendet, never added to it.
 */
#include "programs/Listenwirkung.h"

#include "app/Sammlung.h"

TListenWirkung ListenWirkung(const TBackprogrammListe &liste)
{
    TListenWirkung w;
    for (int i = ErstesProgramm; i <= LetztesProgramm; ++i) {
        const QByteArray name = liste[size_t(i)].Name.text();
        // As the link decides between the write and the delete of a slot.
        if (IsFreeSlotName(name)) {
            ++w.Geloescht;
            continue;
        }
        ++w.Gesendet;
        // A blank-only name is not a free name here, so that slot goes out as a program and is
        // also counted as nameless.
        if (name.trimmed().isEmpty())
            ++w.OhneName;
    }
    return w;
}

QString ListenWirkungFrage(const TListenWirkung &wirkung)
{
    return QStringLiteral("%1 Backprogramme werden gesendet; %2 Plätze des Ofens werden leer (gelöscht), "
                          "%3 bekommen ein Programm ohne Namen.\r\nFortfahren?")
        .arg(wirkung.Gesendet)
        .arg(wirkung.Geloescht)
        .arg(wirkung.OhneName);
}
