// Keys typed through XTest on a virtual X server, under the keyboard layouts users have.
#include "SyntheticKeys.h"
#include "X11Connection.h"
#include "X11Windows.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <unistd.h>

#include <algorithm>
#include <cstddef>

namespace {

// The codes of a keyboard with evdev's numbering, as X servers set it up.
constexpr unsigned keyV = 55; // the V key of a US keyboard
constexpr unsigned keyPeriod = 60; // where Dvorak has its "v"
constexpr unsigned keyControlLeft = 37;
constexpr unsigned keyReturn = 36;

// An Xvfb of our own, and a window of ours that has the focus.
class VirtualKeyboard : public testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("setxkbmap").isEmpty())
            GTEST_SKIP() << "needs Xvfb and setxkbmap";
        int number = 150 + int(getpid() % 100);
        while (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            ++number;
        m_display = QStringLiteral(":%1").arg(number).toLatin1();
        m_server.start("Xvfb", {QString::fromLatin1(m_display), "-nolisten", "tcp", "-screen", "0", "640x480x24"});
        ASSERT_TRUE(m_server.waitForStarted());
        for (int i = 0; i < 100 && !m_client; ++i) {
            QThread::msleep(50);
            m_client = XOpenDisplay(m_display.constData());
        }
        ASSERT_NE(m_client, nullptr) << "Xvfb did not answer";
        m_previousDisplay = qgetenv("DISPLAY");
        qputenv("DISPLAY", m_display);

        m_window = XCreateSimpleWindow(m_client, DefaultRootWindow(m_client), 0, 0, 100, 100, 0, 0, 0);
        XSelectInput(m_client, m_window, KeyPressMask | KeyReleaseMask);
        XMapWindow(m_client, m_window);
        XSync(m_client, False);
        XSetInputFocus(m_client, m_window, RevertToParent, CurrentTime);
        XSync(m_client, False);
    }
    void TearDown() override
    {
        if (m_client)
            XCloseDisplay(m_client);
        m_server.terminate();
        m_server.waitForFinished();
        if (m_previousDisplay.isEmpty())
            qunsetenv("DISPLAY");
        else
            qputenv("DISPLAY", m_previousDisplay);
    }
    // Sets the layouts ("ru,us") and their variants (",dvorak"), then makes one group active.
    void setLayout(const QString &layouts, const QString &variants, int activeGroup)
    {
        QStringList arguments{"-display", QString::fromLatin1(m_display), "-layout", layouts};
        if (!variants.isEmpty())
            arguments << "-variant" << variants;
        ASSERT_EQ(QProcess::execute("setxkbmap", arguments), 0);
        XkbLockGroup(m_client, XkbUseCoreKbd, unsigned(activeGroup));
        XSync(m_client, False);
    }
    // The next key event our window gets.
    XKeyEvent nextKeyEvent()
    {
        XEvent event{};
        for (int i = 0; i < 100; ++i) {
            if (XCheckWindowEvent(m_client, m_window, KeyPressMask | KeyReleaseMask, &event))
                return event.xkey;
            QThread::msleep(20);
        }
        ADD_FAILURE() << "no key event arrived";
        return {};
    }
    bool noKeyEventArrives()
    {
        QThread::msleep(200);
        XSync(m_client, False);
        XEvent event{};
        return !XCheckWindowEvent(m_client, m_window, KeyPressMask | KeyReleaseMask, &event);
    }

    QProcess m_server;
    QByteArray m_display;
    QByteArray m_previousDisplay;
    Display *m_client = nullptr;
    Window m_window = 0;
};

