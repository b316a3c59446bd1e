/*
 * Checks the link's shared vocabulary against values fixed in the test: the command table,
 * control-character display and hex dumps, the controller's Cyrillic byte conversion, IP address
 * checks, and the readers and writers of slot names, program parameters and list chunks. The
 * Cyrillic cases compare the conversion with reference tables written out here, so the code under
 * test is never its own reference. Most readers are fed broken input, and a seeded fuzz loop runs
 * them on random bytes to check that their results stay within bounds.
 */
#include "app/Codepage.h"
#include "app/Sammlung.h"
#include "app/Zahlformat.h"
#include "support/Listeneditor.h"
#include "support/TestUmgebung.h"
#include "link/uXQXKonstanten.h"

#include <QHostAddress>
#include <QtTest>
#include <memory>

namespace {

// ISO-8859-5 as the standard defines it, kept apart from the code under test.
char16_t iso88595(uchar c)
{
    // Bytes below 0xA1, and 0xAD, map to the same code point; two bytes have code points of their
    // own, and each other byte is offset by 0x360, so 0xB0 gives U+0410.
    if (c < 0xA1 || c == 0xAD)
        return c;
    // The two special bytes are tested before the offset is applied.
    return c == 0xF0 ? 0x2116 : c == 0xFD ? 0x00A7 : char16_t(0x0360 + c);
}

// The characters both code pages hold and the conversion carries: Russian letters, the numero
// sign, and the small є ѕ і ї ј.
bool inBoth(char16_t u)
{
    // The ranges hold 64 + 3 + 5 code points, which is the count that cyrillicMapsOverAllBytes
    // expects.
    return (u >= 0x0410 && u <= 0x044F) || u == 0x0401 || u == 0x0451 || u == 0x2116 || (u >= 0x0454 && u <= 0x0458);
}

// The byte tables the conversion always had, kept apart from the code under test.
uchar frueherZuAnsi(uchar c)
{
    // Reference mapping from controller byte to ANSI: three single bytes, then 0xB0..0xEF shifted
    // up by 0x10; every other byte is unchanged.
    return c == 0xA1 ? 0xA8 : c == 0xF1 ? 0xB8 : c == 0xF0 ? 0xB9 : c >= 0xB0 && c <= 0xEF ? uchar(c + 0x10) : c;
}
uchar frueherZuController(uchar c)
{
    // The reverse of frueherZuAnsi; bytes from 0xC0 up move down by 0x10, so 0xF0 and up land
    // outside the forward range and do not round-trip.
    return c == 0xA8 ? 0xA1 : c == 0xB8 ? 0xF1 : c == 0xB9 ? 0xF0 : c >= 0xC0 ? uchar(c - 0x10) : c;
}
uchar einByte(const QByteArray &b) { return uchar(b.at(0)); }

using TListePtr = std::unique_ptr<TBackprogrammListe>;
using TPaare = QList<QPair<int, QByteArray>>;

// Each call builds a fresh heap list from FreieListe(), so tests can change it without touching
// others.
TListePtr freieListe() { return std::make_unique<TBackprogrammListe>(FreieListe()); }

// The text form a slot has after it went through it once.
QByteArray textform(const TBackprogramm &p) { return BPrgTextSchreiben(p, true); }

} // namespace

class TstVokabular : public QObject
{
    Q_OBJECT
private slots:
    // Swaps in an empty beep hook for the run and keeps the old one; cleanupTestCase puts it back.
    void initTestCase() { m_previousBeep = SetBeepHook({}); }
    void cleanupTestCase() { SetBeepHook(m_previousBeep); }

