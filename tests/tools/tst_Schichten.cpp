// The layer rules of tools/layer-check.sh, on a scratch copy of src/ with one include planted.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// kQuellen is the source tree root given at build time by KELVOR_QUELLEN; both the check script
// and the src/ that gets copied are found under it.
const QString kQuellen = QStringLiteral(KELVOR_QUELLEN);

// Copies each file below `von` to the same relative path below `nach`. For example, with von
// ".../src", the file ".../src/link/a.h" becomes nach + "/link/a.h". The copy stops with false at
// the first folder or file that fails.
bool kopieren(const QString &von, const QString &nach)
{
    QDirIterator it(von, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString datei = it.next();
        const QString ziel = nach + datei.mid(von.size());
        // QFile::copy does not overwrite an existing target, so `nach` must start empty;
        // initTestCase gives it a fresh temporary folder.
        if (!QDir().mkpath(QFileInfo(ziel).path()) || !QFile::copy(datei, ziel))
            return false;
    }
    return true;
}

// Runs the check on `src`; its exit code, or -1 when it did not run to its end.
int pruefen(const QString &src, QString *ausgabe)
{
    // Both channels are merged, so anything the script writes to stderr also lands in `ausgabe`,
    // which the passing cases require to be empty.
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The script always comes from kQuellen; only the tree it checks varies, so the real tree and
    // the scratch copy are judged by the same rules.
    p.start(QStringLiteral("bash"), {kQuellen + QStringLiteral("/tools/layer-check.sh"), src});
    // The bound only ends a check that hangs; it takes a fraction of a second.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    *ausgabe = QString::fromLocal8Bit(p.readAll());
    // -1 stays apart from the exit code 1 that eingepflanzt expects for a reported include, and
    // `ausgabe` is set only when the script ran to its end.
    return p.exitCode();
}

} // namespace

