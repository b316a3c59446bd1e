// The phase grid without a window: cell texts, the cell check, program <-> cells, keys, row clipboard.
#include "app/uKonstanten.h"
#include "programs/NamenMemo.h"
#include "programs/ProgrammRaster.h"

#include <QtTest>

namespace {
// Builds a button-state array with every odd index set, so index 1 (phase 2) is on; the tests read
// grid row r with index r-1, which is why row 1's steam cell shows a time and row 2's shows
// seconds.
TKnopfZustaende wechselnd()
{
    // Value-initialised, so every entry starts false before the loop sets the odd ones.
    TKnopfZustaende z{};
    for (size_t i = 0; i < z.size(); ++i)
        z[i] = i % 2 == 1; // even phases on, as the editor starts
    return z;
}
} // namespace

// QTest runs each private slot as one test case, and a slot named with "_data" feeds the
// same-named slot one row at a time.
class TstProgrammRaster : public QObject
{
    Q_OBJECT
private slots:
    // Checks the plain text helpers with expected pairs. For time text, minutes and seconds are
    // each padded to two digits ("5:3" gives "05:03"), a bare number gains ":00", spaces are
    // dropped (" 1 2 " gives "12:00"), and letters are not rejected ("abc" gives "abc:00").
    void texte()
    {
        const QList<QPair<QString, QString>> zeiten{
            {"5:30", "05:30"}, {"05:3", "05:03"}, {"5:3", "05:03"}, {"12", "12:00"}, {"123", "123:00"},
            {"5", "05:00"},    {"", ""},          {" 1 2 ", "12:00"}, {"100:5", "100:5"}, {"abc", "abc:00"}};
        for (const auto &[ein, aus] : zeiten)
            QCOMPARE(ZeitTextNormalisieren(ein), aus);
        // Values are in tenths and printed with a comma, so 123 gives "12,3" and 5 gives "0,5";
        // zero prints as an empty text.
        const QList<QPair<qint64, QString>> zehntel{{5, "0,5"}, {99, "9,9"}, {123, "12,3"}, {0, ""}, {10, "1,0"}};
        for (const auto &[wert, text] : zehntel)
            QCOMPARE(ZehntelFormatieren(wert), text);
        // Zero prints empty unless the second argument asks for it; negative numbers print as they
        // are.
        QCOMPARE(ZahlOderLeer(0), QString());
        QCOMPARE(ZahlOderLeer(0, true), QStringLiteral("0"));
        QCOMPARE(ZahlOderLeer(-7), QStringLiteral("-7"));
        // Surrounding spaces and leading zeros are accepted, but a comma makes the text no whole
        // number, so it reads as 0.
        QCOMPARE(StrZuZahlOderNull(QStringLiteral(" 007 ")), 7);
        QCOMPARE(StrZuZahlOderNull(QStringLiteral("2,5")), 0);
        QCOMPARE(StrZuIntOderNull(QStringLiteral("-3")), -3);
    }

