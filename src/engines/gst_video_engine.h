/*
 * Exposes CDShowPlayer through the VideoEngine interface. The constructor passes the renderer flag
 * on to EngineAdapter, and each override forwards to the inherited player_. Most do so by a method
 * call, but the stretch setting writes the player's field directly.
 */
#pragma once

#include "engines/engine_adapter.h"
#include "engines/video_engine.h"
#include "engines/video_player.h"

// The video engine over the GStreamer video player (CDShowPlayer).
class GstVideoEngine final : public EngineAdapter<CDShowPlayer, VideoEngine> {
public:
    // `rendererFlag` as CDShowPlayer takes it: 1 letterboxes unless stretched.
    explicit GstVideoEngine(int rendererFlag) : EngineAdapter(rendererFlag) {}

    void SetEffectFilter(int use) override { player_.SetEffectFilter(use); }
    // Only stores the value in the player; no player method runs here, so nothing is laid out
    // again by this call.
    void SetStretch(int stretch) override { player_.stretch = stretch; }
    void SetBackgroundSource(int mode) override { player_.SetBackgroundSource(mode); }
    void SetMediaPath(const std::filesystem::path& path, int background) override
    {
        // The background flag travels with the path in one call, so the player gets both together.
        player_.SetMediaPath(path, background);
    }
    bool CreateGraph() override { return player_.CreateGraph(); }
    // Both the picture sink and the rectangle pointer reach the player unchanged; this adapter
    // checks neither.
    HRESULT Open(VideoPictureSink* picture, const QRect* rect) override
    {
        return player_.Open(picture, rect);
    }
    void SetVideoPosition(const QRect* rect) override { player_.SetVideoPosition(rect); }
    void Rewind() override { player_.Rewind(); }
    // Returns the player's own success answer for choosing the track.
    bool SelectDefaultAudioTrack(int track) override
    {
        return player_.SelectDefaultAudioTrack(track);
    }
    void SelectAudioStream(int number) override { player_.SelectAudioStream(number); }
    int GetAudioStreamCount() const override { return player_.GetAudioStreamCount(); }
    int GetCurrentAudioStream() const override { return player_.GetCurrentAudioStream(); }
    bool StartPending() const override { return player_.StartPending(); }
    bool GetEvent(const EngineEvent& event, long* code, long* param1,
                  long* param2) const override
    {
        return player_.GetEvent(event, code, param1, param2);
    }
};
