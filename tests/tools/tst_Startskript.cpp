// run.sh as a newcomer starts it, run from a copy of its own in which cmake, the package check,
// the program and the stand-in are scripts that write down how they were called.
#include "support/TestUmgebung.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

class TstStartskript : public QObject
{
    Q_OBJECT
    std::unique_ptr<TTestUmgebung> env;
    QString ordner;
    QByteArray ausgabe, fehler;

    bool skript(const QString &name, const QByteArray &text)
    {
        const QString pfad = ordner + QLatin1Char('/') + name;
        return QDir().mkpath(QFileInfo(pfad).path()) && dateiSchreiben(pfad, "#!/usr/bin/env bash\n" + text)
            && QFile::setPermissions(pfad, QFile::permissions(pfad) | QFileDevice::ExeOwner);
    }
    // Runs the copy without a display but `bildschirm`; its exit code.
    int starten(const QString &bildschirm)
    {
        QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
        for (const char *weg : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            pe.remove(QLatin1String(weg));
        if (!bildschirm.isEmpty())
            pe.insert(bildschirm.section(QLatin1Char('='), 0, 0), bildschirm.section(QLatin1Char('='), 1));
        pe.insert(QStringLiteral("PATH"), ordner + QStringLiteral("/bin:") + pe.value(QStringLiteral("PATH")));
        pe.insert(QStringLiteral("PROTOKOLL"), aufrufDatei());
        QProcess p;
        p.setProcessEnvironment(pe);
        p.start(QStringLiteral("bash"), {ordner + QStringLiteral("/run.sh"), QStringLiteral("quamp")});
        const bool fertig = p.waitForFinished(60000);
        ausgabe = p.readAllStandardOutput();
        fehler = p.readAllStandardError();
        return fertig && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    QString aufrufDatei() const { return env->path(QStringLiteral("aufrufe.txt")); }
    QStringList aufrufe() const { return QString::fromUtf8(dateiLesen(aufrufDatei())).split(u'\n', Qt::SkipEmptyParts); }

private slots:
    void init()
    {
        env = std::make_unique<TTestUmgebung>();
        ordner = env->path(QStringLiteral("kopie"));
        QVERIFY(QDir().mkpath(ordner));
        QVERIFY(QFile::copy(QStringLiteral(KELVOR_RUN_SH), ordner + QStringLiteral("/run.sh")));
        QVERIFY(skript(QStringLiteral("tools/ensure-packages.sh"), "echo pakete >> \"$PROTOKOLL\"\n"));
        QVERIFY(skript(QStringLiteral("bin/cmake"), "echo \"cmake $*\" >> \"$PROTOKOLL\"\n"));
        QVERIFY(skript(QStringLiteral("bin/nproc"), "echo 3\n"));
        QVERIFY(skript(QStringLiteral("build/tools/xqsim/xqsim"), "echo \"xqsim $*\" >> \"$PROTOKOLL\"\nexec sleep 60\n"));
        // The program writes its call once the stand-in, started just before it, has written its own.
        QVERIFY(skript(QStringLiteral("build/kelvor"), "for i in $(seq 600); do grep -q ^xqsim \"$PROTOKOLL\" && break; sleep 0.05; done\n"
                                                       "echo \"kelvor $*\" >> \"$PROTOKOLL\"\n"));
    }
    void cleanup() { env.reset(); }

    // Nothing is installed, built or started; the message says what is missing and what to do.
    void ohneBildschirm()
    {
        QVERIFY(starten(QString()) != 0);
        QVERIFY2(fehler.contains("desktop session") && fehler.contains("QT_QPA_PLATFORM=offscreen ./run.sh"), fehler);
        QCOMPARE(aufrufe(), QStringList());
    }

    void baut_data()
    {
        QTest::addColumn<QString>("bildschirm");
        QTest::newRow("X") << QStringLiteral("DISPLAY=:57");
        QTest::newRow("Wayland") << QStringLiteral("WAYLAND_DISPLAY=wayland-57");
        QTest::newRow("offscreen") << QStringLiteral("QT_QPA_PLATFORM=offscreen");
    }
    // The program and the stand-in only, with no more jobs than cores; one line for each that
    // started, saying where to look.
    void baut()
    {
        QFETCH(QString, bildschirm);
        QCOMPARE(starten(bildschirm), 0);
        QCOMPARE(aufrufe(), (QStringList{"pakete", "cmake -S . -B build -DCMAKE_BUILD_TYPE=Release",
                                         "cmake --build build --target kelvor xqsim -j3",
                                         "xqsim --listen 127.0.0.2 --port 2601 --answer-to 127.0.0.1 --seed 5",
                                         "kelvor quamp"}));
        const QStringList zeilen = QString::fromUtf8(ausgabe).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(zeilen.size(), 2);
        QVERIFY2(zeilen[0].contains(QStringLiteral("127.0.0.2 port 2601")) && zeilen[0].contains(ordner + QStringLiteral("/demo/xqsim.log")),
                 qPrintable(zeilen[0]));
        QVERIFY2(zeilen[1].contains(ordner + QStringLiteral("/demo ")), qPrintable(zeilen[1]));
    }
};

QTEST_MAIN(TstStartskript)
#include "tst_Startskript.moc"
