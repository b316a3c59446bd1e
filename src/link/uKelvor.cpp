/*
 * Builds and runs the program's main window: a connection box for the controller's port and IP
 * address, the PC and controller clock fields, a row of three log lists, and a service panel with
 * manual commands. The constructor only builds widgets and timers and wires commands. FormCreate
 * must follow it: it sets the global window pointer, loads the registry and ini values, reads the
 * start arguments, creates the link, sets up the connection and starts the protocol timer. Leaving
 * the port or IP edit, or pressing Enter in either, sets up the connection again. Closing saves
 * the settings once, deactivates the server and quits the application.
 */
#include "link/uKelvor.h"

#include "app/Benannt.h"
#include "app/Drucker.h"
#include "app/Registry.h"
#include "app/Sammlung.h"
#include "app/Zeitgeber.h"
#include "translate/translate.h"
#include "app/uShowbox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStyleFactory>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

// The one main window. FormCreate sets it, and the destructor clears it only while it still points
// to the window being destroyed.
TwKelvor *wKelvor = nullptr;
// FormCreate, EinstellungenLaden and EinstellungenSpeichern each set this to "SOFTWARE\\Zelnor\\"
// followed by the application title.
QString RegKey;
QString ProgName;

namespace {
// The application title; the registry keys are built from it.
const QString AppTitle = QStringLiteral("Kelvor");
// A private address nobody owns in the bakery network by default; the user enters the controller's.
const QString IPVorgabe = QStringLiteral("192.168.010.200");

// The PC clock changes its text every second, and a line edit then draws itself whole: its
// frame, drawn as antialiased lines a pixel at a time, cost four fifths of that, and the group
// box behind it was drawn first. The clock's style draws the box's ground there, the panel and
// the frame once into a picture and copies it while place, size, state and colours stay; so the
// clock covers all of its rectangle itself.
class TUhrStil : public QProxyStyle
{
public:
    // The base is a new instance of the application style, found by name, because QProxyStyle
    // takes ownership of its base style and must not own the application's own style object.
    explicit TUhrStil(QWidget *uhr)
        : QProxyStyle(QStyleFactory::create(QApplication::style()->name())), m_uhr(uhr)
    {
        // QWidget::setStyle does not take ownership, so parenting the style to the clock deletes
        // it together with the clock.
        setParent(uhr);
    }

