// The windows, the clipboard and the keys of the GNOME Shell session, offered on the session bus
// to FanRoomPoster alone. Mutter lets no other program see, raise or close another program's
// windows, set the clipboard without the focus, or type; the shell itself can.
//
// This part is the same for every GNOME version; the build puts the imports and the extension
// class of each version's extension form around it (legacy.head.js and module.head.js).

const INTERFACE_VERSION = 1;
const OBJECT_PATH = '/org/fanroomposter/ShellWindows';
const ERROR_PREFIX = 'org.fanroomposter.ShellWindows.Error.';
// Root's list of further programs that may call us (one absolute path a line), for a copy that
// the package did not install; ignored unless only root can change it.
const ALLOWED_PROGRAMS_FILE = '/etc/fanroomposter/allowed-programs';
const PROGRAM_NAME = 'FanRoomPoster';

const INTERFACE_XML = `
<node>
  <interface name="org.fanroomposter.ShellWindows">
    <method name="GetVersion"><arg type="u" direction="out" name="version"/></method>
    <method name="ListWindows"><arg type="a(tsxbb)" direction="out" name="windows"/></method>
    <method name="GetActiveWindow">
      <arg type="t" direction="out" name="window"/><arg type="b" direction="out" name="x11"/>
    </method>
    <method name="Activate"><arg type="t" direction="in" name="window"/></method>
    <method name="Maximize"><arg type="t" direction="in" name="window"/></method>
    <method name="Close"><arg type="t" direction="in" name="window"/></method>
    <method name="SetClipboard">
      <arg type="s" direction="in" name="text"/><arg type="b" direction="out" name="confirmed"/>
    </method>
    <method name="SendKey">
      <arg type="t" direction="in" name="window"/><arg type="s" direction="in" name="browser"/>
      <arg type="u" direction="in" name="keysym"/><arg type="b" direction="in" name="pressed"/>
    </method>
    <method name="ModifiersHeld"><arg type="b" direction="out" name="held"/></method>
    <method name="SessionLocked"><arg type="b" direction="out" name="locked"/></method>
    <method name="KeyboardLayout"><arg type="s" direction="out" name="xkbLayout"/></method>
  </interface>
</node>`;

const LISTED_TYPES = [Meta.WindowType.NORMAL, Meta.WindowType.DIALOG, Meta.WindowType.MODAL_DIALOG,
    Meta.WindowType.UTILITY];

function fileIdentity(path) {
    // Follows links: for /proc/PID/exe this is the very file the process runs.
    const info = Gio.File.new_for_path(path).query_info('unix::device,unix::inode,unix::uid,unix::mode',
        Gio.FileQueryInfoFlags.NONE, null);
    return {
        device: info.get_attribute_uint32('unix::device'),
        inode: info.get_attribute_uint64('unix::inode'),
        uid: info.get_attribute_uint32('unix::uid'),
        mode: info.get_attribute_uint32('unix::mode'),
    };
}

// Only root may change it: owned by root, writable by no one else.
function rootOnly(identity) {
    return identity.uid === 0 && (identity.mode & 0o022) === 0;
}

function executableOf(pid) {
    if (!(pid > 0))
        return '';
    try {
        return GLib.file_read_link(`/proc/${pid}/exe`);
    } catch (e) {
        return '';
    }
}

class ShellService {
    constructor(extensionPath) {
        // Installed as PREFIX/share/gnome-shell/extensions/UUID, beside PREFIX/bin.
        const prefix = Gio.File.new_for_path(extensionPath).get_parent().get_parent().get_parent().get_parent();
        this._installedProgram = prefix.get_child('bin').get_child(PROGRAM_NAME).get_path();
        this._exported = null;
        this._keyboard = null;
        this._held = new Set();
    }

