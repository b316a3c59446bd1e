/*
 * Turns baking programs into printable rows and keeps them in an SQLite file for the print.
 * ProgrammZeilen makes one row per baking phase, and each row repeats the program's header fields.
 * DruckZeilen does this for a range of slots. TDruckTabelle owns one named connection. Anlegen
 * recreates the file and its table, Einfuegen writes rows in one transaction, and Oeffnen reads
 * them back in insertion order. Anlegen must run first: without its query, Einfuegen and Oeffnen
 * fail with "keine Verbindung". Every failure leaves its text in m_fehler and drops the query.
 */
#include "printing/DruckTabelle.h"

#include "app/Codepage.h"
#include "app/Sammlung.h"
#include "app/uKonstanten.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

// literModus changes only the second text, "liter" instead of "s auf".
TKnopfTexte StandardKnopfTexte(bool literModus)
{
    return {QStringLiteral("min zu"), literModus ? QStringLiteral("liter") : QStringLiteral("s auf"),
            QStringLiteral("aus"),    QStringLiteral("an"),
            QStringLiteral("0"),      QStringLiteral("1")};
}

namespace {
// The members in the order of DruckSpalten.
constexpr QString TDruckZeile::*kFelder[20] = {
    &TDruckZeile::PRGNAME, &TDruckZeile::PRGNR, &TDruckZeile::MENGE, &TDruckZeile::SOLLKT, &TDruckZeile::GBZ,
    &TDruckZeile::AUSZ,    &TDruckZeile::UMWZ,  &TDruckZeile::ABZZ,  &TDruckZeile::SCHZ,   &TDruckZeile::NR,
    &TDruckZeile::T,       &TDruckZeile::BZ,    &TDruckZeile::SZ,    &TDruckZeile::SW,     &TDruckZeile::AZ,
    &TDruckZeile::AB,      &TDruckZeile::UZ,    &TDruckZeile::UM,    &TDruckZeile::AUZ,    &TDruckZeile::AU};

QString dezimal(qint64 v) { return QString::number(v); }
// Times in the record are unsigned; the print reads them, and the sums of them, as signed
// 32-bit values.
int alsInt(qint64 v) { return int(quint32(v)); }
} // namespace

QStringList TDruckZeile::werte() const
{
    QStringList w;
    // Yields the 20 values in the order of kFelder, which is the order of DruckSpalten; Einfuegen
    // and Oeffnen rely on that order.
    for (auto feld : kFelder)
        w << this->*feld;
    return w;
}

TDruckZeile TDruckZeile::ausWerten(const QStringList &werte)
{
    TDruckZeile z;
    // A shorter list leaves the remaining members empty, and entries past the twentieth are
    // ignored.
    for (int i = 0; i < 20 && i < werte.size(); ++i)
        z.*kFelder[i] = werte[i];
    return z;
}

QString StrichOderZahl(qint32 wert, quint8 n)
{
    // Zero prints as n dashes: Temperatur 0 with n = 3 gives "---", while 180 gives "180".
    return wert == 0 ? QString(n, QLatin1Char('-')) : dezimal(wert);
}

