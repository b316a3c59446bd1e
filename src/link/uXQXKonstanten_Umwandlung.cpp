/*
 * Converts between the controller's bytes and the program's text: hex dumps, a
 * Windows-1251/ISO-8859-5 recoding, readable control bytes, IPv4 checking, and TAB-separated
 * number/name pairs read into the name list. zuAnsi and zuController serve both recoding
 * directions and the round-trip test. A replaceable beep hook fires on each NUL byte that comes
 * in.
 */
#include "link/uXQXKonstanten.h"

#include "app/Zahlformat.h"
#include "app/uKonstanten.h"

#include <QApplication>

namespace {

TBeepHook &beepHook()
{
    // The default beeps only when the application is a QApplication; a core application stays
    // silent.
    static TBeepHook hook = [] {
        if (qobject_cast<QApplication *>(QCoreApplication::instance()))
            QApplication::beep();
    };
    return hook;
}

template <class F>
QByteArray mapBytes(QByteArrayView text, F f)
{
    QByteArray out;
    out.reserve(text.size());
    for (char c : text)
        out += char(f(static_cast<uchar>(c)));
    return out;
}

} // namespace

QByteArray StrToHexDump(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (char c : text)
        out += FormatHex(static_cast<unsigned char>(c), 2);
    return out;
}

QByteArray HexDumpToStr(QByteArrayView hex)
{
    QByteArray out;
    out.reserve(hex.size() / 2);
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
        // A character that is no hex digit counts as 0.
        const int hoch = qMax(0, HexZiffer(uchar(hex[i])));
        const int tief = qMax(0, HexZiffer(uchar(hex[i + 1])));
        out += char(hoch * 16 + tief);
    }
    return out;
}

QString NormalizeIP(const QString &address)
{
    QString s = address;
    while (s.startsWith(u'0') && s.indexOf(u'.') >= 2)
        s.remove(0, 1);
    for (qsizetype i = s.indexOf(u".0"); i >= 0; i = s.indexOf(u".0"))
        s.remove(i + 1, 1);
    for (qsizetype i = s.indexOf(u".."); i >= 0; i = s.indexOf(u".."))
        s.insert(i + 1, u'0');
    if (s.endsWith(u'.'))
        s += u'0';
    return s;
}

QString CheckIPAddress(const QString &address)
{
    // Gives back the address as typed only when it holds nothing but digits and dots and its
    // normalized form has exactly four parts of 0 to 255. NormalizeIP fills empty inner parts, so
    // "1..2.3" passes, while ".1.2.3" fails on its empty first part.
    for (QChar c : address) {
        if (c != u'.' && (c < u'0' || c > u'9'))
            return QString();
    }
    // Only digits and dots are left, so Latin-1 loses nothing.
    const QByteArray normal = NormalizeIP(address).toLatin1();
    int parts = 0;
    qsizetype from = 0;
    for (;;) {
        const qsizetype dot = normal.indexOf('.', from);
        const QByteArrayView part = dot < 0 ? QByteArrayView(normal).sliced(from)
                                            : QByteArrayView(normal).sliced(from, dot - from);
        const int value = part.isEmpty() ? -1 : ParseDec(part, -1);
        if (value < 0 || value > 255)
            return QString();
        ++parts;
        if (dot < 0)
            break;
        from = dot + 1;
    }
    return parts == 4 ? address : QString();
}

QString SocketIPAddress(const QString &address)
{
    return CheckIPAddress(address).isEmpty() ? QString() : NormalizeIP(address);
}

