// Which Wayland desktop family a session is, and what sway's IPC tells about its windows.
#include "BackendChoice.h"
#include "GnomeShellWindows.h"
#include "SwayIpc.h"

#include <gtest/gtest.h>

namespace {

TEST(WaylandSession, choosesTheDesktopFamilyFromWhatTheSessionOffers)
{
    const QList<QByteArray> wlroots = {"wl_seat", "zwlr_foreign_toplevel_manager_v1", "zwlr_data_control_manager_v1"};
    const QList<QByteArray> kwin = {"wl_seat", "org_kde_kwin_fake_input", "zwlr_data_control_manager_v1"};
    const QList<QByteArray> gnome = {"wl_seat", "gtk_shell1", "wl_data_device_manager"};
    const struct {
        const char *name;
        SessionOffers offers;
        WaylandDesktop expected;
    } cases[] = {
        {"sway", {wlroots, false, false}, WaylandDesktop::Wlroots},
        {"KWin", {kwin, true, false}, WaylandDesktop::KWin},
        {"KWin that also lists wlr windows", {wlroots, true, false}, WaylandDesktop::KWin},
        {"GNOME", {gnome, false, true}, WaylandDesktop::Gnome},
        {"GNOME's globals without its shell on the bus", {gnome, false, false}, WaylandDesktop::Unsupported},
        {"KWin's globals without KWin on the bus", {kwin, false, false}, WaylandDesktop::Unsupported},
    };
    for (const auto &c : cases)
        EXPECT_EQ(chooseDesktop(c.offers), c.expected) << c.name;
}

TEST(WaylandSession, gnomeNamesTheExtensionToEnableForTheShellsVersion)
{
    const QString modern = QStringLiteral("fanroomposter@fanroomposter.org");
    const QString legacy = QStringLiteral("fanroomposter-gnome43@fanroomposter.org");
    const struct {
        const char *shellVersion;
        QString uuid;
    } cases[] = {{"43.9", legacy}, {"44.2", legacy}, {"45.0", modern}, {"48.1", modern}, {"", modern}};
    for (const auto &c : cases) {
        const QString version = QString::fromLatin1(c.shellVersion);
        EXPECT_EQ(GnomeShellWindows::extensionUuidFor(version), c.uuid) << c.shellVersion;
        // The message tells the command that enables it, and to log in again.
        const QString message
            = GnomeShellWindows::unavailableMessage({QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"), {}},
                                                    std::nullopt, version, QStringLiteral("/usr/bin/FanRoomPoster"));
        EXPECT_TRUE(message.contains(QStringLiteral("gnome-extensions enable ") + c.uuid)) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("ログアウトしてログインし直して"))) << message.toStdString();
    }
    // Unknown version: both commands.
    const QString both = GnomeShellWindows::unavailableMessage({}, std::nullopt, QString(), QString());
    EXPECT_TRUE(both.contains(modern) && both.contains(legacy)) << both.toStdString();
}

TEST(WaylandSession, gnomeSaysWhyTheExtensionCannotBeUsed)
{
    const QString refused = GnomeShellWindows::unavailableMessage({QStringLiteral("NotOurProgram"), {}}, std::nullopt,
                                                                  QStringLiteral("43.9"), QStringLiteral("/tmp/copy"));
    EXPECT_TRUE(refused.contains(QStringLiteral("/tmp/copy"))
                && refused.contains(QStringLiteral("/usr/bin/FanRoomPoster"))
                && refused.contains(QStringLiteral("/etc/fanroomposter/allowed-programs")))
        << refused.toStdString();
    const QString otherVersion = GnomeShellWindows::unavailableMessage({}, 2u, QStringLiteral("45.0"), QString());
    EXPECT_TRUE(otherVersion.contains(QStringLiteral("(2)")) && otherVersion.contains(QStringLiteral("(1)")))
        << otherVersion.toStdString();

    const struct {
        const char *error;
        const char *says;
    } refusals[] = {
        {"Locked", "画面がロックされている"},
        {"NotFocused", "入力先がブラウザのウィンドウから移った"},
        {"NotTheBrowser", "入力先がブラウザのウィンドウから移った"},
        {"NotOurProgram", "依頼を断りました"},
        {"org.freedesktop.DBus.Error.NoReply", "キーを送れませんでした"},
    };
    for (const auto &r : refusals) {
        const QString message = GnomeShellWindows::keyRefusedMessage({QString::fromLatin1(r.error), {}});
        EXPECT_TRUE(message.contains(QString::fromUtf8(r.says))) << r.error << ": " << message.toStdString();
    }
}