    enable() {
        const seat = Clutter.get_default_backend().get_default_seat();
        this._keyboard = seat.create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE);
        this._exported = Gio.DBusExportedObject.wrapJSObject(INTERFACE_XML, this);
        this._exported.export(Gio.DBus.session, OBJECT_PATH);
    }

    disable() {
        for (const keysym of this._held)
            this._notifyKey(keysym, false);
        this._held.clear();
        if (this._exported) {
            this._exported.unexport();
            this._exported = null;
        }
        this._keyboard = null;
    }

    // ---- who may call ----

    _allowedPrograms() {
        const programs = [this._installedProgram];
        try {
            const file = Gio.File.new_for_path(ALLOWED_PROGRAMS_FILE);
            if (!rootOnly(fileIdentity(file.get_parent().get_path())) || !rootOnly(fileIdentity(file.get_path())))
                return programs;
            const [, bytes] = file.load_contents(null);
            for (const line of new TextDecoder().decode(bytes).split('\n')) {
                const path = line.trim();
                if (path.startsWith('/'))
                    programs.push(path);
            }
        } catch (e) {
            // No list: the installed program alone.
        }
        return programs;
    }

    // The caller's process must run one of the allowed programs: the path it was started from is
    // listed, and the file it runs is the one at that path now and only root can change it, so no
    // other program of the session can pass for it by putting itself there.
    _runsAllowedProgram(pid) {
        const path = executableOf(pid);
        if (!path || !this._allowedPrograms().includes(path))
            return false;
        try {
            const running = fileIdentity(`/proc/${pid}/exe`);
            const named = fileIdentity(path);
            return running.device === named.device && running.inode === named.inode && rootOnly(running);
        } catch (e) {
            return false;
        }
    }

    // Runs the handler once the caller is known to be our program; anyone else gets an error.
    _forOurProgram(invocation, handler) {
        invocation.get_connection().call('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus',
            'GetConnectionUnixProcessID', new GLib.Variant('(s)', [invocation.get_sender()]),
            new GLib.VariantType('(u)'), Gio.DBusCallFlags.NONE, -1, null, (connection, result) => {
                let allowed = false;
                try {
                    const [pid] = connection.call_finish(result).deepUnpack();
                    allowed = this._runsAllowedProgram(pid);
                } catch (e) {
                    allowed = false;
                }
                if (!allowed) {
                    invocation.return_dbus_error(`${ERROR_PREFIX}NotOurProgram`,
                        `only ${PROGRAM_NAME} may use this interface`);
                    return;
                }
                try {
                    handler();
                } catch (e) {
                    invocation.return_dbus_error(`${ERROR_PREFIX}Failed`, String(e));
                }
            });
    }

    _reply(invocation, signature, values) {
        invocation.return_value(signature ? new GLib.Variant(signature, values) : null);
    }

    // ---- the session's state ----

    _locked() {
        return Main.sessionMode.isLocked || Boolean(Main.screenShield && Main.screenShield.locked);
    }

    // The window the keyboard reaches: none while the session is locked or the shell itself holds
    // the keyboard (the overview, a shell dialog).
    _keyboardWindow() {
        if (this._locked() || Main.modalCount > 0)
            return null;
        return global.display.get_focus_window();
    }

    _windows() {
        return global.get_window_actors().map(actor => actor.meta_window)
            .filter(window => window && LISTED_TYPES.includes(window.get_window_type()));
    }

    _window(id) {
        return this._windows().find(window => window.get_id() === id) || null;
    }

    _notifyKey(keysym, pressed) {
        this._keyboard.notify_keyval(GLib.get_monotonic_time(), keysym,
            pressed ? Clutter.KeyState.PRESSED : Clutter.KeyState.RELEASED);
    }

    // Why a key may not be pressed now for that window of that browser; null when it may.
    _keyRefusal(windowId, browser) {
        if (this._locked())
            return ['Locked', 'the session is locked'];
        const focus = this._keyboardWindow();
        if (!focus || focus.get_id() !== windowId)
            return ['NotFocused', 'the window the key is meant for does not have the keyboard focus'];
        if (!browser || executableOf(focus.get_pid()) !== browser)
            return ['NotTheBrowser', 'the focused window does not belong to the browser named'];
        return null;
    }

    // ---- D-Bus methods ----

    GetVersionAsync(_params, invocation) {
        this._forOurProgram(invocation, () => this._reply(invocation, '(u)', [INTERFACE_VERSION]));
    }

    ListWindowsAsync(_params, invocation) {
        this._forOurProgram(invocation, () => {
            const focus = global.display.get_focus_window();
            const list = this._windows().map(window => [window.get_id(), window.get_title() || '',
                window.get_pid(), window === focus, window.get_client_type() === Meta.WindowClientType.X11]);
            this._reply(invocation, '(a(tsxbb))', [list]);
        });
    }

    GetActiveWindowAsync(_params, invocation) {
        this._forOurProgram(invocation, () => {
            const focus = this._keyboardWindow();
            this._reply(invocation, '(tb)', focus
                ? [focus.get_id(), focus.get_client_type() === Meta.WindowClientType.X11] : [0, false]);
        });
    }

    ActivateAsync([id], invocation) {
        this._forOurProgram(invocation, () => {
            const window = this._window(id);
            if (window)
                Main.activateWindow(window);
            this._reply(invocation, null);
        });
    }

    MaximizeAsync([id], invocation) {
        this._forOurProgram(invocation, () => {
            const window = this._window(id);
            if (window && window.can_maximize()) {
                try {
                    window.maximize(Meta.MaximizeFlags.BOTH);
                } catch (e) {
                    // Newer Mutter maximises both ways without being told.
                    window.maximize();
                }
            }
            this._reply(invocation, null);
        });
    }

    CloseAsync([id], invocation) {
        this._forOurProgram(invocation, () => {
            // The way its close button asks: the program may ask back or refuse.
            const window = this._window(id);
            if (window)
                window.delete(global.get_current_time());
            this._reply(invocation, null);
        });
    }

    SetClipboardAsync([text], invocation) {
        this._forOurProgram(invocation, () => {
            const clipboard = St.Clipboard.get_default();
            clipboard.set_text(St.ClipboardType.CLIPBOARD, text);
            // Confirmed only once the session's clipboard gives the text back.
            clipboard.get_text(St.ClipboardType.CLIPBOARD,
                (_clipboard, current) => this._reply(invocation, '(b)', [(current || '') === text]));
        });
    }

    SendKeyAsync([windowId, browser, keysym, pressed], invocation) {
        this._forOurProgram(invocation, () => {
            if (!pressed) {
                // A key we hold is always let go, wherever the focus is now, so none stays down.
                if (this._held.delete(keysym))
                    this._notifyKey(keysym, false);
                this._reply(invocation, null);
                return;
            }
            // Checked here, at the moment of the key: the program's own check came a moment earlier.
            const refusal = this._keyRefusal(windowId, browser);
            if (refusal) {
                invocation.return_dbus_error(`${ERROR_PREFIX}${refusal[0]}`, refusal[1]);
                return;
            }
            this._held.add(keysym);
            this._notifyKey(keysym, true);
            this._reply(invocation, null);
        });
    }

    ModifiersHeldAsync(_params, invocation) {
        this._forOurProgram(invocation, () => {
            const [, , state] = global.get_pointer();
            const modifiers = Clutter.ModifierType.SHIFT_MASK | Clutter.ModifierType.CONTROL_MASK |
                Clutter.ModifierType.MOD1_MASK | Clutter.ModifierType.MOD4_MASK | Clutter.ModifierType.MOD5_MASK |
                Clutter.ModifierType.SUPER_MASK | Clutter.ModifierType.HYPER_MASK | Clutter.ModifierType.META_MASK;
            this._reply(invocation, '(b)', [(state & modifiers) !== 0]);
        });
    }

    // The active input source's keyboard layout ("us", "us+dvorak", "ru"): keys go out by keysym,
    // and Mutter finds no key for a keysym that this layout lacks (no "v" on a Cyrillic one).
    KeyboardLayoutAsync(_params, invocation) {
        this._forOurProgram(invocation, () => {
            const source = Keyboard.getInputSourceManager().currentSource;
            this._reply(invocation, '(s)', [source && source.xkbId ? source.xkbId : '']);
        });
    }

    SessionLockedAsync(_params, invocation) {
        this._forOurProgram(invocation, () => this._reply(invocation, '(b)', [this._locked()]));
    }
}
