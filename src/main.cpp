#include "app/display_check.h"
#include "app/main_frame.h"
#include "app/single_instance.h"
#include "app/sonadri_app.h"
#include "app/splash_minimum.h"
#include "app/startup_report.h"
#include "app/termination_signals.h"
#include "platform/dialogs.h"
#include "screen/web_runtime_settings.h"

#include <QApplication>

int main(int argc, char** argv)
{
    const std::int64_t mainStarted = MonotonicMilliseconds();
    // Window placement and stacking need X11 (XWayland under Wayland),
    // unless the user chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // Lyrics are drawn 80 to 130 pixels high; Qt caches glyphs only up to 64
    // unless told otherwise and draws larger ones as paths every time.
    if (qEnvironmentVariableIsEmpty("QT_MAX_CACHED_GLYPH_SIZE"))
        qputenv("QT_MAX_CACHED_GLYPH_SIZE", "200");
    // Flash songs play in Qt WebEngine, which needs this before the application.
    PrepareWebRuntimeBeforeApplication();
    // Without a display Qt would abort; the user is told why instead.
    if (!CheckDisplayBeforeStart(argc, argv))
        return 1;
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Brevindo"));
    QCoreApplication::setApplicationName(QStringLiteral("Sonadri"));
    // Before anything touches the private folder or the play list.
    if (const std::optional<int> exitCode = ExitCodeForRunningCopy())
        return *exitCode;

    QtDialogs dialogs;
    CSonadriApp app(dialogs);
    TerminationSignals terminationSignals([&app] {
        if (CMainFrame* frame = app.mainFrame())
            frame->RequestClose();
    });
    app.SetWhenCreated(
        [&app, mainStarted] { ReportCreation(app.mainFrame()->splashWaitMs(), mainStarted); });
    return app.Run();
}
