/*
 * Converts a baking program's phases to and from the text cells of the editing grid, and checks
 * typed cells, clamping them to their limits with a message. Data goes record → ProgrammZuZellen →
 * cells checked by ZellePruefenText → ZellenZuProgramm → record. The Schwaden column is read per
 * row as a time or an amount, depending on that row's schwadenMenge button and on literModus, so
 * the same flags must be passed both ways. Times are text parsed by StrToMinuten, and values
 * outside the record's unsigned range are saturated. Keyboard navigation and the text used to copy
 * and paste a row are worked out here too.
 */
#include "programs/ProgrammRaster.h"

#include "app/Zahlformat.h"
#include "app/uKonstanten.h"

#include <algorithm>
#include <limits>

namespace {
QString zeit(quint32 sekunden)
{
    // Clamping to the int maximum before the cast keeps a large unsigned value from wrapping
    // negative.
    return MinutenToStr(int(std::min<quint32>(sekunden, quint32(std::numeric_limits<int>::max()))), false);
}

// Times and amounts are unsigned in the record: what is below 0 counts 0.
quint32 saettigen(qint64 v)
{
    // Example: -5 becomes 0, and 5 000 000 000 becomes 4294967295.
    return quint32(std::clamp<qint64>(v, 0, std::numeric_limits<quint32>::max()));
}

QString ohneErstes(QString text, QChar c)
{
    // Only the first occurrence goes: "1,2,3" becomes "12,3".
    const qsizetype p = text.indexOf(c);
    if (p >= 0)
        text.remove(p, 1);
    return text;
}

int ganzeZahl(const QString &text, int fallback, bool *ok = nullptr)
{
    return ParseDec(text.toLatin1(), fallback, ok);
}

// Limited time of a time column: the text and, above the limit, the message.
TZellenPruefung zeitBegrenzen(const QString &text, int limit, const QString &prefix)
{
    const int t = StrToMinuten(text);
    if (t > limit) {
        const QString max = MinutenToStr(limit, true);
        return {max, prefix + max + QStringLiteral(" Minuten!")};
    }
    return {MinutenToStr(t, false), QString()};
}
} // namespace

bool IstTrennspalte(int col)
{
    // Separator columns hold no values; ZellenHabenDaten skips them.
    return col == 2 || col == 4 || col == 7 || col == 10 || col == 13;
}

bool IstEditierSpalte(int col)
{
    return std::find(EditierSpalten.begin(), EditierSpalten.end(), col) != EditierSpalten.end();
}

QString ZahlOderLeer(qint64 value, bool zeigeNull)
{
    // Zero gives an empty cell unless zeigeNull is set.
    if (value == 0 && !zeigeNull)
        return QString();
    return QString::fromLatin1(FormatDec(value, 1));
}

QString ZehntelFormatieren(qint64 zehntel)
{
    // Tenths are shown with a comma before the last digit, and a single digit is padded first: 5
    // gives "0,5", 99 gives "9,9" and 123 gives "12,3".
    QString s = ZahlOderLeer(zehntel);
    if (s.isEmpty())
        return s;
    while (s.size() < 2)
        s.prepend(QLatin1Char('0'));
    s.insert(s.size() - 1, QLatin1Char(','));
    return s;
}

// Text that does not parse gives 0, so "abc" and "" both count as 0.
int StrZuZahlOderNull(const QString &text)
{
    return ganzeZahl(text, 0);
}

int StrZuIntOderNull(const QString &text)
{
    return ganzeZahl(text, 0);
}

