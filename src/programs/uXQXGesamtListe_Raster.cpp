// The phase grid of the list editor: showing and reading a program, the check of a cell, the
// window's keys, painting, the row clipboard and the steam, fan and output buttons.
#include "programs/uXQXGesamtListe.h"

#include "app/Dialoge.h"
#include "app/Sammlung.h"
#include "app/Zahlformat.h"
#include "app/uKonstanten.h"
#include "programs/NamenMemo.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QSpinBox>
#include <QStyledItemDelegate>

namespace {
// Trenngrau fills the separator columns, Hellgrau the switched-off and empty cells, and Rot is the
// warning background of the remaining-value labels.
const QColor Trenngrau(128, 128, 128);
const QColor Hellgrau(192, 192, 192);
const QColor Rot(255, 0, 0);

// Sets only the Window role: red when rot is set, otherwise the application palette's button
// colour, so a label that loses its warning returns to the normal look.
void farbe(QLabel *label, bool rot)
{
    QPalette p = label->palette();
    p.setColor(QPalette::Window, rot ? Rot : QApplication::palette().color(QPalette::Button));
    label->setPalette(p);
}
} // namespace

// Paints the separators and switched-off columns, and lets the window see the keys of an open
// cell editor before the delegate moves on by itself.
class TSG1Delegate : public QStyledItemDelegate
{
public:
    // The delegate is parented to the window it reads from, so it lives exactly as long as the
    // window whose flags and grid it consults while painting.
    explicit TSG1Delegate(TwXQXGesamtListe *fenster) : QStyledItemDelegate(fenster), m_fenster(fenster) {}

    // The open editor; none once it was closed (Qt hides it before deleting it later).
    QWidget *Editor() const { return m_editor && !m_editor->isHidden() ? m_editor.data() : nullptr; }

    // Each new editor is remembered in the QPointer, which turns null when Qt deletes the editor,
    // so Editor() never returns a dangling widget.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        m_editor = editor;
        return editor;
    }

    // The base paints first and the overlays go on top; separator columns are always filled grey
    // and return early, and the current cell is never greyed, so the cursor stays visible in a
    // switched-off column.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const int c = index.column();
        const QRect innen = option.rect.adjusted(1, 0, -1, 0);
        if (IstTrennspalte(c)) {
            painter->fillRect(innen, Trenngrau);
            return;
        }
        const bool aktuell = index == m_fenster->SG1->currentIndex();
        if (aktuell)
            return;
        const QString text = index.data().toString();
        const bool umwAus = m_fenster->UmwSpalteAus;
        const bool abgeschaltet = (!m_fenster->AusgSpalteEin && (c == Spalte::AusgZeit || c == Spalte::AusgKnopf))
                                  || (umwAus && (c == Spalte::UmwZeit || c == Spalte::UmwKnopf));
        // Only while the Umw column is off: these columns grey out when empty or "0", except that
        // in the AbzugProzent column only an empty cell counts and a "0" stays unpainted.
        const bool leerGrau = umwAus && (c == 1 || c == 3 || c == 5 || c == 8 || c == 9 || c == 14)
                              && (text.isEmpty() || (c != Spalte::AbzugProzent && text == QLatin1String("0")));
        if (abgeschaltet || leerGrau)
            painter->fillRect(innen, Hellgrau);
    }

    // A value the user typed changes the program, also when the grid never lost the focus.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // Comparing before and after means that committing an unchanged editor, as
        // ZellenEditorUebernehmen does, does not mark the program as edited.
        const QString vorher = index.data().toString();
        QStyledItemDelegate::setModelData(editor, model, index);
        if (index.data().toString() != vorher)
            m_fenster->PrgGeaendert = true;
    }

    // The base class installs this filter on every editor; with editiert set, SG1Taste first
    // commits the typed value, and a key it handles is consumed so the delegate's own Tab or Enter
    // handling does not move a second time.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(event);
            if (m_fenster->SG1Taste(k->key(), k->modifiers(), true))
                return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    TwXQXGesamtListe *m_fenster;
    // Mutable because createEditor is const in QStyledItemDelegate and must still record the
    // editor.
    mutable QPointer<QWidget> m_editor;
};