    // Only the line-edit panel of this one clock is cached, and only when a frame option is given
    // and the painter at most translates. A scaled or rotated painter would stretch the
    // device-pixel picture, so it falls back to normal drawing.
    void drawPrimitive(PrimitiveElement pe, const QStyleOption *opt, QPainter *p, const QWidget *w) const override
    {
        const auto *rahmen = qstyleoption_cast<const QStyleOptionFrame *>(opt);
        if (pe != PE_PanelLineEdit || w != m_uhr || !rahmen || p->deviceTransform().type() > QTransform::TxTranslate) {
            QProxyStyle::drawPrimitive(pe, opt, p, w);
            return;
        }
        const qreal dpr = p->device()->devicePixelRatio();
        const QWidget *grund = w->parentWidget();
        // The key holds everything the picture depends on. It includes the clock's place in its
        // parent, because the ground copied from behind the clock changes with it, and both
        // palettes' cache keys, which change whenever a palette changes.
        const Schluessel k{opt->rect.size(),
                           w->geometry(),
                           grund ? grund->size() : QSize(),
                           grund ? grund->palette().cacheKey() : 0,
                           opt->state,
                           opt->palette.cacheKey(),
                           rahmen->lineWidth,
                           rahmen->midLineWidth,
                           int(rahmen->features),
                           dpr};
        // The picture is rebuilt on the first draw and whenever any field of the key differs, for
        // example when focus changes the state.
        if (m_bild.isNull() || !(k == m_schluessel)) {
            // The picture is sized in device pixels. For instance, a 100×20 rectangle at ratio 1.5
            // gives a 150×30 pixmap, which setDevicePixelRatio then draws back at 100×20.
            m_bild = QPixmap((QSizeF(opt->rect.size()) * dpr).toSize());
            m_bild.setDevicePixelRatio(dpr);
            m_bild.fill(Qt::transparent);
            // The picture's coordinates start at 0,0, so the frame is drawn from a copy of the
            // option with its rectangle moved to the origin.
            QStyleOptionFrame bei0 = *rahmen;
            bei0.rect.moveTopLeft(QPoint(0, 0));
            QPainter bp(&m_bild);
            // The parent's window background under the clock's geometry goes into the picture
            // first. This lets the clock fill its whole rectangle itself, as WA_OpaquePaintEvent
            // on the clock requires. render is not const, hence the cast.
            if (grund)
                const_cast<QWidget *>(grund)->render(&bp, QPoint(), QRegion(w->geometry()),
                                                     QWidget::DrawWindowBackground);
            QProxyStyle::drawPrimitive(pe, &bei0, &bp, w);
            // The painter on the picture must end before the picture is drawn elsewhere.
            bp.end();
            m_schluessel = k;
        }
        p->drawPixmap(opt->rect.topLeft(), m_bild);
    }

private:
    // The values one cached picture was drawn with; any difference forces a new picture.
    struct Schluessel
    {
        QSize groesse;
        QRect ort;
        QSize grundGroesse;
        qint64 grundFarben = 0;
        QStyle::State zustand;
        qint64 farben = 0;
        int linie = 0, mittellinie = 0, merkmale = 0;
        qreal dpr = 0;
        bool operator==(const Schluessel &o) const
        {
            return groesse == o.groesse && ort == o.ort && grundGroesse == o.grundGroesse
                   && grundFarben == o.grundFarben && zustand == o.zustand && farben == o.farben && linie == o.linie
                   && mittellinie == o.mittellinie && merkmale == o.merkmale && dpr == o.dpr;
        }
    };
    const QWidget *m_uhr;
    // Both are mutable because drawPrimitive is const but fills the cache.
    mutable Schluessel m_schluessel;
    mutable QPixmap m_bild;
};

// The client area's start size. The constructor adds the menu bar's height to it.
const int ClientBreite = 558;
const int ClientHoehe = 567;

QCheckBox *haken(QWidget *parent, const char *name, const QString &text)
{
    return named(new QCheckBox(text, parent), name);
}

// The range is set before the value. A QSpinBox starts at 0..99, so setting 2601 first would clamp
// it to 99.
QSpinBox *zahl(QWidget *parent, const char *name, int lo, int hi, int value, int step = 1)
{
    auto *s = named(new QSpinBox(parent), name);
    s->setRange(lo, hi);
    s->setSingleStep(step);
    s->setValue(value);
    // The box fills its field with the base colour itself; its edit saying so spares every blink
    // of the caret a drawing of all the boxes around it.
    if (auto *feld = s->findChild<QLineEdit *>())
        feld->setAutoFillBackground(true);
    return s;
}
} // namespace

TwKelvor::TwKelvor(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("wKelvor"));
    setWindowTitle(AppTitle);
    // Closing the window deletes it, which runs the destructor below.
    setAttribute(Qt::WA_DeleteOnClose);
    BuildServer();
    ZugangAnlegen();

    auto *menu = named(menuBar(), "MainMenu1");
    Hilfe1 = named(menu->addMenu(QStringLiteral("Hilfe")), "Hilfe1");
    Info1 = named(Hilfe1->addAction(QStringLiteral("Info")), "Info1");
    DebugfensterZeigen1 = named(Hilfe1->addAction(QStringLiteral("Debugfenster zeigen")), "DebugfensterZeigen1");

    auto *client = named(new QWidget(this), "Client");
    auto *col = new QVBoxLayout(client);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    setCentralWidget(client);

    BuildTorvikBox();
    BuildFensterpanel();
    BuildDebugPanel();
    col->addWidget(TorvikBox);
    col->addWidget(Fensterpanel, 1);
    col->addWidget(DebugPanel);

    PrinterSetupDialog1 = new TPrinterSetupDialog(this, QStringLiteral("PrinterSetupDialog1"));
    // This timer stays idle until the end of FormCreate enables it.
    ProtokollTimer = named(new TTimer(this, 500, false), "ProtokollTimer");
    ProtokollTimer->setGrob(true);
    // FormCreate disables this timer again outside service mode.
    RepeatTimer = named(new TTimer(this, 300000, false), "RepeatTimer");

    resize(ClientBreite, ClientHoehe + menuBar()->sizeHint().height());
    // Commands are wired only after every widget they use exists.
    BefehleVerbinden();
    WiederholungVerbinden();
}

