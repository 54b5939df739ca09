#include "librarybinding.h"

#include <QDebug>

bool LibraryBinding::loadLocked()
{
    if (m_library.isLoaded())
        return true;
    // QLibrary remembers a failed load and never tries again; a fresh file name makes it.
    m_library.setFileName(m_path);
    return m_library.load();
}

void LibraryBinding::reportMissing(const char *name) const
{
    qDebug().noquote() << QLatin1String(m_missingNotice) + QLatin1String(name);
}
