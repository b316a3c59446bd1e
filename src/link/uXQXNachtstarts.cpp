/*
 * A fixed-size tool window that edits a week of night start times in a string grid, with one row
 * per day and two hour-minute pairs per row, and reads, sends, loads and saves them. Tabelle and
 * TabelleZeigen copy between the grid cells and a TNachtTabelle, and every action goes through
 * that table. Reading clears the grid and sends SB_NAST with no text; the reply comes back through
 * the link's NachtstartsAnzeigen signal. Writing checks the table before sending SB_NAST with the
 * built text, and files hold the same table.
 */
#include "link/uXQXNachtstarts.h"

#include "app/Benannt.h"
#include "app/Dialoge.h"
#include "app/Sammlung.h"
#include "app/StringGrid.h"
#include "link/LinkZugang.h"
#include "link/uXQXKonstanten.h"
#include "translate/translate.h"

#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>

QPointer<TwXQXNachtStarts> wXQXNachtStarts;

namespace {
// Client area in pixels; the group box size and the grid's centering are worked out from these.
const int ClientBreite = 255;
const int ClientHoehe = 293;
// Widths of the day column and the four time columns; their sum of 225 plus the grid frame is the
// grid's width.
const int Spaltenbreiten[] = {74, 36, 40, 39, 36};
const int Zeilenhoehe = 19;

// Headings of the four time columns, as two hour-minute pairs.
const QString Kopf[NachtZellen] = {QStringLiteral("Std"), QStringLiteral("Min"), QStringLiteral("Std"),
                                   QStringLiteral("Min")};
const QString Dateifilter = QStringLiteral("XQ-Nachtstarts (*.XQN)|*.XQN");

// A cell takes only what its hour or minute can be, "--" or nothing. So no ";" gets in, which
// would shift the file's cells after it, nor a line break, which would cut the day short.
class TNachtZellenDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only line-edit editors get the pattern. QRegularExpressionValidator needs the whole text to
    // match, and the trailing ? lets an empty cell through. Hours match 0 to 23 with an optional
    // leading 0 or 1, so "7", "07" and "23" pass but "24" does not; minutes match 0 to 59.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            edit->setObjectName(QStringLiteral("NachtZellenEdit"));
            // Columns 1 and 3 hold hours, 2 and 4 minutes.
            const QString muster = index.column() % 2 ? QStringLiteral("(--|[01]?[0-9]|2[0-3])?")
                                                      : QStringLiteral("(--|[0-5]?[0-9])?");
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(muster), edit));
        }
        return editor;
    }
};

QPushButton *knopf(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *b = named(new QPushButton(text, parent), name);
    b->setGeometry(geometry);
    return b;
}
} // namespace

