#include "screen/web_runtime_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>

#include <unistd.h>

#include <xcb/xcb.h>

namespace {

// A DRM render node this process may open: a GPU Chromium could draw with.
bool RenderNodePresent()
{
    const QDir dri(QStringLiteral("/dev/dri"));
    const QStringList nodes = dri.entryList({QStringLiteral("renderD*")}, QDir::System);
    for (const QString& node : nodes) {
        if (::access(dri.filePath(node).toLocal8Bit().constData(), R_OK | W_OK) == 0)
            return true;
    }
    return false;
}

bool HasExtension(xcb_connection_t* connection, const char* name)
{
    const xcb_query_extension_cookie_t cookie =
        xcb_query_extension(connection, static_cast<std::uint16_t>(qstrlen(name)), name);
    xcb_query_extension_reply_t* reply = xcb_query_extension_reply(connection, cookie, nullptr);
    const bool present = reply && reply->present;
    free(reply);
    return present;
}

// Whether the X display renders directly on a GPU (DRI2 or DRI3); other
// platforms are taken to.
bool DisplayRendersDirectly()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return true;
    return HasExtension(connection, "DRI3") || HasExtension(connection, "DRI2");
}

}  // namespace

WebRuntimeSettings ChooseWebRuntimeSettings(bool runningAsRoot, bool gpuPresent,
                                            bool directRendering)
{
    WebRuntimeSettings settings;
    QByteArrayList flags{"--autoplay-policy=no-user-gesture-required"};
    if (runningAsRoot)
        flags << "--no-sandbox";
    if (!gpuPresent || !directRendering) {
        flags << "--disable-gpu";
        settings.softwareQuick = true;
    }
    settings.chromiumFlags = flags.join(' ');
    return settings;
}

void PrepareWebRuntimeBeforeApplication()
{
    // Chromium on a GPU shares its OpenGL with Qt's. Without one it draws in
    // software, and a shared context made at start would only map the
    // software rasteriser (tens of MiB) for a Flash song that may never come.
    if (RenderNodePresent())
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void PrepareWebRuntime()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    const WebRuntimeSettings settings =
        ChooseWebRuntimeSettings(::geteuid() == 0, RenderNodePresent(), DisplayRendersDirectly());
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.isEmpty())
        flags += ' ';
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + settings.chromiumFlags);
    if (settings.softwareQuick && qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
}