QList<TDruckZeile> ProgrammZeilen(const TBackprogramm &rec, int slot, bool umwaelzerAus, bool ausgangEin,
                                  const TKnopfTexte &knoepfe)
{
    // The sums are taken once; every phase row below starts as a copy of this header. Through
    // alsInt, a part sum above the total shows as a negative time: a total of 60 with an Ausgang
    // sum of 75 gives -15.
    const TSummen s = ProgrammSummen(rec);
    TDruckZeile kopf;
    // The program name is decoded with Windows-1251 in CyrillicMode and with Windows-1252
    // otherwise.
    kopf.PRGNAME = AnsiToString(rec.Name.text(), CyrillicMode ? TCodepage::Windows1251 : TCodepage::Windows1252);
    kopf.PRGNR = dezimal(slot);
    kopf.MENGE = dezimal(rec.Menge);
    kopf.SOLLKT = dezimal(rec.SollKT);
    kopf.GBZ = MinutenToStr(alsInt(s.gesamt), true);
    kopf.AUSZ = MinutenToStr(alsInt(s.gesamt - s.ausgang), true);
    kopf.UMWZ = MinutenToStr(alsInt(s.gesamt - s.umwaelzer), true);
    kopf.ABZZ = MinutenToStr(alsInt(s.gesamt - s.abzug), true);
    kopf.SCHZ = MinutenToStr(alsInt(s.gesamt - s.schwaden), true);

    const QString aus = QStringLiteral("--");
    QList<TDruckZeile> zeilen;
    for (int k = 1; k <= BPrgBackphasen; ++k) {
        const TBackPhase &p = rec.Phasen[k - 1];
        // Odd phases take the "Aus" button texts and show Schwaden as a time. Even phases take the
        // "Ein" texts and show Schwaden as a plain number.
        const bool ungerade = k % 2 == 1;
        TDruckZeile z = kopf;
        z.NR = dezimal(k);
        z.T = StrichOderZahl(p.Temperatur, 3);
        z.BZ = p.Backzeit == 0 ? QStringLiteral("--:--") : MinutenToStr(alsInt(p.Backzeit), false);
        z.SZ = ungerade ? knoepfe.SchwadenAus : knoepfe.SchwadenEin;
        z.SW = ungerade ? MinutenToStr(alsInt(p.Schwaden), false) : dezimal(p.Schwaden);
        // When an Abzug time is set, the percentage prints even when it is 0. Without a time, 0
        // prints as "--": AbzugZeit 5 with 0 percent gives "0", while AbzugZeit 0 with 0 percent
        // gives "--".
        z.AZ = p.AbzugZeit != 0 ? dezimal(p.AbzugProzent) : StrichOderZahl(p.AbzugProzent, 2);
        z.AB = MinutenToStr(alsInt(p.AbzugZeit), false);
        // umwaelzerAus replaces both Umwälzer columns with "--". For Ausgang, the two columns get
        // "--" when ausgangEin is false.
        z.UZ = umwaelzerAus ? aus : (ungerade ? knoepfe.UmwaelzerAus : knoepfe.UmwaelzerEin);
        z.UM = umwaelzerAus ? aus : MinutenToStr(alsInt(p.UmwaelzerZeit), false);
        z.AUZ = !ausgangEin ? aus : (ungerade ? knoepfe.AusgangAus : knoepfe.AusgangEin);
        z.AU = !ausgangEin ? aus : MinutenToStr(alsInt(p.AusgangZeit), false);
        zeilen << z;
    }
    return zeilen;
}

QList<TDruckZeile> DruckZeilen(TBackprogrammListe &liste, int von, int bis, bool umwaelzerAus, bool ausgangEin,
                               const TKnopfTexte &knoepfe)
{
    QList<TDruckZeile> zeilen;
    // von is raised to 0 and bis is cut at the list's end, so von -3 with bis 999 covers the whole
    // list.
    for (int i = qMax(von, 0); i <= bis && i < BPrgListeAnzahl; ++i) {
        TBackprogramm &rec = liste[i];
        if (StartsWithF(rec.Name.text()))
            continue;
        // Writes the slot into the record itself, which is why the list is taken non-const.
        rec.Nummer = i;
        zeilen << ProgrammZeilen(rec, i, umwaelzerAus, ausgangEin, knoepfe);
    }
    return zeilen;
}

// ---- the table ----------------------------------------------------------------------------

TDruckTabelle::TDruckTabelle(const QString &verbindung) : m_verbindung(verbindung) {}

TDruckTabelle::~TDruckTabelle() { Schliessen(); }

void TDruckTabelle::Schliessen()
{
    // The query goes first, so no statement still uses the connection when it is closed and
    // removed.
    m_query.reset();
    if (QSqlDatabase::contains(m_verbindung)) {
        QSqlDatabase::database(m_verbindung, false).close();
        QSqlDatabase::removeDatabase(m_verbindung);
    }
}

bool TDruckTabelle::fehlgeschlagen(const QString &was, const QString &text)
{
    m_fehler = was + QStringLiteral(": ") + text;
    m_query.reset();
    return false;
}