QString ZeitTextNormalisieren(const QString &text)
{
    // Blanks are removed first, then minutes are padded. "5:3" becomes "05:3" and then "05:03"; "1
    // 2:3 0" becomes "12:30"; "7" becomes "07:00" and "123" becomes "123:00". Empty text stays
    // empty.
    QString s = text;
    s.remove(QLatin1Char(' '));
    const QChar colon(QLatin1Char(':'));
    if (s.indexOf(colon) == 1)
        s.prepend(QLatin1Char('0'));
    if (s.indexOf(colon) == 2 && s.size() == 4)
        s.insert(3, QLatin1Char('0'));
    if (!s.contains(colon)) {
        if (s.size() >= 2)
            s += QStringLiteral(":00");
        else if (s.size() == 1)
            s = QLatin1Char('0') + s + QStringLiteral(":00");
    }
    return s;
}

bool IstZeitSpalte(int col, bool schwadenMenge)
{
    // The Schwaden column counts as a time column only in rows whose amount button is off.
    return col == Spalte::Backzeit || col == Spalte::AbzugZeit || col == Spalte::UmwZeit || col == Spalte::AusgZeit
           || (col == Spalte::Schwaden && !schwadenMenge);
}

quint32 SchwadenWert(const QString &text, bool schwadenMenge)
{
    // In amount mode the first comma and the first dot are dropped, so "1,5" gives 15 tenths;
    // unparseable text gives 0.
    if (!schwadenMenge)
        return saettigen(StrToMinuten(ZeitTextNormalisieren(text)));
    bool ok = false;
    const int v = ganzeZahl(ohneErstes(ohneErstes(text, QLatin1Char(',')), QLatin1Char('.')), 0, &ok);
    return ok ? saettigen(v) : 0;
}

QString SchwadenText(quint32 wert, bool schwadenMenge, bool literModus)
{
    if (!schwadenMenge)
        return zeit(wert);
    return literModus ? ZehntelFormatieren(wert) : ZahlOderLeer(wert);
}

TZellenPruefung ZellePruefenText(int col, int row, const QString &text, const QString &abzugZeit,
                                 const TZellenRegeln &regeln)
{
    // Header row 0 and rows past the phases pass through unchanged.
    if (row < 1 || row > RasterPhasen)
        return {text, QString()};
    QString zelle = text;
    // Time columns are normalised before their limit is checked, so the checked and returned text
    // is always "mm:ss"-like.
    if (IstZeitSpalte(col, regeln.schwadenMenge))
        zelle = ZeitTextNormalisieren(zelle);

    switch (col) {
    case Spalte::Temperatur:
        // Only a number above the limit is touched; anything else stays as typed.
        if (StrZuZahlOderNull(zelle) > regeln.maxSollTemp)
            return {QString::number(regeln.maxSollTemp), QStringLiteral("Die maximale Solltemperatur beträgt ")
                                                             + QString::number(regeln.maxSollTemp)
                                                             + regeln.temperaturEinheit + QStringLiteral("!")};
        return {zelle, QString()};
    case Spalte::Backzeit:
        return zeitBegrenzen(zelle, MaxBackzeit, QStringLiteral("Die maximale Backzeit pro Phase beträgt "));
    case Spalte::Schwaden: {
        if (!regeln.schwadenMenge) {
            const int t = StrToMinuten(zelle);
            if (t > MaxFunktionszeit)
                return {MinutenToStr(MaxFunktionszeit, true), QStringLiteral("Die maximale Zeit beträgt 99 Minuten!")};
            return {MinutenToStr(t, false), QString()};
        }
        // Example: "2,5" becomes "25". In liter mode that is 25 tenths, shown as "2,5"; otherwise
        // it is 25 seconds, shown as "25". Negative or unparseable input becomes 0.
        const QString ziffern = ohneErstes(ohneErstes(zelle, QLatin1Char(',')), QLatin1Char('.'));
        bool ok = false;
        int v = ganzeZahl(ziffern, 0, &ok);
        if (!ok || v < 0)
            v = 0;
        QString meldung;
        if (regeln.literModus) {
            if (v > MaxSchwadenZehntel) {
                v = MaxSchwadenZehntel;
                meldung = QStringLiteral("Die maximale Schwadenmenge beträgt 9,9 Liter");
            }
            return {ZehntelFormatieren(v), meldung};
        }
        if (v > MaxSchwadenSekunden) {
            v = MaxSchwadenSekunden;
            meldung = QStringLiteral("Die maximale Zeit beträgt 99 Sekunden!");
        }
        return {QString::number(v), meldung};
    }
    case Spalte::UmwZeit:
        return zeitBegrenzen(zelle, MaxFunktionszeit, QStringLiteral("Die maximale Umwälzerzeit pro Phase beträgt "));
    case Spalte::AbzugZeit:
        return zeitBegrenzen(zelle, MaxFunktionszeit, QStringLiteral("Die maximale Abzugzeit pro Phase beträgt "));
    case Spalte::AusgZeit:
        return zeitBegrenzen(zelle, MaxFunktionszeit, QStringLiteral("Die maximale Ausgangzeit pro Phase beträgt "));
    case Spalte::AbzugProzent: {
        // Above MaxProzent the value is set to it with a message. Otherwise an empty percentage
        // with no exhaust time stays empty, and any other text is rewritten as a number, so an
        // empty percentage beside an exhaust time becomes "0".
        const int v = StrZuZahlOderNull(zelle);
        if (v > MaxProzent)
            return {QString::number(MaxProzent), QStringLiteral("Der maximale %-Wert pro Phase beträgt 100 %!")};
        // A phase without exhaust time keeps an empty percentage.
        if (zelle.isEmpty() && abzugZeit.isEmpty())
            return {zelle, QString()};
        return {QString::number(v), QString()};
    }
    default:
        return {zelle, QString()};
    }
}