    void commandTable()
    {
        // The table must hold exactly 52 entries; the next two lines pin SB_BefehlAktuell to the
        // first and SB_kZEIT to the last.
        static_assert(std::tuple_size_v<std::remove_cvref_t<decltype(Befehlstabelle)>> == 52);
        QCOMPARE(&SB_BefehlAktuell, &Befehlstabelle[0]);
        QCOMPARE(&SB_kZEIT, &Befehlstabelle[51]);
        QCOMPARE(SB_NONS.Kommando + SB_TRX.Kommando + SB_kSTAR_Besch.Kommando, QByteArray("\xD6\xD6\xD6\xD6TRX star"));
        for (const NeuerBefehl &b : Befehlstabelle) {
            QVERIFY(b.Versuche == 0);
            QVERIFY(b.MaxVersuche == 0);
            QVERIFY(b.Param.isEmpty());
            const QByteArray wort = b.Name.mid(3).toUpper();
            // Name.mid(3) drops the three-character prefix, so SB_BPRG is checked as "BPRG".
            // Entries placed before SB_AZUG, and SB_TRX, expect 0. Names ending in BPL2 expect
            // 10000; BPLI, KBPLI and names ending in BPRG expect 6000; all others expect 3000.
            const int want = &b < &SB_AZUG || &b == &SB_TRX ? 0
                             : wort.endsWith("BPL2")                   ? 10000
                             : wort == "BPLI" || wort == "KBPLI" || wort.endsWith("BPRG") ? 6000 : 3000;
            QVERIFY2(b.TimeoutMs == want, b.Name.constData());
        }
        QVERIFY(BPrgFeldnamen[3] == QByteArrayView("SCHWAD"));
        QVERIFY(MaxSollTemp == 400);
    }

    void ctrlCharsAndHexDump()
    {
        // Named control bytes become |NAME| and TAB becomes |TAB|, while CR and LF stay as they
        // are.
        QCOMPARE(CtrlCharsVisible("\x02\x05TRX \x06\x04" "0A\x03\r\n\t\x15\x0F"),
                 QByteArray("|STX||ENQ|TRX |ACK||EOT|0A|ETX|\r\n|TAB||NAK||XNAK|"));
        const QByteArray named("\x02\x03\x04\x05\x06\x09\x0F\x15");
        // Each of the 256 byte values not in `named` must pass through unchanged.
        for (int i = 0; i < 256; ++i) // every other byte is copied as it is
            if (!named.contains(char(i)))
                QCOMPARE(CtrlCharsVisible(QByteArray(1, char(i))), QByteArray(1, char(i)));

        const QByteArray dump = StrToHexDump(alleBytes());
        QCOMPARE(dump, alleBytes().toHex().toUpper());
        QCOMPARE(HexDumpToStr(dump.toLower()), alleBytes());
        // An odd last digit is dropped: "4" gives nothing, and "41a" gives only 0x41.
        QCOMPARE(HexDumpToStr("4"), QByteArray());
        QCOMPARE(HexDumpToStr("41a"), QByteArray("A"));
        // Here each non-hex character reads as digit 0: "G1" gives 0x01, "zZ" gives 0x00 and " 7"
        // gives 0x07.
        QCOMPARE(HexDumpToStr("G1zZ 7"), QByteArray("\x01\x00\x07", 3));
    }

    void cyrillicMapsOverAllBytes()
    {
        int letters = 0;
        for (int i = 0; i < 256; ++i) {
            const QByteArray one(1, char(i));
            // A character both sides hold keeps its character, every other byte stays.
            const QByteArray pc = ControllerToAnsi(one);
            // A byte whose ISO-8859-5 character exists on both sides must turn into the
            // Windows-1251 byte of that same character.
            if (inBoth(iso88595(uchar(i)))) {
                ++letters;
                QCOMPARE(AnsiToString(pc, TCodepage::Windows1251), QString(QChar(iso88595(uchar(i)))));
            } else {
                QCOMPARE(pc, one);
            }
            // The reverse direction: the byte is read as Windows-1251, and when both sides hold
            // that character, the controller byte must be its ISO-8859-5 form.
            const char16_t ansi = AnsiToString(one, TCodepage::Windows1251).at(0).unicode();
            const QByteArray ctrl = AnsiToController(one);
            if (inBoth(ansi))
                QCOMPARE(iso88595(uchar(ctrl[0])), ansi);
            else
                QCOMPARE(ctrl, one);
        }
        // Adds up the three ranges of inBoth: 64 letters, 3 single code points and 5 small
        // letters.
        QCOMPARE(letters, 64 + 3 + 5);

        int beeps = 0;
        SetBeepHook([&beeps] { ++beeps; });
        // 0xC0 maps to 0xD0 and the NULs pass through; between them, this call and the next must
        // beep twice.
        QCOMPARE(ControllerToAnsi(QByteArray("\xC0\x00x\x00", 4)), QByteArray("\xD0\x00x\x00", 4));
        AnsiToController(QByteArray(1, '\0'));
        QCOMPARE(beeps, 2);
        // Puts the empty hook back so later tests count no beeps.
        SetBeepHook({});
    }

