#pragma once

#include "screen/web_runtime_settings.h"

#include <QApplication>

#include <cstdlib>

// The benchmarks that run the real main frame on the X server (DISPLAY)
// share one QApplication on Qt's xcb platform, made as the program makes
// it (the Flash runtime's settings first); false when there is no X server or another kind of application runs.
inline bool EnsureDesktopApplication()
{
    static int argc = 1;
    static char name[] = "sonadri_bench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        if (!std::getenv("DISPLAY"))
            return false;
        qputenv("QT_QPA_PLATFORM", "xcb");
        PrepareWebRuntimeBeforeApplication();
        // Never destroyed: at exit, after the main thread's storage is gone,
        // the web runtime's clean-up would crash.
        static QApplication* app = new QApplication(argc, argv);
        (void)app;
    }
    return qobject_cast<QApplication*>(QCoreApplication::instance()) &&
           QGuiApplication::platformName() == QLatin1String("xcb");
}