TwKelvor::~TwKelvor()
{
    // The filters go first, so no focus change during teardown reaches eventFilter and sets up a
    // connection on a half-destroyed window.
    PortEdit->removeEventFilter(this);
    IPEdit->removeEventFilter(this);
    // The links go first, while everything they may call back into still exists; a replaced
    // one not yet deleted too. Nobody hears of them any more.
    Closing = true;
    // Besides the links still in Links, every direct TwXQXOfen child is deleted, including a
    // replaced one no longer listed. Each is disconnected first, so no signal from its deletion
    // reaches this window.
    Links.clear();
    for (TwXQXOfen *link : findChildren<TwXQXOfen *>(Qt::FindDirectChildrenOnly)) {
        link->disconnect(this);
        delete link;
    }
    if (wKelvor == this)
        wKelvor = nullptr;
}

void TwKelvor::BuildTorvikBox()
{
    TorvikBox = named(new QGroupBox(this), "TorvikBox");
    TorvikBox->setFixedHeight(209);
    TorvikBox->setMinimumWidth(ClientBreite);

    VerbindungBox = named(new QGroupBox(QStringLiteral("Verbindung"), TorvikBox), "VerbindungBox");
    // Ports 2600 to 2699, starting at 2601. A stored value is clamped into this range when loaded.
    PortEdit = zahl(VerbindungBox, "PortEdit", 2600, 2699, 2601);
    IPEdit = named(new QLineEdit(VerbindungBox), "IPEdit");
    // Required digits, literals kept, "_" for a blank (Qt's notation for the same mask).
    IPEdit->setInputMask(QStringLiteral("999.999.999.999;_"));
    // 15 characters is four groups of three digits plus three dots.
    IPEdit->setMaxLength(15);
    IPEdit->setText(IPVorgabe);
    PortLabel = beschriftung(VerbindungBox, "PortLabel", QStringLiteral("Port:"), PortEdit);
    IPLabel = beschriftung(VerbindungBox, "IPLabel", QStringLiteral("IP-Adresse:"), IPEdit);
    VerbindungAktualisieren = knopf(VerbindungBox, "VerbindungAktualisieren", QStringLiteral("Übernehmen"));
    // Hidden, but still connected, so clicking it sets up the connection like leaving the edits
    // does.
    VerbindungAktualisieren->hide();
    connect(VerbindungAktualisieren, &QPushButton::clicked, this, [this] { VerbindungEinrichten(); });
    auto *vg = new QGridLayout(VerbindungBox);
    vg->addWidget(PortLabel, 0, 0);
    vg->addWidget(PortEdit, 0, 1);
    vg->addWidget(IPLabel, 1, 0);
    vg->addWidget(IPEdit, 1, 1);
    vg->addWidget(VerbindungAktualisieren, 2, 1);
    vg->setColumnStretch(1, 1);
    // The filters let eventFilter see focus leaving and Enter, which the mask would otherwise
    // hide.
    PortEdit->installEventFilter(this);
    IPEdit->installEventFilter(this);

    BPrgBtn = knopf(TorvikBox, "BPrgBtn", QStringLiteral("Backprogrammfenster"));
    NachtBtn = knopf(TorvikBox, "NachtBtn", QStringLiteral("Nachtstarts"));
    Version = knopf(TorvikBox, "Version", QStringLiteral("Version"), QStringLiteral("Abfrage Software-Version."));
    Version->hide();

    PCTime = named(new QLineEdit(TorvikBox), "PCTime");
    // With its cached picture the clock paints every pixel of its rectangle, so
    // WA_OpaquePaintEvent may tell Qt to skip painting what lies behind it.
    PCTime->setStyle(new TUhrStil(PCTime));
    PCTime->setAttribute(Qt::WA_OpaquePaintEvent);
    XQTime = named(new QLineEdit(TorvikBox), "XQTime");
    VersionEdit = named(new QLineEdit(TorvikBox), "VersionEdit");
    PCTimeLabel = beschriftung(TorvikBox, "PCTimeLabel", QStringLiteral("PC-Zeit:"), PCTime);
    XQTimeLabel = beschriftung(TorvikBox, "XQTimeLabel", QStringLiteral("XQ-Zeit:"), XQTime);
    VersionLabel = beschriftung(TorvikBox, "VersionLabel", QStringLiteral("Version: "), VersionEdit);
    Abfragen = knopf(TorvikBox, "Abfragen", QStringLiteral("Abfragen"), QStringLiteral("XQ-Zeit abfragen."));
    Stellen = knopf(TorvikBox, "Stellen", QStringLiteral("Stellen"), QStringLiteral("XQ-Zeit stellen."));
    BeendenBtn = knopf(TorvikBox, "BeendenBtn", QStringLiteral("Beenden"));
    BeendenBtn->hide();

    // The connection box spans rows 0 to 2 and columns 0 and 1. The buttons beside it span columns
    // 2 and 3, and the clock rows follow below.
    auto *g = new QGridLayout(TorvikBox);
    g->addWidget(VerbindungBox, 0, 0, 3, 2);
    g->addWidget(BPrgBtn, 0, 2, 1, 2);
    g->addWidget(NachtBtn, 1, 2, 1, 2);
    g->addWidget(Version, 2, 2, 1, 2);
    g->addWidget(PCTimeLabel, 3, 0);
    g->addWidget(PCTime, 3, 1);
    g->addWidget(XQTimeLabel, 4, 0);
    g->addWidget(XQTime, 4, 1);
    g->addWidget(Abfragen, 4, 2);
    g->addWidget(Stellen, 4, 3);
    g->addWidget(VersionLabel, 5, 0);
    g->addWidget(VersionEdit, 5, 1);
    g->addWidget(BeendenBtn, 5, 2, 1, 2);
    g->setColumnStretch(1, 1);
}

