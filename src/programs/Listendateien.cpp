/*
 * Reads and writes program files and works out the names and folders that the file dialogs use. A
 * read opens the file, reads at most one byte past the size limit, rewrites the line ends, checks
 * for the four markers and only then parses into the record. On a refused or failed file the
 * record stays untouched. A write hands the record's text form to an atomic file write. The name
 * helpers are plain string functions with no file access, apart from the current directory that
 * DateiOrdner uses to resolve a relative path.
 */
#include "programs/Listendateien.h"

#include "app/Dateischreiben.h"
#include "app/Sammlung.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>

bool IstProgrammText(QByteArrayView text)
{
    // Markers are looked for one at a time: a line only moves on to the next marker when it starts
    // with the awaited one, and any other line is skipped. So
    // "##HEAD\nx\n##/HEAD\n##BODY\n##/BODY" counts all four, while a text whose only "##HEAD"
    // comes after "##BODY" never gets past the first marker.
    static constexpr std::array<QByteArrayView, 4> Marken{"##HEAD", "##/HEAD", "##BODY", "##/BODY"};
    size_t naechste = 0;
    qsizetype pos = 0;
    // The scan stops early once all four markers are found; the rest of the text is not read.
    while (pos < text.size() && naechste < Marken.size()) {
        qsizetype ende = text.indexOf('\n', pos);
        if (ende < 0)
            ende = text.size();
        if (text.sliced(pos, ende - pos).startsWith(Marken[naechste]))
            ++naechste;
        // After a last line without LF, pos lands one past the end, which ends the loop.
        pos = ende + 1;
    }
    return naechste == Marken.size();
}

QByteArray ProgrammTextAusDatei(QByteArrayView bytes)
{
    // Every CR is dropped, including a lone one, so "a\rb" becomes "ab" before the lines are
    // split.
    QByteArray ohneCr;
    ohneCr.reserve(bytes.size());
    for (char c : bytes)
        if (c != '\r')
            ohneCr.append(c);
    QByteArray text;
    // Each LF grows by one byte into CR LF, and 2 more cover a last line without LF: "a\r\nb"
    // becomes "a\nb", then "a\r\nb\r\n". A trailing LF adds no empty line, and empty input gives
    // empty output.
    text.reserve(ohneCr.size() + ohneCr.count('\n') + 2);
    qsizetype pos = 0;
    while (pos < ohneCr.size()) {
        qsizetype ende = ohneCr.indexOf('\n', pos);
        if (ende < 0)
            ende = ohneCr.size();
        text.append(ohneCr.constData() + pos, ende - pos);
        text.append("\r\n");
        pos = ende + 1;
    }
    return text;
}

TProgrammDateiErgebnis ProgrammDateiEinlesen(const QString &pfad, TBackprogramm &rec, QString *grund)
{
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly)) {
        if (grund)
            *grund = datei.errorString();
        return TProgrammDateiErgebnis::Lesefehler;
    }
    // One byte past the limit tells a file that is too large.
    const QByteArray bytes = datei.read(ProgrammDateiMaxGroesse + 1);
    // A read error after a successful open is reported like a failed open, with the system's text
    // in grund.
    if (datei.error() != QFileDevice::NoError) {
        if (grund)
            *grund = datei.errorString();
        return TProgrammDateiErgebnis::Lesefehler;
    }
    // A file of exactly the limit passes; one byte more counts as no program, and grund is left
    // unchanged.
    if (bytes.size() > ProgrammDateiMaxGroesse)
        return TProgrammDateiErgebnis::KeinProgramm;
    const QByteArray text = ProgrammTextAusDatei(bytes);
    if (!IstProgrammText(text))
        return TProgrammDateiErgebnis::KeinProgramm;
    // This is the only place where rec is changed.
    BPrgTextLesen(text, rec);
    return TProgrammDateiErgebnis::Gelesen;
}

bool ProgrammDateiSchreiben(const QString &pfad, const TBackprogramm &rec, QString *grund)
{
    // Written aside and renamed over an old file, so a failed save leaves that file whole.
    return WriteFileAtomic(pfad, BPrgTextSchreiben(rec, true), grund);
}

bool HatEndung(const QString &name, const QString &endung)
{
    // Only the last path part is searched, so a dot in a folder name never counts. The upper-case
    // comparison makes ".xqr" match ".XQR", and a name that is just ".XQR" also matches.
    const QString datei = QFileInfo(name).fileName();
    const qsizetype punkt = datei.lastIndexOf(QLatin1Char('.'));
    return punkt >= 0 && datei.mid(punkt).toUpper() == endung.toUpper();
}

QString EndungAendern(const QString &name, const QString &endung)
{
    // A dot counts only if it comes after the last separator of either kind; with none, both
    // lookups give -1. "C:\dir.v\name" gets ".XQR" appended, while "liste.xqp" becomes
    // "liste.XQR".
    const qsizetype trenner = qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    const qsizetype punkt = name.lastIndexOf(QLatin1Char('.'));
    return (punkt > trenner ? name.left(punkt) : name) + endung;
}

QString ProgrammDateiVorschlag(const QString &programmName)
{
    QString name = programmName;
    MakeSingleLine(name);
    for (QChar &c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    // A leading dot would hide the file, and a name of blanks and dots is no name.
    name = name.trimmed();
    // Trimming again after each dot catches a blank that sits behind a dot: ". .abc" becomes
    // "abc".
    while (name.startsWith(QLatin1Char('.')))
        name = name.mid(1).trimmed();
    return name.isEmpty() ? QStringLiteral("NONAME") : name;
}

QString DateiOrdner(const QString &datei)
{
    // A relative name is resolved against the current directory.
    return QDir::toNativeSeparators(QFileInfo(datei).absolutePath());
}