void ProgrammZuZellen(const TBackprogramm &rec, const TKnopfZustaende &schwadenMenge, bool literModus,
                      TRasterZellen &zellen)
{
    // Grid row r shows record phase r-1.
    for (int r = 1; r <= RasterPhasen; ++r) {
        const TBackPhase &ph = rec.Phasen[size_t(r - 1)];
        zellen.at(Spalte::Temperatur, r) = ZahlOderLeer(ph.Temperatur);
        zellen.at(Spalte::Backzeit, r) = zeit(ph.Backzeit);
        zellen.at(Spalte::Schwaden, r) = SchwadenText(ph.Schwaden, schwadenMenge[size_t(r - 1)], literModus);
        zellen.at(Spalte::UmwZeit, r) = zeit(ph.UmwaelzerZeit);
        zellen.at(Spalte::AusgZeit, r) = zeit(ph.AusgangZeit);
        zellen.at(Spalte::AbzugZeit, r) = zeit(ph.AbzugZeit);
        zellen.at(Spalte::AbzugProzent, r) =
            ph.AbzugProzent == 0 ? (ph.AbzugZeit != 0 ? QStringLiteral("0") : QString()) : QString::number(ph.AbzugProzent);
    }
}

void ZellenZuProgramm(const TRasterZellen &zellen, const TKnopfZustaende &schwadenMenge,
                      const TKnopfZustaende &umwaelzer, const TKnopfZustaende &ausgang, bool literModus,
                      TBackprogramm &rec)
{
    for (int r = 1; r <= RasterPhasen; ++r) {
        TBackPhase &ph = rec.Phasen[size_t(r - 1)];
        const size_t i = size_t(r - 1);
        ph.Temperatur = StrZuZahlOderNull(zellen.at(Spalte::Temperatur, r));
        ph.Backzeit = saettigen(StrToMinuten(zellen.at(Spalte::Backzeit, r)));
        const QString &schwaden = zellen.at(Spalte::Schwaden, r);
        // The Schwaden cell is read the same way it was written: as a time when the button is off,
        // as tenths with the comma removed in liter mode ("2,5" gives 25), and otherwise as a
        // whole number.
        if (!schwadenMenge[i])
            ph.Schwaden = saettigen(StrToMinuten(schwaden));
        else if (literModus)
            ph.Schwaden = saettigen(StrZuZahlOderNull(ohneErstes(schwaden, QLatin1Char(','))));
        else
            ph.Schwaden = saettigen(StrZuZahlOderNull(schwaden));
        ph.UmwaelzerZeit = saettigen(StrToMinuten(zellen.at(Spalte::UmwZeit, r)));
        // A pressed button is stored as 100 and a released one as 0.
        ph.Umwaelzer = umwaelzer[i] ? 100 : 0;
        ph.AusgangZeit = saettigen(StrToMinuten(zellen.at(Spalte::AusgZeit, r)));
        ph.Ausgang = ausgang[i] ? 100 : 0;
        ph.AbzugZeit = saettigen(StrToMinuten(zellen.at(Spalte::AbzugZeit, r)));
        // The value is clamped to 0..255 before it is narrowed to quint8, so "300" stores 255.
        ph.AbzugProzent = quint8(std::clamp(StrZuZahlOderNull(zellen.at(Spalte::AbzugProzent, r)), 0, 255));
    }
    // After the loop, the record's last phase always has its times and Schwaden set to 0, whatever
    // the grid held for it; its temperature, percentage and buttons are kept.
    TBackPhase &letzte = rec.Phasen[BPrgPhasenAnzahl - 1];
    letzte.Backzeit = letzte.Schwaden = letzte.UmwaelzerZeit = letzte.Reserve26 = 0;
    letzte.AusgangZeit = letzte.AbzugZeit = 0;
}

