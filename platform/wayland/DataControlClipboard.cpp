#include "DataControlClipboard.h"

#include "WaylandConnection.h"

#include "ext-data-control-v1-client.h"
#include "wlr-data-control-unstable-v1-client.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QLoggingCategory>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(logClipboard, "fanroomposter.wayland.clipboard", QtInfoMsg)

namespace {

// The two protocols are the same in all but their names.
struct WlrProtocol {
    using Manager = zwlr_data_control_manager_v1;
    using Device = zwlr_data_control_device_v1;
    using Source = zwlr_data_control_source_v1;
    using Offer = zwlr_data_control_offer_v1;
    using DeviceListener = zwlr_data_control_device_v1_listener;
    using SourceListener = zwlr_data_control_source_v1_listener;
    using OfferListener = zwlr_data_control_offer_v1_listener;
    static const wl_interface *managerInterface() { return &zwlr_data_control_manager_v1_interface; }
    // Version 1: no primary selection, which we neither set nor read.
    static constexpr uint32_t version = 1;
    static Device *getDevice(Manager *m, wl_seat *seat)
    {
        return zwlr_data_control_manager_v1_get_data_device(m, seat);
    }
    static Source *createSource(Manager *m) { return zwlr_data_control_manager_v1_create_data_source(m); }
    static void destroyManager(Manager *m) { zwlr_data_control_manager_v1_destroy(m); }
    static void addListener(Device *d, const DeviceListener *l, void *data)
    {
        zwlr_data_control_device_v1_add_listener(d, l, data);
    }
    static void setSelection(Device *d, Source *s) { zwlr_data_control_device_v1_set_selection(d, s); }
    static void destroyDevice(Device *d) { zwlr_data_control_device_v1_destroy(d); }
    static void addListener(Source *s, const SourceListener *l, void *data)
    {
        zwlr_data_control_source_v1_add_listener(s, l, data);
    }
    static void offer(Source *s, const char *mime) { zwlr_data_control_source_v1_offer(s, mime); }
    static void destroySource(Source *s) { zwlr_data_control_source_v1_destroy(s); }
    static void addListener(Offer *o, const OfferListener *l, void *data)
    {
        zwlr_data_control_offer_v1_add_listener(o, l, data);
    }
    static void destroyOffer(Offer *o) { zwlr_data_control_offer_v1_destroy(o); }
};

struct ExtProtocol {
    using Manager = ext_data_control_manager_v1;
    using Device = ext_data_control_device_v1;
    using Source = ext_data_control_source_v1;
    using Offer = ext_data_control_offer_v1;
    using DeviceListener = ext_data_control_device_v1_listener;
    using SourceListener = ext_data_control_source_v1_listener;
    using OfferListener = ext_data_control_offer_v1_listener;
    static const wl_interface *managerInterface() { return &ext_data_control_manager_v1_interface; }
    static constexpr uint32_t version = 1;
    static Device *getDevice(Manager *m, wl_seat *seat) { return ext_data_control_manager_v1_get_data_device(m, seat); }
    static Source *createSource(Manager *m) { return ext_data_control_manager_v1_create_data_source(m); }
    static void destroyManager(Manager *m) { ext_data_control_manager_v1_destroy(m); }
    static void addListener(Device *d, const DeviceListener *l, void *data)
    {
        ext_data_control_device_v1_add_listener(d, l, data);
    }
    static void setSelection(Device *d, Source *s) { ext_data_control_device_v1_set_selection(d, s); }
    static void destroyDevice(Device *d) { ext_data_control_device_v1_destroy(d); }
    static void addListener(Source *s, const SourceListener *l, void *data)
    {
        ext_data_control_source_v1_add_listener(s, l, data);
    }
    static void offer(Source *s, const char *mime) { ext_data_control_source_v1_offer(s, mime); }
    static void destroySource(Source *s) { ext_data_control_source_v1_destroy(s); }
    static void addListener(Offer *o, const OfferListener *l, void *data)
    {
        ext_data_control_offer_v1_add_listener(o, l, data);
    }
    static void destroyOffer(Offer *o) { ext_data_control_offer_v1_destroy(o); }
};

constexpr int confirmLimitMs = 2000;
constexpr int writeLimitMs = 2000;

const QList<QByteArray> textTypes = {"text/plain;charset=utf-8", "text/plain", "UTF8_STRING", "STRING", "TEXT"};

// Hands the text to the program that asked, without letting a reader that never reads hold us up.
void writeAll(int fd, const QByteArray &bytes)
{
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    const QDeadlineTimer deadline(writeLimitMs);
    qsizetype done = 0;
    while (done < bytes.size() && !deadline.hasExpired()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written > 0) {
            done += written;
        } else if (written < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd descriptor{fd, POLLOUT, 0};
            poll(&descriptor, 1, int(qMax<qint64>(1, deadline.remainingTime())));
        } else {
            break;
        }
    }
    ::close(fd);
}

