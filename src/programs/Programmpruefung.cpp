/*
 * Checks baking programs against their limits and their time sums, and builds the German message
 * texts from the list of run-time texts by index. ProgrammAuswerten clamps a copy, sums it and
 * checks the sums; ListeAuswerten runs that over each list slot from 1 and gathers range errors
 * and the slot numbers whose sums fail. The question builders read from the same list: indices 7
 * to 10 name the sum columns, 15 to 20 the operation words, and the rest are fixed lines. An index
 * beyond the list yields an empty line rather than a failure.
 */
#include "programs/Programmpruefung.h"

#include "app/uKonstanten.h"

#include <algorithm>
#include <limits>

namespace {
const QString CrLf = QStringLiteral("\r\n");

// Lowers `wert` to `grenze` only when above it and then sets `ueber`; it never clears `ueber`, so
// one flag gathers the result of many calls.
template <class T>
void begrenzen(T &wert, T grenze, bool &ueber)
{
    if (wert > grenze) {
        wert = grenze;
        ueber = true;
    }
}

// Clamps the seconds into int range, with the lower bound one above int's minimum, before
// formatting. A negative rest, such as a sum above the total, reaches MinutenToStr as a negative
// number.
QString zeitText(qint64 sekunden)
{
    return MinutenToStr(int(std::clamp<qint64>(sekunden, std::numeric_limits<int>::min() + 1,
                                               std::numeric_limits<int>::max())),
                        true);
}

// QStringList::value gives an empty string for an index outside the list.
QString t(const QStringList &lang, int i) { return lang.value(i); }
} // namespace

QStringList ListenEditorTexte()
{
    return {
        QStringLiteral("s auf"),
        QStringLiteral("min zu"),
        QStringLiteral("an"),
        QStringLiteral("aus"),
        QStringLiteral("liter"),
        QStringLiteral("min zu"),
        QStringLiteral("s auf"),
        QStringLiteral("Umwälzer-Zeiten"),
        QStringLiteral("Abzug-Zeiten"),
        QStringLiteral("Ausgangs-Zeiten"),
        QStringLiteral("Schwaden-Zeiten"),
        QStringLiteral("größer als die Gesamtbackzeit."),
        QStringLiteral("kleiner als die Gesamtbackzeit."),
        QStringLiteral("Bitte ändern Sie die entsprechenden Zeitangaben,"),
        QStringLiteral("um das Programm zu senden, speichern oder drucken!"),
        QStringLiteral("gesendet"),
        QStringLiteral("senden"),
        QStringLiteral("gedruckt"),
        QStringLiteral("drucken"),
        QStringLiteral("gespeichert"),
        QStringLiteral("speichern"),
        QStringLiteral("Achtung: einige Werte des aktuellen Backprogramms"),
        QStringLiteral("sind außerhalb des maximal zulässigen Bereichs!"),
        QStringLiteral("Backprogramm kann so nicht"),
        QStringLiteral("werden"),
        QStringLiteral("Sollen die betreffenden Werte automatisch"),
        QStringLiteral("mit den Maximalwerten ersetzt werden?"),
        QStringLiteral("(Ja: Werte ersetzen und Backprogramm"),
        QStringLiteral("(Nein/Abbrechen: Funktionsabbruch.)"),
        QStringLiteral("Achtung: einige Werte der Backprogramm-Liste"),
        QStringLiteral("Backprogramm-Liste kann so nicht"),
        QStringLiteral("(Ja: Werte ersetzen und Backprogramm-Liste"),
        QStringLiteral("Achtung: einige Summenzeiten der Backprogramm-Liste"),
        QStringLiteral("entsprechen nicht der Gesamtbackzeit!"),
        QStringLiteral("Eine automatische Korrektur ist nicht möglich!"),
        QStringLiteral("Folgende Backprogramme sind betroffen:"),
        QStringLiteral("Soll die Liste dennoch"),
        QStringLiteral("Kein Platz mehr frei!"),
        QStringLiteral("Bitte erst Programme löschen"),
        QStringLiteral("oder neue Liste erstellen"),
        QStringLiteral("XQ-BPrg Senden an"),
        QStringLiteral("TimeOut PrgListe"),
        QStringLiteral("Backprogrammliste wurde verändert!"),
        QStringLiteral("Wollen Sie speichern?"),
        QStringLiteral("Die Backprogrammübertragung war bei"),
        QStringLiteral("Öfen fehlerhaft"),
    };
}