TEST_F(VirtualKeyboard, vIsTheKeyTheBrowserTakesAsVOnEveryLayout)
{
    // One connection for all: it must follow each switch of layout, as the program's does.
    X11Connection x11;
    ASSERT_NE(x11.display(), nullptr);
    SyntheticKeys keys(x11);
    const struct {
        const char *layouts;
        const char *variants;
        int activeGroup;
        unsigned v;
    } cases[] = {
        {"us", "", 0, keyV},
        {"ru", "", 0, keyV}, // no "v" anywhere: the US position, which types a Cyrillic letter
        {"ru,us", "", 0, keyV},
        {"ru,us", "", 1, keyV}, // us active: Control and Return sit on the first group alone
        {"de", "", 0, keyV},
        {"fr", "", 0, keyV},
        {"us", "dvorak", 0, keyPeriod}, // the key that types "v", not the one printed V
        {"jp", "", 0, keyV},
        {"gr", "", 0, keyV},
        // The other group's "v" is on the period key, which the browser takes as "." while
        // Russian is active: the US position it is.
        {"ru,us", ",dvorak", 0, keyV},
        {"us,ru", "dvorak,", 1, keyV},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.layouts) + " (" + c.variants + ") group " + std::to_string(c.activeGroup));
        setLayout(QString::fromLatin1(c.layouts), QString::fromLatin1(c.variants), c.activeGroup);
        EXPECT_EQ(keys.keyCodeFor(SyntheticKey::V), c.v);
        EXPECT_EQ(keys.keyCodeFor(SyntheticKey::Control), keyControlLeft);
        EXPECT_EQ(keys.keyCodeFor(SyntheticKey::Return), keyReturn);
        EXPECT_TRUE(keys.canSend(SyntheticKey::V));
    }
}

TEST_F(VirtualKeyboard, controlVArrivesOnTheUsPositionWithoutChangingTheKeyboardMap)
{
    setLayout("ru", "", 0);
    int perCode = 0;
    KeySym *before = XGetKeyboardMapping(m_client, 8, 248, &perCode);
    X11Connection x11;
    SyntheticKeys keys(x11);
    EXPECT_EQ(X11Windows::focusedClient(x11), m_window);

    ASSERT_TRUE(keys.send(SyntheticKey::Control, true));
    ASSERT_TRUE(keys.send(SyntheticKey::V, true));
    const XKeyEvent control = nextKeyEvent();
    const XKeyEvent press = nextKeyEvent();
    EXPECT_EQ(control.type, KeyPress);
    EXPECT_EQ(control.keycode, keyControlLeft);
    EXPECT_EQ(press.type, KeyPress);
    EXPECT_EQ(press.keycode, keyV);
    EXPECT_TRUE(press.state & ControlMask);
    EXPECT_TRUE(keys.modifiersHeld());
    KeySym *whileDown = XGetKeyboardMapping(m_client, 8, 248, &perCode);
    EXPECT_TRUE(std::equal(before, before + std::ptrdiff_t(perCode) * 248, whileDown))
        << "a key code was given another keysym";
    XFree(before);
    XFree(whileDown);

    // The user switches to a layout with "v" elsewhere before the release: V comes up where it
    // went down.
    setLayout("us", "dvorak", 0);
    ASSERT_TRUE(keys.send(SyntheticKey::V, false));
    ASSERT_TRUE(keys.send(SyntheticKey::Control, false));
    const XKeyEvent release = nextKeyEvent();
    EXPECT_EQ(release.type, KeyRelease);
    EXPECT_EQ(release.keycode, keyV);
    EXPECT_FALSE(keys.modifiersHeld());
    EXPECT_FALSE(keys.send(SyntheticKey::V, false)) << "a key that is not down cannot come up";
}

TEST_F(VirtualKeyboard, withoutAKeyTheBrowserTakesAsVNothingIsSent)
{
    // No "v" on the layout, and a Latin letter on the US position of V: the browser would take
    // Ctrl with that key for Ctrl+W, say; a spare key code given a "v" it would take for no
    // letter at all.
    setLayout("us", "", 0);
    KeySym latinW[] = {XK_w, XK_W};
    XChangeKeyboardMapping(m_client, int(keyV), 2, latinW, 1);
    XSync(m_client, False);
    X11Connection x11;
    SyntheticKeys keys(x11);
    EXPECT_EQ(keys.keyCodeFor(SyntheticKey::V), 0u);
    EXPECT_FALSE(keys.canSend(SyntheticKey::V));
    EXPECT_TRUE(keys.canSend(SyntheticKey::Control));
    EXPECT_FALSE(keys.send(SyntheticKey::V, true));
    EXPECT_FALSE(keys.send(SyntheticKey::V, false));
    EXPECT_TRUE(noKeyEventArrives());
}

} // namespace
