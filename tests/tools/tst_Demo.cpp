// The real program and the real stand-in controller, as the README's demo runs them; and the
// program without a file descriptor left.
#include "support/TestUmgebung.h"
#include "XqSimFrame.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QtTest>

#include <sys/resource.h>

#include <memory>
#include <set>

namespace {

// The program only takes ports 2600..2699.
quint16 freePortOnBoth()
{
    for (quint16 port = 2600 + quint16(QCoreApplication::applicationPid() % 100), n = 0; n < 100;
         ++n, port = port == 2699 ? 2600 : port + 1) {
        QTcpServer a;
        QTcpServer b;
        if (a.listen(QHostAddress(QStringLiteral("127.0.0.1")), port)
            && b.listen(QHostAddress(QStringLiteral("127.0.0.2")), port))
            return port;
    }
    return 0;
}

bool sendLine(const QString &host, quint16 port, const QByteArray &line)
{
    QTcpSocket s;
    s.setProxy(QNetworkProxy::NoProxy);
    s.connectToHost(host, port);
    if (!s.waitForConnected(2000))
        return false;
    s.write(line);
    s.waitForBytesWritten(2000);
    s.disconnectFromHost();
    return true;
}

// A connection from `from` to the program's server that sends `line` (nothing when empty).
std::unique_ptr<QTcpSocket> connectFrom(const QString &from, quint16 port, const QByteArray &line = {})
{
    auto s = std::make_unique<QTcpSocket>();
    s->setProxy(QNetworkProxy::NoProxy);
    s->bind(QHostAddress(from));
    s->connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), port);
    if (!line.isEmpty())
        s->write(line);
    return s;
}

// The lowest descriptor number the process has not taken: with the limit there, it gets no more.
rlim_t firstFreeDescriptor(qint64 pid)
{
    std::set<rlim_t> open;
    for (const QString &e : QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        open.insert(e.toULongLong());
    rlim_t n = 0;
    while (open.count(n))
        ++n;
    return n;
}

} // namespace

class TstDemo : public QObject
{
    Q_OBJECT
    std::unique_ptr<TTestUmgebung> env;
    quint16 port = 0;
    QProcess sim, kelvor;
    QByteArray simLog;

    // The acknowledgements the program sent to the stand-in so far.
    int acknowledgements()
    {
        simLog += sim.readAll();
        return int(simLog.count("<STX><ENQ>TRX "));
    }
    // A request from a second PC makes the controller answer to the program, which
    // acknowledges the answer with "TRX " within `ms`.
    bool pingAcknowledged(int ms)
    {
        const int before = acknowledgements();
        sendLine(QStringLiteral("127.0.0.2"), port, xqsim::BuildFrame("PING") + "\r\n");
        return QTest::qWaitFor([&] { return acknowledgements() > before; }, ms);
    }
    // Lines of the program's error files that contain `text`.
    int inErrorFiles(const QString &text) const
    {
        int n = 0;
        QDirIterator it(env->path(QStringLiteral("prog/log")), {QStringLiteral("*.err")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly))
                n += int(f.readAll().count(text.toLocal8Bit()));
        }
        return n;
    }

private slots:
    // The stand-in and a copy of the program in the temp folder (the program keeps its folders
    // beside its program file), pointed at each other; the program answers once its server is up.
    void init()
    {
        env = std::make_unique<TTestUmgebung>();
        simLog.clear();
        port = freePortOnBoth();
        QVERIFY(port != 0);
        const QString exe = env->path(QStringLiteral("prog/kelvor"));
        QVERIFY(QFile::copy(QStringLiteral(KELVOR_PROGRAM), exe));
        QVERIFY(QFile::setPermissions(exe, QFile::permissions(exe) | QFileDevice::ExeOwner));
        QVERIFY(QDir().mkpath(env->path(QStringLiteral("config/Zelnor"))));
        QFile conf(env->path(QStringLiteral("config/Zelnor/Kelvor.conf")));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("[General]\nTCPIP_PORT=" + QByteArray::number(port) + "\nTCPIP_IPAdresse=127.000.000.002\n");
        conf.close();

        sim.setProcessChannelMode(QProcess::MergedChannels);
        sim.start(QStringLiteral(XQSIM_PROGRAM),
                  {QStringLiteral("--listen"), QStringLiteral("127.0.0.2"), QStringLiteral("--port"),
                   QString::number(port), QStringLiteral("--answer-to"), QStringLiteral("127.0.0.1")});
        QVERIFY(sim.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT((simLog += sim.readAll()).contains("listening"), 10000);

        QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
        pe.insert(QStringLiteral("XDG_CONFIG_HOME"), env->path(QStringLiteral("config")));
        pe.insert(QStringLiteral("KELVOR_LISTEN_ADDRESS"), QStringLiteral("127.0.0.1"));
        pe.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        kelvor.setProcessEnvironment(pe);
        kelvor.setProcessChannelMode(QProcess::ForwardedChannels);
        kelvor.start(exe, {});
        QVERIFY(kelvor.waitForStarted(5000));
        QVERIFY2(QTest::qWaitFor([&] { return pingAcknowledged(500); }, 30000), simLog.constData());
    }
    void cleanup()
    {
        kelvor.terminate();
        if (!kelvor.waitForFinished(10000)) {
            kelvor.kill();
            kelvor.waitForFinished(5000);
        }
        sim.terminate();
        sim.waitForFinished(5000);
        env.reset();
    }

    void programAndStandInTalkOverLoopback()
    {
        QVERIFY(simLog.contains("ping"));
        // The program made its folders and settings file beside itself, not elsewhere.
        QVERIFY(QFile::exists(env->path(QStringLiteral("prog/Vantrel2004.INI"))));
        QVERIFY(QDir(env->path(QStringLiteral("prog/Backprogramme/XQ"))).exists());
    }

    void answersAgainAfterRunningOutOfDescriptors()
    {
        // It has written its error file before, as after any day's work: the sanitizers check
        // each kind of object on its first use through a pipe, which a process without
        // descriptors could not open.
        const auto other = connectFrom(QStringLiteral("127.0.0.9"), port, "hello\n");
        QVERIFY(QTest::qWaitFor([&] { return inErrorFiles(QStringLiteral("Not from the controller")) > 0; }, 30000));

        // No descriptor left; connections from the controller's address wait to be taken.
        rlimit before{};
        QCOMPARE(::prlimit(kelvor.processId(), RLIMIT_NOFILE, nullptr, &before), 0);
        rlimit none = before;
        none.rlim_cur = firstFreeDescriptor(kelvor.processId());
        QCOMPARE(::prlimit(kelvor.processId(), RLIMIT_NOFILE, &none, nullptr), 0);
        std::vector<std::unique_ptr<QTcpSocket>> waiting;
        for (int i = 0; i < 3; ++i)
            waiting.push_back(connectFrom(QStringLiteral("127.0.0.2"), port));
        // The text itself in the words of the program's locale.
        const QString error = QStringLiteral("ThreadError01:");
        QVERIFY(QTest::qWaitFor([&] { return inErrorFiles(error) > 0; }, 30000));

        // The shortage ends: the program answers again by itself, and said so once.
        QCOMPARE(::prlimit(kelvor.processId(), RLIMIT_NOFILE, &before, nullptr), 0);
        waiting.clear();
        QVERIFY(pingAcknowledged(30000));
        QCOMPARE(inErrorFiles(error), 1);
        QCOMPARE(kelvor.state(), QProcess::Running);
    }
};

QTEST_MAIN(TstDemo)
#include "tst_Demo.moc"
