#include "support/LinkTestHilfe.h"

#include "app/Codepage.h"
#include "app/Sammlung.h"

#include <QDirIterator>
#include <QEventLoop>
#include <QMetaEnum>
#include <QRandomGenerator>
#include <QTcpServer>

TLinkAufbau::TLinkAufbau(double zeitFaktor) : env(std::make_unique<TTestUmgebung>(zeitFaktor))
{
    // A main window of an earlier test set it on its way out.
    Closing = false;
    // The error files stay whole however many lines a test writes.
    MaxGroesseErr = 1 << 20;
    // The fake host's ServerStoppen and ServerAktivieren act on this setup's own server.
    host.server = &server;
}

bool TLinkAufbau::starten()
{
    // Another test may take the port between the search and the listening: search again.
    server.SetAdresse(kPc);
    server.SetSteuerung(kSteuerung);
    for (int versuch = 0; versuch < 10 && !sim.isListening(); ++versuch) {
        server.Deaktivieren();
        port = FreierPort();
        server.SetPort(port);
        if (port && server.Aktivieren())
            sim.start(port, kSteuerung, kPc);
    }
    if (!sim.isListening()) {
        grund = QStringLiteral("no free port: ") + sim.errorString();
        return false;
    }
    link = std::make_unique<TTestLink>(&host);
    link->Init(QStringLiteral("127.0.0.2"));
    link->TCPClient.Port = port;
    // Server lines reach ServerZeileVerarbeiten together with `pending`. With the link as context
    // object, the connection ends when the link is destroyed.
    QObject::connect(&server, &TAntwortServer::Gelesen, link.get(), [this](const TServerVerbindung &v) {
        ServerZeileVerarbeiten(v, host, link.get(), port, pending);
    });
    // merke appends the prefix and the Latin-1 text, as in "Nacht:<text>".
    auto merke = [this](const QString &was, const QByteArray &t) { signale << was + QString::fromLatin1(t); };
    QObject::connect(link.get(), &TwXQXOfen::TimeOutNeustarten, [this] { signale << QStringLiteral("TimeOut"); });
    QObject::connect(link.get(), &TwXQXOfen::ProgrammBeendet,
                     [this](const TProgrammEnde &e) { signale << EndeText(e); });
    QObject::connect(link.get(), &TwXQXOfen::ListeBeendet, [this](const TListenEnde &e) { signale << EndeText(e); });
    QObject::connect(link.get(), &TwXQXOfen::NamenEmpfangen,
                     [merke](const QByteArray &t, bool f) { merke(f ? QStringLiteral("Namen:1:") : QStringLiteral("Namen:0:"), t); });
    QObject::connect(link.get(), &TwXQXOfen::NachtstartsAnzeigen, [merke](const QByteArray &t) { merke(QStringLiteral("Nacht:"), t); });
    QObject::connect(link.get(), &TwXQXOfen::FortschrittAnzeigen,
                     [this](int position) { signale << QStringLiteral("Fortschritt:") + QString::number(position); });
    QObject::connect(link.get(), &TwXQXOfen::ListenTeilEmpfangen, [merke](const QByteArray &t, quint8 nr) {
        merke(QStringLiteral("Teil:") + QString::number(nr) + u':', t);
    });
    // Records the ending first, then calls the test's hook, so the hook already sees it in
    // `enden`.
    QObject::connect(link.get(), &TwXQXOfen::BefehlBeendet, [this](const NeuerBefehl &b, TwXQXOfen::TBefehlsEnde wie) {
        enden << EndeText(b.Kommando, wie);
        if (beiEnde)
            beiEnde(b, wie);
    });
    return true;
}

bool TLinkAufbau::ruhig() const
{
    return !link->BefehlImFlug() && !link->SendenBeschaeftigt() && link->MakroZeilen().isEmpty()
           && sim.answersPending() == 0 && server.OffeneVerbindungen() == 0;
}

QString EndeText(TEndeArt wie)
{
    switch (wie) {
    case TEndeArt::Vollstaendig: return QStringLiteral("Vollstaendig");
    case TEndeArt::Verweigert: return QStringLiteral("Verweigert");
    case TEndeArt::Aufgegeben: return QStringLiteral("Aufgegeben");
    case TEndeArt::Abgebrochen: return QStringLiteral("Abgebrochen");
    case TEndeArt::Unbestaetigt: return QStringLiteral("Unbestaetigt");
    }
    // A value outside the five named cases gives an empty string.
    return QString();
}

