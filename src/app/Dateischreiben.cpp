#include "app/Dateischreiben.h"

#include <QSaveFile>
#include <atomic>

namespace {
const TDateiSchreiber g_eigener;
std::atomic<const TDateiSchreiber *> g_schreiber{nullptr};
} // namespace

void TDateiSchreiber::Einsetzen(const TDateiSchreiber *schreiber) { g_schreiber.store(schreiber); }

qint64 TDateiSchreiber::Schreiben(QFileDevice &datei, const QByteArray &data) const { return datei.write(data); }

bool WriteFileAtomic(const QString &path, const QByteArray &data, QString *error)
{
    const TDateiSchreiber *schreiber = g_schreiber.load();
    return (schreiber ? schreiber : &g_eigener)->Speichern(path, data, error);
}

bool TDateiSchreiber::Speichern(const QString &path, const QByteArray &data, QString *error) const
{
    QSaveFile file(path);
    // A file that is writable in a folder that is not still gets written, in place.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // A write smaller than Qt's buffer only reaches the disk in the flush, and a flush that
    // fails inside commit() does not stop the rename: a full disk would leave an empty file in
    // place of the old one. So the bytes go out and are counted before anything is renamed.
    const bool geschrieben = Schreiben(file, data) == data.size() && file.flush() && file.size() == data.size();
    if (!geschrieben) {
        if (error)
            *error = file.error() != QFileDevice::NoError ? file.errorString() : QStringLiteral("Nicht alles geschrieben");
        file.cancelWriting();
        file.commit();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
