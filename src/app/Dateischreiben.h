#pragma once
// Whole-file writes through a temporary file that is renamed over the old one once every byte
// is written, so a failed write leaves the old file as it was. One exception: where the folder
// takes no new file but the file itself is writable, the file is written in place, and a
// failure part-way then leaves it truncated.
#include <QByteArray>
#include <QString>

class QFileDevice;

// Returns true when the file now holds `data`; on failure `error` (when given) says why, and
// the old file is untouched unless it was being written in place.
bool WriteFileAtomic(const QString &path, const QByteArray &data, QString *error = nullptr);

// The writer behind WriteFileAtomic. The step that puts the bytes into the opened file is its
// own, so that a writer of the tests can break off part-way as a full disk does.
class TDateiSchreiber
{
public:
    TDateiSchreiber() = default;
    virtual ~TDateiSchreiber() = default;
    TDateiSchreiber(const TDateiSchreiber &) = delete;
    TDateiSchreiber &operator=(const TDateiSchreiber &) = delete;

    bool Speichern(const QString &path, const QByteArray &data, QString *error) const;
    // The writer of every WriteFileAtomic from now on; nullptr: the program's own.
    static void Einsetzen(const TDateiSchreiber *schreiber);

protected:
    // Writes `data` into `datei`; the number of bytes written, -1 on failure.
    virtual qint64 Schreiben(QFileDevice &datei, const QByteArray &data) const;
};