// The window flags leave out the maximize button, and setFixedSize holds the size; every control
// is placed with absolute geometry rather than layouts.
TwXQXNachtStarts::TwXQXNachtStarts(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("wXQXNachtStarts"));
    setWindowTitle(QStringLiteral("Nachtstartzeiten"));
    // Closing hides the window; it lives as long as the main window.
    setAttribute(Qt::WA_QuitOnClose, false);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(11);
    setFont(f);
    setFixedSize(ClientBreite, ClientHoehe);

    // The menu must exist before the connects below, which use its actions.
    BuildMenu();

    GroupBox1 = named(new QGroupBox(QStringLiteral("Nachtstartzeiten"), this), "GroupBox1");
    GroupBox1->setGeometry(4, 2, ClientBreite - 8, ClientHoehe - 6);

    NachtstartGrid = named(new TStringGrid(GroupBox1), "NachtstartGrid");
    NachtstartGrid->SetColCount(5);
    // One heading row above NachtTage day rows, and one fixed column of day names.
    NachtstartGrid->SetRowCount(NachtTage + 1);
    NachtstartGrid->SetFixedCols(1);
    NachtstartGrid->SetFixedRows(1);
    // Minimum section size 1, so sections can be as small as the widths and heights set below.
    NachtstartGrid->horizontalHeader()->setMinimumSectionSize(1);
    NachtstartGrid->verticalHeader()->setMinimumSectionSize(1);
    int breite = 0;
    for (int c = 0; c < 5; ++c) {
        NachtstartGrid->setColumnWidth(c, Spaltenbreiten[c]);
        breite += Spaltenbreiten[c];
    }
    for (int r = 0; r <= NachtTage; ++r)
        NachtstartGrid->setRowHeight(r, Zeilenhoehe);
    NachtstartGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    NachtstartGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    NachtstartGrid->setTabKeyNavigation(true);
    NachtstartGrid->setItemDelegate(new TNachtZellenDelegate(NachtstartGrid));
    // The frame counts on both sides. A frame width of 1 gives a 227-pixel grid, centered in the
    // 247-pixel group box with links = 10.
    const int rahmen = 2 * NachtstartGrid->frameWidth();
    const int gridBreite = breite + rahmen;
    const int gridHoehe = (NachtTage + 1) * Zeilenhoehe + rahmen;
    const int links = (GroupBox1->width() - gridBreite) / 2;
    NachtstartGrid->setGeometry(links, 20, gridBreite, gridHoehe);

    // The controller's two below the grid, the file's two below those.
    const int knopfBreite = gridBreite;
    // The buttons sit 6 pixels under the grid, 25 apart within a pair (23 high plus 2) and 29
    // apart between the pairs.
    int y = 20 + gridHoehe + 6;
    BtnReadNight = knopf(GroupBox1, "BtnReadNight", QStringLiteral("Nachtstartzeiten lesen"), QRect(links, y, knopfBreite, 23));
    BtnWriteNight = knopf(GroupBox1, "BtnWriteNight", QStringLiteral("Nachtstartzeiten senden"),
                          QRect(links, y += 25, knopfBreite, 23));
    NachtLoad = knopf(GroupBox1, "NachtLoad", QStringLiteral("Nachtstarts laden"), QRect(links, y += 29, knopfBreite, 23));
    NachtSave = knopf(GroupBox1, "NachtSave", QStringLiteral("Nachtstarts speichern"), QRect(links, y += 25, knopfBreite, 23));

    // Both dialogs default to the XQN extension; only saving forces it, and only opening offers
    // all files.
    OpenDialog = named(new TDateiDialog(TDateiDialog::Oeffnen, this), "OpenDialog");
    OpenDialog->Title = QStringLiteral("Öffnen");
    OpenDialog->DefaultExt = QStringLiteral("XQN");
    OpenDialog->Filter = Dateifilter + QStringLiteral("|Alle Programme|*.*");
    SaveDialog = named(new TDateiDialog(TDateiDialog::Speichern, this), "SaveDialog");
    SaveDialog->Title = QStringLiteral("Speichern unter");
    SaveDialog->DefaultExt = QStringLiteral("XQN");
    SaveDialog->EndungErzwingen = true;
    SaveDialog->Filter = Dateifilter;

    connect(BtnReadNight, &QPushButton::clicked, this, &TwXQXNachtStarts::BtnReadNightClick);
    connect(BtnWriteNight, &QPushButton::clicked, this, &TwXQXNachtStarts::BtnWriteNightClick);
    connect(NachtLoad, &QPushButton::clicked, this, &TwXQXNachtStarts::NachtLoadClick);
    connect(NachtSave, &QPushButton::clicked, this, &TwXQXNachtStarts::NachtSaveClick);
    connect(Oeffnen1, &QAction::triggered, this, &TwXQXNachtStarts::NachtLoadClick);
    connect(Empfangen1, &QAction::triggered, this, &TwXQXNachtStarts::BtnReadNightClick);
    connect(Senden1, &QAction::triggered, this, &TwXQXNachtStarts::BtnWriteNightClick);
    // The main window relays whichever link is current, so one connection holds for the run.
    if (TLinkZugang *zugang = LinkZugang())
        connect(zugang, &TLinkZugang::NachtstartsAnzeigen, this, &TwXQXNachtStarts::NachtstartsAnzeigen);

    // FormCreate comes last because it translates the form and fills the grid, so every named
    // widget must already exist.
    RegisterWindow(this);
    FormCreate();
}

void TwXQXNachtStarts::BuildMenu()
{
    MainMenu1 = named(new QMenuBar(this), "MainMenu1");
    Datei1 = named(MainMenu1->addMenu(QStringLiteral("&Datei")), "Datei1");
    Neu1 = named(Datei1->addMenu(QStringLiteral("&Neu")), "Neu1");
    Etagenofen1 = named(Neu1->addAction(QStringLiteral("Etagenofen")), "Etagenofen1");
    Stikkenofen1 = named(Neu1->addAction(QStringLiteral("Stikkenofen")), "Stikkenofen1");
    Oeffnen1 = named(Datei1->addAction(QStringLiteral("&Öffnen")), "Oeffnen1");
    Schliessen1 = named(Datei1->addAction(QStringLiteral("&Schließen")), "Schliessen1");
    Empfangen1 = named(Datei1->addAction(QStringLiteral("&Empfangen")), "Empfangen1");
    Senden1 = named(Datei1->addAction(QStringLiteral("&Senden")), "Senden1");
    Sendenan1 = named(Datei1->addAction(QStringLiteral("Senden &an")), "Sendenan1");
    Speichern1 = named(Datei1->addAction(QStringLiteral("Speichern")), "Speichern1");
    Druckereinrichten1 = named(Datei1->addAction(QStringLiteral("Drucker einrichten")), "Druckereinrichten1");
    Beenden1 = named(Datei1->addAction(QStringLiteral("&Beenden")), "Beenden1");
    for (QAction *versteckt : {Neu1->menuAction(), Schliessen1, Sendenan1, Druckereinrichten1})
        versteckt->setVisible(false);
    // Hidden as a whole: only the four buttons are reachable.
    Datei1->menuAction()->setVisible(false);
    MainMenu1->hide();
}