void TwKelvor::BuildFensterpanel()
{
    Fensterpanel = named(new QWidget(this), "Fensterpanel");
    LogSplitter = named(new QSplitter(Qt::Horizontal, Fensterpanel), "LogSplitter");
    LogSplitter->setHandleWidth(5);
    LogSplitter->setChildrenCollapsible(false);

    // Makes one titled group box holding a log list, stores the list into the member passed by
    // reference, and adds the box to the splitter.
    auto box = [this](const char *name, const QString &title, const char *listName, TLogListe *&list) {
        auto *b = named(new QGroupBox(title, LogSplitter), name);
        list = named(new TLogListe(b), listName);
        auto *l = new QVBoxLayout(b);
        l->setContentsMargins(2, 2, 2, 2);
        l->addWidget(list);
        LogSplitter->addWidget(b);
        return b;
    };
    Befehl_Box = box("Befehl_Box", QStringLiteral("Befehl vom PC:"), "LBout", LBout);
    AntwortBox = box("AntwortBox", QStringLiteral("Antwort der Steuerung:"), "LBIn", LBIn);
    FehlerBox = box("FehlerBox", QStringLiteral("Fehler:"), "LBError", LBError);
    // Only the error list grows with the window. The start widths are 120, 251 and 558 − 120 − 251
    // − 10 = 177, where 10 covers the two 5-pixel handles.
    LogSplitter->setStretchFactor(0, 0);
    LogSplitter->setStretchFactor(1, 0);
    LogSplitter->setStretchFactor(2, 1);
    LogSplitter->setSizes({120, 251, ClientBreite - 120 - 251 - 10});

    LogBar = named(new QWidget(Fensterpanel), "LogBar");
    ClearBtn = knopf(LogBar, "ClearBtn", QStringLiteral("Alle leeren"));
    Tracking = haken(LogBar, "Tracking", QStringLiteral("Tracking"));
    auto *bar = new QHBoxLayout(LogBar);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->addWidget(ClearBtn);
    bar->addWidget(Tracking);
    bar->addStretch(1);
    connect(ClearBtn, &QPushButton::clicked, this, &TwKelvor::ClearBtnClick);

    auto *l = new QVBoxLayout(Fensterpanel);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(LogSplitter, 1);
    l->addWidget(LogBar);
}