    // Each row gives a column, the steam-amount and litre flags, the typed text, the exhaust time
    // of the same row, the expected cell text and the expected message (empty when none).
    void zellePruefen_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<bool>("menge");
        QTest::addColumn<bool>("liter");
        QTest::addColumn<QString>("ein");
        QTest::addColumn<QString>("abzugZeit");
        QTest::addColumn<QString>("aus");
        QTest::addColumn<QString>("meldung");
        // An empty message, passed where a row must also give the exhaust time, which is the
        // lambda's last parameter.
        const QString keine;
        auto zeile = [&](const char *name, int col, bool menge, bool liter, const QString &ein, const QString &aus,
                         const QString &meldung = {}, const QString &abzug = {}) {
            // Streamed in column order, so the exhaust time goes before the expected text although
            // the lambda takes it last.
            QTest::newRow(name) << col << menge << liter << ein << abzug << aus << meldung;
        };
        // Column 1 is capped at 400 with a message; negative numbers and plain text pass
        // unchanged.
        zeile("temp at limit", 1, false, false, "400", "400");
        zeile("temp above", 1, false, false, "401", "400", "Die maximale Solltemperatur beträgt 400°C!");
        zeile("temp negative stays", 1, false, false, "-50", "-50");
        zeile("temp text stays", 1, false, false, "abc", "abc");
        // Column 3 is capped at 99:59. Seconds above 59 carry into the minutes: "1:75" is 1 minute
        // plus 75 seconds, so "02:15". Unlike column 1, text with no time clears the cell.
        zeile("bake at limit", 3, false, false, "99:59", "99:59");
        zeile("bake above", 3, false, false, "100", "99:59", "Die maximale Backzeit pro Phase beträgt 99:59 Minuten!");
        zeile("bake minutes", 3, false, false, "5", "05:00");
        zeile("bake 90", 3, false, false, "90", "90:00");
        zeile("bake carries", 3, false, false, "1:75", "02:15");
        zeile("bake no time", 3, false, false, "abc", "");
        // Column 5 without the amount flag is a time capped at 999:59; with it, a plain number
        // capped at 30, where "." or "," is dropped ("2,5" gives 25) and empty or negative text
        // gives "0".
        zeile("steam time at limit", 5, false, false, "999:59", "999:59");
        zeile("steam time above", 5, false, false, "1000", "999:59", "Die maximale Zeit beträgt 99 Minuten!");
        zeile("steam s at limit", 5, true, false, "30", "30");
        zeile("steam s above", 5, true, false, "31", "30", "Die maximale Zeit beträgt 99 Sekunden!");
        zeile("steam s point", 5, true, false, "2.5", "25");
        zeile("steam s comma", 5, true, false, "2,5", "25");
        zeile("steam s empty", 5, true, false, "", "0");
        zeile("steam s negative", 5, true, false, "-4", "0");
        // In litre mode the typed number is shown as tenths: "1" gives "0,1", "0" clears the cell,
        // and "100" is capped to "9,9".
        zeile("litre keeps", 5, true, true, "9,9", "9,9");
        zeile("litre tenth", 5, true, true, "1", "0,1");
        zeile("litre zero", 5, true, true, "0", "");
        zeile("litre above", 5, true, true, "100", "9,9", "Die maximale Schwadenmenge beträgt 9,9 Liter");
        // Columns 11, 9 and 14 share the 999:59 cap, each with its own message.
        zeile("fan at limit", 11, false, false, "999:59", "999:59");
        zeile("fan above", 11, false, false, "1000:00", "999:59", "Die maximale Umwälzerzeit pro Phase beträgt 999:59 Minuten!");
        zeile("exhaust above", 9, false, false, "1000", "999:59", "Die maximale Abzugzeit pro Phase beträgt 999:59 Minuten!");
        zeile("output above", 14, false, false, "1000", "999:59", "Die maximale Ausgangzeit pro Phase beträgt 999:59 Minuten!");
        // Column 8 is capped at 100. An empty cell stays empty unless the row has an exhaust time,
        // in which case it becomes "0".
        zeile("percent at limit", 8, false, false, "100", "100");
        zeile("percent above", 8, false, false, "101", "100", "Der maximale %-Wert pro Phase beträgt 100 %!");
        zeile("percent 300", 8, false, false, "300", "100", "Der maximale %-Wert pro Phase beträgt 100 %!");
        zeile("percent empty without time", 8, false, false, "", "");
        zeile("percent empty with time", 8, false, false, "", "0", keine, "05:00");
    }
    void zellePruefen()
    {
        QFETCH(int, col);
        QFETCH(bool, menge);
        QFETCH(bool, liter);
        QFETCH(QString, ein);
        QFETCH(QString, abzugZeit);
        QFETCH(QString, aus);
        QFETCH(QString, meldung);
        TZellenRegeln regeln;
        regeln.schwadenMenge = menge;
        regeln.literModus = liter;
        // Row 4 stands for any phase row; the same check runs again on header row 0 below.
        const TZellenPruefung e = ZellePruefenText(col, 4, ein, abzugZeit, regeln);
        QCOMPARE(e.text, aus);
        QCOMPARE(e.meldung, meldung);
        // Row 0 is the header and is never touched.
        QCOMPARE(ZellePruefenText(col, 0, ein, abzugZeit, regeln).text, ein);
    }

    // Fills every phase with known values, checks selected grid texts, then reads the grid back
    // into a copy and compares the phases field by field.
    void programmUndZellen()
    {
        TBackprogramm p;
        // Initialised first, so every field this test does not set has a defined value.
        InitBPrgRecord(p);
        p.Prio = 3;
        p.Vorschwaden = 4;
        p.Steuerung.setText("XQ7310");
        p.PrgVersion.setText("1");
        for (int i = 0; i < BPrgPhasenAnzahl; ++i) {
            TBackPhase &ph = p.Phasen[size_t(i)];
            ph.Temperatur = 200 + i;
            // Phase 2 gets 130 seconds, which the grid shows as "02:10" in column 3.
            ph.Backzeit = 65 * quint32(i + 1);
            // The same 7 reads as the time "00:07" in row 1 (button off), as "7" in row 2 (button
            // on), and as "0,7" in litre mode.
            ph.Schwaden = 7;
            // Phase 1 has no exhaust time, so its column 9 cell is empty. Phase 2 has a time but 0
            // percent, so column 8 shows "0" rather than an empty cell.
            ph.AbzugZeit = i == 0 ? 0 : 60;
            ph.AbzugProzent = i == 1 ? 0 : 40;
            ph.UmwaelzerZeit = 30;
            // 90 seconds shows as "01:30" in column 14.
            ph.AusgangZeit = 90;
            ph.Luft = 5;
            ph.LuftZeit = 11;
            ph.Reserve4 = 1;
            ph.Reserve7 = 2;
            ph.Reserve26 = 9;
        }
        TRasterZellen z;
        ProgrammZuZellen(p, wechselnd(), false, z);
        QCOMPARE(z.at(1, 1), QStringLiteral("200"));
        QCOMPARE(z.at(3, 2), QStringLiteral("02:10"));
        QCOMPARE(z.at(5, 1), QStringLiteral("00:07")); // button off: a time
        QCOMPARE(z.at(5, 2), QStringLiteral("7"));     // on: seconds
        QCOMPARE(z.at(8, 2), QStringLiteral("0"));     // no percentage, but an exhaust time
        QCOMPARE(z.at(9, 1), QString());
        QCOMPARE(z.at(14, 1), QStringLiteral("01:30"));
        TRasterZellen liter;
        ProgrammZuZellen(p, wechselnd(), true, liter);
        QCOMPARE(liter.at(5, 2), QStringLiteral("0,7"));

        // Starts from a copy of the program, so the head fields and values the grid does not write
        // can be checked as kept.
        TBackprogramm zurueck = p;
        // With the third state array all set and the fourth all clear, each of the first ten
        // phases comes back equal to the original, except Umwaelzer becomes 100 and Ausgang
        // becomes 0.
        TKnopfZustaende an{};
        an.fill(true);
        ZellenZuProgramm(z, wechselnd(), an, TKnopfZustaende{}, false, zurueck);
        for (int i = 0; i < 10; ++i) {
            TBackPhase erwartet = p.Phasen[size_t(i)];
            erwartet.Umwaelzer = 100;
            erwartet.Ausgang = 0;
            QCOMPARE(zurueck.Phasen[size_t(i)], erwartet);
        }
        // Phase 11 loses its times and keeps the rest; the head fields the grid does not show stay.
        const TBackPhase &elf = zurueck.Phasen[10];
        // Index 10 is phase 11, which has no grid row.
        QVERIFY(elf.Backzeit == 0);
        QVERIFY(elf.Schwaden == 0);
        QVERIFY(elf.UmwaelzerZeit == 0);
        QVERIFY(elf.Reserve26 == 0);
        QVERIFY(elf.AusgangZeit == 0);
        QVERIFY(elf.AbzugZeit == 0);
        QVERIFY(elf.Temperatur == 210);
        QVERIFY(elf.LuftZeit == 11);
        QVERIFY(elf.AbzugProzent == 40);
        QVERIFY(zurueck.Prio == 3);
        QVERIFY(zurueck.Vorschwaden == 4);
        QVERIFY(zurueck.Steuerung.text() == "XQ7310");
        // Reading the litre grid back in litre mode turns "0,7" into 7 again.
        ZellenZuProgramm(liter, wechselnd(), an, an, true, zurueck);
        QCOMPARE(zurueck.Phasen[1].Schwaden, 7u);
    }

    // Texts that got past no check are cut to the field's range, never wrapped.
    void saettigend()
    {
        TRasterZellen z;
        // Each text is outside its field. A negative time floors to 0, 300 percent saturates at
        // 255 (the quint8 maximum), a negative percent or steam value floors to 0, and the huge
        // exhaust time saturates at 2147483647.
        z.at(3, 1) = QStringLiteral("-5:00");
        z.at(8, 1) = QStringLiteral("300");
        z.at(8, 2) = QStringLiteral("-4");
        z.at(5, 2) = QStringLiteral("-9");
        z.at(9, 1) = QStringLiteral("99999999:00");
        TBackprogramm p;
        // Empty state arrays are passed, while wechselnd() makes row 2's steam cell read as
        // seconds.
        ZellenZuProgramm(z, wechselnd(), {}, {}, false, p);
        QCOMPARE(p.Phasen[0].Backzeit, 0u);
        QCOMPARE(p.Phasen[0].AbzugProzent, quint8(255));
        QCOMPARE(p.Phasen[1].AbzugProzent, quint8(0));
        QCOMPARE(p.Phasen[1].Schwaden, 0u);
        QCOMPARE(p.Phasen[0].AbzugZeit, 2147483647u);
    }

    // ZellenHabenDaten ignores a "0" in column 1 and anything in separator column 4, but counts
    // "00:01" in column 14 of the last row.
    void summenUndDaten()
    {
        TRasterZellen z;
        QVERIFY(!ZellenHabenDaten(z));
        z.at(1, 1) = QStringLiteral("0");
        z.at(4, 3) = QStringLiteral("x"); // a separator does not count
        QVERIFY(!ZellenHabenDaten(z));
        z.at(14, 10) = QStringLiteral("00:01");
        QVERIFY(ZellenHabenDaten(z));
        z.at(3, 1) = QStringLiteral("10:00");
        z.at(3, 2) = QStringLiteral("05:00");
        z.at(5, 2) = QStringLiteral("25");
        z.at(11, 1) = QStringLiteral("15:00");
        // All buttons are off. The total is 10:00 + 05:00 = 600 + 300 = 900 seconds, the fan sum
        // is 15:00 = 900, and the output sum is the single second from row 10.
        const TSummen s = SummenAusZellen(z, TKnopfZustaende{});
        QVERIFY(s.gesamt == 900);
        QVERIFY(s.umwaelzer == 900);
        QVERIFY(s.schwaden == 25);
        QVERIFY(s.ausgang == 1);
        QVERIFY(s.abzug == 0);
    }

    // A steam value read in one form and shown in the other comes back whole: no limit cuts it,
    // and an amount is never read as minutes.
    void schwadenFormen()
    {
        // Covers both litre flags and values above the cell caps (300, 5999, 59999), so a round
        // trip through the time form and the amount form must return n unchanged.
        for (const bool liter : {false, true})
            for (const quint32 n : {0u, 5u, 25u, 30u, 99u, 300u, 5999u, 59999u}) {
                // The time form of n must equal MinutenToStr's text for n.
                const QString zeit = SchwadenText(n, false, liter);
                QCOMPARE(zeit, MinutenToStr(int(n), false));
                // The time text is read back as seconds and shown as an amount; reading that
                // amount must give n again.
                const QString menge = SchwadenText(SchwadenWert(zeit, false), true, liter);
                QCOMPARE(SchwadenWert(menge, true), n);
                QCOMPARE(SchwadenText(SchwadenWert(menge, true), false, liter), zeit);
            }
        // Typed and not yet checked: as the cell check reads it.
        QCOMPARE(SchwadenWert(QStringLiteral("5"), false), 300u);
        QCOMPARE(SchwadenWert(QStringLiteral("2.5"), true), 25u);
        QCOMPARE(SchwadenWert(QStringLiteral("-4"), true), 0u);
        QCOMPARE(SchwadenWert(QStringLiteral("x"), true), 0u);
        // The steam sum counts an amount's number, a time's seconds.
        TRasterZellen z;
        z.at(5, 1) = QStringLiteral("05:00");
        z.at(5, 2) = QStringLiteral("300");
        z.at(5, 4) = QStringLiteral("2,5");
        // With wechselnd(), row 1 is a time (05:00, 300 seconds), and rows 2 and 4 are amounts
        // (300 and 2,5 read as 25), giving 300 + 300 + 25 = 625.
        QCOMPARE(SummenAusZellen(z, wechselnd()).schwaden, 625);
    }

    // Each case is a start cell, the direction (forward or back), Tab or Enter, and whether the
    // fan is off, followed by the expected target. Forward steps through columns 1, 3, 5, 8, 9, 11
    // and 14, then wraps to column 1 of the next row. On row 10 it goes on to 15. With the fan
    // off, column 11 is skipped, and going back from column 1 lands on 9 of the row above.
    void navigation()
    {
        struct Fall { int col, row; bool vor, tab, umwAus; int zielCol, zielRow; };
        const QList<Fall> faelle{
            {1, 3, true, true, false, 3, 3},     {3, 3, true, false, false, 5, 3},  {5, 3, true, true, false, 8, 3},
            {8, 3, true, true, false, 9, 3},     {9, 3, true, true, false, 11, 3},  {11, 3, true, true, false, 14, 3},
            {14, 3, true, true, false, 1, 4},    {14, 3, true, false, false, 1, 4}, {14, 10, true, true, false, 15, 10},
            {9, 4, true, true, true, 1, 5},      {9, 4, true, false, true, 15, 4},  {9, 10, true, true, true, 10, 10},
            {3, 3, false, true, false, 1, 3},    {5, 3, false, true, false, 3, 3},  {8, 3, false, false, false, 5, 3},
            {9, 3, false, true, false, 8, 3},    {11, 3, false, true, false, 9, 3}, {14, 3, false, true, false, 11, 3},
            {1, 3, false, true, false, 14, 2},   {1, 3, false, true, true, 9, 2},
            // the grid's own moves
            {15, 4, true, true, false, 1, 5},    {15, 10, true, true, false, 1, 1}, {6, 4, false, true, false, 5, 4},
            {15, 4, true, false, false, 15, 4},  {2, 4, false, false, false, 1, 4}, {1, 4, false, false, false, 14, 3},
        };
        // The failure text shows the start and the reached cell, so a broken case can be found
        // among the many.
        for (const Fall &f : faelle) {
            const TNavZiel z = NavigationsZiel(f.col, f.row, f.vor, f.tab, f.umwAus);
            QVERIFY2(z.art == TNavZiel::Zelle,
                     qPrintable(QStringLiteral("%1,%2 -> %3,%4").arg(f.col).arg(f.row).arg(z.col).arg(z.row)));
            QVERIFY2(z.col == f.zielCol,
                     qPrintable(QStringLiteral("%1,%2 -> %3,%4").arg(f.col).arg(f.row).arg(z.col).arg(z.row)));
            QVERIFY2(z.row == f.zielRow,
                     qPrintable(QStringLiteral("%1,%2 -> %3,%4").arg(f.col).arg(f.row).arg(z.col).arg(z.row)));
        }
        // Going back from the first cell leaves the grid for the amount target instead of a cell,
        // with Tab and with Enter alike.
        QCOMPARE(NavigationsZiel(1, 1, false, true, false).art, TNavZiel::Menge);
        QCOMPARE(NavigationsZiel(1, 1, false, false, true).art, TNavZiel::Menge);
        // With false the row moves one down (4 to 5) and stays at 10 on the last row; with true,
        // row 1 stays 1.
        QCOMPARE(ZeilenZiel(5, 1, true).row, 1);
        QCOMPARE(ZeilenZiel(5, 10, false).row, 10);
        QCOMPARE(ZeilenZiel(5, 4, false).row, 5);
    }

    // Writes a header in row 0 and a value in row 2 for each editable column, then checks the
    // clipboard text and parses it back by position.
    void zeilenAblage()
    {
        TRasterZellen z;
        const char *koepfe[] = {"°C", "Min:sek", "Zeit", "%", "min", "min", ""};
        const char *werte[] = {"220", "10:00", "00:30", "", "05:00", "10:00", ""};
        for (size_t i = 0; i < EditierSpalten.size(); ++i) {
            z.at(EditierSpalten[i], 0) = QString::fromUtf8(koepfe[i]);
            z.at(EditierSpalten[i], 2) = QString::fromUtf8(werte[i]);
        }
        // Each column becomes "/header=value;" and the line ends with CR LF.
        const QString text = ZeileKopierenText(z, 2);
        QCOMPARE(text, QStringLiteral("/°C=220;/Min:sek=10:00;/Zeit=00:30;/%=;/min=05:00;/min=10:00;/=;\r\n"));
        const auto zurueck = ZeileEinfuegenTexte(text);
        for (size_t i = 0; i < zurueck.size(); ++i)
            QCOMPARE(zurueck[i], QString::fromUtf8(werte[i]));
        // Without ";" separators no entry is closed, so every parsed value is empty.
        for (const QString &wert : ZeileEinfuegenTexte(QStringLiteral("/a=1/b=2")))
            QVERIFY(wert.isEmpty());
        // Without "=" the value runs from the start; an "=" behind the ";" gives an empty one.
        QCOMPARE(ZeileEinfuegenTexte(QStringLiteral("7;"))[0], QStringLiteral("7"));
        // Entries are split at ";". The first holds no "=" before its end, "8=9" gives "9", and
        // the rest stay empty.
        const auto spaet = ZeileEinfuegenTexte(QStringLiteral("7;8=9;"));
        QVERIFY(spaet[0].isEmpty());
        QVERIFY(spaet[1] == QStringLiteral("9"));
        QVERIFY(spaet[2].isEmpty());
    }

    // Checks names against a code page and a byte limit, where a newline counts as CR LF.
    void namenTexte()
    {
        const auto w52 = TCodepage::Windows1252;
        const auto w51 = TCodepage::Windows1251;
        // The first text counts 10 + 2 + 8 = 20 bytes and is allowed; the second counts 9 + 2 + 10
        // = 21 and is refused.
        QVERIFY(NamenTextErlaubt(QStringLiteral("0123456789\n01234567"), w52));
        QVERIFY(!NamenTextErlaubt(QStringLiteral("012345678\n0123456789"), w52)); // CR LF counts two
        QVERIFY(NamenTextErlaubt(QStringLiteral("Brötchen €"), w52));
        QVERIFY(!NamenTextErlaubt(QStringLiteral("Хлеб"), w52));
        QVERIFY(NamenTextErlaubt(QStringLiteral("Хлеб"), w51));
        // A tab is refused even though it is a single byte.
        QVERIFY(!NamenTextErlaubt(QStringLiteral("a\tb"), w52));
        // A newline in the text becomes CR LF in the bytes, and the reverse on reading.
        QCOMPARE(NamenBytes(QStringLiteral("Brot\nhell"), w52), QByteArray("Brot\r\nhell"));
        QCOMPARE(NamenText(QByteArray("Brot\r\nhell"), w52), QStringLiteral("Brot\nhell"));
        QCOMPARE(NamenBytes(QStringLiteral("Хлеб"), w51), QByteArray("\xD5\xEB\xE5\xE1"));
        // In the Cyrillic mode the name goes to the controller and back: what would come back
        // as another character is refused, unless the name held it already.
        QVERIFY(NamenTextErlaubt(QStringLiteral("Хліб Київ"), w51));
        // Each character is refused when added alone, but allowed once it is passed as text the
        // name already held.
        for (const QChar c : QStringLiteral("Ў°±Іґµ¶·»Ѕ")) {
            QVERIFY2(!NamenTextErlaubt(QStringLiteral("Дар") + c, w51), qPrintable(QString(c)));
            QVERIFY(NamenTextErlaubt(QStringLiteral("Дар") + c, w51, NamenMaxBytes, QString(c)));
        }
        QVERIFY(NamenTextErlaubt(QStringLiteral("200° ±1"), w52));
        QVERIFY(NamenTextErlaubt(QStringLiteral("«Дар» №5"), w51, NamenMaxBytes, QStringLiteral("»")));
    }

    // The name box's text: every byte comes back from it, and it has at most two lines.
    void namenAnzeige()
    {
        // Tries every byte value in both code pages between two fixed words. The display text must
        // keep 9 characters with no line break and give back the exact bytes.
        for (const auto cp : {TCodepage::Windows1252, TCodepage::Windows1251})
            for (int b = 0; b < 256; ++b) {
                const QByteArray name = "Brot" + QByteArray(1, char(b)) + "hell";
                const QString text = NamenAnzeige(name, cp);
                QVERIFY(!text.contains(QLatin1Char('\n')));
                QVERIFY(text.size() == 9);
                // The middle character is passed as already held, so a byte shown as an unusual
                // character still passes the check.
                QVERIFY(NamenTextErlaubt(text, cp, NamenMaxBytes, text.mid(4, 1)));
                QCOMPARE(NamenBytes(text, cp), name);
            }
        const auto w52 = TCodepage::Windows1252;
        // A 14-character name with no CR LF is shown broken after 10 characters, and
        // NamenAnzeigeUmbruch reports that position. A name that already holds CR LF gets -1.
        QCOMPARE(NamenAnzeige("Weizenbr\xF6tchen", w52), QStringLiteral("Weizenbröt\nchen"));
        QCOMPARE(NamenAnzeigeUmbruch("Weizenbr\xF6tchen", w52), 10);
        QCOMPARE(NamenAnzeigeUmbruch("Brot\r\nhell", w52), -1);
        // Only the first CR LF breaks the line.
        const QString drei = NamenAnzeige("a\r\nb\r\nc", w52);
        QCOMPARE(drei.count(QLatin1Char('\n')), 1);
        QCOMPARE(NamenBytes(drei, w52), QByteArray("a\r\nb\r\nc"));
        // A full first line needs no break of its own.
        QCOMPARE(NamenBytes(QStringLiteral("0123456789\nab"), w52), QByteArray("0123456789ab"));
        // Three lines are refused, and so is a second line of 11 characters, while 20 characters
        // with no break are allowed.
        QVERIFY(!NamenTextErlaubt(QStringLiteral("a\nb\nc"), w52));
        QVERIFY(!NamenTextErlaubt(QStringLiteral("Brot\n01234567890"), w52));
        QVERIFY(NamenTextErlaubt(QStringLiteral("01234567890123456789"), w52));
        // A stand-in only for a byte the name held.
        QVERIFY(!NamenTextErlaubt(QStringLiteral("a\u2409b"), w52));
    }
};

// Builds main without a GUI application, so the test needs no window.
QTEST_GUILESS_MAIN(TstProgrammRaster)
#include "tst_ProgrammRaster.moc"