    // Every byte that came back unchanged still does, with the same byte on the other side, so
    // stored files and the controller's names stay as they were; є ѕ і ї ј come back now, and
    // what still does not is named, for the name box to refuse.
    void cyrillicRoundTrip()
    {
        QString nichtZurueck;
        for (int i = 1; i < 256; ++i) {
            const QByteArray one(1, char(i));
            const uchar c = uchar(i);
            // Where the reference tables round-trip a byte, the code under test must map it to the
            // same controller byte, so stored data stays valid.
            if (frueherZuAnsi(frueherZuController(c)) == c)
                QCOMPARE(einByte(AnsiToController(one)), frueherZuController(c));
            if (frueherZuController(frueherZuAnsi(c)) == c)
                QCOMPARE(einByte(ControllerToAnsi(one)), frueherZuAnsi(c));
            // A byte counts as coming back when ANSI to controller and back returns it unchanged;
            // KommtVomControllerZurueck must agree for each byte.
            const bool zurueck = ControllerToAnsi(AnsiToController(one)) == one;
            QCOMPARE(KommtVomControllerZurueck(char(i)), zurueck);
            if (!zurueck)
                nichtZurueck += AnsiToString(one, TCodepage::Windows1251);
        }
        // The loop starts at 1, so byte 0 is checked here on its own.
        QVERIFY(KommtVomControllerZurueck(0));
        // Exactly these ten characters fail to come back.
        QCOMPARE(nichtZurueck, QStringLiteral("Ў°±Іґµ¶·»Ѕ"));
        QCOMPARE(AnsiToController(StringToAnsi(QStringLiteral("єѕіїј"), TCodepage::Windows1251)),
                 QByteArray("\xF4\xF5\xF6\xF7\xF8"));

        CyrillicMode = true;
        // The guard resets the global flag even when a QCOMPARE returns early, so later tests run
        // with the mode off.
        const auto aus = qScopeGuard([] { CyrillicMode = false; });
        const QStringList namen{QStringLiteral("Хліб"), QStringLiteral("Київ"), QStringLiteral("Їжак єдиний"),
                                QStringLiteral("Ёлка №5")};
        for (const QString &name : namen) {
            TBackprogramm p = FreieListe()[1];
            p.Name.setText(StringToAnsi(name, TCodepage::Windows1251));
            TBackprogramm zurueck;
            // Each name goes through the program text form and back and must keep every character.
            BPrgTextLesen(BPrgTextSchreiben(p, true), zurueck);
            QCOMPARE(AnsiToString(zurueck.Name.text(), TCodepage::Windows1251), name);
        }
    }

    void ipAddresses()
    {
        // NormalizeIP removes leading zeros and fills empty parts with 0 but does no checking:
        // "1.2.3.4." normalises yet is invalid.
        const struct { const char *in; bool valid; const char *normal; } cases[] = {
            {"192.168.001.010", true, "192.168.1.10"}, {"010.000.000.001", true, "10.0.0.1"},
            {"1..2.3", true, "1.0.2.3"},               {"1.2.3.", true, "1.2.3.0"},
            {"1.2.3.4.", false, "1.2.3.4.0"},          {".1.2.3", false, ".1.2.3"},
            {"256.1.1.1", false, "256.1.1.1"},         {"", false, ""},
            {"1.2.3.4a", false, "1.2.3.4a"},           {"1.2.3. 4", false, "1.2.3. 4"},
            {"0012", false, "0012"},                   {"1.2.3.99999999999", false, "1.2.3.99999999999"}};
        for (const auto &c : cases) {
            const QString in = QString::fromLatin1(c.in), normal = QString::fromLatin1(c.normal);
            QCOMPARE(NormalizeIP(in), normal);
            // CheckIPAddress returns the input unchanged when it is valid and an empty string
            // otherwise.
            QCOMPARE(CheckIPAddress(in), c.valid ? in : QString()); // as given, never normalised
            // Sockets get plain decimal parts: "010" would be read as octal.
            QCOMPARE(SocketIPAddress(in), c.valid ? normal : QString());
            // Qt must parse the socket form back to the same normalised text.
            QVERIFY(!c.valid || QHostAddress(SocketIPAddress(in)).toString() == normal);
        }
    }

