#pragma once
// A component of a window found by its objectName, as the translation engine finds it.
#include <QObject>
#include <QString>
#include <QtGlobal>

// The descendant `name` of `w` as a T. A missing one, or one of another type, ends the run with
// its name: a test never goes on with a null pointer.
template <class T>
T *Teil(const QObject *w, const QString &name)
{
    T *teil = w ? w->findChild<T *>(name) : nullptr;
    if (!teil)
        qFatal("no component %s of the expected type", qPrintable(name));
    return teil;
}

template <class T>
T *Teil(const QObject *w, const char *name)
{
    return Teil<T>(w, QString::fromLatin1(name));
}