namespace {
// Windows-1251 <-> ISO-8859-5. The Ukrainian and Belarusian letters є ѕ і ї ј have bytes of
// their own only where no other byte leads; every other byte keeps the reading it has always
// had, so stored files and the controller's names stay as they are.
uchar zuAnsi(uchar c)
{
    switch (c) {
    case 0xA1: return 0xA8; // Ё
    case 0xF0: return 0xB9; // №
    case 0xF1: return 0xB8; // ё
    case 0xF4: return 0xBA; // є
    case 0xF5: return 0xBE; // ѕ
    case 0xF6: return 0xB3; // і
    case 0xF7: return 0xBF; // ї
    case 0xF8: return 0xBC; // ј
    default: return c >= 0xB0 && c <= 0xEF ? uchar(c + 0x10) : c;
    }
}

uchar zuController(uchar c)
{
    switch (c) {
    case 0xA8: return 0xA1;
    case 0xB9: return 0xF0;
    case 0xB8: return 0xF1;
    case 0xBA: return 0xF4;
    case 0xBE: return 0xF5;
    case 0xB3: return 0xF6;
    case 0xBF: return 0xF7;
    case 0xBC: return 0xF8;
    default: return c >= 0xC0 ? uchar(c - 0x10) : c;
    }
}
} // namespace

QByteArray ControllerToAnsi(QByteArrayView text)
{
    return mapBytes(text, [](uchar c) -> uchar {
        if (c == 0x00 && beepHook())
            beepHook()();
        return zuAnsi(c);
    });
}

QByteArray AnsiToController(QByteArrayView text)
{
    return mapBytes(text, zuController);
}

bool KommtVomControllerZurueck(char ansi)
{
    const auto c = static_cast<uchar>(ansi);
    // True when the byte survives the trip to the controller and back. 0xB0 is outside both
    // switches, so it stays 0xB0 in zuController but turns into 0xC0 in zuAnsi, and the result is
    // false.
    return zuAnsi(zuController(c)) == c;
}

TBeepHook SetBeepHook(TBeepHook hook)
{
    TBeepHook previous = std::move(beepHook());
    beepHook() = std::move(hook);
    return previous;
}

QByteArray CtrlCharsVisible(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case 0x02: out += "|STX|"; break;
        case 0x03: out += "|ETX|"; break;
        case 0x04: out += "|EOT|"; break;
        case 0x05: out += "|ENQ|"; break;
        case 0x06: out += "|ACK|"; break;
        case 0x09: out += "|TAB|"; break;
        case 0x0F: out += "|XNAK|"; break;
        case 0x15: out += "|NAK|"; break;
        default: out += c; break;
        }
    }
    return out;
}

// Takes the text before the next TAB and moves rest past it. With no TAB the field is all of rest,
// or empty under nurMitTab, and rest empties, so every call shrinks rest.
QByteArrayView feldNehmen(QByteArrayView &rest, bool nurMitTab)
{
    const qsizetype tab = rest.indexOf('\t');
    const QByteArrayView feld = tab >= 0 ? rest.first(tab) : nurMitTab ? QByteArrayView() : rest;
    rest = tab >= 0 ? rest.sliced(tab + 1) : QByteArrayView();
    return feld;
}

void NamenPaareLesen(QByteArrayView text, const std::function<void(int nr, QByteArrayView name)> &paar)
{
    QByteArrayView rest = text;
    while (!rest.isEmpty()) {
        // HexToInt reads the empty field of a number without its TAB as -1.
        const int nr = HexToInt(feldNehmen(rest, true));
        const QByteArrayView name = feldNehmen(rest);
        // Names are cut to 20 bytes. "1A\tBrot\t3" gives (HexToInt("1A"), "Brot") and then (-1,
        // empty), so the trailing "3" is lost.
        paar(nr, name.first(qMin<qsizetype>(name.size(), 20)));
    }
}

void NamenTextLesen(QByteArrayView text, TNamenListe &namen)
{
    // Unnamed slots keep BPrgFreiName, numbers that gueltigerPlatz rejects are skipped, and a
    // repeated number keeps its last name.
    TNamenListe liste;
    liste.fill(BPrgFreiName.toByteArray());
    NamenPaareLesen(text, [&liste](int nr, QByteArrayView name) {
        if (gueltigerPlatz(nr))
            liste[size_t(nr)] = name.toByteArray();
    });
    namen = std::move(liste);
}
