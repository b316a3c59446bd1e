/*
 * Checks, converts and stores the weekly night-start grid, one row per day from Monday, each row
 * holding hour and minute of a first and a second start. NachtstartsPruefen rejects a faulty grid
 * before anything is sent. NachtstarttextBauen turns the grid into the wire text of tab-separated
 * minutes after midnight, Sunday first, and NachtstarttextZeigen fills the grid back from such a
 * text. Rows are kept in a settings section as semicolon-ended ANSI cell lists; the file routines
 * load, change and save that settings file.
 */
#include "link/Nachtstarts.h"

#include "app/Codepage.h"
#include "app/IniDatei.h"
#include "app/Zahlformat.h"

#include <QFile>
#include <QRegularExpression>

namespace {
// Grid row (0 = Monday) of the wire's day pair p: Sunday first.
int ZeileDesPaars(int paar) { return paar == 0 ? 6 : paar - 1; }

// Minutes after midnight of one start, -1 when hour or minute is not valid.
int StartMinuten(const QString &stunde, const QString &minute)
{
    int h = NachtZellenZahl(stunde);
    int m = NachtZellenZahl(minute);
    // A value out of range marks the start invalid, e.g. hour "24" gives -1.
    if (h < 0 || h > 23)
        h = -1;
    if (m < 0 || m > 59)
        m = -1;
    // Example: hour "22" and minute "30" give 22 * 60 + 30 = 1350.
    return h < 0 || m < 0 ? -1 : h * 60 + m;
}
} // namespace

TNachtFehler NachtstartsPruefen(const TNachtTabelle &tabelle)
{
    // Blanks in front count as 0s, as the controller pads its numbers; behind or between the
    // digits they would turn 5 into 50, and a dot or a comma would drop the start.
    static const QRegularExpression zahl(QStringLiteral("^ *[0-9]*$"));
    // A cell has no start when it is empty or holds NachtLeer.
    auto keinStart = [](const QString &zelle) { return zelle.isEmpty() || zelle == NachtLeer; };
    auto ort = [](int tag, int zelle) {
        return NachtTagNamen[size_t(tag)] + QStringLiteral(", %1. Start, ").arg(zelle / 2 + 1)
               + (zelle % 2 ? QStringLiteral("Minute:") : QStringLiteral("Stunde:"));
    };
    // The cell's text never stands on the first line: a box would read that line as markup.
    const QString nichtGesendet = QStringLiteral("\r\nDie Nachtstarts wurden nicht gesendet.");
    for (int tag = 0; tag < NachtTage; ++tag) {
        const TNachtZeile &z = tabelle[size_t(tag)];
        for (int start = 0; start < NachtZellen; start += 2) {
            for (int zelle = start; zelle < start + 2; ++zelle) {
                const QString &text = z[size_t(zelle)];
                // Text that fails the pattern counts as -1, so "5 " or "1.5" is reported even
                // though NurZiffern would read digits from it.
                const int wert = zahl.match(text).hasMatch() ? NachtZellenZahl(text) : -1;
                // Odd cells are minutes (0 to 59), even cells hours (0 to 23).
                if (keinStart(text) || (wert >= 0 && wert <= (zelle % 2 ? 59 : 23)))
                    continue;
                return {tag, zelle,
                        ort(tag, zelle) + QStringLiteral("\r\n\"%1\" ist keine Uhrzeit (Stunde 0 bis 23, Minute 0 bis "
                                                         "59, \"--\" oder leer für keinen Start).")
                                              .arg(text)
                            + nichtGesendet};
            }
            // Once both cells of a start are valid, a start with only one of them set is reported
            // at its empty cell.
            const bool stunde = !keinStart(z[size_t(start)]);
            if (stunde != !keinStart(z[size_t(start + 1)])) {
                const int leer = stunde ? start + 1 : start;
                return {tag, leer,
                        ort(tag, leer) + QStringLiteral("\r\nFehlt: ein Start braucht Stunde und Minute (\"--\" in beiden "
                                                        "für keinen Start).")
                            + nichtGesendet};
            }
        }
    }
    // Reached only when every cell and every pair passed.
    return {};
}

QString NurZiffern(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // Blanks become 0s and all but digits, comma and dot is dropped, so " 5" gives "05".
    for (QChar c : text) {
        if (c == QLatin1Char(' '))
            c = QLatin1Char('0');
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(',') || c == QLatin1Char('.'))
            out += c;
    }
    return out;
}

