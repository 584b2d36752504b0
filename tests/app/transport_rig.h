#pragma once

// The transport commands and the end of a song over the controller rig,
// with a play list, a reserved queue and a Flash player that record what
// they are asked.

#include "controller_rig.h"

#include "app/play_list_cursor.h"
#include "app/song_end.h"
#include "app/song_reservations.h"
#include "app/transport_commands.h"
#include "engines/engine_notice.h"

#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

// A play list of paths whose rows play through the rig's song opener.
class FakePlayList : public PlayListCursor {
public:
    explicit FakePlayList(SongOpener& opener) : opener_(opener) {}

    int RowCount() const override { return static_cast<int>(paths.size()); }
    int CurrentRow() const override { return current; }
    void SetCurrentRow(int row) override { current = row; }
    void PlayRow(int row) override
    {
        played.push_back(row);
        if (row >= 0 && row < paths.size())
            opener_.PlayFile(paths[row]);
    }
    void ClearSearch() override { ++searchesCleared; }

    QStringList paths;
    int current = -1;
    std::vector<int> played;
    int searchesCleared = 0;

private:
    SongOpener& opener_;
};

// A reserved queue of paths: the next one plays through the rig's opener.
class FakeReservations : public SongReservations {
public:
    explicit FakeReservations(SongOpener& opener) : opener_(opener) {}

    void ReserveFile(const QString& path, bool) override { queue.append(path); }
    void ReserveNumberedSong(const QString& path, int, bool) override { queue.append(path); }
    void ReserveTitledSong(const QString& path, const QString&, bool) override { queue.append(path); }
    void PlayNextReserved() override
    {
        ++nextTaken;
        if (!queue.isEmpty())
            opener_.PlayFile(queue.takeFirst());
    }
    void ShowReservedOnScreen() override {}

    QStringList queue;
    int nextTaken = 0;

private:
    SongOpener& opener_;
};

struct TransportRig : ControllerRig {
    TransportRig() : commands(context, opener, sound), songEnd(context, opener, commands), playList(opener),
                     reservations(opener)
    {
        songEnd.playList = &playList;
        songEnd.reservations = &reservations;
        songEnd.randomSource = [this] { return randomValue; };
        opener.nextSong = [this] { songEnd.OnNextSong(); };
        FlashHooks& flash = context.flash;
        flash.play = [this](const QString&) {
            journal.push_back("flash.play");
            return true;
        };
        flash.stop = [this] { journal.push_back("flash.stop"); };
        flash.pause = [this] {
            journal.push_back("flash.pause");
            return true;
        };
        flash.resume = [this] {
            journal.push_back("flash.resume");
            return true;
        };
        flash.setVolume = [this](long level) {
            journal.push_back("flash.SetVolume(" + std::to_string(level) + ")");
        };
        flash.generation = [this] { return flashGeneration; };
    }

    // An engine's notification as it reaches the end of song: `type` with
    // `code`, carrying the generation its engine plays now (the fakes of the
    // audio and video players take any). The MIDI player's is the fake's.
    void Notify(QEvent::Type type, long code = 0)
    {
        const std::uint64_t generation = type == WM_MIDI_SONG_END    ? midi.generation
                                         : type == WM_FLASH_MOVIE_END ? flashGeneration
                                                                      : 1;
        songEnd.OnEngineEvent(EngineEvent(type, generation, code));
    }

    // The journal's calls since the last Take that begin with `prefix`.
    static std::vector<std::string> Only(const EngineJournal& calls, const std::string& prefix)
    {
        std::vector<std::string> kept;
        for (const std::string& call : calls)
            if (call.rfind(prefix, 0) == 0)
                kept.push_back(call);
        return kept;
    }

    TransportCommands commands;
    SongEnd songEnd;
    FakePlayList playList;
    FakeReservations reservations;
    unsigned randomValue = 5;  // a score of 75
    std::uint64_t flashGeneration = 1;  // the movie now open
};
