#pragma once

// The transport rig with zip songs taken out into its folder and the real
// reserved queue: what is current, what is heard and what the player window
// and MPRIS2 show, as the singer meets them.

#include "transport_rig.h"

#include "control/reserved_queue.h"
#include "control/song_path.h"
#include "control/zip_songs.h"
#include "lists/song_list_model.h"
#include "songs/zip_writer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

// The karaoke screen's queue lines, unseen.
class SilentQueueScreen : public ReservedScreen {
public:
    void SetQueueCount(int) override {}
    void SetQueuedNumbers(const QString&) override {}
    void SetNextSongTitle(const QString&) override {}
};

// Two zip songs (first.zip, next.zip) and a CD+G song (cdg.mp3 beside
// cdg.cdg) lie in the rig's folder; zip songs come out into its "temporary".
struct CurrentSongRig : TransportRig {
    CurrentSongRig()
        : zip(context, opener, [this] { return folder.path() / "temporary"; },
              [] { return std::string(); }),
          queue(context, opener, queueScreen)
    {
        std::filesystem::create_directories(folder.path() / "temporary");
        opener.playZip = [this](const QString& path) { zip.PlayZipSong(path); };
        opener.songStarting = [this](const QString& path) { zip.SongStarting(path); };
        opener.cancelPending = [this] { zip.Cancel(); };
        queue.SetRows(&queueRows);
        moves.reservations = &queue;
        opener.EnsureAudioPlayer();
        opener.EnsureBackgroundVideo();
        WriteZip(folder.path() / "first.zip", {ZipEntry("first.mp3", std::string(2000, 'f'))});
        WriteZip(folder.path() / "next.zip", {ZipEntry("next.mp3", std::string(2000, 'n'))});
        // An MP3 with its CD+G picture beside it.
        std::ofstream(folder.path() / "cdg.mp3") << "mp3";
        std::ofstream(folder.path() / "cdg.cdg") << std::string(96, '\0');
    }

    QString Path(const char* name) const { return FromFsPath(folder.path() / name); }

    // Lets every zip song under way come out and its song start.
    void Settle()
    {
        QDeadlineTimer deadline(20000);
        while (zip.extracting() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_FALSE(zip.extracting());
        QCoreApplication::processEvents();
    }

    // The song heard now, by its file name; empty when none.
    std::string Heard() const
    {
        if (state.playing != 1)
            return {};
        switch (state.mediaKind) {
        case kMediaAudio:
        case kMediaApplause:
            return factory.audio->state == 3 ? factory.audio->mediaPath.filename().string() : "";
        case kMediaMidi:
            return midi.state == 3 ? midi.loadedPath.filename().string() : "";
        case kMediaVideo:
            return factory.video->state == 3 && factory.video->background == 0
                       ? factory.video->mediaPath.filename().string()
                       : "";
        case kMediaFlash:
            return ToFsPath(state.currentSongPath).filename().string();
        default:
            return {};
        }
    }

    // How often `name` was started on an engine since the last Take.
    int Starts(const std::string& name) const
    {
        if (name.empty())
            return 0;
        const EngineJournal& calls = journal;
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& call) {
            return call == "audio.SetMediaPath(" + name + ")" || call == "midi.LoadMidiFile(" + name + ")" ||
                   call == "video.SetMediaPath(" + name + ",0)" ||
                   (call == "flash.play" && name.ends_with(".swf"));
        }));
    }

    // The status MPRIS2 reads from the program.
    std::string MprisStatus()
    {
        if (state.playing == 1)
            return "Playing";
        if (context.now.heard() == PlayPhase::kPaused)
            return "Paused";
        return "Stopped";
    }

    ZipSongs zip;
    SilentQueueScreen queueScreen;
    SongListModel queueRows;
    ReservedQueue queue;
};

