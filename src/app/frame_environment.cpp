/*
 * Builds the FrameEnvironment that ties the main frame to the real system. Paths and folders are
 * read once, now. The remaining members are callables that query Qt or the clock each time they
 * are called.
 */
#include "app/frame_environment.h"

#include "app/program_paths.h"
#include "platform/private_temp_folder.h"
#include "platform/profile.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

FrameEnvironment SystemFrameEnvironment()
{
    FrameEnvironment environment;
    environment.profilePath = Profile::DefaultPath();
    environment.controlKeyDown = [] {
        return (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;
    };
    environment.monitors = [] {
        // The primary screen goes first and is skipped in the loop, so each screen appears once;
        // with no primary screen every screen comes from the loop.
        std::vector<QRect> rects;
        if (QScreen* primary = QGuiApplication::primaryScreen())
            rects.push_back(primary->geometry());
        for (QScreen* screen : QGuiApplication::screens()) {
            if (screen != QGuiApplication::primaryScreen())
                rects.push_back(screen->geometry());
        }
        return rects;
    };
    environment.clock = MonotonicMilliseconds;
    environment.runAfter = [](std::int64_t ms, QObject* context, std::function<void()> then) {
        // QTimer drops the callback if `context` is destroyed before the delay ends.
        QTimer::singleShot(std::chrono::milliseconds(ms), context, std::move(then));
    };
    environment.programFolder = QCoreApplication::applicationDirPath().toStdString();
    environment.dataFolder = ApplicationDataFolder();
    environment.temporaryFolder = PrivateTempFolder();
    return environment;
}