// initTestCase makes the scratch copy once, derBaumHaeltSeineSchichten checks the untouched tree,
// and eingepflanzt runs each data row against the copy.
class TstSchichten : public QObject
{
    Q_OBJECT
    // One scratch copy of src/; each planting is undone after its row.
    QTemporaryDir m_tmp;
    // Path of the copied src/ inside m_tmp; set once in initTestCase and used by every row.
    QString m_src;

private slots:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        m_src = m_tmp.path() + QStringLiteral("/src");
        QVERIFY(kopieren(kQuellen + QStringLiteral("/src"), m_src));
    }

    // The real tree as it stands must pass: exit code 0 and no output at all.
    void derBaumHaeltSeineSchichten()
    {
        QString ausgabe;
        QCOMPARE(pruefen(kQuellen + QStringLiteral("/src"), &ausgabe), 0);
        QVERIFY2(ausgabe.isEmpty(), qPrintable(ausgabe));
    }

    void eingepflanzt_data()
    {
        QTest::addColumn<QString>("datei"); // in src/, created when new
        QTest::addColumn<QString>("zeile");
        QTest::addColumn<QString>("ziel"); // what the check names; empty: allowed

        // Each row plants the line "#include " followed by the include text as given, quotes or
        // angle brackets included.
        auto falsch = [](const char *name, const char *datei, const char *include, const char *ziel) {
            QTest::newRow(name) << QString::fromLatin1(datei) << QStringLiteral("#include %1").arg(QLatin1String(include))
                                << QString::fromLatin1(ziel);
        };
        // An allowed row is a forbidden row with an empty `ziel`, which eingepflanzt takes as
        // "exit 0, no output".
        auto erlaubt = [&](const char *name, const char *datei, const char *include) { falsch(name, datei, include, ""); };

        falsch("frame to link", "app/Sammlung.cpp", "\"link/uXQXKonstanten.h\"", "link/uXQXKonstanten.h");
        falsch("frame to translation", "app/Dialoge.cpp", "\"translate/translate.h\"", "translate/translate.h");
        falsch("frame to lists", "app/Zeitgeber.h", "\"programs/ProgrammRaster.h\"", "programs/ProgrammRaster.h");
        falsch("translation to link", "translate/translate.cpp", "\"link/uXQXKonstanten.h\"", "link/uXQXKonstanten.h");
        falsch("translation to printing", "translate/translate_Regeln.cpp", "\"printing/DruckTabelle.h\"",
               "printing/DruckTabelle.h");
        falsch("printing to link object", "printing/DruckTabelle.cpp", "\"link/uXqxOfen.h\"", "link/uXqxOfen.h");
        falsch("printing to line buffer", "printing/DruckTabelle.h", "\"link/Zeilenpuffer.h\"", "link/Zeilenpuffer.h");
        falsch("printing to editor", "printing/ReportLayout.cpp", "\"programs/ProgrammRaster.h\"",
               "programs/ProgrammRaster.h");
        falsch("printing to main window", "printing/uRaveDrucken.cpp", "\"link/uKelvor.h\"", "link/uKelvor.h");
        falsch("printing to translation", "printing/uRaveDrucken.cpp", "\"translate/translate.h\"",
               "translate/translate.h");
        falsch("editor to night-start window", "programs/Selbsttest.cpp", "\"link/uXQXNachtstarts.h\"",
               "link/uXQXNachtstarts.h");
        falsch("editor to link object", "programs/uXQXGesamtListe_Uebertragung.cpp", "\"link/uXqxOfen.h\"",
               "link/uXqxOfen.h");
        falsch("editor to main window", "programs/uXQXGesamtListe.cpp", "\"link/uKelvor.h\"", "link/uKelvor.h");
        falsch("editor to night-start table", "programs/Listendateien.h", "\"link/Nachtstarts.h\"", "link/Nachtstarts.h");
        falsch("line buffer to editor", "link/Zeilenpuffer.cpp", "\"programs/uXQXGesamtListe.h\"",
               "programs/uXQXGesamtListe.h");
        falsch("link object to main window", "link/uXqxOfen_Queue.cpp", "\"link/uKelvor.h\"", "link/uKelvor.h");
        falsch("vocabulary to night-start window", "link/uXQXKonstanten_Text.cpp", "\"link/uXQXNachtstarts.h\"",
               "link/uXQXNachtstarts.h");
        falsch("link object to printing", "link/uXqxOfen_Server.cpp", "\"printing/DruckTabelle.h\"",
               "printing/DruckTabelle.h");
        falsch("night-start table to translation", "link/Nachtstarts.cpp", "\"translate/translate.h\"",
               "translate/translate.h");
        falsch("night-start window to main window", "link/uXQXNachtstarts.cpp", "\"link/uKelvor.h\"", "link/uKelvor.h");
        falsch("night-start window to link object", "link/uXQXNachtstarts.h", "\"link/uXqxOfen.h\"", "link/uXqxOfen.h");
        falsch("main window to printing", "link/uKelvor.cpp", "\"printing/uRaveDrucken.h\"", "printing/uRaveDrucken.h");
        // A new file is held to its folder's rule, a new folder to none.
        falsch("new printing file", "printing/Neu.cpp", "\"programs/ProgrammRaster.h\"", "programs/ProgrammRaster.h");
        falsch("new link file", "link/Neu.h", "\"link/uKelvor.h\"", "link/uKelvor.h");
        falsch("new folder", "neu/Neu.cpp", "\"app/Sammlung.h\"", "app/Sammlung.h");
        // The include as the compiler finds it.
        falsch("beside the file", "link/Zeilenpuffer.cpp", "\"uKelvor.h\"", "link/uKelvor.h");
        falsch("up and across", "link/Zeilenpuffer.cpp", "\"../programs/uXQXGesamtListe.h\"",
               "programs/uXQXGesamtListe.h");
        falsch("angle brackets", "printing/DruckTabelle.cpp", "<link/uXqxOfen.h>", "link/uXqxOfen.h");

        erlaubt("editor to vocabulary", "programs/NamenMemo.cpp", "\"link/uXQXKonstanten.h\"");
        erlaubt("editor to its door", "programs/Selbsttest.cpp", "\"link/LinkZugang.h\"");
        erlaubt("printing to vocabulary", "printing/ReportLayout.cpp", "\"link/uXQXKonstanten.h\"");
        erlaubt("new link file to link object", "link/Neu.cpp", "\"link/uXqxOfen.h\"");
        erlaubt("night-start window to its door", "link/uXQXNachtstarts.h", "\"link/LinkZugang.h\"");
        // A file directly under src/, outside every folder, may include anything.
        erlaubt("entry to everything", "Programmfenster.cpp", "\"link/uXqxOfen.h\"");
        // An include that names no file under src/ is never reported.
        erlaubt("not ours", "app/Sammlung.cpp", "<QWidget>");
    }
    void eingepflanzt()
    {
        QFETCH(QString, datei);
        QFETCH(QString, zeile);
        QFETCH(QString, ziel);
        const QString pfad = m_src + QLatin1Char('/') + datei;
        QFile f(pfad);
        // `neu` decides how the guard undoes the planting: a new file is removed, an existing one
        // gets its old bytes back.
        const bool neu = !f.exists();
        QByteArray inhalt;
        if (!neu) {
            QVERIFY(f.open(QIODevice::ReadOnly));
            inhalt = f.readAll();
            f.close();
        }
        // The guard also runs when a QVERIFY or QCOMPARE returns early, so every later row starts
        // from the unchanged copy.
        const auto zurueck = qScopeGuard([&] {
            if (neu)
                QFile::remove(pfad);
            else if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write(inhalt);
            f.close();
        });
        QVERIFY(QDir().mkpath(QFileInfo(pfad).path()));
        QByteArray neuerInhalt = inhalt;
        // The planted include must start its own line; content without a final newline gets one
        // first.
        if (!neuerInhalt.isEmpty() && !neuerInhalt.endsWith('\n'))
            neuerInhalt += '\n';
        const qsizetype nummer = neuerInhalt.count('\n') + 1;
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(f.write(neuerInhalt + zeile.toLatin1() + '\n') > 0);
        f.close();

        QString ausgabe;
        const int rc = pruefen(m_src, &ausgabe);
        if (ziel.isEmpty()) {
            QCOMPARE(rc, 0);
            QVERIFY2(ausgabe.isEmpty(), qPrintable(ausgabe));
            return;
        }
        // Exit code 1 is the only result accepted for a reported include; a crash, a hang or any
        // other code fails the row.
        QCOMPARE(rc, 1);
        // Only the planted line is named, with its place.
        const QString erwartet = QStringLiteral("src/%1:%2: %3").arg(datei).arg(nummer).arg(ziel);
        // The first output line must read exactly, for example, "src/link/Neu.h:1:
        // link/uKelvor.h".
        QCOMPARE(ausgabe.split(QLatin1Char('\n')).value(0), erwartet);
        // Exactly one "src/" in all the output shows that no other file or line was reported.
        QCOMPARE(ausgabe.count(QStringLiteral("src/")), 1);
    }
};

// The test only touches files and starts processes, so no GUI application is created.
QTEST_GUILESS_MAIN(TstSchichten)
#include "tst_Schichten.moc"