int NachtZellenZahl(const QString &zelle)
{
    return ParseDec(NurZiffern(zelle).toLatin1(), -1);
}

QByteArray NachtstarttextBauen(const TNachtTabelle &tabelle)
{
    QByteArray text;
    for (int paar = 0; paar < NachtTage; ++paar) {
        // Wire pair 0 reads grid row 6, pair 1 row 0.
        const TNachtZeile &z = tabelle[ZeileDesPaars(paar)];
        const int erste = StartMinuten(z[0], z[1]);
        const int zweite = StartMinuten(z[2], z[3]);
        // An invalid start goes out as -1.
        const QByteArray s1 = erste < 0 ? QByteArray("-1") : FormatDecPadded(erste, 2);
        QByteArray a = s1, b = "-1";
        // The earlier start is sent first: 22:30 (1350) and 05:00 (300) go out as 300, then 1350.
        if (zweite >= 0) {
            const QByteArray s2 = FormatDecPadded(zweite, 2);
            if (erste < 0)
                a = s2; // the valid second start moves first
            else if (erste > zweite)
                a = s2, b = s1;
            else if (erste < zweite)
                b = s2;
            // equal: a repeated start counts once
        }
        text += a + '\t' + b + '\t';
    }
    // Drops the tab after the last value.
    text.chop(1);
    return text;
}

void NachtstarttextZeigen(QByteArrayView text, TNachtTabelle &tabelle)
{
    // At most two values per day are read; days the text does not reach keep their cells.
    for (int i = 0; !text.isEmpty() && i < 2 * NachtTage; ++i) {
        const qsizetype tab = text.indexOf('\t');
        const QByteArrayView wert = tab < 0 ? text : text.first(tab);
        text = tab < 0 ? QByteArrayView() : text.sliced(tab + 1);

        TNachtZeile &z = tabelle[ZeileDesPaars(i / 2)];
        // Even values fill cells 0 and 1, odd values cells 2 and 3.
        const int spalte = (i % 2) * 2;
        // A negative or unreadable value clears both cells; 1350 becomes hour 22 and minute 30.
        const int minuten = ParseDec(wert, -1);
        if (minuten < 0) {
            z[spalte] = z[spalte + 1] = NachtLeer;
        } else {
            z[spalte] = QString::fromLatin1(FormatDec(minuten / 60, 2));
            z[spalte + 1] = QString::fromLatin1(FormatDec(minuten % 60, 2));
        }
    }
}

QByteArray NachtZeileText(const TNachtZeile &zeile)
{
    QByteArray wert;
    for (const QString &zelle : zeile)
        wert += StringToAnsi(zelle) + ';';
    return wert;
}

TNachtZeile NachtZeileAusText(const QByteArray &wert)
{
    TNachtZeile zeile;
    qsizetype von = 0;
    for (QString &zelle : zeile) {
        const qsizetype semi = wert.indexOf(';', von);
        if (semi < 0)
            break; // this cell and the ones after it stay empty
        zelle = AnsiToString(wert.mid(von, semi - von));
        von = semi + 1;
    }
    return zeile;
}

void NachtstartIniSetzen(TIniDatei &ini, const TNachtTabelle &tabelle)
{
    for (int tag = 0; tag < NachtTage; ++tag)
        ini.writeString(NachtSektion, NachtTagSchluessel[tag], ProfilWert(NachtZeileText(tabelle[tag])));
}

void NachtstartIniLesen(const TIniDatei &ini, TNachtTabelle &tabelle)
{
    // A missing key reads as a row with no start at all.
    const QByteArray keiner = NachtZeileText({NachtLeer, NachtLeer, NachtLeer, NachtLeer});
    for (int tag = 0; tag < NachtTage; ++tag)
        tabelle[tag] = NachtZeileAusText(ini.readString(NachtSektion, NachtTagSchluessel[tag], keiner));
}

bool NachtstartdateiSchreiben(const QString &datei, const TNachtTabelle &tabelle)
{
    TIniDatei ini;
    // A file that exists but fails to load is left as it is; a missing one is written fresh.
    if (!ini.load(datei) && QFile::exists(datei))
        return false;
    NachtstartIniSetzen(ini, tabelle);
    return ini.save(datei);
}

bool NachtstartdateiLesen(const QString &datei, TNachtTabelle &tabelle)
{
    TIniDatei ini;
    // When loading fails the grid stays unchanged.
    if (!ini.load(datei))
        return false;
    NachtstartIniLesen(ini, tabelle);
    return true;
}
