/*
 * Appends the player's announced PlaybackStatus, song title and track id from each
 * PropertiesChanged signal to lists, in arrival order, so a test can check the sequence later.
 */
#include "media_widget.h"

void Announcements::Changed(const QDBusMessage& message)
{
    const QVariantList arguments = message.arguments();
    // Ignores signals about other interfaces and signals without a changed-properties map.
    if (arguments.size() < 2 || arguments.at(0).toString() != kMprisPlayer)
        return;
    const QVariantMap changed = qdbus_cast<QVariantMap>(arguments.at(1));
    if (changed.contains(QStringLiteral("PlaybackStatus")))
        statuses << changed.value(QStringLiteral("PlaybackStatus")).toString();
    if (changed.contains(QStringLiteral("Metadata"))) {
        const QVariantMap metadata =
            qdbus_cast<QVariantMap>(changed.value(QStringLiteral("Metadata")));
        titles << metadata.value(QStringLiteral("xesam:title")).toString();
        tracks << metadata.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path();
    }
}
