#include "GnomeShellWindows.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QLoggingCategory>

#include <xkbcommon/xkbcommon.h>

#include <algorithm>

Q_LOGGING_CATEGORY(logGnome, "fanroomposter.wayland.gnome", QtInfoMsg)

namespace {

const QString shellService = QStringLiteral("org.gnome.Shell");
const QString objectPath = QStringLiteral("/org/fanroomposter/ShellWindows");
const QString interfaceName = QStringLiteral("org.fanroomposter.ShellWindows");
const QString errorPrefix = QStringLiteral("org.fanroomposter.ShellWindows.Error.");
constexpr int callLimitMs = 3000;

QDBusMessage call(const QString &method, const QVariantList &arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(shellService, objectPath, interfaceName, method);
    message.setArguments(arguments);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(message, QDBus::Block, callLimitMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        qCDebug(logGnome) << method << "failed:" << reply.errorName() << reply.errorMessage();
    return reply;
}

// True for a reply; else fills in the failure, with our extension's errors by their short name.
bool succeeded(const QDBusMessage &reply, GnomeShellWindows::Failure *failure)
{
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    if (failure) {
        failure->name = reply.errorName();
        if (failure->name.startsWith(errorPrefix))
            failure->name.remove(0, errorPrefix.size());
        failure->text = reply.errorMessage();
    }
    return false;
}

const QString focusLeftMessage
    = QStringLiteral("キーを送る直前に入力先がブラウザのウィンドウから移ったため、キーを送りませんでした。");

} // namespace

QString GnomeShellWindows::unavailableReason()
{
    const QDBusMessage reply = call(QStringLiteral("GetVersion"));
    Failure failure;
    if (!succeeded(reply, &failure))
        return unavailableMessage(failure, std::nullopt, shellVersion(), QCoreApplication::applicationFilePath());
    const uint version = reply.arguments().value(0).toUInt();
    if (version != interfaceVersion)
        return unavailableMessage({}, version, shellVersion(), QCoreApplication::applicationFilePath());
    return QString();
}

std::optional<QList<GnomeShellWindows::Window>> GnomeShellWindows::windows(Failure *failure)
{
    const QDBusMessage reply = call(QStringLiteral("ListWindows"));
    if (!succeeded(reply, failure))
        return std::nullopt;
    QList<Window> list;
    const QDBusArgument array = reply.arguments().value(0).value<QDBusArgument>();
    array.beginArray();
    while (!array.atEnd()) {
        Window window;
        array.beginStructure();
        array >> window.id >> window.title >> window.pid >> window.focused >> window.x11;
        array.endStructure();
        list << window;
    }
    array.endArray();
    return list;
}

std::optional<GnomeShellWindows::Active> GnomeShellWindows::active(Failure *failure)
{
    const QDBusMessage reply = call(QStringLiteral("GetActiveWindow"));
    if (!succeeded(reply, failure))
        return std::nullopt;
    return Active{reply.arguments().value(0).toULongLong(), reply.arguments().value(1).toBool()};
}

bool GnomeShellWindows::activate(quint64 id)
{
    return succeeded(call(QStringLiteral("Activate"), {QVariant::fromValue(id)}), nullptr);
}

bool GnomeShellWindows::maximise(quint64 id)
{
    return succeeded(call(QStringLiteral("Maximize"), {QVariant::fromValue(id)}), nullptr);
}

bool GnomeShellWindows::close(quint64 id)
{
    return succeeded(call(QStringLiteral("Close"), {QVariant::fromValue(id)}), nullptr);
}

bool GnomeShellWindows::setClipboardText(const QString &text, Failure *failure)
{
    const QDBusMessage reply = call(QStringLiteral("SetClipboard"), {text});
    return succeeded(reply, failure) && reply.arguments().value(0).toBool();
}

bool GnomeShellWindows::sendKey(quint64 window, const QString &browserFile, uint32_t keysym, bool pressed,
                                Failure *failure)
{
    return succeeded(call(QStringLiteral("SendKey"),
                          {QVariant::fromValue(window), browserFile, QVariant::fromValue(uint(keysym)), pressed}),
                     failure);
}

std::optional<bool> GnomeShellWindows::modifiersHeld()
{
    const QDBusMessage reply = call(QStringLiteral("ModifiersHeld"));
    if (!succeeded(reply, nullptr))
        return std::nullopt;
    return reply.arguments().value(0).toBool();
}

QString GnomeShellWindows::keyboardLayout()
{
    const QDBusMessage reply = call(QStringLiteral("KeyboardLayout"));
    return succeeded(reply, nullptr) ? reply.arguments().value(0).toString() : QString();
}

std::optional<bool> GnomeShellWindows::layoutHasKeysym(const QString &xkbLayout, uint32_t keysym)
{
    const QByteArray layout = xkbLayout.section(u'+', 0, 0).toUtf8();
    const QByteArray variant = xkbLayout.section(u'+', 1).toUtf8();
    xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context)
        return std::nullopt;
    const xkb_rule_names names{nullptr, nullptr, layout.constData(), variant.constData(), nullptr};
    xkb_keymap *keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    xkb_context_unref(context);
    if (!keymap)
        return std::nullopt;
    bool found = false;
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= xkb_keymap_max_keycode(keymap) && !found;
         ++code) {
        for (xkb_level_index_t level = 0; level < xkb_keymap_num_levels_for_key(keymap, code, 0) && !found; ++level) {
            const xkb_keysym_t *symbols = nullptr;
            const int count = xkb_keymap_key_get_syms_by_level(keymap, code, 0, level, &symbols);
            found = std::find(symbols, symbols + qMax(count, 0), keysym) != symbols + qMax(count, 0);
        }
    }
    xkb_keymap_unref(keymap);
    return found;
}

