
export default class FanRoomPosterExtension extends Extension {
    enable() {
        this._service = new ShellService(this.path);
        this._service.enable();
    }

    disable() {
        this._service.disable();
        this._service = null;
    }
}
