#include "platform/profile.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <sys/stat.h>

#include <cstdio>

namespace {

QString KeyOf(const QString& section, const QString& key)
{
    return section + QLatin1Char('/') + key;
}

}  // namespace

bool ClearAbandonedLock(const QString& lockPath)
{
    // Anything but a regular file there (a folder, a FIFO, a link) is no lock
    // of Qt's: QLockFile would try to take it for ever.
    struct stat info {};
    const QByteArray name = QFile::encodeName(lockPath);
    if (::lstat(name.constData(), &info) == 0 && !S_ISREG(info.st_mode))
        return false;
    QLockFile probe(lockPath);
    // Only a dead holder counts, never the lock's age: a slow save is no dead one.
    probe.setStaleLockTime(0);
    if (probe.tryLock(0)) {
        probe.unlock();
        return true;
    }
    // A running save keeps its lock file locked (flock) while it holds it;
    // Qt removes the file only when nobody does.
    if (probe.error() == QLockFile::LockFailedError && probe.removeStaleLockFile())
        return true;
    return false;
}

QString Profile::DefaultPath()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/Brevindo/ProVersion/Sonadri.ini");
}

Profile::Profile(const QString& iniPath)
    : path_(iniPath), settings_(std::make_unique<QSettings>(iniPath, QSettings::IniFormat))
{
}

Profile::~Profile() = default;

QVariant Profile::Value(const QString& key) const
{
    const auto written = beside_.find(key);
    return written != beside_.end() ? written->second : settings_->value(key);
}

int Profile::GetInt(const QString& section, const QString& key, int defaultValue) const
{
    const QVariant value = Value(KeyOf(section, key));
    if (!value.isValid())
        return defaultValue;
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok, 10);
    return ok ? number : defaultValue;
}

QString Profile::GetString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const QVariant value = Value(KeyOf(section, key));
    if (!value.isValid())
        return defaultValue;
    // An unquoted value with commas reads back as a list; it was one text.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

bool Profile::Contains(const QString& section, const QString& key) const
{
    return beside_.count(KeyOf(section, key)) > 0 || settings_->contains(KeyOf(section, key));
}

bool Profile::WriteInt(const QString& section, const QString& key, int value)
{
    return Write(KeyOf(section, key), value);
}

bool Profile::WriteString(const QString& section, const QString& key, const QString& value)
{
    return Write(KeyOf(section, key), value);
}

bool Profile::Write(const QString& key, const QVariant& value)
{
    // QSettings makes the folders and replaces the file whole, under the lock;
    // it waits for that lock without end, also from its own deferred sync.
    // So a change is handed to it only when the lock can be taken now.
    if (!ClearAbandonedLock(path_ + QStringLiteral(".lock")))
        return WriteBesideLock(key, value);
    // What was written beside the lock goes in again: this object's view of
    // the file may predate it.
    for (const auto& [name, earlier] : beside_)
        settings_->setValue(name, earlier);
    settings_->setValue(key, value);
    settings_->sync();
    if (settings_->status() != QSettings::NoError)
        return false;
    beside_.clear();
    return true;
}

bool Profile::WriteBesideLock(const QString& key, const QVariant& value)
{
    // The whole file is written to a fresh name in its folder, under that
    // name's own lock, and renamed over the file: it is never seen half
    // written, and the settings already saved are all in it.
    const QString folder = QFileInfo(path_).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    QString partPath;
    {
        QTemporaryFile reserve(path_ + QStringLiteral(".part-XXXXXX"));
        reserve.setAutoRemove(false);
        if (!reserve.open())
            return false;
        partPath = reserve.fileName();
    }
    if (QFile::exists(path_))
        QFile::setPermissions(partPath, QFile::permissions(path_));
    bool written = false;
    {
        QSettings part(partPath, QSettings::IniFormat);
        for (const QString& existing : settings_->allKeys())
            part.setValue(existing, settings_->value(existing));
        for (const auto& [name, earlier] : beside_)
            part.setValue(name, earlier);
        part.setValue(key, value);
        part.sync();
        written = part.status() == QSettings::NoError;
    }
    if (written)
        written = std::rename(QFile::encodeName(partPath).constData(), QFile::encodeName(path_).constData()) == 0;
    if (!written) {
        QFile::remove(partPath);
        return false;
    }
    // No change is handed to QSettings (it would sync it under the lock):
    // this profile reads what it wrote from memory.
    beside_[key] = value;
    return true;
}