    void namenTextLesen()
    {
        using TNamen = QMap<int, QByteArray>;
        // Numbers are hex and valid only from 1 to 199 ("A" is 10, "C7" is 199); "0", "C8", "0a"
        // and "-1" are skipped, and names are cut to 20 bytes.
        const QList<QPair<QByteArray, TNamen>> cases{
            {"1\tBrot\tA\tSemmel\tC7\tLetzter\t", {{1, "Brot"}, {10, "Semmel"}, {199, "Letzter"}}},
            {"2\tZopf\t3", {{2, "Zopf"}}}, // a last number without TAB is ignored, a last name counts
            {"0\tNull\tC8\tZuviel\t0a\tklein\t-1\tneg\t5\tok", {{5, "ok"}}},
            {"3\tABC1\t4\t123456789012345678901234\t", {{3, "ABC1"}, {4, "12345678901234567890"}}},
            {"\tname\t6\t\t", {{6, ""}}}};
        for (const auto &[text, named] : cases) {
            TNamenListe namen;
            // Filling every slot with "stale" first shows that each slot the text leaves out is
            // reset to the free name.
            namen.fill("stale");
            NamenTextLesen(text, namen);
            for (int i = 0; i < 200; ++i)
                QCOMPARE(namen[size_t(i)], named.value(i, BPrgFreiName.toByteArray()));
        }
    }

    void felderUndPlaetze()
    {
        QByteArrayView rest("a\t\tb");
        // Each call returns the text up to the next TAB and moves `rest` past it; two TABs in a
        // row give an empty field.
        QCOMPARE(feldNehmen(rest).toByteArray(), QByteArray("a"));
        QCOMPARE(feldNehmen(rest).toByteArray(), QByteArray());
        QCOMPARE(rest.toByteArray(), QByteArray("b"));
        QCOMPARE(feldNehmen(rest).toByteArray(), QByteArray("b"));
        QVERIFY(rest.isEmpty());
        // A field that counts only with its TAB: without one it is none, and the rest is gone.
        rest = "7\t8";
        QCOMPARE(feldNehmen(rest, true).toByteArray(), QByteArray("7"));
        QCOMPARE(feldNehmen(rest, true).toByteArray(), QByteArray());
        QVERIFY(rest.isEmpty());

        // Only slots 1 to 199 are valid; 0 and 200 are out.
        for (int n : {-1, 0, 200, 1000})
            QVERIFY(!gueltigerPlatz(n));
        for (int n : {1, 100, 199})
            QVERIFY(gueltigerPlatz(n));
    }

    void freiName()
    {
        // The stored free name is padded to 20 bytes, and the unpadded form also counts as free.
        QCOMPARE(BPrgFreiName.toByteArray(), QByteArray("frei free libre     "));
        QCOMPARE(BPrgFreiNameKurz.toByteArray(), QByteArray("frei free libre"));
        QVERIFY(IsFreeSlotName(BPrgFreiName));
        QVERIFY(IsFreeSlotName(BPrgFreiNameKurz));
        TBackprogramm rec = BeispielProgramm("Weizen");
        InitBPrgRecord(rec);
        QCOMPARE(rec.Name.text(), BPrgFreiName.toByteArray());
    }

    // Every pair in its order, also those a reader leaves out: slot 0, no number, none at all.
    void namenPaare()
    {
        TPaare paare;
        NamenPaareLesen("0000\tNull\tZZ\tFalsch\t0003\t123456789012345678901\t00C8\tviel\t0004",
                        [&paare](int nr, QByteArrayView name) { paare << qMakePair(nr, name.toByteArray()); });
        // Reports slot 0 and 200 as given, -1 for a number that does not parse, and -1 with an
        // empty name for a last number without a name.
        QCOMPARE(paare, (TPaare{{0, "Null"}, {-1, "Falsch"}, {3, "12345678901234567890"}, {200, "viel"}, {-1, ""}}));
    }

