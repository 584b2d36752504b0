#pragma once

// A system for the main frame made of the test's own pieces: a settings file
// and folders in a temporary folder, a keyboard, monitors and a clock the
// test sets, and a timer whose waits the test runs by hand.

#include "app/frame_environment.h"
#include "app/main_frame.h"
#include "platform/profile.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct FakeSystem {
    struct Wait {
        std::int64_t ms;
        std::function<void()> then;
    };

    TempDir dir;
    bool controlDown = false;
    std::vector<QRect> monitors{QRect(0, 0, 1920, 1080)};
    std::int64_t now = 10000;
    std::vector<Wait> waits;

    FakeSystem()
    {
        std::filesystem::create_directories(programFolder());
        std::filesystem::create_directories(dataFolder());
        mkdir(temporaryFolder().c_str(), 0700);
    }

    std::filesystem::path programFolder() const { return dir.path() / "program"; }
    std::filesystem::path dataFolder() const { return dir.path() / "data"; }
    std::filesystem::path temporaryFolder() const { return dir.path() / "temp"; }
    QString profilePath() const
    {
        return QString::fromStdString((dir.path() / "config" / "Sonadri.ini").string());
    }

    // Writes settings of section "Setup" before the frame reads them.
    void WriteInt(const char* key, int value) const
    {
        Profile(profilePath()).WriteInt("Setup", key, value);
    }
    void WriteString(const char* key, const QString& value) const
    {
        Profile(profilePath()).WriteString("Setup", key, value);
    }

    FrameEnvironment Environment()
    {
        FrameEnvironment environment;
        environment.profilePath = profilePath();
        environment.controlKeyDown = [this] { return controlDown; };
        environment.monitors = [this] { return monitors; };
        environment.clock = [this] { return now; };
        environment.runAfter = [this](std::int64_t ms, QObject*, std::function<void()> then) {
            waits.push_back({ms, std::move(then)});
        };
        // No SoundFont: the MIDI output fails at once and the player is dropped.
        environment.midiOutput.soundFont = dir.path() / "none.sf2";
        environment.midiOutput.outputs = std::vector<std::string>{};
        environment.programFolder = programFolder();
        environment.dataFolder = dataFolder();
        environment.temporaryFolder = temporaryFolder();
        environment.publishMpris = false;
        return environment;
    }

    // Runs the waits the frame asked for, as their timers would.
    void RunWaits()
    {
        std::vector<Wait> due;
        due.swap(waits);
        for (Wait& wait : due) {
            now += wait.ms;
            wait.then();
        }
    }
};

// A window for the frame's window steps: it records when it is closed (its
// save step) and when it is destroyed.
class RecordingWindow : public QWidget {
public:
    RecordingWindow(std::string name, std::vector<std::string>* log, QWidget* parent = nullptr)
        : QWidget(parent), name_(std::move(name)), log_(log)
    {
        setWindowFlag(Qt::FramelessWindowHint);
        resize(120, 80);
    }
    ~RecordingWindow() override
    {
        if (log_)
            log_->push_back("destroy " + name_);
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (log_)
            log_->push_back("save " + name_);
        QWidget::closeEvent(event);
    }

private:
    std::string name_;
    std::vector<std::string>* log_;
};

// A window that records the keys that reach it.
class KeyLog : public QWidget {
public:
    std::vector<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
};

// Presses and releases `key` on `target` as the keyboard would.
inline void PressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &release);
}
