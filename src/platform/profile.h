#pragma once

#include <QString>

#include <QVariant>

#include <map>
#include <memory>

class QSettings;

// Removes the lock file beside a settings file (`lockPath`) when no running
// save holds it: a save that was killed leaves it behind, and Qt would wait
// up to 30 s on one it cannot judge (empty, unreadable, or naming a process
// id that is now this very program's). A lock that a running save holds is
// left alone. True when the lock can be taken now: no lock file, or an
// abandoned one removed; false when a running save holds it or anything but a
// regular file lies at `lockPath`.
bool ClearAbandonedLock(const QString& lockPath);

// The user's settings file, in place of the registry profile: an INI file
// at $XDG_CONFIG_HOME/Brevindo/ProVersion/Sonadri.ini whose groups are the
// profile's sections ("Setup"). A value that is missing or not a number
// reads as the default given; every write is flushed to disk at once, after
// an abandoned lock of a killed save has been cleared. A write never waits on
// the lock: when it cannot be taken at once (a running save holds it, or a
// folder or other non-file lies at its path) the file is written whole under
// a fresh name and renamed over the old one.
class Profile {
public:
    // The program's own settings file.
    static QString DefaultPath();

    explicit Profile(const QString& iniPath = DefaultPath());
    ~Profile();
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;

    int GetInt(const QString& section, const QString& key, int defaultValue) const;
    QString GetString(const QString& section, const QString& key, const QString& defaultValue) const;
    bool Contains(const QString& section, const QString& key) const;

    // Writes and syncs; false when the file could not be written.
    bool WriteInt(const QString& section, const QString& key, int value);
    bool WriteString(const QString& section, const QString& key, const QString& value);

    const QString& path() const { return path_; }

private:
    QVariant Value(const QString& key) const;
    bool Write(const QString& key, const QVariant& value);
    bool WriteBesideLock(const QString& key, const QVariant& value);

    QString path_;
    std::unique_ptr<QSettings> settings_;
    std::map<QString, QVariant> beside_;   // values written beside a lock that could not be taken
};