    void listenteilEintraege()
    {
        QByteArray teil;
        ListenteilEintragAnhaengen(teil, 7, "A\r\n");
        ListenteilEintragAnhaengen(teil, 150, "");
        // Slot numbers have at least two decimal digits (7 becomes "07"), and the text is
        // hex-dumped, so an empty text leaves an empty field.
        QCOMPARE(teil, QByteArray("07\t410D0A\t150\t\t"));
        // The link reads a last number without its TAB, the editor does not.
        for (const bool nurMitTab : {false, true}) {
            TPaare eintraege;
            ListenteilEintraegeLesen(teil + "x\t41\t12", nurMitTab, [&eintraege](int nr, QByteArrayView dump) {
                eintraege << qMakePair(nr, dump.toByteArray());
            });
            // "x" gives -1; the trailing "12" with no TAB is read as 12 only when nurMitTab is
            // false.
            QCOMPARE(eintraege, (TPaare{{7, "410D0A"}, {150, ""}, {-1, "41"}, {nurMitTab ? -1 : 12, ""}}));
        }
    }

    void parameter()
    {
        TBackprogramm p = BeispielProgramm("Weizen");
        const QByteArray schreiben = BprgSchreibParameter(10, p);
        // Slot 10 is written as four hex digits, "000A", and the text lines are joined by TAB.
        QVERIFY(schreiben.startsWith("000A\t##HEAD\t"));
        QVERIFY(!schreiben.contains('\r'));
        QVERIFY(!schreiben.contains('\n'));
        QCOMPARE(schreiben.mid(5).replace('\t', "\r\n"), textform(p));
        p.Name.setText("frei free libre");
        // A program with the free name is sent as a delete of its slot, not as text.
        QCOMPARE(BprgSchreibParameter(10, p), QByteArray("DELETE\t000A"));
        QCOMPARE(BprgLeseParameter(199), QByteArray("00C7"));
        // The link's form of the same: the name and the text it holds.
        p.Name.setText("Weizen");
        QCOMPARE(BprgSchreibParameter(10, p.Name.text(), BPrgTextZeilenMitTab(textform(p))), schreiben);
        // A name ending in the free name also gives the delete form.
        QCOMPARE(BprgSchreibParameter(10, "x frei free libre", "##HEAD\t"), QByteArray("DELETE\t000A"));
        QCOMPARE(BprgSchreibParameter(199, "Brot", ""), QByteArray("00C7\t"));
        // Only CR LF pairs turn into TAB; a lone LF or CR stays, so "\r\r\n" becomes "\r\t".
        QCOMPARE(BPrgTextZeilenMitTab("a\r\nb\nc\r\r\n"), QByteArray("a\tb\nc\r\t"));
    }

    void teileAufbau()
    {
        // The 200 slots split into 12 chunks: the first holds slots 0 to 17, the seventh starts at
        // 103, and the twelfth holds 188 to 199.
        const QList<QByteArray> teile = ListenteileBilden(*freieListe());
        QCOMPARE(teile.size(), 12);
        const QByteArray frei = StrToHexDump(textform(FreieListe()[0]));
        for (int k = 1; k <= 12; ++k) {
            QByteArray erwartet;
            for (int i = ListenteilVon(k); i <= ListenteilBis(k); ++i)
                erwartet += FormatDec(i, 2) + '\t' + frei + '\t';
            QCOMPARE(teile[k - 1], erwartet);
        }
        QVERIFY(teile[0].startsWith("00\t"));
        QVERIFY(teile[6].startsWith("103\t"));
        QVERIFY(teile[11].startsWith("188\t"));
        QCOMPARE(teile[0].count('\t'), 2 * 18);
        QCOMPARE(teile[11].count('\t'), 2 * 12);
    }

