#pragma once

#include <QLibrary>
#include <QString>

#include <mutex>

// One camera library bound at run time by its path relative to the working folder. Exports are
// looked up at every use and never kept; a missing one writes the binding's notice (the family's
// own text, "fun is null: " by default) and its name to Qt's debug output and gives null. A
// library that did not load is tried again at every lookup. Lookups come from several threads
// (scan, gain commands, Transfer's thread).
class LibraryBinding
{
public:
    explicit LibraryBinding(const QString &path, const char *missingNotice = "fun is null: ")
        : m_path(path), m_missingNotice(missingNotice), m_library(path)
    {
    }
    bool load()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return loadLocked();
    }
    bool isLoaded() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_library.isLoaded();
    }
    QString errorString() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_library.errorString();
    }
    template <typename F> F resolve(const char *name)
    {
        QFunctionPointer f = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (loadLocked())
                f = m_library.resolve(name);
        }
        if (!f)
            reportMissing(name);
        return reinterpret_cast<F>(f);
    }

private:
    bool loadLocked();
    void reportMissing(const char *name) const;
    const QString m_path;
    const char *const m_missingNotice;
    mutable std::mutex m_mutex;
    QLibrary m_library;
};

// Looks up export `fn` of `binding` with the type its library's header declares, so a change of
// the header is a compile error here rather than a bad call at run time.
#define RESOLVE_EXPORT(binding, fn) (binding).resolve<decltype(&::fn)>(#fn)
