/*
 * Every message box and file dialog is routed through one place. Each request first gets a parent
 * window from DialogFenster and a stay-on-top flag from DialogVorne. Then it is either answered by
 * the TDialogHook in g_hook, when one is set, or built by MessageBoxBauen or DateiDialogBauen and
 * run. While a hook is set, modal boxes, file requests and RunModalDialog open no window;
 * non-modal boxes are still shown and only reported to it. RunModalDialog moves a dialog under the
 * working window for its run and gives back its parent and flags afterwards.
 */
#include "app/Dialoge.h"

#include "app/uShowbox.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <algorithm>

namespace {
// Not owned here; null means real windows are shown.
TDialogHook *g_hook = nullptr;

// An enum value outside the four cases falls through to NoIcon.
QMessageBox::Icon iconFor(TBoxKind kind)
{
    switch (kind) {
    case TBoxKind::Information: return QMessageBox::Information;
    case TBoxKind::Warning: return QMessageBox::Warning;
    case TBoxKind::Critical: return QMessageBox::Critical;
    case TBoxKind::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// A window the user can work in: it shows, and it is no message; a message may close by itself
// and would take a box of its own with it.
bool arbeitsfenster(const QWidget *w)
{
    return w && w->isWindow() && w->isVisible() && !w->isMinimized() && !qobject_cast<const QMessageBox *>(w)
        && !qobject_cast<const TwShowbox *>(w);
}

bool bleibtOben(const QWidget *w)
{
    return w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// Works for both TBoxRequest and TFileRequest through their shared parent and staysOnTop fields,
// and always overwrites whatever parent the request carried.
template <class Anfrage>
void zuordnen(Anfrage &r, QWidget *caller)
{
    r.parent = DialogFenster(caller);
    r.staysOnTop = DialogVorne(r.parent);
}

// The request is taken by value, so filling in parent and staysOnTop never changes the caller's
// copy; a cancelled dialog and a hook's empty answer both give an empty list.
QStringList askFile(QWidget *parent, TFileRequest r)
{
    zuordnen(r, parent);
    if (g_hook)
        return g_hook->answerFile(r);
    const std::unique_ptr<QFileDialog> dialog = DateiDialogBauen(r.parent, r);
    if (dialog->exec() != QDialog::Accepted)
        return {};
    return dialog->selectedFiles();
}
// Every field not set here keeps its default, so a save request asks before overwriting and opens
// on the first filter.
TFileRequest request(TFileDialogKind kind, const QString &caption, const QString &dir, const QString &filter)
{
    TFileRequest r;
    r.kind = kind;
    r.caption = caption;
    r.directory = dir;
    r.filter = filter;
    return r;
}
} // namespace

std::unique_ptr<QMessageBox> MessageBoxBauen(QWidget *parent, const TBoxRequest &r)
{
    auto box = std::make_unique<QMessageBox>(iconFor(r.kind), r.caption, r.text, r.buttons, parent);
    // Set in both directions, so staysOnTop false also clears the hint.
    box->setWindowFlag(Qt::WindowStaysOnTopHint, r.staysOnTop);
    if (r.defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(r.defaultButton);
    // File and program names, never markup.
    box->setTextFormat(Qt::PlainText);
    return box;
}

std::unique_ptr<QFileDialog> DateiDialogBauen(QWidget *parent, const TFileRequest &r)
{
    auto dialog = std::make_unique<QFileDialog>(parent, r.caption, r.directory, r.filter);
    dialog->setWindowFlag(Qt::WindowStaysOnTopHint, r.staysOnTop);
    switch (r.kind) {
    case TFileDialogKind::Open: dialog->setFileMode(QFileDialog::ExistingFile); break;
    case TFileDialogKind::OpenMany: dialog->setFileMode(QFileDialog::ExistingFiles); break;
    case TFileDialogKind::Save:
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        // The option is the inverse of overwritePrompt: true asks, false writes over without
        // asking.
        dialog->setOption(QFileDialog::DontConfirmOverwrite, !r.overwritePrompt);
        if (!r.fileName.isEmpty())
            dialog->selectFile(r.fileName);
        break;
    case TFileDialogKind::Directory:
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly, true);
        break;
    }
    if (!r.defaultSuffix.isEmpty())
        dialog->setDefaultSuffix(r.defaultSuffix);
    // filterIndex counts from 1: with "A (*.a);;B (*.b)" and filterIndex 2 the dialog opens on "B
    // (*.b)", while 0 or 3 leaves Qt's choice of the first.
    if (const QStringList filters = r.filter.split(QStringLiteral(";;")); r.filterIndex > 0 && r.filterIndex <= filters.size())
        dialog->selectNameFilter(filters.at(r.filterIndex - 1));
    return dialog;
}

// The hook is not owned; the caller must set it back to nullptr before the hook is destroyed.
void SetDialogHook(TDialogHook *hook) { g_hook = hook; }
TDialogHook *DialogHook() { return g_hook; }

QWidget *DialogFenster(QWidget *caller)
{
    // A hidden caller (the report window) or none (the answer handling) leaves it to the
    // window the user works in; so does the caller's window when the user works in another.
    if (QWidget *aktiv = QApplication::activeWindow(); arbeitsfenster(aktiv))
        return aktiv;
    QWidget *eigenes = caller ? caller->window() : nullptr;
    if (arbeitsfenster(eigenes))
        return eigenes;
    // Takes the first working window, then replaces it only with one that stays on top while the
    // current pick does not, so the first stay-on-top window wins, else the first working one.
    QWidget *gefunden = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (arbeitsfenster(w) && (!gefunden || (bleibtOben(w) && !bleibtOben(gefunden))))
            gefunden = w;
    // Falls back to the caller's window even when it is hidden, and to null when there is no
    // caller.
    return gefunden ? gefunden : eigenes;
}

bool DialogVorne(const QWidget *fenster)
{
    // Under a window that stays on top (the list editor) the box would stand unseen while it
    // holds every other window; on top it is seen whichever window the user looks at.
    if (fenster && bleibtOben(fenster))
        return true;
    // Otherwise on top when any other working window stays on top, since that one would cover the
    // box.
    const QWidgetList fenstern = QApplication::topLevelWidgets();
    return std::any_of(fenstern.begin(), fenstern.end(),
                       [fenster](const QWidget *w) { return w != fenster && arbeitsfenster(w) && bleibtOben(w); });
}

QMessageBox::StandardButton ShowMessageBox(QWidget *parent, TBoxKind kind, const QString &caption,
                                           const QString &text, QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton)
{
    // Always modal; the hook's answer is returned in place of the box, and a built box is deleted
    // as soon as exec() returns.
    TBoxRequest r{kind, caption, text, buttons, true};
    r.defaultButton = defaultButton;
    zuordnen(r, parent);
    if (g_hook)
        return g_hook->answerBox(r);
    return QMessageBox::StandardButton(MessageBoxBauen(r.parent, r)->exec());
}

QMessageBox *ShowMessageBoxNonModal(QWidget *parent, TBoxKind kind, const QString &caption,
                                    const QString &text)
{
    TBoxRequest r{kind, caption, text, QMessageBox::Ok, false};
    zuordnen(r, parent);
    // The hook is only told; the box is shown as a real widget in any case.
    if (g_hook)
        g_hook->boxShown(r);
    // Ownership passes to Qt through WA_DeleteOnClose, so the returned pointer is no longer valid
    // once the box is closed.
    auto *box = MessageBoxBauen(r.parent, r).release();
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
    return box;
}

void NotifyBoxShown(const TBoxRequest &request)
{
    if (g_hook)
        g_hook->boxShown(request);
}

QString AskOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    // value(0) gives an empty string when the dialog was cancelled.
    return askFile(parent, request(TFileDialogKind::Open, caption, dir, filter)).value(0);
}

QStringList AskOpenFileNames(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return askFile(parent, request(TFileDialogKind::OpenMany, caption, dir, filter));
}

QString AskSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return askFile(parent, request(TFileDialogKind::Save, caption, dir, filter)).value(0);
}

QString AskDirectory(QWidget *parent, const QString &caption, const QString &dir)
{
    return askFile(parent, request(TFileDialogKind::Directory, caption, dir, QString())).value(0);
}

QStringList AskFiles(QWidget *parent, const TFileRequest &request) { return askFile(parent, request); }

int RunModalDialog(QDialog *dialog, QWidget *caller)
{
    // The windows made at start-up belong to the main window; for the time they run they
    // belong to the window the user works in, and go back afterwards.
    QPointer<QWidget> frueher = dialog->parentWidget();
    // Whether there was a parent at the start, so that afterwards a parent deleted meanwhile (the
    // QPointer then null) can be told apart from never having had one.
    const bool hatteEltern = frueher;
    const Qt::WindowFlags flags = dialog->windowFlags();
    const Qt::WindowStates zustand = dialog->windowState();
    QWidget *fenster = DialogFenster(caller ? caller : frueher.data());
    // Moves the dialog only when the target is another window than the dialog itself and than the
    // window its parent already belongs to.
    const bool umhaengen = fenster && fenster != dialog && (!frueher || fenster != frueher->window());
    Qt::WindowFlags neu = flags;
    // An existing stay-on-top hint is kept, and one is added when DialogVorne asks for it.
    neu.setFlag(Qt::WindowStaysOnTopHint, flags.testFlag(Qt::WindowStaysOnTopHint) || DialogVorne(fenster));
    if (umhaengen)
        dialog->setParent(fenster, neu);
    else if (neu != flags)
        dialog->setWindowFlags(neu);
    // The window state read before the change of parent or flags is set again.
    dialog->setWindowState(zustand);

    // The dialog may be deleted while it runs, so it is touched afterwards only while this pointer
    // still holds it.
    const QPointer<QDialog> lebt = dialog;
    const int ergebnis = g_hook ? g_hook->answerDialog(dialog) : dialog->exec();
    if (lebt) {
        // An owner gone meanwhile leaves the dialog with the window it ran for.
        if (umhaengen && (frueher || !hatteEltern))
            dialog->setParent(frueher, flags);
        else if (neu != flags)
            dialog->setWindowFlags(flags);
    }
    return ergebnis;
}

QString QtDateiFilter(const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('|'));
    QStringList filters;
    // Parts come in text and pattern pairs; an odd last part without patterns is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString text = parts[i];
        QStringList patterns;
        // Worked: "Programme (*.XQP)|*.XQP|Alle|*.*" gives "Programme (*.XQP *.xqp);;Alle (*.*)";
        // "*.*" is the same in both cases, so it is listed once.
        for (const QString &p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString q = p.trimmed();
            patterns << q;
            for (const QString &v : {q.toUpper(), q.toLower()})
                if (!patterns.contains(v))
                    patterns << v;
        }
        // Qt reads the patterns from the last parentheses, so the text's own "(*.XQP)" goes.
        QString shown = text;
        shown.remove(QRegularExpression(QStringLiteral("\\s*\\([^()]*\\)\\s*$")));
        filters << shown + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

TFileRequest TDateiDialog::Anfrage() const
{
    TFileRequest r;
    // A save dialog maps to Save, otherwise to OpenMany or Open by MultiSelect; Directory never
    // comes from here.
    r.kind = Art == Speichern ? TFileDialogKind::Save
                              : (MultiSelect ? TFileDialogKind::OpenMany : TFileDialogKind::Open);
    r.caption = Title;
    r.directory = InitialDir;
    r.filter = QtDateiFilter(Filter);
    r.defaultSuffix = DefaultExt;
    r.fileName = FileName;
    r.overwritePrompt = OverwritePrompt;
    r.filterIndex = FilterIndex;
    return r;
}

bool TDateiDialog::Execute(QWidget *parent)
{
    QStringList chosen = askFile(parent, Anfrage());
    if (chosen.isEmpty())
        return false;
    // Worked: DefaultExt "XQP" and a chosen "Woche 12.2024" give "Woche 12.2024.XQP"; the test
    // ignores case, so "x.xqp" stays as it is.
    if (Art == Speichern && EndungErzwingen && !DefaultExt.isEmpty()) {
        const QString endung = QLatin1Char('.') + DefaultExt;
        QString &name = chosen.first();
        if (!name.endsWith(endung, Qt::CaseInsensitive)) {
            name += endung;
            // The dialog asked about the name without the extension, not about this one.
            if (OverwritePrompt && QFileInfo::exists(name)
                && ShowMessageBox(parent, TBoxKind::Question, Title.isEmpty() ? QStringLiteral("Speichern unter") : Title,
                                  QStringLiteral("%1 existiert bereits.\r\nSoll die Datei ersetzt werden?")
                                      .arg(QFileInfo(name).fileName()),
                                  QMessageBox::Yes | QMessageBox::No)
                       != QMessageBox::Yes)
                return false;
        }
    }
    // Reached only on success, so a cancel or a "No" leaves Files and FileName unchanged.
    Files = chosen;
    FileName = chosen.first();
    return true;
}
