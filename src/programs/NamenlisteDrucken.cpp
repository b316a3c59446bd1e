/*
 * Lays out and prints the list of program names as two pages, slots 0–99 and 100–199, each with 4
 * columns of 25 rows. NamenlisteLayout computes the positions of all texts in tenths of a
 * millimetre without a printer, so it can be checked on its own. seiteMalen then scales those
 * positions to the printer's dots and picks fonts whose cell height fits. Each page is its own
 * print job. The hand-over functions at the end run the list checks and only then pass a slot
 * range to the print callback.
 */
#include "programs/NamenlisteDrucken.h"

#include "app/Dialoge.h"
#include "app/Sammlung.h"
#include "app/Drucker.h"
#include "app/Zahlformat.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>

namespace {
// The free slot as the name grid shows it.
const QString FreiZelle = QString::fromLatin1(BPrgFreiName);
const QString Arial = QStringLiteral("Arial");
const QString CourierNew = QStringLiteral("Courier New");

// Truncates toward zero, so 84.69 becomes 84.
int abschneiden(double v) { return int(std::trunc(v)); }

// The name list is no report: the report's message would send the user looking for one.
QString ohneDruckerText()
{
    return QStringLiteral("Standarddrucker ungültig.\r\nDefinieren Sie bitte einen gültigen Standarddrucker,\r\n"
                          "bevor Sie die Namenliste drucken.");
}
} // namespace

// A name cell is split into a first line of 10 characters and the rest; the free-slot cell prints
// as two empty lines.
QString NameTeil1(const QString &zelle) { return zelle == FreiZelle ? QString() : zelle.left(10); }
QString NameTeil2(const QString &zelle) { return zelle == FreiZelle ? QString() : zelle.mid(10); }

TNamenlisteSeite NamenlisteLayout(int breiteMm, int hoeheMm, int teil, const QStringList &namen,
                                  const QString &ueberschrift)
{
    TNamenlisteSeite s;
    // W and H are the printable area in 0.1 mm less 15 mm and 10 mm. Example, 200×287 mm: W 1850,
    // H 2770, ColW 462, Scale 2770/2780 ≈ 0.9964, gross 84, klein 41.
    s.W = breiteMm * 10 - 150;
    s.H = hoeheMm * 10 - 100;
    s.ColW = abschneiden(s.W / 4.0);
    s.Scale = s.H / 2780.0;
    const int gross = abschneiden(85 * s.Scale);
    const int klein = abschneiden(42 * s.Scale);
    // The heading is centred on x = 2·ColW+100, which is the page centre shifted by the left
    // margin.
    s.Texte << TNamenlisteText{2 * s.ColW + 100, 50, ueberschrift, Arial, gross, true};
    for (int r = 0; r < 25; ++r) {
        // With the example scale, row 0 sits at y 219 and row 24 at 2658. Its second name line
        // ends at 2699, still inside H of 2770.
        int y = abschneiden((r * 102 + 170) * s.Scale) + 50;
        for (int c = 0; c < 4; ++c) {
            // Slots run down a column first: part 0, column 1, row 3 gives slot 28, and part 1,
            // column 3, row 24 gives 199. namen.value gives an empty string past the list's end,
            // so a short list prints blanks.
            const int k = teil * 100 + c * 25 + r;
            s.Texte << TNamenlisteText{100 + c * s.ColW, y, QString::fromLatin1(FormatDec(k, 2)), Arial, gross, false};
        }
        for (int c = 0; c < 4; ++c)
            s.Texte << TNamenlisteText{100 + c * s.ColW + 140, y, NameTeil1(namen.value(teil * 100 + c * 25 + r)),
                                       CourierNew, klein, false};
        // The second half of the name goes one small-font height below the first.
        y += klein;
        for (int c = 0; c < 4; ++c)
            s.Texte << TNamenlisteText{100 + c * s.ColW + 140, y, NameTeil2(namen.value(teil * 100 + c * 25 + r)),
                                       CourierNew, klein, false};
    }
    return s;
}

QString NamenlisteUeberschrift(const QString &txtUebersicht, const QString &listeDateiName)
{
    return txtUebersicht + QFileInfo(listeDateiName).fileName();
}

