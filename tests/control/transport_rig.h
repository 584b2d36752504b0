#pragma once

// The transport commands and the end of a song over the controller rig,
// with a play list, a reserved queue and a Flash player that record what
// they are asked.

#include "controller_rig.h"

#include "control/song_end.h"
#include "control/song_moves.h"
#include "control/song_reservations.h"
#include "control/transport_commands.h"
#include "engines/engine_notice.h"
#include "lists/list_window_hosts.h"
#include "lists/play_list.h"

#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

// A play list of paths, each row titled by its path, whose rows play through
// the rig's song opener; it records the rows handed to the opener and the
// searches the program emptied.
class RigPlayList final : public PlayListHost {
public:
    RigPlayList(SongOpener& opener, const AppSettings& settings) : list(*this, settings), opener_(opener)
    {
        QObject::connect(&list, &PlayList::rowPlayed, [this](int row) { played.push_back(row); });
        QObject::connect(&list, &PlayList::queryChanged, [this](const QString& query) {
            if (query.isEmpty())
                ++searchesCleared;
        });
    }

    void SetPaths(const QStringList& paths)
    {
        list.rows().Clear();
        for (const QString& path : paths)
            Append(path);
    }
    void Append(const QString& path) { list.rows().AddRow(path, path, list.rows().Count()); }
    void RemoveLast() { list.rows().DeleteRow(list.rows().Count() - 1); }
    void SetPath(int row, const QString& path)
    {
        list.rows().DeleteRow(row);
        list.rows().AddRow(path, path, row);
    }
    int current() const { return list.rows().currentItem(); }
    void SetCurrent(int row) { list.rows().SetCurrentItem(row); }
    void PlayRow(int row) { list.PlayRow(row); }

    // PlayListHost
    void SetSongTitle(const QString&) override {}
    void PlayFile(const QString& path) override { opener_.PlayFile(path); }
    void ReserveNumberedSong(const QString&, int, bool) override {}
    QString ProgramFolder() const override { return {}; }
    std::optional<QRect> PlayerWindowRect() const override { return std::nullopt; }
    void PlayListHidden() override {}

    PlayList list;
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
    TransportRig()
        : commands(context, opener, sound), moves(context, opener, commands), songEnd(context, opener, moves),
          playList(opener, settings), reservations(opener)
    {
        moves.playList = &playList.list;
        moves.reservations = &reservations;
        songEnd.randomSource = [this] { return randomValue; };
        opener.nextSong = [this] { moves.OnNextSong(); };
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
    SongMoves moves;
    SongEnd songEnd;
    RigPlayList playList;
    FakeReservations reservations;
    unsigned randomValue = 5;  // a score of 75
    std::uint64_t flashGeneration = 1;  // the movie now open
};
