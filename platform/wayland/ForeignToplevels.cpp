#include "ForeignToplevels.h"

#include "WaylandConnection.h"

#include "wlr-foreign-toplevel-management-unstable-v1-client.h"

#include <wayland-client.h>

ForeignToplevels::ForeignToplevels(WaylandConnection &connection) : m_connection(connection)
{
    m_manager = static_cast<zwlr_foreign_toplevel_manager_v1 *>(
        connection.bind(&zwlr_foreign_toplevel_manager_v1_interface, 3));
    if (!m_manager)
        return;
    static const zwlr_foreign_toplevel_manager_v1_listener listener
        = {&ForeignToplevels::onToplevel, &ForeignToplevels::onFinished};
    zwlr_foreign_toplevel_manager_v1_add_listener(m_manager, &listener, this);
    // The first answer lists the windows; their details follow in the second.
    connection.roundtrip();
    connection.roundtrip();
}

ForeignToplevels::~ForeignToplevels()
{
    for (const Entry &entry : std::as_const(m_entries))
        zwlr_foreign_toplevel_handle_v1_destroy(entry.handle);
    if (m_manager)
        zwlr_foreign_toplevel_manager_v1_destroy(m_manager);
}

void ForeignToplevels::onToplevel(void *data, zwlr_foreign_toplevel_manager_v1 *,
                                  zwlr_foreign_toplevel_handle_v1 *handle)
{
    auto *self = static_cast<ForeignToplevels *>(data);
    Entry entry;
    entry.handle = handle;
    entry.pending.id = self->m_nextId++;
    self->m_entries.append(entry);
    static const zwlr_foreign_toplevel_handle_v1_listener listener
        = {&ForeignToplevels::onTitle,       &ForeignToplevels::onAppId, &ForeignToplevels::onOutputEnter,
           &ForeignToplevels::onOutputLeave, &ForeignToplevels::onState, &ForeignToplevels::onDone,
           &ForeignToplevels::onClosed,      &ForeignToplevels::onParent};
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &listener, self);
}

void ForeignToplevels::onFinished(void *data, zwlr_foreign_toplevel_manager_v1 *)
{
    auto *self = static_cast<ForeignToplevels *>(data);
    zwlr_foreign_toplevel_manager_v1_destroy(self->m_manager);
    self->m_manager = nullptr;
}

ForeignToplevels::Entry *ForeignToplevels::entryOf(zwlr_foreign_toplevel_handle_v1 *handle)
{
    for (Entry &entry : m_entries) {
        if (entry.handle == handle)
            return &entry;
    }
    return nullptr;
}

zwlr_foreign_toplevel_handle_v1 *ForeignToplevels::handleOf(quint64 id) const
{
    for (const Entry &entry : m_entries) {
        if (entry.shown.id == id && !entry.closed)
            return entry.handle;
    }
    return nullptr;
}

void ForeignToplevels::onTitle(void *data, zwlr_foreign_toplevel_handle_v1 *handle, const char *title)
{
    if (Entry *entry = static_cast<ForeignToplevels *>(data)->entryOf(handle))
        entry->pending.title = QString::fromUtf8(title);
}

void ForeignToplevels::onAppId(void *data, zwlr_foreign_toplevel_handle_v1 *handle, const char *appId)
{
    if (Entry *entry = static_cast<ForeignToplevels *>(data)->entryOf(handle))
        entry->pending.appId = QString::fromUtf8(appId);
}

void ForeignToplevels::onState(void *data, zwlr_foreign_toplevel_handle_v1 *handle, wl_array *state)
{
    Entry *entry = static_cast<ForeignToplevels *>(data)->entryOf(handle);
    if (!entry)
        return;
    entry->pending.activated = false;
    const auto *values = static_cast<const uint32_t *>(state->data);
    for (size_t i = 0; i < state->size / sizeof(uint32_t); ++i) {
        if (values[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED)
            entry->pending.activated = true;
    }
}

void ForeignToplevels::onDone(void *data, zwlr_foreign_toplevel_handle_v1 *handle)
{
    if (Entry *entry = static_cast<ForeignToplevels *>(data)->entryOf(handle))
        entry->shown = entry->pending;
}

void ForeignToplevels::onClosed(void *data, zwlr_foreign_toplevel_handle_v1 *handle)
{
    auto *self = static_cast<ForeignToplevels *>(data);
    self->m_entries.removeIf([handle](const Entry &entry) { return entry.handle == handle; });
    zwlr_foreign_toplevel_handle_v1_destroy(handle);
}

QList<ForeignToplevels::Toplevel> ForeignToplevels::toplevels() const
{
    QList<Toplevel> list;
    for (const Entry &entry : m_entries) {
        if (entry.shown.id != 0)
            list << entry.shown;
    }
    return list;
}

bool ForeignToplevels::exists(quint64 id) const
{
    return handleOf(id) != nullptr;
}

quint64 ForeignToplevels::activated() const
{
    for (const Entry &entry : m_entries) {
        if (entry.shown.id != 0 && entry.shown.activated)
            return entry.shown.id;
    }
    return 0;
}

void ForeignToplevels::activate(quint64 id)
{
    if (auto *handle = handleOf(id); handle && m_connection.seat()) {
        zwlr_foreign_toplevel_handle_v1_unset_minimized(handle);
        zwlr_foreign_toplevel_handle_v1_activate(handle, m_connection.seat());
        m_connection.dispatchPending();
    }
}

void ForeignToplevels::maximise(quint64 id)
{
    if (auto *handle = handleOf(id)) {
        zwlr_foreign_toplevel_handle_v1_set_maximized(handle);
        m_connection.dispatchPending();
    }
}

void ForeignToplevels::close(quint64 id)
{
    if (auto *handle = handleOf(id)) {
        zwlr_foreign_toplevel_handle_v1_close(handle);
        m_connection.dispatchPending();
    }
}