TEST(WaylandSession, gnomeTypesVOnlyOnALayoutWithAV)
{
    // GNOME's keys go out by keysym, which Mutter types only through a key of the active layout.
    const struct {
        const char *layout;
        bool hasV;
    } cases[]
        = {{"us", true}, {"us+dvorak", true}, {"de", true}, {"fr", true}, {"jp", true}, {"ru", false}, {"gr", false}};
    for (const auto &c : cases)
        EXPECT_EQ(GnomeShellWindows::layoutHasKeysym(QString::fromLatin1(c.layout), 0x76), c.hasV) << c.layout;
}

TEST(WaylandSession, readsTheWindowsOfSwaysTree)
{
    const QByteArray tree = R"({"id":1,"nodes":[{"id":2,"nodes":[{"id":3,"nodes":[
        {"id":4,"pid":100,"app_id":"chromium-browser","name":"Room - Chromium","focused":true,"shell":"xdg_shell","nodes":[]},
        {"id":5,"nodes":[{"id":6,"pid":200,"app_id":null,"name":"other","focused":false,"shell":"xwayland",
                          "window_properties":{"class":"Tk"},"nodes":[]}]}],
        "floating_nodes":[{"id":7,"pid":300,"app_id":"org.fanroomposter.FanRoomPoster","name":"main","focused":false,
                           "shell":"xdg_shell","nodes":[]}]}]}]})";
    const QList<SwayIpc::Window> windows = SwayIpc::windowsOfTree(tree);
    ASSERT_EQ(windows.size(), 3);
    EXPECT_EQ(windows[0].pid, 100);
    EXPECT_EQ(windows[0].appId, QStringLiteral("chromium-browser"));
    EXPECT_EQ(windows[0].title, QStringLiteral("Room - Chromium"));
    EXPECT_TRUE(windows[0].focused);
    EXPECT_FALSE(windows[0].xwayland);
    EXPECT_EQ(windows[1].appId, QStringLiteral("Tk")); // an XWayland window is known by its class
    EXPECT_TRUE(windows[1].xwayland);
    EXPECT_EQ(windows[2].pid, 300);
    EXPECT_TRUE(SwayIpc::windowsOfTree("not json").isEmpty());
}

TEST(WaylandSession, findsTheProcessOfAWindowByAppIdAndTitle)
{
    const QList<SwayIpc::Window> windows = {
        {QStringLiteral("chromium"), QStringLiteral("Room"), 100, false, false},
        {QStringLiteral("chromium"), QStringLiteral("Room"), 200, true, false},
        {QStringLiteral("chromium"), QStringLiteral("Other page"), 300, false, false},
    };
    const auto pidFor = [&](const char *appId, const char *title, bool activated) {
        const std::optional<SwayIpc::Window> found
            = SwayIpc::windowFor(windows, QString::fromUtf8(appId), QString::fromUtf8(title), activated);
        return found ? found->pid : 0;
    };
    EXPECT_EQ(pidFor("chromium", "Other page", false), 300);
    EXPECT_EQ(pidFor("chromium", "Room", true), 200); // the focused one of two alike
    EXPECT_EQ(pidFor("chromium", "Room", false), 100);
    EXPECT_EQ(pidFor("chromium", "Missing", false), 0);
    EXPECT_EQ(pidFor("firefox", "Room", false), 0);
}

} // namespace
