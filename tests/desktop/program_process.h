#pragma once

// The program as the user starts it: build/bin/sonadri, a process of its own
// on the test X server, with its own settings and folders.

#include "support/temp_dir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPoint>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QVariant>

#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <utility>
#include <vector>

inline constexpr int kBoundMs = 60000;  // a bound for a hung program, never a wait

class Program {
public:
    Program()
    {
        for (const char* folder : {"config", "data", "runtime"})
            std::filesystem::create_directories(home_.path() / folder);
        chmod((home_.path() / "runtime").c_str(), 0700);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The program picks its platform itself.
        environment.remove("QT_QPA_PLATFORM");
        environment.insert("XDG_CONFIG_HOME", Folder("config"));
        environment.insert("XDG_DATA_HOME", Folder("data"));
        environment.insert("XDG_RUNTIME_DIR", Folder("runtime"));
        environment.insert("SONADRI_STARTUP_REPORT", "1");
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        // Another build of the program (an earlier one, for figures to compare).
        if (const QString other = qEnvironmentVariable("SONADRI_TEST_PROGRAM"); !other.isEmpty())
            programPath_ = other;
    }
    ~Program()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(kBoundMs);
        }
    }

    // One more variable of its environment, for the next Start.
    void SetEnvironment(const QString& name, const QString& value)
    {
        QProcessEnvironment environment = process_.processEnvironment();
        environment.insert(name, value);
        process_.setProcessEnvironment(environment);
    }
    // Its $XDG_CONFIG_HOME, $XDG_DATA_HOME and $XDG_RUNTIME_DIR.
    QString Folder(const char* name) const
    {
        return QString::fromStdString((home_.path() / name).string());
    }
    std::filesystem::path FolderPath(const char* name) const { return home_.path() / name; }
    // Its settings file.
    QString SettingsFile() const
    {
        return Folder("config") + QStringLiteral("/Brevindo/ProVersion/Sonadri.ini");
    }
    // Writes `values` (key, value) into the section "Setup" of its settings
    // file, to be read when it starts.
    void WriteSetup(const std::vector<std::pair<QString, QVariant>>& values) const
    {
        QDir().mkpath(QFileInfo(SettingsFile()).path());
        QSettings settings(SettingsFile(), QSettings::IniFormat);
        for (const auto& [key, value] : values)
            settings.setValue(QStringLiteral("Setup/") + key, value);
        settings.sync();
    }
    std::filesystem::path TemporaryFolder() const { return home_.path() / "runtime" / "sonadri"; }

    // Starts the program at `path` instead of the build's (a copy beside media
    // of the test's own, which it finds beside itself).
    void SetProgramPath(const QString& path) { programPath_ = path; }
    const QString& ProgramPath() const { return programPath_; }

    // Starts the program and returns at once; false when it could not start.
    bool Start()
    {
        started_.start();
        process_.start(programPath_, {});
        return process_.waitForStarted(kBoundMs);
    }

    // Starts the program; true once it says it has made everything.
    bool StartAndWaitForCreation()
    {
        return Start() && WaitForCreation();
    }

    bool WaitForCreation()
    {
        const QRegularExpression ready(
            QStringLiteral("sonadri: created in (-?\\d+) ms after the process started, (\\d+) ms of "
                           "it waiting for the splash \\((\\d+) ms after main began\\)"));
        while (process_.state() == QProcess::Running && started_.elapsed() < kBoundMs) {
            process_.waitForReadyRead(1000);
            output_ += QString::fromUtf8(process_.readAllStandardOutput());
            const QRegularExpressionMatch match = ready.match(output_);
            if (match.hasMatch()) {
                createdAfterMs_ = started_.elapsed();
                reportedMs_ = match.captured(1).toLongLong();
                splashWaitMs_ = match.captured(2).toLongLong();
                mainMs_ = match.captured(3).toLongLong();
                return true;
            }
        }
        return false;
    }

    // Ends with `signal`; true when the program ended on its own, cleanly.
    bool EndsCleanlyAfter(int signal)
    {
        if (signal)
            ::kill(static_cast<pid_t>(process_.processId()), signal);
        return WaitForEnd();
    }
    bool WaitForEnd()
    {
        process_.waitForFinished(kBoundMs);
        return process_.state() == QProcess::NotRunning &&
               process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    }

    qint64 pid() const { return process_.processId(); }
    QString errors() { return QString::fromUtf8(process_.readAllStandardError()); }
    qint64 createdAfterMs() const { return createdAfterMs_; }
    qint64 reportedMs() const { return reportedMs_; }
    qint64 splashWaitMs() const { return splashWaitMs_; }
    qint64 mainMs() const { return mainMs_; }

private:
    TempDir home_;
    QString programPath_ = QStringLiteral(SONADRI_PROGRAM);
    QProcess process_;
    QElapsedTimer started_;
    QString output_;
    qint64 createdAfterMs_ = -1;
    qint64 reportedMs_ = -1;
    qint64 splashWaitMs_ = -1;
    qint64 mainMs_ = -1;
};

// Windowed, the player at `player`, the play list docked to its right and
// the video window at `video`: where a test looks for them. More setup
// values may follow.
inline std::vector<std::pair<QString, QVariant>> WindowsAt(QPoint player, QPoint video,
                                                           std::vector<std::pair<QString, QVariant>> more = {})
{
    std::vector<std::pair<QString, QVariant>> values = {
        {"Player_Left", player.x()},        {"Player_Top", player.y()},
        {"Video_Left", video.x()},          {"Video_Top", video.y()},
        {"PlayList_Left", player.x() + 417}, {"PlayList_Top", player.y()},
        {"FullScreen", 0},
    };
    values.insert(values.end(), more.begin(), more.end());
    return values;
}