namespace {
// A font whose cell (ascent and descent) is `zelle` device pixels high, as the units' font
// heights mean.
QFont zellenSchrift(const QString &familie, qreal zelle)
{
    QFont f(familie);
    f.setStyleHint(familie == CourierNew ? QFont::TypeWriter : QFont::SansSerif);
    // The cell height is measured at 1000 px to get its ratio to the pixel size. Example: a ratio
    // of 1.15 and a cell of 100 px gives 87 px. The ratio is held at no less than 0.5, and the
    // result at no less than 1 px.
    f.setPixelSize(1000);
    const qreal verhaeltnis = QFontMetricsF(f).height() / 1000.0;
    f.setPixelSize(qMax(1, qRound(zelle / qMax<qreal>(verhaeltnis, 0.5))));
    return f;
}

void seiteMalen(QPainter &painter, const TNamenlisteSeite &seite, qreal proEinheitX, qreal proEinheitY)
{
    painter.setPen(Qt::black);
    for (const TNamenlisteText &t : seite.Texte) {
        if (t.Text.isEmpty())
            continue;
        // proEinheit is dots per 0.1 mm, that is dpi/254: at 600 dpi one unit is about 2.36 dots.
        const qreal zelle = t.Hoehe * proEinheitY;
        painter.setFont(zellenSchrift(t.Schrift, zelle));
        const qreal x = t.X * proEinheitX;
        const qreal y = t.Y * proEinheitY;
        const qreal breit = seite.W * proEinheitX;
        // A centred text gets a page-wide box centred on its x; TextDontClip keeps a longer text
        // from being cut.
        const QRectF rahmen = t.Zentriert ? QRectF(x - breit / 2, y, breit, zelle) : QRectF(x, y, breit, zelle);
        painter.drawText(rahmen, int((t.Zentriert ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop | Qt::TextDontClip),
                         t.Text);
    }
}
} // namespace

bool NamenlisteDrucken(QPrinter &drucker, const QStringList &namen, const QString &ueberschrift, QWidget *parent)
{
    if (!DruckerGueltig(drucker)) {
        ShowMessageBox(parent, TBoxKind::Critical, QStringLiteral("Fehler"), ohneDruckerText());
        return false;
    }
    // A failure while starting part 2 returns false after part 1 has already been sent.
    for (int teil = 0; teil < 2; ++teil) {
        QPainter painter;
        if (!DruckauftragBeginnen(painter, drucker, QStringLiteral("Kelvor Namenliste Teil %1").arg(teil + 1))) {
            ShowMessageBox(parent, TBoxKind::Critical, QStringLiteral("Fehler"), ohneDruckerText());
            return false;
        }
        // The page size in mm is truncated to whole millimetres before the layout.
        const QRectF flaeche = drucker.pageRect(QPrinter::Millimeter);
        const TNamenlisteSeite seite =
            NamenlisteLayout(int(flaeche.width()), int(flaeche.height()), teil, namen, ueberschrift);
        // The painter starts at the printable area's corner; one unit is 0.1 mm.
        seiteMalen(painter, seite, drucker.logicalDpiX() / 254.0, drucker.logicalDpiY() / 254.0);
        painter.end();
    }
    return true;
}

bool NamenlisteDrucken(const QStringList &namen, const QString &ueberschrift, QWidget *parent)
{
    QPrinter drucker(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    return NamenlisteDrucken(drucker, namen, ueberschrift, parent);
}

std::pair<quint8, quint8> MarkierteSlots(int top, int bottom)
{
    // Grid rows count from 1 and slots from 0, and both ends are held to 0..199: rows 1 and 250
    // give (0, 199).
    return {quint8(qBound(0, top - 1, 199)), quint8(qBound(0, bottom - 1, 199))};
}

bool DruckUebergabeMarkierte(int top, int bottom, const TDruckPruefungen &pruefungen, const TListeDrucken &drucken)
{
    // GridZuProgramm runs only after ListePruefen has passed, and the callback runs only when both
    // pass.
    if (!pruefungen.ListePruefen() || !pruefungen.GridZuProgramm())
        return false;
    const auto [von, bis] = MarkierteSlots(top, bottom);
    drucken(von, bis);
    return true;
}

bool DruckUebergabeAlle(const TDruckPruefungen &pruefungen, const TListeDrucken &drucken)
{
    if (!pruefungen.ListePruefen())
        return false;
    // The fixed range 1 to 199 is passed as it stands, without MarkierteSlots.
    drucken(1, 199);
    return true;
}
