/*
 * Provides test doubles for the program's dialogs and desktop: ScriptedDialogs answers each dialog
 * call from a queue the test filled beforehand and logs the call, and RecordingDesktop keeps each
 * URL opened and each program started. Every Dialogs method appends to `calls` before taking its
 * answer, so a dialog that falls back to a cancel is still recorded, and Of filters that log by
 * kind.
 */
#pragma once

#include "platform/desktop.h"
#include "platform/dialogs.h"

#include <QUrl>

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

// Dialogs answered by the test: each call takes the next answer queued for
// its kind (or a cancel when none is queued) and is recorded.
class ScriptedDialogs : public Dialogs {
public:
    // One record per dialog call; fields a kind does not use keep their defaults, such as an empty
    // request for a question.
    struct Call {
        enum Kind { kMessage, kQuestion, kOpen, kSave, kFolder, kColor } kind;
        QString text;  // the message, question or dialog title
        Icon icon = Icon::None;
        bool defaultNo = false;
        FileRequest request;
        bool multiple = false;
    };

    // Each queue is consumed front first, one answer per call of its kind; when empty, AskYesNo
    // says no, the file and folder dialogs return empty, and ChooseColor returns no colour.
    std::deque<bool> answers;                     // AskYesNo
    std::deque<QStringList> openAnswers;          // OpenFiles
    std::deque<QString> saveAnswers;              // SaveFile
    std::deque<QString> folderAnswers;            // ChooseFolder
    std::deque<std::optional<std::uint32_t>> colorAnswers;  // ChooseColor
    std::vector<Call> calls;

    void Message(QWidget*, const QString& text, Icon icon) override
    {
        calls.push_back({Call::kMessage, text, icon, false, {}, false});
    }
    bool AskYesNo(QWidget*, const QString& text, Icon icon, bool defaultNo) override
    {
        calls.push_back({Call::kQuestion, text, icon, defaultNo, {}, false});
        return Take(answers, false);
    }
    QStringList OpenFiles(QWidget*, const FileRequest& request, bool multiple) override
    {
        calls.push_back({Call::kOpen, request.title, Icon::None, false, request, multiple});
        return Take(openAnswers, QStringList());
    }
    QString SaveFile(QWidget*, const FileRequest& request) override
    {
        calls.push_back({Call::kSave, request.title, Icon::None, false, request, false});
        return Take(saveAnswers, QString());
    }
    QString ChooseFolder(QWidget*, const QString& title) override
    {
        calls.push_back({Call::kFolder, title, Icon::None, false, {}, false});
        return Take(folderAnswers, QString());
    }
    // The starting colour is not kept, so the recorded Call holds neither text nor colour.
    std::optional<std::uint32_t> ChooseColor(QWidget*, std::uint32_t) override
    {
        calls.push_back({Call::kColor, QString(), Icon::None, false, {}, false});
        return Take(colorAnswers, std::optional<std::uint32_t>());
    }

    // The calls of one kind, in order.
    std::vector<Call> Of(Call::Kind kind) const
    {
        std::vector<Call> found;
        for (const Call& call : calls)
            if (call.kind == kind)
                found.push_back(call);
        return found;
    }

private:
    // Copies the front answer before popping it, since front() refers into the deque and pop_front
    // destroys that element.
    template <typename T>
    static T Take(std::deque<T>& queue, T fallback)
    {
        if (queue.empty())
            return fallback;
        T answer = queue.front();
        queue.pop_front();
        return answer;
    }
};

// A desktop that records what the program asked of it.
class RecordingDesktop : public Desktop {
public:
    struct Start {
        QString program;
        QStringList arguments;
    };
    std::vector<QUrl> opened;
    std::vector<Start> started;
    bool startSucceeds = true;

    bool OpenUrl(const QUrl& url) override
    {
        opened.push_back(url);
        // OpenUrl always succeeds, while StartDetached returns startSucceeds so a test can make
        // starting a program fail.
        return true;
    }
    bool StartDetached(const QString& program, const QStringList& arguments) override
    {
        started.push_back({program, arguments});
        return startSucceeds;
    }
};
