#pragma once

#include <QList>
#include <QString>

struct zwlr_foreign_toplevel_manager_v1;
struct zwlr_foreign_toplevel_handle_v1;
class WaylandConnection;

// The windows of every program as a wlroots compositor lists them, with the polite requests we
// make of them. The compositor tells no process ids; the caller finds those elsewhere.
class ForeignToplevels {
public:
    struct Toplevel {
        quint64 id = 0; // ours, unique for the life of the connection
        QString title;
        QString appId;
        bool activated = false;
    };

    explicit ForeignToplevels(WaylandConnection &connection);
    ~ForeignToplevels();
    ForeignToplevels(const ForeignToplevels &) = delete;
    ForeignToplevels &operator=(const ForeignToplevels &) = delete;

    bool isAvailable() const { return m_manager != nullptr; }
    // The windows as last announced complete by the compositor.
    QList<Toplevel> toplevels() const;
    bool exists(quint64 id) const;
    // The window that has the keyboard focus; 0 when none has it (as while the session is locked).
    quint64 activated() const;

    void activate(quint64 id);
    void maximise(quint64 id);
    // Asks the window to close, as its close button would.
    void close(quint64 id);

private:
    struct Entry {
        zwlr_foreign_toplevel_handle_v1 *handle = nullptr;
        Toplevel shown; // as of the last "done"
        Toplevel pending;
        bool closed = false;
    };

    static void onToplevel(void *data, zwlr_foreign_toplevel_manager_v1 *, zwlr_foreign_toplevel_handle_v1 *handle);
    static void onFinished(void *data, zwlr_foreign_toplevel_manager_v1 *);
    Entry *entryOf(zwlr_foreign_toplevel_handle_v1 *handle);
    zwlr_foreign_toplevel_handle_v1 *handleOf(quint64 id) const;
    static void onTitle(void *data, zwlr_foreign_toplevel_handle_v1 *handle, const char *title);
    static void onAppId(void *data, zwlr_foreign_toplevel_handle_v1 *handle, const char *appId);
    static void onOutputEnter(void *, zwlr_foreign_toplevel_handle_v1 *, struct wl_output *) {}
    static void onOutputLeave(void *, zwlr_foreign_toplevel_handle_v1 *, struct wl_output *) {}
    static void onState(void *data, zwlr_foreign_toplevel_handle_v1 *handle, struct wl_array *state);
    static void onDone(void *data, zwlr_foreign_toplevel_handle_v1 *handle);
    static void onClosed(void *data, zwlr_foreign_toplevel_handle_v1 *handle);
    static void onParent(void *, zwlr_foreign_toplevel_handle_v1 *, zwlr_foreign_toplevel_handle_v1 *) {}

    WaylandConnection &m_connection;
    zwlr_foreign_toplevel_manager_v1 *m_manager = nullptr;
    QList<Entry> m_entries;
    quint64 m_nextId = 1;
};