TSummen SummenAusZellen(const TRasterZellen &zellen, const TKnopfZustaende &schwadenMenge)
{
    TSummen s;
    for (int r = 1; r <= RasterPhasen; ++r) {
        // Sums are in StrToMinuten units. In amount rows, Schwaden adds the parsed amount instead
        // of a time, with the comma removed, so "2,5" adds 25.
        s.gesamt += StrToMinuten(zellen.at(Spalte::Backzeit, r));
        s.ausgang += StrToMinuten(zellen.at(Spalte::AusgZeit, r));
        s.umwaelzer += StrToMinuten(zellen.at(Spalte::UmwZeit, r));
        s.abzug += StrToMinuten(zellen.at(Spalte::AbzugZeit, r));
        const QString &schwaden = zellen.at(Spalte::Schwaden, r);
        s.schwaden += schwadenMenge[size_t(r - 1)] ? qint64(SchwadenWert(schwaden, true)) : StrToMinuten(schwaden);
    }
    return s;
}

bool ZellenHabenDaten(const TRasterZellen &zellen)
{
    // Column 0 and header row 0 are not looked at, and a cell holding "0" counts as empty: a grid
    // of only "" and "0" gives false.
    for (int r = 1; r <= RasterPhasen; ++r)
        for (int c = 1; c < RasterSpalten; ++c) {
            const QString &t = zellen.at(c, r);
            if (!IstTrennspalte(c) && !t.isEmpty() && t != QLatin1String("0"))
                return true;
        }
    return false;
}

namespace {
// The grid's own one-cell move, as it does it when the window leaves the key alone.
TNavZiel eigenerSchritt(int col, int row, bool vorwaerts, bool tab)
{
    // Arrow keys stay within the row, stopping at the first or last column. Tab wraps to the next
    // row and from the last row back to row 1; backwards it wraps from column 1 to the previous
    // row and from row 1 to the last row.
    const int ersteSpalte = 1, letzteSpalte = RasterSpalten - 1;
    if (!tab) {
        const int c = vorwaerts ? std::min(col + 1, letzteSpalte) : std::max(col - 1, ersteSpalte);
        return {TNavZiel::Zelle, c, row};
    }
    int c = col + (vorwaerts ? 1 : -1);
    int r = row;
    if (c > letzteSpalte) {
        c = ersteSpalte;
        r = r >= RasterPhasen ? 1 : r + 1;
    } else if (c < ersteSpalte) {
        c = letzteSpalte;
        r = r <= 1 ? RasterPhasen : r - 1;
    }
    return {TNavZiel::Zelle, c, r};
}
} // namespace

