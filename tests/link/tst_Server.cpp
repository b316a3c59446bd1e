// The answer server against other hosts over real loopback TCP: well-formed frames from an
// address that is not the controller's, and how often the lines of other hosts reach the
// error file.
#include "support/LinkTestHilfe.h"

#include "XqSimController.h"
#include "link/Fremdzeilen.h"
#include "link/uXqxOfen_Rahmen.h"

#include <QNetworkProxy>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
const QHostAddress kFremd(QStringLiteral("127.0.0.9"));

// One line from `von` on a connection of its own.
std::unique_ptr<QTcpSocket> Senden(const QHostAddress &von, quint16 port, const QByteArray &zeile)
{
    auto s = std::make_unique<QTcpSocket>();
    s->setProxy(QNetworkProxy::NoProxy);
    s->bind(von);
    s->connectToHost(kPc, port);
    s->write(zeile + '\n');
    return s;
}

// The lines of a peer other than the controller that the error file holds: each one written,
// plus those it counts as left out.
int FremdZeilenGezaehlt(const QString &peer)
{
    static const QRegularExpression vorher(QStringLiteral(", (\\d+) lines left out before: "));
    static const QRegularExpression nachtrag(QStringLiteral(": (\\d+) lines$"));
    int n = 0;
    for (const QString &z : Fehlerdatei()) {
        if (z.startsWith(QStringLiteral("Not from the controller, ignored: \"") + peer + u'"')) {
            const QRegularExpressionMatch m = vorher.match(z);
            n += 1 + (m.hasMatch() ? m.captured(1).toInt() : 0);
        } else if (z.startsWith(QStringLiteral("Not from the controller, left out: \"") + peer + u'"')) {
            n += nachtrag.match(z).captured(1).toInt();
        }
    }
    return n;
}

// A connection from `von` made by the system alone, while the program's event loop stands
// still; `zeile` is written at once. -1 when it failed.
int Roh(const char *von, quint16 port, const QByteArray &zeile)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    ::inet_pton(AF_INET, von, &a.sin_addr);
    sockaddr_in b{};
    b.sin_family = AF_INET;
    b.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &b.sin_addr);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0
        || ::connect(fd, reinterpret_cast<sockaddr *>(&b), sizeof b) != 0
        || (!zeile.isEmpty() && ::write(fd, zeile.constData(), size_t(zeile.size())) != zeile.size())) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

class tst_Server : public TLinkTest
{
    Q_OBJECT

    // The command run with the stand-in's answer held until `faelschung` (when there is one)
    // came from another host; what reached the link, the editor and the stand-in.
    QStringList Lauf(const QByteArray &befehl, const QByteArray &param, bool verweigert, const QByteArray &faelschung)
    {
        if (!neuStarten(kProgrammZeit))
            return {QStringLiteral("kein Start: ") + a->grund};
        a->sim.controller().setProgram(7, TXqSimController::demoProgramText("Semmel", 230, 600, 5));
        const NeuerBefehl &b = Befehl(befehl);
        if (verweigert)
            a->sim.addFault(b.Kommando, TXqSimFault::of(TXqSimFault::Refuse));
        a->sim.setAnswersHeld(true);
        a->reihe(b, param);
        if (!warte([&] { return a->sim.count(b.Kommando) == 1 && a->link->AntwortErwartet(); }))
            return {QStringLiteral("nicht gesendet")};
        std::unique_ptr<QTcpSocket> faelscher;
        if (!faelschung.isEmpty()) {
            faelscher = Senden(kFremd, a->port, faelschung);
            if (!warte([&] { return !a->host.antworten.filter(QStringLiteral("127.0.0.9-")).isEmpty(); }))
                return {QStringLiteral("Fälschung nicht angekommen")};
        }
        a->sim.setAnswersHeld(false);
        if (!warte([&] { return !a->enden.isEmpty() && a->ruhig() && a->sim.answersPending() == 0; }))
            return {QStringLiteral("kein Ende")};
        return a->enden + a->signale + Woerter(a->sim) + a->host.fehler + a->host.meldungen;
    }

private slots:
    void fremdeRahmen_data();
    void fremdeRahmen();
    void ohneSteuerungsadresseNichts();
    void fremdeZeilenGedrosselt();
    void fremdeFlutImFehlerDatei();
    void zeileVorDemStoss();
};

void tst_Server::fremdeRahmen_data()
{
    // A well-formed frame from another host, sent while the command waits for its answer: the
    // command ends as it would without it.
    QTest::addColumn<QByteArray>("befehl");
    QTest::addColumn<QByteArray>("param");
    QTest::addColumn<bool>("verweigert");
    QTest::addColumn<QByteArray>("faelschung");
    QByteArray programm = TXqSimController::demoProgramText("Semmel", 399, 600, 5);
    programm.replace("\r\n", "\t");
    QByteArray zehn = TXqSimController::demoProgramText("Zehn", 200, 600, 5);
    zehn.replace("\r\n", "\t");
    QTest::newRow("verweigertes Senden bestätigt") << QByteArray("SB_BPRG") << "000A\t" + zehn << true
                                                  << RahmenBilden("bprg\t\x06");
    QTest::newRow("gelesenes Programm ersetzt") << QByteArray("SB_BPRG") << QByteArray("0007") << false
                                               << RahmenBilden("BPRG0007\t" + programm);
    QTest::newRow("PING verweigert") << QByteArray("SB_PING") << QByteArray() << false
                                    << RahmenBilden(TXqSimController::refusal("PING"));
}