// Only phases up to RasterPhasen are clamped; a phase beyond them keeps its values.
bool ProgrammBegrenzen(TBackprogramm &rec, const TPruefRegeln &regeln)
{
    bool ueber = false;
    for (int p = 0; p < RasterPhasen; ++p) {
        TBackPhase &ph = rec.Phasen[size_t(p)];
        // The temperature alone is compared signed: a negative one passes.
        begrenzen<qint32>(ph.Temperatur, regeln.maxSollTemp, ueber);
        begrenzen<quint32>(ph.Backzeit, MaxBackzeit, ueber);
        // Steam is a time up to 59999 while the phase's button is off, otherwise an amount. For
        // example, 45 with the button on and litre mode off becomes 30, and `ueber` turns true.
        const int schwadenGrenze = !regeln.schwadenMenge[size_t(p)] ? MaxFunktionszeit
                                   : regeln.literModus               ? MaxSchwadenZehntel
                                                                     : MaxSchwadenSekunden;
        begrenzen<quint32>(ph.Schwaden, schwadenGrenze, ueber);
        begrenzen<quint32>(ph.UmwaelzerZeit, MaxFunktionszeit, ueber);
        begrenzen<quint32>(ph.AbzugZeit, MaxFunktionszeit, ueber);
        begrenzen<quint8>(ph.AbzugProzent, MaxProzent, ueber);
        begrenzen<quint32>(ph.AusgangZeit, MaxFunktionszeit, ueber);
    }
    return ueber;
}

// Each rest label shows the total minus that column's sum. For example, a total of 600 and an
// exhaust sum of 540 give a rest of 60, mark exhaust red, and list it as too small only when
// summeKleinerIstFehler is set.
TSummenErgebnis SummenPruefen(const TSummen &s, const TPruefRegeln &regeln, const QStringList &lang)
{
    TSummenErgebnis e;
    const qint64 T = s.gesamt;
    e.gesamt = zeitText(T);
    e.ausgSichtbar = regeln.ausgSpalteEin;
    e.ausgRest = zeitText(T - s.ausgang);
    e.umwSichtbar = !regeln.umwSpalteAus;
    e.umwRest = zeitText(T - s.umwaelzer);
    e.abzugRest = zeitText(T - s.abzug);
    e.schwadenRest = zeitText(T - s.schwaden);

    QStringList groesser, kleiner;
    // The fan sum is checked only while its column is shown.
    if (!regeln.umwSpalteAus) {
        e.umwRot = s.umwaelzer != T;
        if (s.umwaelzer > T)
            groesser << t(lang, 7);
        else if (s.umwaelzer < T && regeln.summeKleinerIstFehler)
            kleiner << t(lang, 7);
    }
    // Exhaust is marked red on any mismatch, so it can be red while `fehler` stays false if a
    // smaller sum is no error.
    e.abzugRot = s.abzug != T;
    if (s.abzug > T)
        groesser << t(lang, 8);
    else if (s.abzug < T && regeln.summeKleinerIstFehler)
        kleiner << t(lang, 8);
    // An output or steam sum below the total is no error.
    if (regeln.ausgSpalteEin && s.ausgang > T) {
        groesser << t(lang, 9);
        e.ausgRot = true;
    }
    if (s.schwaden > T) {
        groesser << t(lang, 10);
        e.schwadenRot = true;
    }

    e.fehler = !groesser.isEmpty() || !kleiner.isEmpty();
    if (!groesser.isEmpty())
        e.text += groesser.join(QStringLiteral(", ")) + QLatin1Char(':') + CrLf + t(lang, 11) + CrLf;
    if (!kleiner.isEmpty())
        e.text += kleiner.join(QStringLiteral(", ")) + QLatin1Char(':') + CrLf + t(lang, 12) + CrLf;
    return e;
}

QString SummenMeldung(const QString &text, const QStringList &lang)
{
    return text + CrLf + t(lang, 13) + CrLf + t(lang, 14);
}

