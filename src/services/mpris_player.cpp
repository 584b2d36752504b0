/*
 * Publishes the program on D-Bus at a fixed object path through two child adaptors, the
 * application and the player, and claims a bus name for it. Unregister releases only a name this
 * registration claimed itself.
 */
#include "services/mpris_player.h"

#include <QDBusConnectionInterface>

#include <unistd.h>

MprisService::MprisService(MprisHandlers handlers, QObject* parent)
    : QObject(parent), handlers_(std::move(handlers)), bus_(QString())
{
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);
}

MprisService::~MprisService()
{
    Unregister();
}

bool MprisService::Register(QDBusConnection bus)
{
    // Dropping any earlier registration first means a second Register moves the player rather than
    // holding two names.
    Unregister();
    if (!bus.isConnected())
        return false;
    if (!bus.registerObject(QString::fromLatin1(kObjectPath), this,
                            QDBusConnection::ExportAdaptors))
        return false;
    const QString shared = QString::fromLatin1(kServiceName);
    for (const QString& name :
         {shared, shared + QStringLiteral(".instance%1").arg(getpid())}) {
        // Read before claiming: if this connection already owned the name, releaseName_ stays
        // false and Unregister leaves the name in place.
        const bool held = bus.interface()->serviceOwner(name).value() == bus.baseService();
        if (bus.interface()->registerService(name, QDBusConnectionInterface::DontQueueService,
                                             QDBusConnectionInterface::DontAllowReplacement)
                .value() == QDBusConnectionInterface::ServiceRegistered) {
            bus_ = bus;
            serviceName_ = name;
            releaseName_ = !held;
            return true;
        }
    }
    // Neither name was obtained, so the object is taken off the path as well, leaving nothing half
    // published.
    bus.unregisterObject(QString::fromLatin1(kObjectPath));
    return false;
}

void MprisService::AnnounceChanges()
{
    if (auto* player = findChild<MprisPlayerAdaptor*>())
        player->AnnounceChanges();
}

void MprisService::Unregister()
{
    if (serviceName_.isEmpty())
        return;
    if (releaseName_)
        bus_.unregisterService(serviceName_);
    bus_.unregisterObject(QString::fromLatin1(kObjectPath));
    serviceName_.clear();
    // Back to an unconnected bus, as the constructor starts with.
    bus_ = QDBusConnection(QString());
}

MprisRootAdaptor::MprisRootAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), service_(service)
{
}

void MprisRootAdaptor::Raise()
{
    if (service_->handlers().raise)
        service_->handlers().raise();
}

void MprisRootAdaptor::Quit()
{
    if (service_->handlers().quit)
        service_->handlers().quit();
}