template<typename P>
class Clipboard : public DataControlClipboard {
public:
    Clipboard(WaylandConnection &connection, typename P::Manager *manager)
        : m_connection(connection), m_manager(manager), m_device(P::getDevice(manager, connection.seat()))
    {
        static const typename P::DeviceListener listener = {&Clipboard::onDataOffer, &Clipboard::onSelection,
                                                            &Clipboard::onFinished, &Clipboard::onPrimarySelection};
        P::addListener(m_device, &listener, this);
        m_connection.roundtrip();
    }

    ~Clipboard() override
    {
        for (auto it = m_offerTypes.cbegin(); it != m_offerTypes.cend(); ++it)
            P::destroyOffer(it.key());
        if (m_source)
            P::destroySource(m_source);
        if (m_device)
            P::destroyDevice(m_device);
        P::destroyManager(m_manager);
    }

    bool setText(const QString &text) override
    {
        if (!m_device)
            return false;
        if (m_source)
            P::destroySource(m_source);
        m_text = text.toUtf8();
        m_marker = QByteArrayLiteral("application/x-fanroomposter-") + QByteArray::number(getpid()) + '-'
            + QByteArray::number(++m_count);
        m_confirmed = false;
        m_cancelled = false;
        m_source = P::createSource(m_manager);
        static const typename P::SourceListener listener = {&Clipboard::onSend, &Clipboard::onCancelled};
        P::addListener(m_source, &listener, this);
        for (const QByteArray &type : textTypes)
            P::offer(m_source, type.constData());
        // Our own type tells our text apart when the compositor announces the new clipboard.
        P::offer(m_source, m_marker.constData());
        P::setSelection(m_device, m_source);

        const QDeadlineTimer deadline(confirmLimitMs);
        while (!m_confirmed && !m_cancelled && m_device && !deadline.hasExpired()) {
            if (!m_connection.roundtrip())
                break;
        }
        qCDebug(logClipboard) << "clipboard set:" << m_confirmed << "cancelled:" << m_cancelled;
        return m_confirmed && !m_cancelled;
    }

private:
    static void onDataOffer(void *data, typename P::Device *, typename P::Offer *offer)
    {
        auto *self = static_cast<Clipboard *>(data);
        self->m_offerTypes.insert(offer, {});
        static const typename P::OfferListener listener = {&Clipboard::onOfferType};
        P::addListener(offer, &listener, self);
    }

    static void onOfferType(void *data, typename P::Offer *offer, const char *mimeType)
    {
        auto *self = static_cast<Clipboard *>(data);
        if (auto it = self->m_offerTypes.find(offer); it != self->m_offerTypes.end())
            it->append(QByteArray(mimeType));
    }

    static void onSelection(void *data, typename P::Device *, typename P::Offer *offer)
    {
        auto *self = static_cast<Clipboard *>(data);
        if (offer && self->m_source && self->m_offerTypes.value(offer).contains(self->m_marker))
            self->m_confirmed = true;
        else
            self->m_confirmed = false; // another program's content, or none
        self->forgetOffer(offer);
    }

    static void onPrimarySelection(void *data, typename P::Device *, typename P::Offer *offer)
    {
        static_cast<Clipboard *>(data)->forgetOffer(offer);
    }

    static void onFinished(void *data, typename P::Device *)
    {
        auto *self = static_cast<Clipboard *>(data);
        P::destroyDevice(self->m_device);
        self->m_device = nullptr;
    }

    static void onSend(void *data, typename P::Source *, const char *mimeType, int32_t fd)
    {
        auto *self = static_cast<Clipboard *>(data);
        qCDebug(logClipboard) << "clipboard asked for" << mimeType;
        writeAll(fd, self->m_text);
    }

    static void onCancelled(void *data, typename P::Source *source)
    {
        auto *self = static_cast<Clipboard *>(data);
        P::destroySource(source);
        if (source == self->m_source) {
            self->m_source = nullptr;
            self->m_cancelled = true;
            self->m_confirmed = false;
        }
    }

    // We never read another program's content: only the type list of each offer matters.
    void forgetOffer(typename P::Offer *offer)
    {
        if (!offer)
            return;
        m_offerTypes.remove(offer);
        P::destroyOffer(offer);
    }

    WaylandConnection &m_connection;
    typename P::Manager *m_manager;
    typename P::Device *m_device;
    typename P::Source *m_source = nullptr;
    QHash<typename P::Offer *, QList<QByteArray>> m_offerTypes;
    QByteArray m_text;
    QByteArray m_marker;
    int m_count = 0;
    bool m_confirmed = false;
    bool m_cancelled = false;
};

template<typename P>
std::unique_ptr<DataControlClipboard> make(WaylandConnection &connection)
{
    auto *manager = static_cast<typename P::Manager *>(connection.bind(P::managerInterface(), P::version));
    if (!manager)
        return nullptr;
    return std::make_unique<Clipboard<P>>(connection, manager);
}

} // namespace

std::unique_ptr<DataControlClipboard> makeDataControlClipboard(WaylandConnection &connection)
{
    if (!connection.seat())
        return nullptr;
    if (connection.offers("ext_data_control_manager_v1"))
        return make<ExtProtocol>(connection);
    return make<WlrProtocol>(connection);
}
