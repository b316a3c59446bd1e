// run.sh as a newcomer starts it: it builds the program and the stand-in only, says what it
// started, and without a desktop session says so before it builds anything. It runs in a copy
// of its own, with cmake and the programs it starts as stand-ins that write down their calls.
#include "support/TestUmgebung.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

namespace {
bool skript(const QString &pfad, const QByteArray &text)
{
    return dateiSchreiben(pfad, "#!/usr/bin/env bash\n" + text)
        && QFile::setPermissions(pfad, QFile::permissions(pfad) | QFileDevice::ExeOwner);
}
} // namespace

class TstStartskript : public QObject
{
    Q_OBJECT
    std::unique_ptr<TTestUmgebung> env;
    QString ordner;
    QString protokoll;
    QByteArray ausgabe;
    QByteArray fehler;

    // Runs the copy with `umgebung` on top of a PATH that finds the stand-ins first and no
    // display; the exit code.
    int starten(const QStringList &umgebung)
    {
        QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
        for (const char *weg : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            pe.remove(QLatin1String(weg));
        pe.insert(QStringLiteral("PATH"), ordner + QStringLiteral("/bin:") + pe.value(QStringLiteral("PATH")));
        pe.insert(QStringLiteral("PROTOKOLL"), protokoll);
        for (const QString &z : umgebung)
            pe.insert(z.section(QLatin1Char('='), 0, 0), z.section(QLatin1Char('='), 1));
        QProcess p;
        p.setProcessEnvironment(pe);
        p.start(QStringLiteral("bash"), {ordner + QStringLiteral("/run.sh"), QStringLiteral("quamp")});
        if (!p.waitForFinished(60000))
            return -1;
        ausgabe = p.readAllStandardOutput();
        fehler = p.readAllStandardError();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    QStringList aufrufe() const
    {
        return QString::fromUtf8(dateiLesen(protokoll)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private slots:
    void init()
    {
        env = std::make_unique<TTestUmgebung>();
        ordner = env->path(QStringLiteral("kopie"));
        protokoll = env->path(QStringLiteral("aufrufe.txt"));
        for (const char *o : {"bin", "tools", "build/tools/xqsim"})
            QVERIFY(QDir().mkpath(ordner + QLatin1Char('/') + QLatin1String(o)));
        QVERIFY(QFile::copy(QStringLiteral(KELVOR_RUN_SH), ordner + QStringLiteral("/run.sh")));
        QVERIFY(skript(ordner + QStringLiteral("/tools/ensure-packages.sh"), "echo \"pakete\" >> \"$PROTOKOLL\"\n"));
        QVERIFY(skript(ordner + QStringLiteral("/bin/cmake"), "echo \"cmake $*\" >> \"$PROTOKOLL\"\n"));
        QVERIFY(skript(ordner + QStringLiteral("/bin/nproc"), "echo 3\n"));
        // The program ends once the stand-in, started just before it, has written its call.
        QVERIFY(skript(ordner + QStringLiteral("/build/kelvor"),
                       "echo \"kelvor $*\" >> \"$PROTOKOLL\"\n"
                       "for i in $(seq 600); do grep -q '^xqsim' \"$PROTOKOLL\" && exit 0; sleep 0.05; done\n"));
        QVERIFY(skript(ordner + QStringLiteral("/build/tools/xqsim/xqsim"), "echo \"xqsim $*\" >> \"$PROTOKOLL\"\nexec sleep 60\n"));
    }
    void cleanup() { env.reset(); }

    void ohneBildschirm()
    {
        QVERIFY(starten({}) != 0);
        QVERIFY2(fehler.contains("desktop session"), fehler.constData());
        QVERIFY2(fehler.contains("QT_QPA_PLATFORM=offscreen ./run.sh"), fehler.constData());
        // Nothing was installed, built or started.
        QCOMPARE(aufrufe(), QStringList());
    }

    void baut_data()
    {
        QTest::addColumn<QString>("bildschirm");
        QTest::newRow("X") << QStringLiteral("DISPLAY=:57");
        QTest::newRow("Wayland") << QStringLiteral("WAYLAND_DISPLAY=wayland-57");
        QTest::newRow("offscreen") << QStringLiteral("QT_QPA_PLATFORM=offscreen");
    }
    void baut()
    {
        QFETCH(QString, bildschirm);
        QCOMPARE(starten({bildschirm}), 0);
        const QStringList a = aufrufe();
        QCOMPARE(a.value(0), QStringLiteral("pakete"));
        QCOMPARE(a.value(1), QStringLiteral("cmake -S . -B build -DCMAKE_BUILD_TYPE=Release"));
        // The program and the stand-in, no more jobs than cores.
        QCOMPARE(a.value(2), QStringLiteral("cmake --build build --target kelvor xqsim -j3"));
        QCOMPARE(a.size(), 5);
        QVERIFY(a.contains(QStringLiteral("kelvor quamp")));
        QVERIFY(a.contains(QStringLiteral("xqsim --listen 127.0.0.2 --port 2601 --answer-to 127.0.0.1 --seed 5")));
        // One line for each that started, saying where to look.
        const QStringList zeilen = QString::fromUtf8(ausgabe).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(zeilen.size(), 2);
        QVERIFY2(zeilen[0].contains(QStringLiteral("127.0.0.2 port 2601")) && zeilen[0].contains(ordner + QStringLiteral("/demo/xqsim.log")),
                 qPrintable(zeilen[0]));
        QVERIFY2(zeilen[1].contains(ordner + QStringLiteral("/demo")), qPrintable(zeilen[1]));
        QVERIFY(QFile::exists(ordner + QStringLiteral("/demo/kelvor")));
    }
};

QTEST_MAIN(TstStartskript)
#include "tst_Startskript.moc"
