// Which window a box or file dialog belongs to, and that it stands in front of the list editor,
// which stays on top: the rule of the wrapper, then printing, the night starts and the main
// window while the editor is open.
#include "support/Listeneditor.h"

#include "app/Sammlung.h"
#include "app/uShowbox.h"
#include "link/uXQXNachtstarts.h"
#include "printing/RpFormSetup_NQ_dt.h"
#include "programs/uXQXGesamtListe.h"

#include <QPrinterInfo>
#include <QTcpServer>
#include <QtTest>
#include <QtWidgets>
#include <memory>

namespace {
// The window the user works in from now on; activation comes through the event loop.
bool aktivieren(QWidget *w)
{
    w->show();
    w->activateWindow();
    return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; });
}

bool obenAuf(const QWidget *w) { return w->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

// "name/1" for a window, or a box's window, that stays on top.
QString wem(const QWidget *w, bool oben) { return (w ? w->objectName() : QString()) + QLatin1Char('/') + QString::number(oben); }
} // namespace

class TstDialogfenster : public QObject
{
    Q_OBJECT
    std::unique_ptr<TListeneditorUmgebung> env;
    TwXQXGesamtListe *w = nullptr;

    TTestDialoge &dlg() { return env->dialoge(); }
    QStringList boxen()
    {
        QStringList t;
        for (const TBoxRequest &b : dlg().boxes())
            t << wem(b.parent, b.staysOnTop);
        return t;
    }

private slots:
    void initTestCase() { EigeneServerAdresse(); }
    void init()
    {
        env.reset();
        env = std::make_unique<TListeneditorUmgebung>();
        w = env->oeffnenEditor();
        QVERIFY(w);
        QVERIFY(obenAuf(w));
    }
    void cleanup()
    {
        QCOMPARE(dlg().unexpected(), 0);
        QVERIFY(dlg().allAnswersUsed());
        env.reset();
    }

    // The window the user works in, else the caller's while it shows; never a message, which
    // may close by itself. On top while a window that stays on top shows.
    void regel()
    {
        QWidget haupt, versteckt;
        haupt.setObjectName(QStringLiteral("haupt"));
        ShowboxTimed(QStringLiteral("Fehler"), QStringLiteral("ERROR03"), 60000);
        QVERIFY(aktivieren(wShowbox));
        QCOMPARE(DialogFenster(&versteckt), w);
        QVERIFY(aktivieren(&haupt));
        QCOMPARE(DialogFenster(&versteckt), &haupt);
        QVERIFY(DialogVorne(&haupt));
        TBoxRequest box;
        box.staysOnTop = true;
        QVERIFY(obenAuf(MessageBoxBauen(&haupt, box).get()));
#if !defined(__SANITIZE_THREAD__)
        // A real file dialog starts Qt's file-system model thread, whose locking the race check
        // cannot see; the normal run covers it.
        TFileRequest datei;
        datei.staysOnTop = true;
        QVERIFY(obenAuf(DateiDialogBauen(&haupt, datei).get()));
#endif
        // A window made for a hidden owner runs for the window the user works in, then goes back.
        QDialog fenster(&versteckt);
        QString waehrend;
        dlg().expectDialog([&](QDialog *d) { return waehrend = wem(d->parentWidget(), obenAuf(d)), int(QDialog::Accepted); });
        RunModalDialog(&fenster);
        QCOMPARE(waehrend, QStringLiteral("haupt/1"));
        QCOMPARE(fenster.parentWidget(), &versteckt);
        QVERIFY(!obenAuf(&fenster));
        w->hide();
        QVERIFY(!DialogVorne(&haupt));
    }

    // The report window is hidden: its set-up window and its box belong to the editor, as does
    // the name list's box, whose message names the name list.
    void drucken()
    {
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            QSKIP("this machine has a printer");
        TBackprogrammListe liste = FreieListe();
        liste[1] = BeispielProgramm("Semmel");
        ListeLaden(w, liste, 1);
        QString einrichtung;
        dlg().expectDialog([&](QDialog *d) { return einrichtung = wem(d->parentWidget(), obenAuf(d)), int(QDialog::Rejected); });
        Teil<QAction>(w, "AlleBackprogrammedrucken1")->trigger();
        QCOMPARE(einrichtung, QStringLiteral("wXQXGesamtListe/1"));
        QCOMPARE(wem(RPSetupForm_NQ_dt->parentWidget(), obenAuf(RPSetupForm_NQ_dt)), QStringLiteral("wKelvor/0"));
        // No print table can be made in a folder that is missing.
        ExeDir = env->path(QStringLiteral("fehlt/"));
        dlg().expectBox(QMessageBox::Ok);
        Teil<QAction>(w, "AlleBackprogrammedrucken1")->trigger();
        dlg().expectBox(QMessageBox::Ok);
        Teil<QPushButton>(w, "PintListBtn")->click();
        QCOMPARE(boxen(), (QStringList{"wXQXGesamtListe/1", "wXQXGesamtListe/1"}));
        QCOMPARE(dlg().boxes().value(1).text, QStringLiteral("Standarddrucker ungültig.\r\nDefinieren Sie bitte einen "
                                                             "gültigen Standarddrucker,\r\nbevor Sie die Namenliste drucken."));
    }

    void nachtstarts()
    {
        env->fenster()->NachtBtn->click();
        QVERIFY(aktivieren(wXQXNachtStarts));
        dlg().expectFile(QString());
        wXQXNachtStarts->NachtSave->click();
        const TFileRequest r = dlg().fileRequests().value(0);
        QCOMPARE(wem(r.parent, r.staysOnTop), QStringLiteral("wXQXNachtStarts/1"));
    }

    // The main window's boxes: in front of the editor while it shows, as before when it does not.
    void hauptfenster()
    {
        TwKelvor *haupt = env->fenster();
        // Another program holds the port: the set-up warns.
        QTcpServer belegt;
        quint16 port = 2600;
        while (port <= 2699 && !belegt.listen(haupt->TCPServer->Adresse(), port))
            ++port;
        QVERIFY(belegt.isListening());
        haupt->PortEdit->setValue(port);
        for (const bool editorZeigt : {true, false}) {
            w->setVisible(editorZeigt);
            QVERIFY(aktivieren(haupt));
            dlg().expectBox(QMessageBox::Ok);
            haupt->VerbindungEinrichten();
        }
        QCOMPARE(boxen(), (QStringList{"wKelvor/1", "wKelvor/0"}));
    }
};

QTEST_MAIN(TstDialogfenster)
#include "tst_Dialogfenster.moc"