void TwXQXNachtStarts::FormCreate()
{
    TranslateForm(QStringLiteral("TwXQXNachtStarts"));
    // Set after the translation, so they stay German.
    for (int c = 0; c < NachtZellen; ++c)
        NachtstartGrid->setCell(c + 1, 0, Kopf[c]);
    // Day names go into the fixed column at row r+1, because row 0 holds the headings.
    for (int r = 0; r < NachtTage; ++r)
        NachtstartGrid->setCell(0, r + 1, NachtTagNamen[size_t(r)]);
    // GridLeeren empties only the time cells; the headings and day names stay.
    GridLeeren();
    // Typing starts in Monday's first hour, as in any string grid.
    NachtstartGrid->setCurrentCell(1, 1, QItemSelectionModel::NoUpdate);
}

void TwXQXNachtStarts::GridLeeren()
{
    TabelleZeigen(TNachtTabelle{});
}

// Cell (c+1, r+1) is time cell c of day r; the offsets skip the heading row and the day column.
TNachtTabelle TwXQXNachtStarts::Tabelle() const
{
    TNachtTabelle t;
    for (int r = 0; r < NachtTage; ++r)
        for (int c = 0; c < NachtZellen; ++c)
            t[r][c] = NachtstartGrid->cell(c + 1, r + 1);
    return t;
}

// Writes every time cell, so each value in the table replaces what the grid showed.
void TwXQXNachtStarts::TabelleZeigen(const TNachtTabelle &tabelle)
{
    for (int r = 0; r < NachtTage; ++r)
        for (int c = 0; c < NachtZellen; ++c)
            NachtstartGrid->setCell(c + 1, r + 1, tabelle[r][c]);
}

void TwXQXNachtStarts::BefehlSenden(const NeuerBefehl &befehl, const QByteArray &param)
{
    // Without a link access object the command is dropped silently.
    if (TLinkZugang *zugang = LinkZugang())
        zugang->LinkBefehlSenden(QByteArray(), befehl, param);
}

void TwXQXNachtStarts::BtnReadNightClick()
{
    // Cleared first, so the grid shows nothing until the reply arrives through
    // NachtstartsAnzeigen.
    GridLeeren();
    BefehlSenden(SB_NAST, QByteArray());
}

void TwXQXNachtStarts::BtnWriteNightClick()
{
    const TNachtTabelle tabelle = Tabelle();
    // A start the controller would not get as the grid shows it goes nowhere.
    if (const TNachtFehler fehler = NachtstartsPruefen(tabelle); fehler.tag >= 0) {
        ShowMessageBox(this, TBoxKind::Warning, QStringLiteral("Fehler"), fehler.text);
        return;
    }
    BefehlSenden(SB_NAST, NachtstarttextBauen(tabelle));
}

void TwXQXNachtStarts::NachtstartsAnzeigen(const QByteArray &text)
{
    // NachtstarttextZeigen updates the table taken from the grid rather than an empty one.
    TNachtTabelle t = Tabelle();
    NachtstarttextZeigen(text, t);
    TabelleZeigen(t);
}

void TwXQXNachtStarts::NachtSaveClick()
{
    // Each save starts in BPrgXQDir with the name Nachtstarts, whatever was chosen before.
    SaveDialog->InitialDir = BPrgXQDir;
    SaveDialog->FileName = QStringLiteral("Nachtstarts");
    if (!SaveDialog->Execute(this))
        return;
    // A failed write only shows a message; the grid stays as it was.
    if (!NachtstartdateiSchreiben(SaveDialog->FileName, Tabelle()))
        ShowMessageBox(this, TBoxKind::Critical, QStringLiteral("Fehler"),
                       QStringLiteral("In %1 kann nicht geschrieben werden").arg(SaveDialog->FileName));
}

void TwXQXNachtStarts::NachtLoadClick()
{
    OpenDialog->InitialDir = BPrgXQDir;
    if (!OpenDialog->Execute(this))
        return;
    // Seeded from the grid, so NachtstartdateiLesen fills an existing table instead of an empty
    // one.
    TNachtTabelle t = Tabelle();
    // A file that cannot be read must not show as a table without starts.
    if (!NachtstartdateiLesen(OpenDialog->FileName, t)) {
        ShowMessageBox(this, TBoxKind::Critical, QStringLiteral("Fehler"),
                       QStringLiteral("%1 kann nicht gelesen werden").arg(OpenDialog->FileName));
        return;
    }
    TabelleZeigen(t);
}
