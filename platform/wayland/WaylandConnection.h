#pragma once

#include <QByteArray>
#include <QList>

#include <memory>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct wl_interface;
class QSocketNotifier;

// Our own connection to the Wayland compositor, beside whatever Qt uses for our window: the
// globals it offers and the seat. Its events are handled whenever the Qt event loop runs
// (including the platform's sleeps), so the browser's clipboard requests are answered at once.
class WaylandConnection {
public:
    struct Global {
        uint32_t name = 0;
        QByteArray interface;
        uint32_t version = 0;
    };

    // Connects to WAYLAND_DISPLAY; isConnected() tells whether that worked.
    WaylandConnection();
    ~WaylandConnection();
    WaylandConnection(const WaylandConnection &) = delete;
    WaylandConnection &operator=(const WaylandConnection &) = delete;

    bool isConnected() const { return m_display != nullptr; }
    wl_display *display() const { return m_display; }
    wl_seat *seat() const { return m_seat; }
    const QList<Global> &globals() const { return m_globals; }
    bool offers(const char *interface) const;
    // Binds the global at no more than the given version; nullptr when it is not offered.
    void *bind(const wl_interface *interface, uint32_t highestVersion, uint32_t *boundVersion = nullptr);

    // Sends what is queued and waits until the compositor has answered it; false once the
    // connection has failed.
    bool roundtrip();
    // Sends what is queued and handles the events that have arrived, without waiting.
    void dispatchPending();

private:
    static void onGlobal(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t version);
    static void onGlobalRemove(void *data, wl_registry *registry, uint32_t name);

    wl_display *m_display = nullptr;
    wl_registry *m_registry = nullptr;
    wl_seat *m_seat = nullptr;
    QList<Global> m_globals;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
