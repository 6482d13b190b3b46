// Keys typed through XTest on a virtual X server, with a keyboard layout that lacks a Latin "v".
#include "SyntheticKeys.h"
#include "X11Connection.h"
#include "X11Windows.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <unistd.h>

namespace {

// An Xvfb of our own with a Cyrillic-only layout, and a window of ours that has the focus.
class CyrillicDesktop : public testing::Test {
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
        ASSERT_EQ(QProcess::execute("setxkbmap", {"-display", QString::fromLatin1(m_display), "ru"}), 0);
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
    KeySym keySymOnServer(unsigned int code)
    {
        int perCode = 0;
        KeySym *syms = XGetKeyboardMapping(m_client, KeyCode(code), 1, &perCode);
        const KeySym first = syms && perCode > 0 ? syms[0] : NoSymbol;
        if (syms)
            XFree(syms);
        return first;
    }

    QProcess m_server;
    QByteArray m_display;
    QByteArray m_previousDisplay;
    Display *m_client = nullptr;
    Window m_window = 0;
};

TEST_F(CyrillicDesktop, aKeysymTheLayoutLacksIsTypedOnABorrowedKeyCodeThatIsGivenBack)
{
    X11Connection x11;
    ASSERT_NE(x11.display(), nullptr);
    EXPECT_EQ(SyntheticKeys::keyCodeOnActiveLayout(x11, XK_v), 0) << "the layout still has a Latin v";
    EXPECT_NE(SyntheticKeys::keyCodeOnActiveLayout(x11, XK_Control_L), 0);
    EXPECT_NE(SyntheticKeys::keyCodeOnActiveLayout(x11, XK_Return), 0);
    EXPECT_EQ(X11Windows::focusedClient(x11), m_window);

    ASSERT_TRUE(SyntheticKeys::send(x11, SyntheticKey::Control, true));
    ASSERT_TRUE(SyntheticKeys::send(x11, SyntheticKey::V, true));
    const XKeyEvent control = nextKeyEvent();
    const XKeyEvent press = nextKeyEvent();
    EXPECT_EQ(control.type, KeyPress);
    EXPECT_EQ(keySymOnServer(control.keycode), KeySym(XK_Control_L));
    EXPECT_EQ(press.type, KeyPress);
    EXPECT_EQ(keySymOnServer(press.keycode), KeySym(XK_v)) << "the pressed key does not type v";
    EXPECT_TRUE(press.state & ControlMask);
    EXPECT_TRUE(SyntheticKeys::modifiersHeld(x11));

    ASSERT_TRUE(SyntheticKeys::send(x11, SyntheticKey::V, false));
    ASSERT_TRUE(SyntheticKeys::send(x11, SyntheticKey::Control, false));
    const XKeyEvent release = nextKeyEvent();
    EXPECT_EQ(release.type, KeyRelease);
    EXPECT_EQ(release.keycode, press.keycode);
    EXPECT_EQ(keySymOnServer(press.keycode), KeySym(NoSymbol)) << "the borrowed key code was not given back";
    EXPECT_FALSE(SyntheticKeys::modifiersHeld(x11));
}

} // namespace
