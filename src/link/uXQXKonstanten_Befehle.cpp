/*
 * Builds the command table from the KELVOR_BEFEHLSTABELLE X-macro: an index enum, the NeuerBefehl
 * array, a named reference per entry into that array and a parallel array of attempt counts, all
 * expanded in the same order so that index I_x, reference x and both arrays agree.
 */
#include "link/uXQXKonstanten.h"

namespace {

NeuerBefehl befehl(const char *name, const char *kommando, qint32 timeoutMs)
{
    NeuerBefehl b;
    b.Name = name;
    // An empty command word leaves Kommando as NeuerBefehl default-constructs it.
    if (*kommando)
        b.Kommando = kommando;
    b.TimeoutMs = timeoutMs;
    return b;
}

enum TBefehlIndex {
#define KELVOR_BEFEHL_INDEX(name, wort, ms, versuche) I_##name,
    KELVOR_BEFEHLSTABELLE(KELVOR_BEFEHL_INDEX)
#undef KELVOR_BEFEHL_INDEX
    I_Anzahl
};
static_assert(I_Anzahl == BefehlAnzahl);

} // namespace

std::array<NeuerBefehl, BefehlAnzahl> Befehlstabelle = {
#define KELVOR_BEFEHL_SATZ(name, wort, ms, versuche) befehl(#name, wort, ms),
    KELVOR_BEFEHLSTABELLE(KELVOR_BEFEHL_SATZ)
#undef KELVOR_BEFEHL_SATZ
};

#define KELVOR_BEFEHL_REF(name, wort, ms, versuche) NeuerBefehl &name = Befehlstabelle[I_##name];
KELVOR_BEFEHLSTABELLE(KELVOR_BEFEHL_REF)
#undef KELVOR_BEFEHL_REF

const std::array<quint8, BefehlAnzahl> BefehlVersuche = {
#define KELVOR_BEFEHL_VERSUCHE(name, wort, ms, versuche) quint8(versuche),
    KELVOR_BEFEHLSTABELLE(KELVOR_BEFEHL_VERSUCHE)
#undef KELVOR_BEFEHL_VERSUCHE
};

// The twelve chunk words stand in the table one after the other.
static_assert(I_SB_RecRest12 - I_SB_RecRest01 + 1 == ListenteilAnzahl);

const NeuerBefehl &ListenteilWort(int k)
{
    Q_ASSERT(k >= 1 && k <= ListenteilAnzahl);
    // qBound keeps the index inside the twelve chunk entries when the assertion is compiled out.
    return Befehlstabelle[size_t(I_SB_RecRest01 + qBound(1, k, ListenteilAnzahl) - 1)];
}

// Case-insensitive name match; 0 means the name is no chunk word.
int ListenteilNummer(QByteArrayView name)
{
    for (int k = 1; k <= ListenteilAnzahl; ++k)
        if (name.compare(ListenteilWort(k).Name, Qt::CaseInsensitive) == 0)
            return k;
    return 0;
}

int MaxSollTemp = 400;