    // Full programs make chunks past the queue's old line limit; they come back whole.
    void volleTeileHinUndZurueck()
    {
        TListePtr liste = freieListe();
        for (int i = 0; i <= 199; ++i)
            (*liste)[size_t(i)] = VollesProgramm(i);
        (*liste)[190] = FreieListe()[0];
        const QList<QByteArray> teile = ListenteileBilden(*liste);
        for (int k = 0; k < 11; ++k)
            QVERIFY2(teile[k].size() > 32766, QByteArray::number(teile[k].size()).constData());
        TListePtr zurueck = freieListe();
        ListenteileLesen(teile.join(), *zurueck);
        // Slot 0 is never read back.
        QCOMPARE((*zurueck)[0], FreieListe()[0]);
        // Each slot as its whole text form reads.
        for (int i = 1; i <= 199; ++i) {
            TBackprogramm gelesen;
            // The expected value is the slot read back from its own text form, because the text
            // form need not keep every field of the record.
            BPrgTextLesen(textform((*liste)[size_t(i)]), gelesen);
            QCOMPARE((*zurueck)[size_t(i)], gelesen);
        }
    }

    void teileLesenNachsichtig()
    {
        const QByteArray prg = StrToHexDump(textform(BeispielProgramm("Roggen")));
        // Numbers out of range, a text that is no program and a missing last TAB.
        const QByteArray puffer = "00\t" + prg + "\t200\t" + prg + "\t-1\t" + prg + "\t3\t" + StrToHexDump("kaputt")
                                  + "\tx\t" + prg + "\t007\t" + prg;
        TListePtr liste = freieListe();
        (*liste)[3] = BeispielProgramm("alt");
        ListenteileLesen(puffer, *liste);
        for (int i = 0; i < 200; ++i)
            QCOMPARE((*liste)[size_t(i)].Name.text(), i == 7 ? QByteArray("Roggen") : BPrgFreiName.toByteArray());

        // A later entry of the same program holds, also when it carries no program.
        ListenteileLesen("05\t" + prg + "\t05\t" + StrToHexDump("kaputt") + "\t06\t" + prg + "\t06\t\t", *liste);
        for (int i : {5, 6}) {
            QCOMPARE((*liste)[size_t(i)].Name.text(), BPrgFreiName.toByteArray());
            QCOMPARE((*liste)[size_t(i)].Nummer, -1);
            QCOMPARE((*liste)[size_t(i)].Phasen, FreieListe()[size_t(i)].Phasen);
        }
    }

    void fuzzReaders()
    {
        // The fixed seed makes each failing round reproducible.
        QRandomGenerator rng(20261208);
        const QByteArray valid("1\tBrot\tA\tSemmel\tC7\tLetzter\t"), dump = StrToHexDump(alleBytes());
        const QByteArray alphabet("0123456789ABCDEFabcdef\t\t\t.\x00\xFF Gz", 32);
        for (int round = 0; round < 4000; ++round) {
            QByteArray in;
            // Every third round takes a prefix of valid input, from `valid` on odd rounds and from
            // `dump` on even ones; the other rounds use random bytes when round % 3 == 0 and the
            // small alphabet otherwise.
            if (round % 3 == 2) {
                const QByteArray &source = round % 2 ? valid : dump;
                in = source.left(rng.bounded(int(source.size()) + 1));
            } else {
                for (int k = rng.bounded(200); k > 0; --k)
                    in += round % 3 ? alphabet[rng.bounded(int(alphabet.size()))] : char(rng.bounded(256));
            }
            TNamenListe namen;
            NamenTextLesen(in, namen);
            // Whatever the input, slot 0 stays free and no name is longer than 20 bytes.
            QCOMPARE(namen[0], BPrgFreiName.toByteArray());
            for (const QByteArray &name : namen)
                QVERIFY(name.size() <= 20);
            // The hex reader yields one byte per two input characters, rounded down.
            QCOMPARE(HexDumpToStr(in).size(), in.size() / 2);
            const QString ip = QString::fromLatin1(in.left(20)), checked = CheckIPAddress(ip);
            QVERIFY(checked.isEmpty() || (checked == ip && !QHostAddress(SocketIPAddress(ip)).isNull()));
        }
    }

private:
    // The beep hook that was set before initTestCase, restored in cleanupTestCase.
    TBeepHook m_previousBeep;
};

QTEST_MAIN(TstVokabular)
#include "tst_Vokabular.moc"