void TwKelvor::BuildDebugPanel()
{
    DebugPanel = named(new QWidget(this), "DebugPanel");
    // 115 pixels at the least; Qt's controls are taller than the panel was laid out for, so
    // it takes what its rows need rather than clipping the last one.
    DebugPanel->setMinimumHeight(115);
    // A fixed vertical policy keeps the panel at its needed height, so extra window height goes to
    // the log area.
    DebugPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QWidget *p = DebugPanel;

    PingTimer = haken(p, "PingTimer", QStringLiteral("PingTimer"));
    StatTimer = haken(p, "StatTimer", QStringLiteral("StatTimer"));
    ZeitTimer = haken(p, "ZeitTimer", QStringLiteral("ZeitTimer"));
    Ping = knopf(p, "Ping", QStringLiteral("Ping"));
    HERD = knopf(p, "HERD", QStringLiteral("HERD"));
    ListeBtn = knopf(p, "ListeBtn", QStringLiteral("BPrgListe"));
    DeleteBtn = knopf(p, "DeleteBtn", QStringLiteral("Delete von bis:"));
    // Only program numbers: an open range would build a delete text of megabytes.
    DelNrStart = zahl(p, "DelNrStart", ErstesProgramm, LetztesProgramm, 10);
    BisLabel = beschriftung(p, "BisLabel", QStringLiteral("bis"));
    DelNrEnde = zahl(p, "DelNrEnde", ErstesProgramm, LetztesProgramm, 20);
    OfenShow = knopf(p, "OfenShow", QStringLiteral("OfenFormulare zeigen"));
    KillBox = haken(p, "KillBox", QStringLiteral("Kill"));
    EndlosSenden = haken(p, "EndlosSenden", QStringLiteral("EndlosSenden"));
    NoWait = haken(p, "NoWait", QStringLiteral("NoWait"));

    VonHandBox = named(new QGroupBox(QStringLiteral("Befehle 'von Hand' schicken:"), p), "VonHandBox");
    QWidget *v = VonHandBox;
    Start = knopf(v, "Start", QStringLiteral("Start"));
    Stop = knopf(v, "Stop", QStringLiteral("Stop"));
    PWahl = knopf(v, "PWahl", QStringLiteral("PWahl"));
    DoTemp = knopf(v, "DoTemp", QStringLiteral("DoTemp"));
    DoBZeit = knopf(v, "DoBZeit", QStringLiteral("BackZeit"));
    // HerdNo allows -1 as well as 0 to 99. Params steps by 10.
    HerdNo = zahl(v, "HerdNo", -1, 99, 0);
    HerdNoLabel = beschriftung(v, "HerdNoLabel", QStringLiteral("HerdNr.:"), HerdNo);
    Params = zahl(v, "Params", -1, 9999, 50, 10);
    ParamsLabel = beschriftung(v, "ParamsLabel", QStringLiteral("Param:"), Params);
    SchwadenBtn = knopf(v, "SchwadenBtn", QStringLiteral("Schwaden"));
    SchwadenZeit = zahl(v, "SchwadenZeit", 0, 999, 1);
    SchwadenLabel = beschriftung(v, "SchwadenLabel", QStringLiteral("Sek."));
    AbzugBtn = knopf(v, "AbzugBtn", QStringLiteral("Abzug"));
    AbzugWert = zahl(v, "AbzugWert", 0, 100, 0, 10);
    AbzugLabel = beschriftung(v, "AbzugLabel", QStringLiteral("%"));
    Ein = knopf(v, "Ein", QStringLiteral("Ein"), QStringLiteral("Parameter s.u."));
    EinStatus = zahl(v, "EinStatus", 0, 2, 0);
    EinStatus->setToolTip(QStringLiteral("Einstatus: 0=AUS; 1=EIN; 2=NACHT"));
    NachtStatus = zahl(v, "NachtStatus", -1, 13, -1);
    NachtStatus->setToolTip(QStringLiteral("Bei Einstatus=2: Nachtstartnr. (-1=nächster)"));

    TaskTest = named(new QGroupBox(QStringLiteral("TaskTest"), p), "TaskTest");
    RepeatBprgRead = haken(TaskTest, "RepeatBprgRead", QStringLiteral("RepeatBprgRead"));
    RepeatBprgSend = haken(TaskTest, "RepeatBprgSend", QStringLiteral("RepeatBprgSend"));
    // The edit starts with its own name as text and can't be edited.
    RepeatListName = named(new QLineEdit(QStringLiteral("RepeatListName"), TaskTest), "RepeatListName");
    RepeatListName->setReadOnly(true);
    SofortSenden = knopf(TaskTest, "SofortSenden", QStringLiteral("SofortSenden"));

    // The service panel is narrow and low: small buttons and spin edits.
    for (QPushButton *b : {Ping, HERD, ListeBtn, Start, Stop, PWahl, DoTemp, DoBZeit, SchwadenBtn, AbzugBtn, Ein})
        b->setMaximumWidth(64);
    for (QSpinBox *s : {DelNrStart, DelNrEnde})
        s->setMaximumWidth(60);

    // Three rows of timer check, button and option check, then the delete range across all three
    // columns.
    auto *diag = new QGridLayout;
    diag->setSpacing(2);
    diag->addWidget(PingTimer, 0, 0);
    diag->addWidget(Ping, 0, 1);
    diag->addWidget(KillBox, 0, 2);
    diag->addWidget(StatTimer, 1, 0);
    diag->addWidget(HERD, 1, 1);
    diag->addWidget(EndlosSenden, 1, 2);
    diag->addWidget(ZeitTimer, 2, 0);
    diag->addWidget(ListeBtn, 2, 1);
    diag->addWidget(NoWait, 2, 2);
    auto *del = new QHBoxLayout;
    del->setSpacing(2);
    del->addWidget(DeleteBtn);
    del->addWidget(DelNrStart);
    del->addWidget(BisLabel);
    del->addWidget(DelNrEnde);
    del->addStretch(1);
    diag->addLayout(del, 3, 0, 1, 3);

    // One row of widgets, packed to the left by the trailing stretch.
    auto reihe = [](std::initializer_list<QWidget *> widgets) {
        auto *r = new QHBoxLayout;
        r->setSpacing(2);
        for (QWidget *w : widgets)
            r->addWidget(w);
        r->addStretch(1);
        return r;
    };
    auto *hand = new QVBoxLayout(VonHandBox);
    hand->setContentsMargins(4, 2, 4, 2);
    hand->setSpacing(2);
    hand->addLayout(reihe({Start, Stop, PWahl, DoTemp, DoBZeit}));
    hand->addLayout(reihe({HerdNoLabel, HerdNo, ParamsLabel, Params, Ein, EinStatus, NachtStatus}));
    hand->addLayout(reihe({SchwadenBtn, SchwadenZeit, SchwadenLabel, AbzugBtn, AbzugWert, AbzugLabel}));

    RepeatListName->setMaximumWidth(110);
    auto *task = new QGridLayout(TaskTest);
    task->setContentsMargins(4, 2, 4, 2);
    task->setSpacing(2);
    task->addWidget(RepeatBprgRead, 0, 0, 1, 2);
    task->addWidget(RepeatBprgSend, 1, 0, 1, 2);
    task->addWidget(RepeatListName, 2, 0);
    task->addWidget(SofortSenden, 2, 1);

    auto *rechts = new QVBoxLayout;
    rechts->setSpacing(2);
    rechts->addWidget(TaskTest);
    rechts->addWidget(OfenShow);

    auto *l = new QHBoxLayout(DebugPanel);
    l->setContentsMargins(2, 2, 2, 2);
    l->setSpacing(4);
    l->addLayout(diag);
    l->addWidget(VonHandBox, 1);
    l->addLayout(rechts);
}

