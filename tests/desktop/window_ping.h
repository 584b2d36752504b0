#pragma once

// A watchdog on the real program's windows, as a window manager keeps one:
// the desktop's ping (_NET_WM_PING) sent to a visible window of the program
// again and again, from a thread of its own over an X connection of its own.
// Qt answers a ping on the user-interface thread, so the longest a ping went
// unanswered is the longest that thread did not run its event loop, from the
// first window it shows (the splash, while it starts) on.

#include "longest_wait.h"

#include <QElapsedTimer>
#include <QtGlobal>

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

class WindowPing : public LongestWait {
public:
    // Starts pinging the windows of process `pid` as soon as one shows.
    explicit WindowPing(qint64 pid) : pid_(static_cast<std::uint32_t>(pid))
    {
        Begin([this] { Run(); });
    }
    ~WindowPing() { Stop(); }

    // Stops pinging; the longest wait.
    qint64 Stop()
    {
        Halt();
        return LongestMs();
    }
    // Pings answered so far.
    int answered() const { return answered_; }

private:
    struct Connection {
        xcb_connection_t* x = nullptr;
        ~Connection()
        {
            if (x)
                xcb_disconnect(x);
        }
    };

    xcb_atom_t Atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            x_, xcb_intern_atom(x_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return atom;
    }

    bool Viewable(xcb_window_t window)
    {
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(x_, xcb_get_window_attributes(x_, window), nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        return viewable;
    }

    // A visible top-level window of the program; 0 while there is none.
    xcb_window_t FindWindow()
    {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x_, xcb_query_tree(x_, root_), nullptr);
        if (!tree)
            return 0;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        xcb_window_t found = 0;
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
            xcb_get_property_reply_t* property = xcb_get_property_reply(
                x_, xcb_get_property(x_, 0, children[i], pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
            if (property && xcb_get_property_value_length(property) == 4 &&
                *static_cast<const std::uint32_t*>(xcb_get_property_value(property)) == pid_ &&
                Viewable(children[i]))
                found = children[i];
            std::free(property);
        }
        std::free(tree);
        return found;
    }

    void SendPing(xcb_window_t window, std::uint32_t serial)
    {
        xcb_client_message_event_t ping{};
        ping.response_type = XCB_CLIENT_MESSAGE;
        ping.format = 32;
        ping.window = window;
        ping.type = protocolsAtom_;
        ping.data.data32[0] = pingAtom_;
        ping.data.data32[1] = serial;
        ping.data.data32[2] = window;
        xcb_send_event(x_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ping));
        xcb_flush(x_);
    }

    // Whether the answer to ping `serial` came within `ms`.
    bool WaitForAnswer(std::uint32_t serial, int ms)
    {
        QElapsedTimer waited;
        waited.start();
        while (true) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(x_)) {
                bool answer = false;
                if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                    const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
                    answer = message->type == protocolsAtom_ && message->data.data32[0] == pingAtom_ &&
                             message->data.data32[1] == serial;
                }
                std::free(event);
                if (answer)
                    return true;
            }
            const int left = ms - static_cast<int>(waited.elapsed());
            if (left <= 0 || xcb_connection_has_error(x_))
                return false;
            pollfd ready{xcb_get_file_descriptor(x_), POLLIN, 0};
            poll(&ready, 1, std::min(left, 20));
        }
    }

    void Run()
    {
        Connection connection;
        connection.x = xcb_connect(nullptr, nullptr);
        x_ = connection.x;
        if (xcb_connection_has_error(x_))
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(x_)).data->root;
        protocolsAtom_ = Atom("WM_PROTOCOLS");
        pingAtom_ = Atom("_NET_WM_PING");
        pidAtom_ = Atom("_NET_WM_PID");
        // Answers go to the root window, to whoever listens to its own changes.
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(x_, root_, XCB_CW_EVENT_MASK, &mask);
        std::uint32_t serial = 0;
        xcb_window_t window = 0;
        while (!halted()) {
            if (!window || !Viewable(window)) {
                window = FindWindow();
                if (!window) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    continue;
                }
            }
            const qint64 sentAt = Asked();
            SendPing(window, ++serial);
            // A window that went away meanwhile never answers: that ping is
            // dropped and the next window pinged.
            bool answered = false;
            while (!halted() && !answered) {
                answered = WaitForAnswer(serial, 100);
                if (!answered && !Viewable(window))
                    break;
            }
            Answered(sentAt, answered);
            if (answered)
                ++answered_;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    std::uint32_t pid_;
    xcb_connection_t* x_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t protocolsAtom_ = XCB_ATOM_NONE;
    xcb_atom_t pingAtom_ = XCB_ATOM_NONE;
    xcb_atom_t pidAtom_ = XCB_ATOM_NONE;
    std::atomic<int> answered_{0};
};