QString GnomeShellWindows::shellVersion()
{
    QDBusMessage message
        = QDBusMessage::createMethodCall(shellService, QStringLiteral("/org/gnome/Shell"),
                                         QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    message.setArguments({shellService, QStringLiteral("ShellVersion")});
    const QDBusMessage reply = QDBusConnection::sessionBus().call(message, QDBus::Block, callLimitMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return QString();
    return reply.arguments().value(0).value<QDBusVariant>().variant().toString();
}

QString GnomeShellWindows::extensionUuidFor(const QString &shellVersion)
{
    // GNOME Shell 45 changed how extensions are written; 43 and 44 load the older form.
    const int major = shellVersion.section(u'.', 0, 0).toInt();
    return major == 43 || major == 44 ? QStringLiteral(GNOME_EXTENSION_UUID_LEGACY)
                                      : QStringLiteral(GNOME_EXTENSION_UUID);
}

QString GnomeShellWindows::unavailableMessage(const Failure &failure, std::optional<uint> version,
                                              const QString &shellVersion, const QString &program)
{
    if (failure.name == QStringLiteral("NotOurProgram"))
        return QStringLiteral(
                   "GNOME Shell の拡張機能 FanRoomPoster が、このプログラム (%1) からの依頼を断りました。"
                   "拡張機能が応じるのは、パッケージでインストールしたプログラム (/usr/bin/FanRoomPoster) と、"
                   "root が /etc/fanroomposter/allowed-programs に書いたプログラムだけです。")
            .arg(program);
    if (version)
        return QStringLiteral("GNOME Shell の拡張機能 FanRoomPoster の版 (%1) が、このプログラムの求める版 (%2) と"
                              "合いません。パッケージを入れ直し、ログアウトしてログインし直してください。")
            .arg(*version)
            .arg(interfaceVersion);
    const auto enable = [](const QString &uuid) { return QStringLiteral("「gnome-extensions enable %1」").arg(uuid); };
    const QString command = shellVersion.isEmpty()
        ? enable(QStringLiteral(GNOME_EXTENSION_UUID)) + QStringLiteral(" (GNOME 43 と 44 では")
            + enable(QStringLiteral(GNOME_EXTENSION_UUID_LEGACY)) + QStringLiteral(")")
        : enable(extensionUuidFor(shellVersion));
    return QStringLiteral("GNOME Shell の拡張機能 FanRoomPoster が有効でないため、Wayland で動くブラウザのウィンドウを"
                          "扱えません。端末で%1を一度実行するか「拡張機能」アプリで FanRoomPoster を有効にして、"
                          "ログアウトしてログインし直してください。")
        .arg(command);
}

QString GnomeShellWindows::keyRefusedMessage(const Failure &failure)
{
    if (failure.name == QStringLiteral("Locked"))
        return QStringLiteral("画面がロックされているため、キーを送りませんでした。");
    if (failure.name == QStringLiteral("NotFocused") || failure.name == QStringLiteral("NotTheBrowser"))
        return focusLeftMessage;
    if (failure.name == QStringLiteral("NotOurProgram"))
        return unavailableMessage(failure, std::nullopt, QString(),
                                  QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString());
    return QStringLiteral("GNOME Shell の拡張機能 FanRoomPoster がキーを送れませんでした (%1)。").arg(failure.text);
}