void tst_Server::fremdeRahmen()
{
    QFETCH(QByteArray, befehl);
    QFETCH(QByteArray, param);
    QFETCH(bool, verweigert);
    QFETCH(QByteArray, faelschung);
    const QStringList ohne = Lauf(befehl, param, verweigert, {});
    QVERIFY2(!ohne.isEmpty() && !ohne.first().contains(u' '), qPrintable(ohne.join(u'|')));
    const QStringList mit = Lauf(befehl, param, verweigert, faelschung);
    QCOMPARE(mit, ohne);
    // It shows in the incoming list and the error file, nowhere else.
    QCOMPARE(a->host.antworten.filter(QStringLiteral("127.0.0.9-")).size(), 1);
    QCOMPARE(FremdZeilenGezaehlt(QStringLiteral("127.0.0.9")), 1);
    QCOMPARE(a->pending, QString());
}

void tst_Server::ohneSteuerungsadresseNichts()
{
    // While no controller address is set, even the controller's answer only shows in the list.
    a->server.SetSteuerung(QHostAddress());
    a->reihe(SB_PING);
    QVERIFY(warte([&] { return a->host.antworten.size() == 1 && a->server.OffeneVerbindungen() == 0; }));
    QVERIFY(a->host.antworten.first().startsWith(QStringLiteral("127.0.0.2-")));
    QVERIFY(a->link->AntwortErwartet());
    QCOMPARE(a->enden, QStringList());
    QCOMPARE(a->sim.count("TRX "), 0);
    QCOMPARE(FremdZeilenGezaehlt(QStringLiteral("127.0.0.2")), 1);
}

void tst_Server::fremdeZeilenGedrosselt()
{
    // At most one line per peer in each second; the count of those left out comes with the
    // next line, or by itself once the second has passed.
    qint64 jetzt = 0;
    TFremdZeilen z([&] { return jetzt; });
    int ausgelassen = -1;
    QVERIFY(z.Melden(QStringLiteral("127.0.0.9"), ausgelassen));
    QCOMPARE(ausgelassen, 0);
    QVERIFY(!z.Melden(QStringLiteral("127.0.0.9"), ausgelassen));
    QVERIFY(!z.Melden(QStringLiteral("127.0.0.9"), ausgelassen));
    QVERIFY(z.Melden(QStringLiteral("127.0.0.10"), ausgelassen));   // a peer of its own
    jetzt = 999;
    QVERIFY(!z.Melden(QStringLiteral("127.0.0.9"), ausgelassen));
    QVERIFY(z.Nachtragen().isEmpty());
    jetzt = 1000;
    const QList<TFremdZeilen::TNachtrag> n = z.Nachtragen();
    QCOMPARE(n.size(), 1);
    QCOMPARE(n[0].Peer + u' ' + QString::number(n[0].Ausgelassen), QStringLiteral("127.0.0.9 3"));
    // The count written holds back the next line for a second again.
    jetzt = 1500;
    QVERIFY(!z.Melden(QStringLiteral("127.0.0.9"), ausgelassen));
    jetzt = 2000;
    QVERIFY(z.Melden(QStringLiteral("127.0.0.9"), ausgelassen));
    QCOMPARE(ausgelassen, 1);
    QVERIFY(z.Melden(QStringLiteral("127.0.0.10"), ausgelassen));
    QCOMPARE(ausgelassen, 0);
    QVERIFY(!z.Leer());
    // Peers that stayed quiet are forgotten.
    jetzt = 3000;
    QVERIFY(z.Nachtragen().isEmpty());
    QVERIFY(z.Leer());
}

void tst_Server::fremdeFlutImFehlerDatei()
{
    // Many lines from one other host at once: every one is accounted for in the error file,
    // written or counted, and none reaches the link.
    constexpr int kZeilen = 30;
    std::vector<std::unique_ptr<QTcpSocket>> peers;
    for (int i = 0; i < kZeilen; ++i)
        peers.push_back(Senden(kFremd, a->port, RahmenBilden("ping\t\x06")));
    QVERIFY(warte([&] { return FremdZeilenGezaehlt(QStringLiteral("127.0.0.9")) == kZeilen; }));
    QVERIFY(Fehlerdatei().filter(QStringLiteral("Not from the controller")).size() < kZeilen);
    QCOMPARE(a->host.antworten.size(), kZeilen);
    QCOMPARE(a->host.fehler, QStringList());
    QCOMPARE(a->enden, QStringList());
    QCOMPARE(a->sim.count("TRX "), 0);
}

void tst_Server::zeileVorDemStoss()
{
    // The controller's line already waits when a burst of idle connects queues up behind it:
    // it is read before the burst can push its connection out of the places.
    std::vector<int> fds;
    const auto schliessen = qScopeGuard([&] {
        for (int fd : fds)
            ::close(fd);
    });
    fds.push_back(Roh("127.0.0.2", a->port, RahmenBilden("ping\t\x06") + "\r\n"));
    for (int i = 0; i < 4 * TAntwortServer::MaxVerbindungen; ++i)
        fds.push_back(Roh("127.0.0.9", a->port, {}));
    QVERIFY(std::none_of(fds.begin(), fds.end(), [](int fd) { return fd < 0; }));
    QVERIFY(warte([&] { return !a->host.antworten.filter(QStringLiteral("127.0.0.2-")).isEmpty(); }));
}

QTEST_MAIN(tst_Server)
#include "tst_Server.moc"
