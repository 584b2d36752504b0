#pragma once

// A watchdog on what the real program plays: its MPRIS2 player asked over and
// over without ever waiting for the answer, and the test sink's monitor
// recorded. A song that says Playing while it stands at one position and
// nothing is heard shows up as a stall, with how long it lasted. Times are
// milliseconds on the monotonic clock (`SoundWatchdog::NowMs`), the clock the
// monitor stamps its recording with.

#include "media_widget.h"

#include "support/sink_monitor.h"

#include <QCoreApplication>
#include <QDBusPendingCall>
#include <QDBusPendingReply>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

class SoundWatchdog {
public:
    // One answer of MPRIS2, at the time it came.
    struct Answer {
        qint64 ms;
        QString status;
        qlonglong positionUs;
        QString track;
    };
    // A song Playing at one position with nothing heard.
    struct Stall {
        qint64 fromMs;
        qint64 lengthMs;
        qlonglong positionUs;
    };

    // Ten milliseconds of sound louder than this (root mean square) are heard;
    // the songs' tones are far louder, the null sink is silent otherwise.
    static constexpr double kHeardLevel = 0.02;
    static constexpr qint64 kAskEveryMs = 40;

    SoundWatchdog(MediaWidget& widget, const std::string& monitor) : widget_(widget), monitor_(monitor) {}

    static qint64 NowMs() { return SinkMonitor::Now() / 1000000; }

    // Starts recording; true once sound samples flow.
    bool Start() { return monitor_.Start(); }

    // Takes the answer that came (and asks again) and what the monitor
    // recorded; call it often, from the event loop's thread.
    void Poll()
    {
        QCoreApplication::processEvents();
        const qint64 now = NowMs();
        if (asked_ && asked_->isFinished()) {
            const QDBusPendingReply<QVariantMap> reply(*asked_);
            if (reply.isError()) {
                ++errors_;
            } else {
                const QVariantMap properties = reply.value();
                const QVariantMap metadata = qdbus_cast<QVariantMap>(properties.value(QStringLiteral("Metadata")));
                answers_.push_back({now, properties.value(QStringLiteral("PlaybackStatus")).toString(),
                                    properties.value(QStringLiteral("Position")).toLongLong(),
                                    metadata.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path()});
            }
            if (now - askedAt_ > longestAnswer_) {
                longestAnswer_ = now - askedAt_;
                longestAnswerAt_ = askedAt_;
            }
            asked_.reset();
        }
        // A question every 40 ms at most: the answers come from the
        // program's user-interface thread, which the watch should not keep busy.
        if (!asked_ && now - askedAt_ >= kAskEveryMs) {
            asked_ = std::make_unique<QDBusPendingCall>(widget_.AskPlayer());
            askedAt_ = now;
        }
        TakeSound();
    }

    // The longest MPRIS2 took to answer, one still awaited included.
    qint64 LongestAnswerMs() const { return std::max(longestAnswer_, asked_ ? NowMs() - askedAt_ : 0); }
    // When the question that took longest was asked.
    qint64 LongestAnswerAskedMs() const
    {
        return asked_ && NowMs() - askedAt_ > longestAnswer_ ? askedAt_ : longestAnswerAt_;
    }
    // Questions answered with an error.
    int errors() const { return errors_; }
    // The last answer; a "Stopped" one at time 0 before the first.
    Answer Last() const { return answers_.empty() ? Answer{0, QStringLiteral("Stopped"), 0, {}} : answers_.back(); }

    // Whether sound was heard between the two times.
    bool HeardBetween(qint64 fromMs, qint64 toMs) const
    {
        const auto first = std::lower_bound(heard_.begin(), heard_.end(), fromMs);
        return first != heard_.end() && *first <= toMs;
    }
    // When sound was first heard at `ms` or later; -1 when not yet.
    qint64 FirstHeardFrom(qint64 ms) const
    {
        const auto first = std::lower_bound(heard_.begin(), heard_.end(), ms);
        return first == heard_.end() ? -1 : *first;
    }

    // Every time a song said Playing at one position (and the same track) for
    // longer than `longerThanMs` with nothing heard.
    std::vector<Stall> Stalls(qint64 longerThanMs) const
    {
        std::vector<Stall> stalls;
        std::size_t begin = 0;
        while (begin < answers_.size()) {
            const Answer& first = answers_[begin];
            std::size_t end = begin + 1;
            while (end < answers_.size() && answers_[end].status == first.status &&
                   answers_[end].positionUs == first.positionUs && answers_[end].track == first.track)
                ++end;
            if (first.status == QStringLiteral("Playing")) {
                // The longest silence between the first and the last answer of the run.
                const qint64 last = answers_[end - 1].ms;
                qint64 silentFrom = first.ms;
                qint64 longest = 0;
                qint64 longestFrom = first.ms;
                for (auto heard = std::lower_bound(heard_.begin(), heard_.end(), first.ms);
                     heard != heard_.end() && *heard <= last; ++heard) {
                    if (*heard - silentFrom > longest) {
                        longest = *heard - silentFrom;
                        longestFrom = silentFrom;
                    }
                    silentFrom = *heard;
                }
                if (last - silentFrom > longest) {
                    longest = last - silentFrom;
                    longestFrom = silentFrom;
                }
                if (longest > longerThanMs)
                    stalls.push_back({longestFrom, longest, first.positionUs});
            }
            begin = end;
        }
        return stalls;
    }

private:
    // Turns what the monitor recorded into the times, 10 ms apart, at which
    // sound was heard (the last block of a take may be shorter).
    void TakeSound()
    {
        const SinkMonitor::Recording recording = monitor_.Take();
        constexpr std::size_t kBlock = kRecordRate / 100;
        const std::size_t frames = recording.samples.size() / 2;
        for (std::size_t block = 0; block < frames; block += kBlock) {
            const std::size_t count = std::min(kBlock, frames - block);
            const auto stamp = std::upper_bound(recording.stamps.begin(), recording.stamps.end(), block,
                                                [](std::size_t frame, const auto& s) { return frame < s.first; });
            if (stamp == recording.stamps.begin())
                continue;
            const auto& [stampFrame, stampNs] = *std::prev(stamp);
            const qint64 ms =
                (stampNs + static_cast<std::int64_t>(block - stampFrame) * 1000000000LL / kRecordRate) / 1000000;
            double sum = 0;
            for (std::size_t i = 2 * block; i < 2 * (block + count); ++i)
                sum += static_cast<double>(recording.samples[i]) * recording.samples[i];
            if (std::sqrt(sum / static_cast<double>(2 * count)) > kHeardLevel)
                heard_.push_back(heard_.empty() ? ms : std::max(ms, heard_.back()));
        }
    }

    MediaWidget& widget_;
    SinkMonitor monitor_;
    std::unique_ptr<QDBusPendingCall> asked_;
    qint64 askedAt_ = 0;
    qint64 longestAnswer_ = 0;
    qint64 longestAnswerAt_ = 0;
    int errors_ = 0;
    std::vector<Answer> answers_;
    std::vector<qint64> heard_;
};