void TwXQXGesamtListe::RasterVerbinden()
{
    m_delegate = new TSG1Delegate(this);
    SG1->setItemDelegate(m_delegate);
    // The grid's own events go through the window's eventFilter as well, while the delegate
    // filters those of the open cell editor.
    SG1->installEventFilter(this);
    connect(SG1, &QTableWidget::currentCellChanged, this, &TwXQXGesamtListe::SG1ZelleGewechselt);
    connect(SG1, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem *item) { SG1ZelleGeschrieben(item->column(), item->row()); });
    connect(SG1, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex i = SG1->indexAt(pos);
        // No context menu over the Phase column or outside any cell; the menu opens 8 pixels right
        // of and below the click.
        if (i.isValid() && i.column() != Spalte::Phase)
            PopupMenu2->popup(SG1->viewport()->mapToGlobal(pos + QPoint(8, 8)));
    });
    connect(ZeileKopieren, &QAction::triggered, this, &TwXQXGesamtListe::ZeileKopierenClick);
    connect(ZeileEinfuegen, &QAction::triggered, this, &TwXQXGesamtListe::ZeileEinfuegenClick);
    // i is captured by value so each button reports its own phase; the button rows are indexed
    // from 1, matching the grid's phase rows.
    for (int i = 1; i <= RasterPhasen; ++i)
        connect(SchwadenKnopf[size_t(i)], &QPushButton::clicked, this, [this, i] { cbSch1Click(i); });
    // The fan and output buttons toggle themselves; the program reads their states when stored.
}

// ---- program <-> editor ------------------------------------------------------------------------

TKnopfZustaende TwXQXGesamtListe::Zustaende(const TKnopfReihe &knoepfe)
{
    // Phase i is stored at z[i - 1]: the state array is 0-based while button rows and grid rows
    // start at 1, so phase 1 lands in z[0].
    TKnopfZustaende z{};
    for (int i = 1; i <= RasterPhasen; ++i)
        z[size_t(i - 1)] = knoepfe[size_t(i)]->Zustand();
    return z;
}

TRasterZellen TwXQXGesamtListe::RasterZellen() const
{
    // Copies every row and column, header row 0 and column 0 included, so that the converters see
    // the grid exactly as shown.
    TRasterZellen z;
    for (int r = 0; r < RasterZeilen; ++r)
        for (int c = 0; c < RasterSpalten; ++c)
            z.at(c, r) = SG1->cell(c, r);
    return z;
}

void TwXQXGesamtListe::RasterSchreiben(const TRasterZellen &zellen)
{
    // The counter keeps SG1ZelleGeschrieben from recalculating the sums after each single cell;
    // they are computed once at the end instead.
    ++m_rasterSchreiben;
    for (int r = 1; r <= RasterPhasen; ++r)
        for (int c : EditierSpalten)
            SG1->setCell(c, r, zellen.at(c, r));
    --m_rasterSchreiben;
    // Blanking again after the write keeps switched-off columns empty whatever the cells held.
    SpaltenSchalten();
    SummenAktualisieren();
}

void TwXQXGesamtListe::ProgrammAnzeigen()
{
    ProgrammAnzeigen(Nummer());
}

void TwXQXGesamtListe::ProgrammAnzeigen(int slot)
{
    // A cell still being typed into belongs to the program shown before.
    if (QWidget *editor = m_delegate->Editor())
        emit m_delegate->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    AktBPrg.Nummer = slot;
    // Trailing blanks are stripped before the name reaches the record and the name fields, so
    // "BROT  " is stored and shown as "BROT".
    QByteArray name = AktBPrg.Name.text();
    while (name.endsWith(' '))
        name.chop(1);
    AktBPrg.Name.setText(name);
    ePrgName->SetName(name);
    Edit1->setText(NamenText(name, NamenCodepage()));
    Edit2->setText(Edit1->text());
    ePrgNameKy->SetName(name);

    // Starts from the grid as shown, so any cell ProgrammZuZellen leaves untouched keeps its text;
    // RasterSchreiben then writes back only the editable columns of the phase rows.
    TRasterZellen zellen = RasterZellen();
    ProgrammZuZellen(AktBPrg, Zustaende(SchwadenKnopf), LiterModus, zellen);
    RasterSchreiben(zellen);
    eMenge->setText(QString::number(AktBPrg.Menge));
    eXQKern->setText(QString::number(AktBPrg.SollKT));
}

