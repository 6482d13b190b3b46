
class FanRoomPosterExtension {
    enable() {
        this._service = new ShellService(ExtensionUtils.getCurrentExtension().path);
        this._service.enable();
    }

    disable() {
        this._service.disable();
        this._service = null;
    }
}

// eslint-disable-next-line no-unused-vars
function init() {
    return new FanRoomPosterExtension();
}