QString PruefPartizip(int operation, const QStringList &lang)
{
    // Any operation other than sending or printing, OpKeine included, takes the words for saving.
    return t(lang, operation == OpSenden ? 15 : operation == OpDrucken ? 17 : 19);
}

QString PruefInfinitiv(int operation, const QStringList &lang)
{
    return t(lang, operation == OpSenden ? 16 : operation == OpDrucken ? 18 : 20);
}

namespace {
// Builds nine lines joined by CR LF, two of them empty as spacers. Only the first line, the
// "cannot be" line and the "yes" line differ between the program and list forms; the others come
// from shared indices 22, 24 to 26 and 28.
QString bereichsFrage(int erste, int kannNicht, int ja, int operation, const QStringList &lang)
{
    return QStringList{t(lang, erste),
                       t(lang, 22),
                       t(lang, kannNicht) + QLatin1Char(' ') + PruefPartizip(operation, lang) + QLatin1Char(' ')
                           + t(lang, 24) + QLatin1Char('!'),
                       QString(),
                       t(lang, 25),
                       t(lang, 26),
                       QString(),
                       t(lang, ja) + QLatin1Char(' ') + PruefInfinitiv(operation, lang) + QStringLiteral(".)"),
                       t(lang, 28)}
        .join(CrLf);
}
} // namespace

QString BereichsFrage(int operation, const QStringList &lang)
{
    return bereichsFrage(21, 23, 27, operation, lang);
}

QString ListenBereichsFrage(int operation, const QStringList &lang)
{
    return bereichsFrage(29, 30, 31, operation, lang);
}

QString ListenSummenFrage(int operation, const QString &betroffen, const QStringList &lang)
{
    // `betroffen` stands as its own block between the header lines and the question; its own CR LF
    // breaks carry over.
    return QStringList{t(lang, 32),
                       t(lang, 33),
                       t(lang, 34),
                       t(lang, 35),
                       betroffen,
                       QString(),
                       t(lang, 36) + QLatin1Char(' ') + PruefPartizip(operation, lang) + QLatin1Char(' ') + t(lang, 24)
                           + QLatin1Char('?'),
                       QString(),
                       t(lang, 28)}
        .join(CrLf);
}

// The length counts only the line after the last CR LF, and a break follows the entry that takes
// it past 40. With four-character entries such as "12, ", ten make 40 and stay on the line; the
// eleventh makes 44 and is followed by CR LF. The trailing ", " is kept.
void BetroffeneAnhaengen(QString &betroffen, int nummer)
{
    betroffen += QString::number(nummer) + QStringLiteral(", ");
    const qsizetype p = betroffen.lastIndexOf(CrLf);
    const qsizetype zeile = p < 0 ? betroffen.size() : betroffen.size() - p - CrLf.size();
    if (zeile > 40)
        betroffen += CrLf;
}

// The caller's program is never changed; the sums come from the clamped copy, so a range error
// cannot also show up as a sum error over the same excess.
TProgrammBefund ProgrammAuswerten(const TBackprogramm &rec, const TPruefRegeln &regeln, const QStringList &lang)
{
    TProgrammBefund b;
    b.begrenzt = rec;
    b.bereichsFehler = ProgrammBegrenzen(b.begrenzt, regeln);
    b.summen = ProgrammSummen(b.begrenzt);
    b.summenErgebnis = SummenPruefen(b.summen, regeln, lang);
    return b;
}

TListenBefund ListeAuswerten(TBackprogrammListe &liste, const TPruefRegeln &regeln, const QStringList &lang)
{
    TListenBefund b;
    // Slot 0 is skipped. Each checked slot first has its Nummer overwritten with its index, so the
    // list passed in is changed even when nothing fails.
    for (int i = 1; i < BPrgListeAnzahl; ++i) {
        liste[size_t(i)].Nummer = i;
        const TProgrammBefund p = ProgrammAuswerten(liste[size_t(i)], regeln, lang);
        b.bereichsFehler |= p.bereichsFehler;
        if (p.summenErgebnis.fehler) {
            b.summenFehler = true;
            BetroffeneAnhaengen(b.betroffen, i);
        }
    }
    return b;
}
