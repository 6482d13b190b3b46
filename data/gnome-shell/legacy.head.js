// FanRoomPoster's GNOME Shell extension, in the form GNOME Shell 43 and 44 load (a script that
// the shell's importer runs, with init() returning the extension object).
'use strict';

const {Clutter, Gio, GLib, Meta, St} = imports.gi;
const Main = imports.ui.main;
const Keyboard = imports.ui.status.keyboard;
const ExtensionUtils = imports.misc.extensionUtils;