TNavZiel NavigationsZiel(int col, int row, bool vorwaerts, bool tab, bool umwSpalteAus)
{
    auto zelle = [](int c, int r) { return TNavZiel{TNavZiel::Zelle, c, r}; };
    // A row outside the phases is first held to 1..RasterPhasen and then stepped by the grid's own
    // rule.
    if (row < 1 || row > RasterPhasen)
        return eigenerSchritt(col, std::clamp(row, 1, RasterPhasen), vorwaerts, tab);
    if (vorwaerts) {
        // Going forward jumps 1→3→5→8→9→11→14 and on to the next row's column 1, skipping the
        // separator columns and every column not listed. From column 14 in the last row it goes to
        // 15.
        switch (col) {
        case 1: return zelle(3, row);
        case 3: return zelle(5, row);
        case 5: return zelle(8, row);
        case 8: return zelle(9, row);
        case 9:
            // With the Umwälzer column off, column 9 moves on to the next row under Tab, to column
            // 15 otherwise, and to column 10 in the last row.
            if (!umwSpalteAus)
                return zelle(11, row);
            if (row == RasterPhasen)
                return zelle(10, row);
            return tab ? zelle(1, row + 1) : zelle(15, row);
        case 11: return zelle(14, row);
        case 14: return row < RasterPhasen ? zelle(1, row + 1) : zelle(15, row);
        default: return eigenerSchritt(col, row, true, tab);
        }
    }
    switch (col) {
    case 1:
        // Going back from row 1, column 1 leaves the grid for the Menge target; that target
        // carries no cell.
        if (row == 1)
            return {TNavZiel::Menge, 0, 0};
        return zelle(umwSpalteAus ? 9 : 14, row - 1);
    case 3: return zelle(1, row);
    case 5: return zelle(3, row);
    case 8: return zelle(5, row);
    case 9: return zelle(8, row);
    case 11: return zelle(9, row);
    case 14: return zelle(11, row);
    default: return eigenerSchritt(col, row, false, tab);
    }
}

TNavZiel ZeilenZiel(int col, int row, bool hoch)
{
    // At the top or bottom row the move stays where it is.
    return {TNavZiel::Zelle, col, std::clamp(row + (hoch ? -1 : 1), 1, RasterPhasen)};
}

QString ZeileKopierenText(const TRasterZellen &zellen, int row)
{
    QString text;
    // Each edit column adds "/header=value;", with row 0 as the header: for example
    // "/A=180;/B=10:00;" and so on, then CR LF.
    for (int c : EditierSpalten)
        text += QLatin1Char('/') + zellen.at(c, 0) + QLatin1Char('=') + zellen.at(c, row) + QLatin1Char(';');
    return text + QStringLiteral("\r\n");
}

std::array<QString, 7> ZeileEinfuegenTexte(QString text)
{
    std::array<QString, 7> werte;
    // The values are taken by position and the headers are ignored. Each value is the text between
    // the first "=" and the first ";", then everything up to that ";" is dropped: "/A=180;/B=;"
    // gives "180" and then "". Once no ";" is left, every remaining value is empty.
    for (QString &wert : werte) {
        const qsizetype gleich = text.indexOf(QLatin1Char('='));
        const qsizetype semikolon = text.indexOf(QLatin1Char(';'));
        // Without "=" the value starts at the beginning; without ";" (or with it first) it is empty.
        const qsizetype von = gleich + 1;
        const qsizetype laenge = semikolon - gleich - 1;
        wert = laenge > 0 && semikolon >= 0 ? text.mid(von, laenge) : QString();
        if (semikolon >= 0)
            text.remove(0, semikolon + 1);
    }
    return werte;
}