bool TDruckTabelle::Anlegen(const QString &pfad)
{
    m_pfad = pfad;
    m_fehler.clear();
    // The connection of the last run still holds the file: close it before the file goes.
    Schliessen();
    // The table is created in a fresh file. If an old file cannot be deleted, nothing is opened.
    if (QFile::exists(pfad) && !QFile::remove(pfad))
        return fehlgeschlagen(pfad, QStringLiteral("Datei kann nicht gelöscht werden"));
    {
        // This handle lives only in the block; afterwards m_query alone keeps the connection in
        // use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_verbindung);
        db.setDatabaseName(pfad);
        if (!db.open())
            return fehlgeschlagen(pfad, db.lastError().text());
        m_query = std::make_unique<QSqlQuery>(db);
    }
    return ausfuehren(QStringLiteral(
        "CREATE TABLE %1 (PRGNAME character(20), PRGNR character(3), MENGE character(3), SOLLKT character(3), "
        "GBZ character(6), AUSZ character(6), UMWZ character(6), ABZZ character(6), SCHZ character(6), "
        "NR character(2), T character(3), BZ character(5) , SZ character(10), SW character(5) , "
        "AZ character(4), AB character(5) , UZ character(3), UM character(5) , AUZ character(3), AU character(5) )")
                          .arg(QLatin1String(DruckTabellenName)));
}

bool TDruckTabelle::ausfuehren(const QString &sql)
{
    if (!m_query)
        return fehlgeschlagen(m_pfad, QStringLiteral("keine Verbindung"));
    // Releases the result of the previous statement before the next one runs on the same query.
    m_query->finish();
    if (!m_query->exec(sql))
        return fehlgeschlagen(sql, m_query->lastError().text());
    return true;
}

bool TDruckTabelle::Einfuegen(const QList<TDruckZeile> &zeilen)
{
    if (!m_query)
        return fehlgeschlagen(m_pfad, QStringLiteral("keine Verbindung"));
    QSqlDatabase db = QSqlDatabase::database(m_verbindung, false);
    // The whole batch commits or rolls back as one; an empty list prepares the statement and
    // commits nothing.
    if (!db.transaction())
        return fehlgeschlagen(m_pfad, db.lastError().text());
    QStringList spalten;
    for (const char *s : DruckSpalten)
        spalten << QLatin1String(s);
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES(%3)")
                            .arg(QLatin1String(DruckTabellenName), spalten.join(QStringLiteral(", ")),
                                 QStringList(20, QStringLiteral("?")).join(QLatin1Char(',')));
    m_query->finish();
    // Values are bound, never pasted into the statement: a name may hold any character.
    bool ok = m_query->prepare(sql);
    if (ok && !zeilen.isEmpty()) {
        // execBatch takes one list per placeholder, so the rows are turned into 20 column lists;
        // with three rows, each list holds three values.
        QList<QVariantList> spaltenWerte(20);
        for (const TDruckZeile &z : zeilen) {
            const QStringList werte = z.werte();
            for (int s = 0; s < 20; ++s)
                spaltenWerte[s] << werte[s];
        }
        for (int s = 0; s < 20; ++s)
            m_query->bindValue(s, spaltenWerte[s]);
        ok = m_query->execBatch();
    }
    if (!ok) {
        // The error text is read before the rollback, so it reports the statement that failed.
        const QString text = m_query->lastError().text();
        db.rollback();
        return fehlgeschlagen(sql, text);
    }
    if (!db.commit())
        return fehlgeschlagen(m_pfad, db.lastError().text());
    return true;
}

bool TDruckTabelle::Oeffnen(QList<TDruckZeile> &zeilen)
{
    zeilen.clear();
    // rowid is the order of insertion: programs by slot, phases 1 to 10.
    if (!ausfuehren(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(DruckTabellenName))))
        return false;
    const QSqlRecord satz = m_query->record();
    // Columns are found by name; a column missing from the table yields empty values instead of
    // shifting the others.
    int index[20];
    for (int s = 0; s < 20; ++s)
        index[s] = satz.indexOf(QLatin1String(DruckSpalten[s]));
    while (m_query->next()) {
        QStringList werte;
        for (int s = 0; s < 20; ++s)
            werte << (index[s] >= 0 ? m_query->value(index[s]).toString() : QString());
        zeilen << TDruckZeile::ausWerten(werte);
    }
    // next() returns false both at the end and on an error; only lastError tells the two apart.
    if (m_query->lastError().isValid())
        return fehlgeschlagen(m_query->lastQuery(), m_query->lastError().text());
    return true;
}
