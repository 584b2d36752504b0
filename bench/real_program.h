#pragma once

// The real program (build/bin/sonadri) as a process of its own, for the
// benchmarks that measure it as a singer runs it: a copy beside its own
// background video, with its own settings and folders, on the X server and
// the sound server of scripts/with-test-env.

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>

// Runs the event loop for `ms` milliseconds.
inline void Pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Ends `process` as the desktop would (SIGTERM), killing it after ten
// seconds; whether it ended.
inline bool Stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return true;
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return process.state() == QProcess::NotRunning;
}

// The program of `programFolder` (this build's by default) copied into
// `home`/program beside `background` (as its "video.mpg"), full screen, with
// `songs` as its song folder.
class RealProgram {
public:
    RealProgram(const std::filesystem::path& home, const std::filesystem::path& background,
                const std::filesystem::path& songs,
                const std::filesystem::path& programFolder = SONADRI_PROGRAM_DIR)
        : home_(home)
    {
        namespace fs = std::filesystem;
        const fs::path program = home / "program";
        for (const char* folder : {"program", "config", "data", "runtime"})
            fs::create_directories(home / folder);
        fs::permissions(home / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        fs::copy_file(programFolder / "sonadri", program / "sonadri", fs::copy_options::overwrite_existing);
        fs::copy_file(programFolder / "applause.mp3", program / "applause.mp3",
                      fs::copy_options::overwrite_existing);
        fs::copy_file(background, program / "video.mpg", fs::copy_options::overwrite_existing);
        const QString settingsFile =
            QString::fromStdString((home / "config" / "Brevindo" / "ProVersion" / "Sonadri.ini").string());
        QDir().mkpath(QFileInfo(settingsFile).path());
        QSettings settings(settingsFile, QSettings::IniFormat);
        settings.setValue("Setup/FullScreen", 1);
        settings.setValue("Setup/CodePage", 17);
        settings.setValue("Setup/ReservedListEnable", 1);
        settings.setValue("Setup/HasScore", 0);
        settings.setValue("Setup/SongsLocation1", QString::fromStdString(songs.string()));
        settings.sync();
    }

    // Starts it and waits for its windows; false when it did not come up.
    bool Start(QProcess& process)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("QT_QPA_PLATFORM");
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString((home_ / "config").string()));
        environment.insert("XDG_DATA_HOME", QString::fromStdString((home_ / "data").string()));
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString((home_ / "runtime").string()));
        environment.insert("SONADRI_STARTUP_REPORT", "1");
        process.setProcessEnvironment(environment);
        process.start(QString::fromStdString((home_ / "program" / "sonadri").string()), {});
        if (!process.waitForStarted(10000))
            return false;
        QByteArray output;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!output.contains("sonadri: created") && std::chrono::steady_clock::now() < deadline &&
               process.state() == QProcess::Running) {
            process.waitForReadyRead(500);
            output += process.readAllStandardOutput();
        }
        if (!output.contains("sonadri: created"))
            return false;
        Pause(500);
        return true;
    }

    // Types a song's number and Return, as a singer does; false when xdotool failed.
    static bool TypeSongNumber(const std::string& number)
    {
        QStringList keys{"mousemove", "960", "540", "key", "--delay", "60"};
        for (const char digit : number)
            keys << QString(QChar(digit));
        keys << "Return";
        return QProcess::execute(QStringLiteral("xdotool"), keys) == 0;
    }

private:
    std::filesystem::path home_;
};