QString EndeText(const TProgrammEnde &ende)
{
    // Indexed by the numeric value of Art, in the order shown.
    static const char *const art[] = {"Schreiben", "Loeschen", "Lesen"};
    QString t = QStringLiteral("Programm:") + QLatin1String(art[int(ende.Art)]) + u':' + QString::number(ende.Nr)
                + u':' + EndeText(ende.Wie);
    if (!ende.Programm.isEmpty())
        t += u':' + QString::fromLatin1(ende.Programm);
    return t;
}

QString EndeText(const TListenEnde &ende)
{
    QString t = QStringLiteral("Liste:") + (ende.Schreiben ? QStringLiteral("Schreiben:") : QStringLiteral("Lesen:"))
                + EndeText(ende.Wie);
    // Only a positive index is added, so 5 gives "Liste:Schreiben:<way>:5".
    if (ende.NichtBestaetigtAb > 0)
        t += u':' + QString::number(ende.NichtBestaetigtAb);
    return t;
}

QString EndeText(const QByteArray &wort, TwXQXOfen::TBefehlsEnde wie)
{
    // The way is the enumerator's declared name, read through QMetaEnum.
    return QString::fromLatin1(wort) + u':'
           + QString::fromLatin1(QMetaEnum::fromType<TwXQXOfen::TBefehlsEnde>().valueToKey(int(wie)));
}

bool TLinkTest::neuStarten(double zeitFaktor)
{
    a.reset();
    a = std::make_unique<TLinkAufbau>(zeitFaktor);
    return a->starten();
}

void TLinkTest::cleanup()
{
    // Read before the reset, because the environment belongs to `a`.
    const int unerwartet = a ? a->env->dialoge().unexpected() : 0;
    a.reset();
    ServiceMode = false;
    DiagView = false;
    // Compared last, because a failing QCOMPARE returns at once and would skip the resets above.
    QCOMPARE(unerwartet, 0);
}

bool Abwarten(const std::function<bool()> &bedingung, int grenzeMs)
{
    // A condition that already holds returns without starting a loop.
    if (bedingung())
        return true;
    QEventLoop schleife;
    QTimer blick;
    QObject::connect(&blick, &QTimer::timeout, &schleife, [&] {
        if (bedingung())
            schleife.quit();
    });
    blick.start(5);
    // The loop is the deadline's context, so the deadline cannot fire into a later loop.
    QTimer::singleShot(grenzeMs, &schleife, &QEventLoop::quit);
    schleife.exec();
    // The result is the condition itself at the end, not which timer stopped the loop.
    return bedingung();
}

quint16 FreierPort(quint16 von, quint16 bis, const QHostAddress &pc)
{
    for (int versuch = 0; versuch < 200; ++versuch) {
        // bounded(n) yields 0..n-1, so the range is [von, bis] inclusive: 40001 candidates with
        // the defaults.
        const quint16 p = quint16(von + QRandomGenerator::global()->bounded(bis - von + 1));
        // Both servers close at the end of each try, so a returned port is free again. It was
        // listenable on both addresses at that moment.
        QTcpServer a, b;
        if (a.listen(pc, p) && b.listen(kSteuerung, p))
            return p;
    }
    return 0;
}

quint16 SimAufFreiemPort(TXqSim &sim, const QHostAddress &pc, quint16 von, quint16 bis)
{
    for (int versuch = 0; versuch < 50; ++versuch) {
        const quint16 port = FreierPort(von, bis, pc);
        if (port && sim.start(port, kSteuerung, pc))
            return port;
    }
    return 0;
}

QStringList Fehlerdatei()
{
    QStringList out;
    QDirIterator it(ExeDir + QStringLiteral("log"), {QStringLiteral("*.err")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        for (const QByteArray &zeile : f.open(QIODevice::ReadOnly) ? f.readAll().split('\n') : QList<QByteArray>()) {
            // Keeps only the text after the first ": ", so "a: b: c" gives "b: c". Lines without
            // ": " are dropped.
            if (const qsizetype i = zeile.indexOf(": "); i >= 0)
                out << AnsiToString(zeile.mid(i + 2).trimmed());
        }
    }
    return out;
}

const NeuerBefehl &Befehl(QByteArrayView name)
{
    // The name must be in the table; the first record with an equal Name is returned.
    return *std::find_if(Befehlstabelle.begin(), Befehlstabelle.end(), [&](const NeuerBefehl &b) { return b.Name == name; });
}

QStringList Woerter(const TXqSim &sim)
{
    QStringList out;
    for (const TXqSimFrame &f : sim.frames())
        out << QString::fromLatin1(f.word == "TRX " ? QByteArray("TRX ") + (f.params == "\x06" ? "ACK" : "NAK")
                                                    : f.word);
    return out;
}
