#pragma once

#include "support/media_writer.h"

#include <string>

// Launch lines for video clips, for WriteMediaFile.

// A clip of `seconds` at 25 frames a second, 320x240 (4:3), with a tone when
// `withSound`.
inline std::string ClipDescription(double seconds, bool withSound)
{
    const int frames = static_cast<int>(seconds * 25 + 0.5);
    std::string description =
        "matroskamux name=mux ! filesink name=out  "
        "videotestsrc num-buffers=" + std::to_string(frames) +
        " ! video/x-raw,width=320,height=240,framerate=25/1 ! "
        "x264enc speed-preset=ultrafast ! mux.";
    if (withSound)
        description += "  audiotestsrc samplesperbuffer=1024 num-buffers=" +
                       std::to_string(BuffersFor(seconds)) +
                       " ! audio/x-raw,rate=48000 ! vorbisenc ! mux.";
    return description;
}

// One video stream and two tones named by their track titles: "Music" at
// 440 Hz first, "Karaoke" at 880 Hz second.
inline std::string TwoTrackDescription()
{
    const std::string buffers = std::to_string(BuffersFor(3.0));
    return "matroskamux name=mux ! filesink name=out  "
           "videotestsrc num-buffers=75 ! video/x-raw,width=160,height=120,framerate=25/1 ! "
           "x264enc speed-preset=ultrafast ! mux.  "
           "audiotestsrc freq=440 samplesperbuffer=1024 num-buffers=" + buffers +
           " ! audio/x-raw,rate=48000 ! taginject tags=\"title=Music,language-code=vie\" ! "
           "vorbisenc ! mux.  "
           "audiotestsrc freq=880 samplesperbuffer=1024 num-buffers=" + buffers +
           " ! audio/x-raw,rate=48000 ! taginject tags=\"title=Karaoke,language-code=vie\" ! "
           "vorbisenc ! mux.";
}

// Three seconds of picture with a 440 Hz tone on the left channel only.
inline std::string LeftToneDescription()
{
    return "matroskamux name=mux ! filesink name=out  "
           "videotestsrc num-buffers=75 ! video/x-raw,width=160,height=120,framerate=25/1 ! "
           "x264enc speed-preset=ultrafast ! mux.  "
           "audiotestsrc freq=440 samplesperbuffer=1024 num-buffers=" +
           std::to_string(BuffersFor(3.0)) +
           " ! audio/x-raw,format=F32LE,channels=1,rate=48000 ! "
           "audioconvert mix-matrix=\"<<(float)1.0>,<(float)0.0>>\" ! "
           "audio/x-raw,channels=2,channel-mask=(bitmask)0x3 ! vorbisenc ! mux.";
}

// A clip as song videos come: H.264 High profile, 8-bit 4:2:0, `width` x
// `height` at 30 frames a second and `kbps` kilobits a second, with a stereo
// AAC tone, in MP4, lasting `seconds`.
inline std::string SongVideoDescription(int width, int height, int kbps, double seconds)
{
    return "mp4mux name=mux ! filesink name=out  "
           "videotestsrc pattern=ball num-buffers=" + std::to_string(static_cast<int>(seconds * 30 + 0.5)) +
           " ! video/x-raw,format=I420,width=" + std::to_string(width) +
           ",height=" + std::to_string(height) + ",framerate=30/1 ! "
           "x264enc speed-preset=veryfast bitrate=" + std::to_string(kbps) +
           " ! video/x-h264,profile=high ! mux.  "
           "audiotestsrc samplesperbuffer=1024 num-buffers=" + std::to_string(BuffersFor(seconds)) +
           " ! audio/x-raw,rate=48000,channels=2 ! audioconvert ! voaacenc ! mux.";
}

// A song video as they come with two tracks: H.264 High profile at 1080p,
// a moving ball so every frame differs, and two stereo AAC tones (440 Hz
// music, then 880 Hz karaoke, untitled), in MP4, lasting `seconds`.
inline std::string TwoTrackSongVideoDescription(double seconds)
{
    const std::string buffers = std::to_string(BuffersFor(seconds));
    auto track = [&](int hz) {
        return "audiotestsrc freq=" + std::to_string(hz) + " samplesperbuffer=1024 num-buffers=" +
               buffers + " ! audio/x-raw,rate=48000,channels=2 ! audioconvert ! voaacenc ! mux.  ";
    };
    return "mp4mux name=mux ! filesink name=out  "
           "videotestsrc pattern=ball num-buffers=" + std::to_string(static_cast<int>(seconds * 30)) +
           " ! video/x-raw,format=I420,width=1920,height=1080,framerate=30/1 ! "
           "x264enc speed-preset=ultrafast bitrate=2000 ! video/x-h264,profile=high ! mux.  " +
           track(440) + track(880);
}
