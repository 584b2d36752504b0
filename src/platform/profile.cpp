#include "platform/profile.h"

#include <QDir>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>

namespace {

QString KeyOf(const QString& section, const QString& key)
{
    return section + QLatin1Char('/') + key;
}

}  // namespace

void ClearAbandonedLock(const QString& lockPath)
{
    QLockFile probe(lockPath);
    // Only a dead holder counts, never the lock's age: a slow save is no dead one.
    probe.setStaleLockTime(0);
    if (probe.tryLock(0)) {
        probe.unlock();
        return;
    }
    // A running save keeps its lock file locked (flock) while it holds it;
    // Qt removes the file only when nobody does.
    if (probe.error() == QLockFile::LockFailedError)
        probe.removeStaleLockFile();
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

int Profile::GetInt(const QString& section, const QString& key, int defaultValue) const
{
    const QVariant value = settings_->value(KeyOf(section, key));
    if (!value.isValid())
        return defaultValue;
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok, 10);
    return ok ? number : defaultValue;
}

QString Profile::GetString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const QVariant value = settings_->value(KeyOf(section, key));
    if (!value.isValid())
        return defaultValue;
    // An unquoted value with commas reads back as a list; it was one text.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

bool Profile::Contains(const QString& section, const QString& key) const
{
    return settings_->contains(KeyOf(section, key));
}

bool Profile::WriteInt(const QString& section, const QString& key, int value)
{
    settings_->setValue(KeyOf(section, key), value);
    return Sync();
}

bool Profile::WriteString(const QString& section, const QString& key, const QString& value)
{
    settings_->setValue(KeyOf(section, key), value);
    return Sync();
}

bool Profile::Sync()
{
    // QSettings makes the folders and replaces the file whole, under the lock.
    ClearAbandonedLock(path_ + QStringLiteral(".lock"));
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}