bool TwXQXGesamtListe::GridZuProgramm(bool mitMeldung, int operation)
{
    return GridZuProgramm(mitMeldung, operation, Nummer());
}

// The order matters: the editor is committed and the current cell checked before the cells are
// read, and a free name is replaced before the name is copied, cut to NamenMaxBytes bytes.
bool TwXQXGesamtListe::GridZuProgramm(bool mitMeldung, int operation, int slot)
{
    // What is typed but not yet checked must not reach the record unchecked.
    ZellenEditorUebernehmen();
    ZellePruefen();
    FreiesProgrammBenennen(slot);
    AktBPrg.Name.setText(ePrgName->Name().left(NamenMaxBytes));
    AktBPrg.Nummer = slot;
    ZellenZuProgramm(RasterZellen(), Zustaende(SchwadenKnopf), Zustaende(UmwKnopf), Zustaende(AusgKnopf), LiterModus,
                     AktBPrg);
    AktBPrg.Menge = StrZuZahlOderNull(eMenge->text());
    AktBPrg.SollKT = StrZuZahlOderNull(eXQKern->text());
    bool gespeichert = false;
    QString betroffen;
    // Succeeds only when ProgrammPruefen returns 0; its gespeichert flag and affected text are not
    // used here.
    return ProgrammPruefen(mitMeldung, operation, false, AktBPrg, gespeichert, betroffen) == 0;
}

void TwXQXGesamtListe::InitTexte()
{
    for (int i = 1; i <= RasterPhasen; ++i) {
        // The steam texts depend on LiterModus, so the steam buttons show different labels in each
        // mode; output buttons always show 1 and 0.
        SchwadenKnopf[size_t(i)]->SetTrueText(LangText(LiterModus ? 4 : 0));
        SchwadenKnopf[size_t(i)]->SetFalseText(LangText(LiterModus ? 5 : 1));
        UmwKnopf[size_t(i)]->SetTrueText(LangText(2));
        UmwKnopf[size_t(i)]->SetFalseText(LangText(3));
        AusgKnopf[size_t(i)]->SetTrueText(QStringLiteral("1"));
        AusgKnopf[size_t(i)]->SetFalseText(QStringLiteral("0"));
    }
}

void TwXQXGesamtListe::KnoepfeAuffrischen()
{
    // Writes each button's own state back to it, so SetZustand runs again for all three rows
    // without changing a single state.
    for (const TKnopfReihe *reihe : {&SchwadenKnopf, &UmwKnopf, &AusgKnopf})
        for (int i = 1; i <= RasterPhasen; ++i)
            (*reihe)[size_t(i)]->SetZustand((*reihe)[size_t(i)]->Zustand());
}

// ---- cells -------------------------------------------------------------------------------------

