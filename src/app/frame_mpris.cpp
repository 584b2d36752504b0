#include "app/frame_mpris.h"

#include "app/frame_lists.h"
#include "app/frame_playback.h"
#include "app/main_frame.h"
#include "control/command_ids.h"
#include "control/media_adapter.h"
#include "lists/play_list.h"
#include "screen/player_window.h"

#include <QFileInfo>

#include <memory>
#include <optional>

namespace {

// Whether what is heard stands paused, or a start shows paused: the owner
// of what plays says so on the engine's answer.
bool SongPaused(CMainFrame& frame)
{
    FramePlayback* playback = frame.playback();
    return playback && playback->context().now.heard() == PlayPhase::kPaused;
}

PlayerWindow* PlayerWindowOf(CMainFrame& frame)
{
    return frame.playback() ? frame.playback()->context().playerWindow : nullptr;
}

// Counts songs: a new current song (or the same one started again after a
// stop) is a new track.
struct TrackCounter {
    QString path;
    bool loaded = false;
    long long number = 0;
};

}  // namespace

MprisTransport FrameMprisTransport(CMainFrame& frame)
{
    MprisTransport transport;
    auto tracks = std::make_shared<TrackCounter>();
    transport.state = [&frame, tracks] {
        MprisPlayerState now;
        const PlayState& state = frame.play();
        if (state.playing == 1)
            now.status = QStringLiteral("Playing");
        else if (SongPaused(frame))
            now.status = QStringLiteral("Paused");
        now.volume = state.volume / 100.0;
        const NowPlaying* owner = frame.playback() ? &frame.playback()->context().now : nullptr;
        now.starting = owner && owner->phase() == PlayPhase::kStarting;
        // A song still starting is the current track already (the applause
        // starting after a song stays that song's).
        const bool loaded = now.status != QStringLiteral("Stopped") || now.starting;
        // Nothing heard and the song asked for still being opened: it is the
        // one described, by its file's name until its title is known.
        const bool opening = owner && owner->opening() && now.status == QStringLiteral("Stopped");
        const QString& path = opening ? owner->openingPath() : state.currentSongPath;
        if (loaded && (!tracks->loaded || tracks->path != path)) {
            ++tracks->number;
            tracks->path = path;
        }
        tracks->loaded = loaded;
        if (!loaded)
            return now;
        now.trackNumber = tracks->number;
        // A play-list row's title begins with the blank after its number.
        now.title = opening ? QString() : state.currentSongTitle.trimmed();
        if (now.title.isEmpty())
            now.title = QFileInfo(path).completeBaseName();
        if (PlayerWindow* window = PlayerWindowOf(frame)) {
            now.lengthUs = static_cast<long long>(window->TotalMs()) * 1000;
            now.positionUs = static_cast<long long>(window->ElapsedMs()) * 1000;
        }
        return now;
    };
    // The transport decides: what sounds pauses, a song still starting
    // starts paused.
    transport.pause = [&frame] { frame.commands().Run(kCmdPause); };
    transport.resume = [&frame] { frame.commands().Run(kCmdResume); };
    transport.play = [&frame] {
        if (!frame.play().currentSongPath.isEmpty()) {
            frame.commands().Run(kCmdPlayCurrent);
            return;
        }
        FrameLists* lists = frame.lists();
        if (!lists)
            return;
        if (const std::optional<int> row = lists->list().ReplayRow())
            lists->list().PlayRow(*row);
    };
    return transport;
}
