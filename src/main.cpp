#include "app/main_frame.h"
#include "app/program_start.h"
#include "app/sonadri_app.h"
#include "app/splash_minimum.h"
#include "app/startup_report.h"
#include "app/termination_signals.h"
#include "platform/dialogs.h"

#include <QApplication>

int main(int argc, char** argv)
{
    const std::int64_t mainStarted = MonotonicMilliseconds();
    PrepareProgramStart();
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Brevindo"));
    QCoreApplication::setApplicationName(QStringLiteral("Sonadri"));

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