bool TwKelvor::NoWaitGesetzt() const { return NoWait->isChecked(); }
bool TwKelvor::PingTimerGesetzt() const { return PingTimer->isChecked(); }
bool TwKelvor::StatTimerGesetzt() const { return StatTimer->isChecked(); }
bool TwKelvor::ZeitTimerGesetzt() const { return ZeitTimer->isChecked(); }

// With the fixed-size constraint the window follows its layout's size hint and can't be resized.
// Switching it off must also reset the minimum and maximum sizes the constraint set. activate
// applies the change at once.
void TwKelvor::SetAutoSize(bool on)
{
    m_autoSize = on;
    QLayout *l = layout();
    if (on) {
        l->setSizeConstraint(QLayout::SetFixedSize);
    } else {
        l->setSizeConstraint(QLayout::SetDefaultConstraint);
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    l->activate();
}

// Must run once after the constructor. It is the only place that sets wKelvor.
void TwKelvor::FormCreate(const QStringList &arguments)
{
    wKelvor = this;

    // The engine is set up here, but this window itself is never translated.
    LangKey = QStringLiteral("SOFTWARE\\Torvik\\") + AppTitle + QStringLiteral("\\Sprache");
    InitTranslate(LangKey, arguments);

    RegKey = QStringLiteral("SOFTWARE\\Zelnor\\") + AppTitle;
    EinstellungenLaden();
    IniWerteLesen();
    // Tracking starts checked, whatever was saved before.
    Tracking->setChecked(true);

    ServiceMode = false;
    // Arguments are compared in upper case, so "quamp" also switches to service mode.
    for (const QString &arg : arguments) {
        const QString word = arg.toUpper();
        if (word == QLatin1String("QUAMP")) {
            BeendenBtn->setVisible(true);
            DebugPanel->setVisible(true);
            Fensterpanel->setVisible(true);
            Version->setVisible(true);
            ServiceMode = true;
            DiagView = true;
            // Qt lays out in device-independent pixels already.
            resize(850, height());
            LogSplitter->setSizes({265, 320, 850 - 265 - 320 - 10});
        } else if (word == QLatin1String("ZOTREV")) {
            CyrillicMode = true;
        } else if (word == QLatin1String("ZOTREVDEBUG")) {
            CyrillicDebug = true;
        }
    }

    // Without service mode only the connection and clock box stays visible, and the window shrinks
    // to fit it. Both repeat tasks and their timer are switched off.
    if (!ServiceMode) {
        DebugPanel->hide();
        Fensterpanel->hide();
        SetAutoSize(true);
        RepeatBprgRead->setChecked(false);
        RepeatBprgSend->setChecked(false);
        RepeatTimer->setEnabled(false);
    }

    ProgName = AppTitle;
    FehlerListeLeeren();

    // The link must exist before VerbindungEinrichten sets up the connection.
    LinkAnlegen();

    KillBox->setChecked(false);
    EndlosSenden->setChecked(false);
    NoWait->setChecked(false);
    // Closing is cleared only after the link exists and the option boxes are reset.
    Closing = false;

    VerbindungEinrichten();

    ProtokollTimer->setEnabled(true);
}

// Writes port, address and program directory, then syncs. It returns false when the settings store
// reports an error.
bool TwKelvor::EinstellungenSpeichern()
{
    RegKey = QStringLiteral("SOFTWARE\\Zelnor\\") + AppTitle;
    auto reg = OpenRegistry(QStringLiteral("Zelnor"), AppTitle);
    reg->setValue(QStringLiteral("TCPIP_PORT"), PortEdit->value());
    reg->setValue(QStringLiteral("TCPIP_IPAdresse"), IPEdit->text());
    reg->setValue(QStringLiteral("BprgVerzeichnis"), BPrgXQDir);
    reg->sync();
    return reg->status() == QSettings::NoError;
}

void TwKelvor::EinstellungenLaden()
{
    RegKey = QStringLiteral("SOFTWARE\\Zelnor\\") + AppTitle;
    auto reg = OpenRegistry(QStringLiteral("Zelnor"), AppTitle);
    // Each value on its own: one unreadable value leaves only its own field as it was.
    const QString port = QStringLiteral("TCPIP_PORT");
    if (reg->contains(port)) {
        bool ok = false;
        const int value = reg->value(port).toInt(&ok);
        if (ok)
            PortEdit->setValue(value); // the spin edit clamps into 2600..2699
    }
    // Values that are missing or not text leave the field as it was.
    const QVariant ip = reg->value(QStringLiteral("TCPIP_IPAdresse"));
    if (ip.isValid() && ip.canConvert<QString>())
        IPEdit->setText(ip.toString());
    const QVariant dir = reg->value(QStringLiteral("BprgVerzeichnis"));
    if (dir.isValid() && dir.canConvert<QString>())
        BPrgXQDir = dir.toString();
}

void TwKelvor::IniWerteLesen()
{
    ShowTextTime = IniShowTextTime();
    ShowErrTime = IniShowErrTime();
    BPrgAusgang = IniBPrgAusgang();
}

// Once FormClose has run, a further close skips the BeendenErlaubt question. Otherwise a refusal
// ignores the event and the window stays open.
void TwKelvor::closeEvent(QCloseEvent *event)
{
    if (!m_closed && !BeendenErlaubt()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
    // The main window ends the program, whatever other windows are still open.
    QCoreApplication::quit();
}

// Runs once: m_closed makes later calls return at once. Settings are saved before Closing is set
// and the server is deactivated.
void TwKelvor::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    EinstellungenSpeichern();
    Closing = true;
    TCPServer->Deaktivieren();
}

namespace {
// Switching to another window or opening a menu does not leave the edit.
bool isLeaving(Qt::FocusReason reason)
{
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}
} // namespace

// Does nothing for these edits once the window is closed. It always passes the event on, so the
// edits still handle it themselves.
bool TwKelvor::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == PortEdit || watched == IPEdit) && !m_closed) {
        if (event->type() == QEvent::FocusOut && isLeaving(static_cast<QFocusEvent *>(event)->reason())) {
            // Qt reports no editingFinished while the mask is incomplete, so leaving is seen here.
            if (watched == PortEdit) {
                // interpretText turns typed digits into the spin box's value before the connection
                // reads it. Without it a value typed but not yet committed would be missed.
                PortEdit->interpretText();
                PortEditExit();
            } else {
                IPEditExit();
            }
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Enter in either edit goes through PortEditKeyPress, the IP edit included.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (watched == PortEdit)
                    PortEdit->interpretText();
                PortEditKeyPress();
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Leaving either edit and pressing Enter all end in VerbindungEinrichten, which reads both edits
// together.
void TwKelvor::PortEditExit()
{
    VerbindungEinrichten();
}

void TwKelvor::IPEditExit()
{
    VerbindungEinrichten();
}

void TwKelvor::PortEditKeyPress()
{
    VerbindungEinrichten();
}
