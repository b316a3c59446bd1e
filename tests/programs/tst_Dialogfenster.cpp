// Which window a box or file dialog belongs to, and that it stands in front of the list editor,
// which stays on top: the rule of the wrapper, then the paths of printing, the night starts
// and the main window while the editor is open.
#include "support/Listeneditor.h"

#include "app/Sammlung.h"
#include "app/uShowbox.h"
#include "link/uKelvor.h"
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

QString wem(const QWidget *w) { return w ? w->objectName() : QStringLiteral("(keinem)"); }
} // namespace

class TstDialogfenster : public QObject
{
    Q_OBJECT
    std::unique_ptr<TListeneditorUmgebung> env;

    TTestDialoge &dlg() { return env->dialoge(); }
    // The window and the on-top flag of every box so far, "name/1" for one that stays on top.
    QStringList boxen()
    {
        QStringList t;
        for (const TBoxRequest &b : dlg().boxes())
            t << wem(b.parent) + QLatin1Char('/') + QString::number(b.staysOnTop);
        return t;
    }

private slots:
    void initTestCase() { EigeneServerAdresse(); }
    void init()
    {
        env.reset();
        env = std::make_unique<TListeneditorUmgebung>();
    }
    void cleanup()
    {
        QCOMPARE(dlg().unexpected(), 0);
        QVERIFY(dlg().allAnswersUsed());
        env.reset();
    }

    // The window the user works in, else the caller's while it shows, else the one on top;
    // on top whenever a window that shows stays on top.
    void regel()
    {
        QWidget haupt, oben(nullptr, Qt::WindowStaysOnTopHint), versteckt;
        haupt.setObjectName(QStringLiteral("haupt"));
        oben.setObjectName(QStringLiteral("oben"));
        QVERIFY(aktivieren(&oben));
        QVERIFY(aktivieren(&haupt));
        QCOMPARE(DialogFenster(&versteckt), &haupt);
        QCOMPARE(DialogFenster(nullptr), &haupt);
        QVERIFY(DialogVorne(&haupt));
        // A message is no window to work in: a timed one would take the box with it.
        ShowboxTimed(QStringLiteral("Fehler"), QStringLiteral("ERROR03"), 60000);
        QVERIFY(aktivieren(wShowbox));
        QCOMPARE(wem(DialogFenster(&versteckt)), QStringLiteral("oben"));
        QCOMPARE(wem(DialogFenster(&haupt)), QStringLiteral("haupt"));
        wShowbox->close();
        oben.hide();
        QVERIFY(!DialogVorne(&haupt));

        // The box and the file dialog as they are built take the window and the flag.
        TBoxRequest box;
        box.staysOnTop = true;
        QVERIFY(obenAuf(MessageBoxBauen(&haupt, box).get()));
        QCOMPARE(MessageBoxBauen(&haupt, box)->parentWidget(), &haupt);
        TFileRequest datei;
        datei.staysOnTop = true;
        QVERIFY(obenAuf(DateiDialogBauen(&haupt, datei).get()));
        datei.staysOnTop = false;
        QVERIFY(!obenAuf(DateiDialogBauen(&haupt, datei).get()));

        // A window made for a hidden owner runs for the window the user works in and goes back.
        oben.show();
        QVERIFY(aktivieren(&haupt));
        QDialog fenster(&versteckt);
        QString waehrend;
        dlg().expectDialog([&](QDialog *d) {
            waehrend = wem(d->parentWidget()) + QLatin1Char('/') + QString::number(obenAuf(d));
            return int(QDialog::Accepted);
        });
        QCOMPARE(RunModalDialog(&fenster), int(QDialog::Accepted));
        QCOMPARE(waehrend, QStringLiteral("haupt/1"));
        QCOMPARE(fenster.parentWidget(), &versteckt);
        QVERIFY(!obenAuf(&fenster));
    }

    // Printing from the editor: the report window is hidden, so its windows and boxes belong
    // to the editor; the name list's box too.
    void druckenAusDemEditor()
    {
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            QSKIP("this machine has a printer");
        TwXQXGesamtListe *w = env->oeffnenEditor();
        QVERIFY(w);
        QVERIFY(obenAuf(w));
        TBackprogrammListe liste = FreieListe();
        liste[1] = BeispielProgramm("Semmel");
        ListeLaden(w, liste, 1);
        QString einrichtung;
        dlg().expectDialog([&](QDialog *d) {
            einrichtung = wem(d->parentWidget()) + QLatin1Char('/') + QString::number(obenAuf(d));
            return int(QDialog::Rejected);
        });
        w->AlleBackprogrammedrucken1->trigger();
        QCOMPARE(einrichtung, QStringLiteral("wXQXGesamtListe/1"));
        // Back with the main window, which made it.
        QCOMPARE(RPSetupForm_NQ_dt->parentWidget(), env->fenster());
        QVERIFY(!obenAuf(RPSetupForm_NQ_dt));

        // The report window's own box: no print table can be made in a folder that is missing.
        ExeDir = env->path(QStringLiteral("fehlt/"));
        dlg().expectBox(QMessageBox::Ok);
        w->AlleBackprogrammedrucken1->trigger();
        dlg().expectBox(QMessageBox::Ok);
        w->PintListBtn->click();
        QCOMPARE(boxen(), (QStringList{"wXQXGesamtListe/1", "wXQXGesamtListe/1"}));
        QCOMPARE(dlg().boxes().value(0).text, QStringLiteral("Fehler beim Anlegen der Druck-Datenbank."));
        // No report runs here: the name list's message says what does not print.
        QCOMPARE(dlg().boxes().value(1).text, QStringLiteral("Standarddrucker ungültig.\r\nDefinieren Sie bitte einen "
                                                             "gültigen Standarddrucker,\r\nbevor Sie die Namenliste drucken."));
    }

    // The night-start window's file dialogs stand in front of the editor beside it.
    void nachtstartsNebenDemEditor()
    {
        TwXQXGesamtListe *w = env->oeffnenEditor();
        QVERIFY(w);
        env->fenster()->NachtBtn->click();
        QVERIFY(aktivieren(wXQXNachtStarts));
        dlg().expectFile(QString());
        wXQXNachtStarts->NachtSave->click();
        dlg().expectFile(QString());
        wXQXNachtStarts->NachtLoad->click();
        const QList<TFileRequest> fragen = dlg().fileRequests();
        QCOMPARE(fragen.size(), 2);
        for (const TFileRequest &r : fragen) {
            QCOMPARE(r.parent, wXQXNachtStarts.data());
            QVERIFY(r.staysOnTop);
        }
    }

    // The main window's boxes: in front of the editor while it shows, as before when it does not.
    void hauptfensterMitUndOhneEditor()
    {
        TwXQXGesamtListe *w = env->oeffnenEditor();
        QVERIFY(w);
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
        QVERIFY(dlg().boxes().value(0).text.startsWith(QStringLiteral("TCP-Error: Kann Port")));
    }
};

QTEST_MAIN(TstDialogfenster)
#include "tst_Dialogfenster.moc"
