#include "app/main_frame.h"
#include "app/program_start.h"
#include "app/sonadri_app.h"
#include "app/splash_minimum.h"
#include "app/startup_report.h"
#include "platform/dialogs.h"
#include "services/display_check.h"
#include "services/single_instance.h"
#include "services/termination_signals.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const std::int64_t mainStarted = MonotonicMilliseconds();
    PrepareProgramStart();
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
    const int exitCode = app.Run();
    // Everything the program keeps was written as its windows closed. The
    // songs' pipelines may still be going down, each on a worker thread of
    // its own: the program neither waits for them nor lets the process's
    // destructors run under them.
    std::fflush(nullptr);
    std::_Exit(exitCode);
}
