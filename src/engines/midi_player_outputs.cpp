#include "engines/midi_player.h"

#include <fluidsynth.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

// The MIDI player's sound outputs: the FluidSynth audio drivers that open
// here, the port chosen among them, and the driver that runs while a song plays.

namespace {

// The outputs tried at Init, in order of preference; any other driver
// FluidSynth offers follows. Never "file" (not an output) nor "jack" (trying it
// may start a JACK server that takes the sound card).
constexpr const char* kPreferredOutputs[] = {"pulseaudio", "pipewire", "alsa", "sdl2", "oss"};

// DirectMusic-shaped port capabilities of a FluidSynth output.
constexpr std::uint32_t kPortTypeUserModeSynth = 1;
constexpr std::uint32_t kEffectReverbAndChorus = 0x3;

struct OutputName {
    const char* driver;
    const char* label;
};
constexpr OutputName kOutputLabels[] = {
    {"pulseaudio", "PulseAudio"}, {"pipewire", "PipeWire"}, {"alsa", "ALSA"},
    {"sdl2", "SDL2"},             {"oss", "OSS"},           {"jack", "JACK"},
};

void CollectOption(void* data, const char* /*name*/, const char* option)
{
    static_cast<std::vector<std::string>*>(data)->emplace_back(option);
}

void IgnoreLog(int /*level*/, const char* /*message*/, void* /*data*/) {}

int RenderSilence(void* /*data*/, int len, int /*nfx*/, float* /*fx*/[], int nout, float* out[])
{
    for (int i = 0; i < nout; ++i)
        std::fill(out[i], out[i] + len, 0.0f);
    return FLUID_OK;
}

}  // namespace

void CDirectMusicPlayer::FindOutputs()
{
    outputs_.clear();
    if (setup_.outputs) {
        outputs_ = *setup_.outputs;
        return;
    }

    std::vector<std::string> offered;
    fluid_settings_foreach_option(settings_, "audio.driver", &offered, CollectOption);
    std::vector<std::string> candidates;
    for (const char* name : kPreferredOutputs) {
        if (std::find(offered.begin(), offered.end(), name) != offered.end())
            candidates.emplace_back(name);
    }

    // Each output is opened once, playing silence, and kept when it opens. The
    // failures of the others are expected, so FluidSynth's log stays quiet meanwhile.
    fluid_log_function_t previousError = fluid_set_log_function(FLUID_ERR, IgnoreLog, nullptr);
    fluid_log_function_t previousWarning = fluid_set_log_function(FLUID_WARN, IgnoreLog, nullptr);
    for (const std::string& name : candidates) {
        fluid_settings_setstr(settings_, "audio.driver", name.c_str());
        if (fluid_audio_driver_t* driver =
                new_fluid_audio_driver2(settings_, RenderSilence, nullptr)) {
            delete_fluid_audio_driver(driver);
            outputs_.push_back(name);
        }
    }
    fluid_set_log_function(FLUID_ERR, previousError, nullptr);
    fluid_set_log_function(FLUID_WARN, previousWarning, nullptr);
}

HRESULT CDirectMusicPlayer::GetPortInfo(std::uint32_t index, MidiPortInfo* out) const
{
    if (!out)
        return E_INVALIDARG;
    std::memset(out, 0, sizeof *out);
    if (index >= outputs_.size())
        return S_FALSE;

    const std::string& driver = outputs_[index];
    const char* label = driver.c_str();
    for (const OutputName& name : kOutputLabels) {
        if (driver == name.driver)
            label = name.label;
    }
    std::snprintf(out->description, sizeof out->description, "FluidSynth (%s)", label);
    std::snprintf(out->port, sizeof out->port, "%s", driver.c_str());
    out->flags = kMidiPortSoftwareSynth;
    out->portClass = kMidiPortClassOutput;
    out->type = kPortTypeUserModeSynth;
    out->maxAudioChannels = 2;
    out->maxVoices = synth_ ? static_cast<std::uint32_t>(fluid_synth_get_polyphony(synth_)) : 0;
    out->maxChannelGroups = 1;
    out->effectFlags = kEffectReverbAndChorus;
    return S_OK;
}

HRESULT CDirectMusicPlayer::SelectPort(const MidiPortInfo* info)
{
    if (!info)
        return E_INVALIDARG;
    if (!synth_)
        return E_FAIL;
    const std::string driver(info->port, strnlen(info->port, sizeof info->port));
    if (std::find(outputs_.begin(), outputs_.end(), driver) == outputs_.end())
        return E_INVALIDARG;

    StopAudioDriver();
    selectedOutput_.clear();
    fluid_settings_setstr(settings_, "audio.driver", driver.c_str());
    fluid_audio_driver_t* opened = new_fluid_audio_driver2(settings_, RenderSilence, nullptr);
    if (!opened)
        return E_FAIL;
    // The output runs only while a song plays: an idle synthesiser would
    // render silence to the sound server all evening.
    delete_fluid_audio_driver(opened);
    selectedOutput_ = driver;
    return S_OK;
}

bool CDirectMusicPlayer::StartAudioDriver()
{
    if (output_)
        return true;
    ForgetClosedOutputs();
    // Without a selected port the caller renders (tests): nothing to start.
    if (selectedOutput_.empty())
        return true;
    fluid_settings_setstr(settings_, "audio.driver", selectedOutput_.c_str());
    auto output = std::make_unique<Output>();
    output->player = this;
    output->driver = new_fluid_audio_driver2(settings_, RenderCallback, output.get());
    if (!output->driver)
        return false;
    output_ = std::move(output);
    return true;
}

void CDirectMusicPlayer::StopAudioDriver()
{
    if (!output_)
        return;
    // From here on the driver renders silence and never touches the
    // synthesiser; closing it (which joins its thread, for up to seconds
    // with a sound server) goes on beside the caller.
    {
        std::lock_guard lock(renderLock_);
        output_->retired = true;
    }
    closing_.push_back(std::async(std::launch::async, [output = std::move(output_)] {
        delete_fluid_audio_driver(output->driver);
    }));
    ForgetClosedOutputs();
}

void CDirectMusicPlayer::ForgetClosedOutputs()
{
    std::erase_if(closing_, [](const std::future<void>& closed) {
        return closed.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
}