void TwXQXGesamtListe::ZellenEditorUebernehmen()
{
    // Commit goes first: commitData runs setModelData, which marks the program as edited if the
    // value changed, and only then is the editor closed; without an open editor nothing happens.
    if (QWidget *editor = m_delegate->Editor()) {
        emit m_delegate->commitData(editor);
        emit m_delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TwXQXGesamtListe::ZellePruefen()
{
    ZellePruefen(SG1->currentColumn(), SG1->currentRow());
}

void TwXQXGesamtListe::ZellePruefen(int col, int row)
{
    // The message box of one check must not start another.
    if (m_zellePruefen || row < 1 || row > RasterPhasen || col < 1)
        return;
    // The guard stays set across the warning box, whose event loop could otherwise trigger a check
    // of another cell.
    m_zellePruefen = true;
    TZellenRegeln regeln;
    regeln.schwadenMenge = SchwadenKnopf[size_t(row)]->Zustand();
    regeln.literModus = LiterModus;
    regeln.maxSollTemp = MaxSollTemp;
    regeln.temperaturEinheit = TemperaturEinheit;
    // The rules depend on the row's steam button and on the row's Abzug time cell; the checked
    // text is always written back, corrected or not.
    const TZellenPruefung e = ZellePruefenText(col, row, SG1->cell(col, row), SG1->cell(Spalte::AbzugZeit, row), regeln);
    SG1->setCell(col, row, e.text);
    if (!e.meldung.isEmpty())
        ShowMessageBox(this, TBoxKind::Warning, TxtAchtung, e.meldung);
    m_zellePruefen = false;
}

void TwXQXGesamtListe::SG1ZelleGewechselt(int row, int col, int prevRow, int prevCol)
{
    Q_UNUSED(row);
    Q_UNUSED(col);
    // Qt reports the move after it happened: the cell left is checked now.
    const QWidget *fokus = QApplication::focusWidget();
    // Only a move made while the grid has focus checks the cell left; moves made by SG1Taste are
    // skipped through m_nichtPruefen because it has already checked that cell.
    if (!m_nichtPruefen && fokus && (fokus == SG1 || SG1->isAncestorOf(fokus)))
        ZellePruefen(prevCol, prevRow);
    // Painting depends on the current index, since the current cell is never greyed, so the whole
    // viewport is repainted after each move.
    SG1->viewport()->update();
}

void TwXQXGesamtListe::SG1ZelleGeschrieben(int col, int row)
{
    const QString text = SG1->cell(col, row);
    // This runs for every itemChanged, writes from code included.
    const bool abgeschaltet = (!AusgSpalteEin && (col == Spalte::AusgZeit || col == Spalte::AusgKnopf))
                              || (UmwSpalteAus && (col == Spalte::UmwZeit || col == Spalte::UmwKnopf));
    if (abgeschaltet) {
        // A switched-off column holds nothing, its header included.
        if (!text.isEmpty())
            SG1->setCell(col, row, QString());
    } else if (row >= 1 && row <= RasterPhasen && IstZeitSpalte(col, SchwadenKnopf[size_t(row)]->Zustand())) {
        SG1->setCell(col, row, ZeitTextNormalisieren(text));
    }
    // Sums are left alone while RasterSchreiben or the row paste writes cells, and for the header
    // row or columns that are not editable.
    if (m_rasterSchreiben == 0 && row >= 1 && IstEditierSpalte(col))
        SummenAktualisieren();
}

void TwXQXGesamtListe::SpaltenSchalten()
{
    // Covers the header row as well, so a switched-off column loses its header text too.
    for (int r = 0; r < RasterZeilen; ++r) {
        if (!AusgSpalteEin) {
            SG1->setCell(Spalte::AusgZeit, r, QString());
            SG1->setCell(Spalte::AusgKnopf, r, QString());
        }
        if (UmwSpalteAus) {
            SG1->setCell(Spalte::UmwZeit, r, QString());
            SG1->setCell(Spalte::UmwKnopf, r, QString());
        }
    }
    // Blanking removed the Umw header; once the column is on again and its header is empty,
    // "min:sek" is put back.
    if (!UmwSpalteAus && SG1->cell(Spalte::UmwZeit, 0).isEmpty())
        SG1->setCell(Spalte::UmwZeit, 0, QStringLiteral("min:sek"));
}

void TwXQXGesamtListe::SummenAktualisieren()
{
    // Recomputed from the whole grid and the steam states; each rest label's visibility, text and
    // red mark come from the one result.
    const TSummenErgebnis e =
        SummenPruefen(SummenAusZellen(RasterZellen(), Zustaende(SchwadenKnopf)), PruefRegeln(), LangTexte());
    GesBackzeit->setText(GesBackzeitText + QLatin1Char(' ') + e.gesamt);
    AusgRest->setVisible(e.ausgSichtbar);
    AusgRest->setText(e.ausgRest);
    UmwRest->setVisible(e.umwSichtbar);
    UmwRest->setText(e.umwRest);
    AbzugRest->setText(e.abzugRest);
    SchwadenRest->setText(e.schwadenRest);
    farbe(UmwRest, e.umwRot);
    farbe(AbzugRest, e.abzugRot);
    farbe(AusgRest, e.ausgRot);
    farbe(SchwadenRest, e.schwadenRot);
}

// ---- keys --------------------------------------------------------------------------------------

bool TwXQXGesamtListe::SG1Taste(int key, Qt::KeyboardModifiers modifiers, bool editiert)
{
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool tab = key == Qt::Key_Tab || key == Qt::Key_Backtab;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool hochRunter = key == Qt::Key_Up || key == Qt::Key_Down;
    const bool seitwaerts = key == Qt::Key_Left || key == Qt::Key_Right;
    // Ctrl and Alt combinations are left to Qt's default handling.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    // Left and Right move the caret while a cell is being typed into.
    if (!(tab || enter || hochRunter || (seitwaerts && !editiert)))
        return false;
    const int col = SG1->currentColumn();
    const int row = SG1->currentRow();
    // Without a current cell the key is not handled here.
    if (col < 0 || row < 0)
        return false;
    if (editiert)
        ZellenEditorUebernehmen();
    ZellePruefen(col, row);
    // Enter checks the cell and consumes the key, so the cursor stays where it is.
    if (enter)
        return true;

    TNavZiel ziel;
    if (hochRunter) {
        ziel = ZeilenZiel(col, row, key == Qt::Key_Up);
    } else {
        const bool vorwaerts = (key == Qt::Key_Tab && !shift) || key == Qt::Key_Right;
        ziel = NavigationsZiel(col, row, vorwaerts, tab, UmwSpalteAus);
    }
    // Navigation can lead out of the grid into the amount field, whose text is selected for
    // overtyping.
    if (ziel.art == TNavZiel::Menge) {
        eMenge->setFocus(Qt::BacktabFocusReason);
        eMenge->selectAll();
        return true;
    }
    // The target cell is set with checks suppressed, since the cell left was already checked
    // above.
    m_nichtPruefen = true;
    SG1->setCurrentCell(ziel.row, ziel.col);
    m_nichtPruefen = false;
    return true;
}

// ---- focus, row clipboard, buttons ---------------------------------------------------------------

void TwXQXGesamtListe::SG1Enter()
{
    // Merely entering the grid counts as an edit, even if nothing is typed.
    PrgGeaendert = true;
}

void TwXQXGesamtListe::SG1Exit()
{
    // Leaving the grid gives a free-named program with data the name of its slot number.
    FreiesProgrammBenennen(Nummer());
}

void TwXQXGesamtListe::FreiesProgrammBenennen(int nr)
{
    // Under the free name it would be shown empty, sent as a delete and filled by the next
    // program that looks for a free slot.
    if (ePrgName->Name() == BPrgFreiNameKurz && ZellenHabenDaten(RasterZellen())) {
        ePrgName->SetName(QByteArrayLiteral("P") + FormatDec(nr, 3));
        PrgGeaendert = true;
    }
}

void TwXQXGesamtListe::ZeileKopierenClick()
{
    const int row = SG1->currentRow();
    // Only phase rows can be copied; the open editor is committed first so a value still being
    // typed is copied too.
    if (row < 1 || row > RasterPhasen)
        return;
    ZellenEditorUebernehmen();
    QGuiApplication::clipboard()->setText(ZeileKopierenText(RasterZellen(), row));
}

void TwXQXGesamtListe::ZeileEinfuegenClick()
{
    const int row = SG1->currentRow();
    if (row < 1 || row > RasterPhasen)
        return;
    ZellenEditorUebernehmen();
    // texte[i] belongs to EditierSpalten[i]; the counter suppresses per-cell sums, which are
    // computed once after the paste.
    const auto texte = ZeileEinfuegenTexte(QGuiApplication::clipboard()->text());
    ++m_rasterSchreiben;
    for (size_t i = 0; i < EditierSpalten.size(); ++i)
        SG1->setCell(EditierSpalten[i], row, texte[i]);
    --m_rasterSchreiben;
    // The program counts as edited after a paste even when the pasted row equals the old one.
    PrgGeaendert = true;
    SummenAktualisieren();
}

void TwXQXGesamtListe::cbSch1Click(int phase)
{
    // The cell shows the same stored number in the form of the new mode, so a button switched
    // on and off again leaves the program as it was; a value above the amount's limit meets
    // the program's check before it is saved, sent or printed.
    ZellenEditorUebernehmen();
    // The button has already switched: an is the new state, so the cell is read in the old form
    // (!an) and written in the new one, e.g. switching on reads the cell as off and rewrites the
    // same value as on.
    const bool an = SchwadenKnopf[size_t(phase)]->Zustand();
    const quint32 wert = SchwadenWert(SG1->cell(Spalte::Schwaden, phase), !an);
    SG1->setCell(Spalte::Schwaden, phase, SchwadenText(wert, an, LiterModus));
    SummenAktualisieren();
}
