#pragma once

#include <QString>

#include <memory>

class WaylandConnection;

// The session's clipboard, set without having the keyboard focus, through the compositor's
// data-control protocol (the ext one of newer compositors or the older wlr one).
class DataControlClipboard {
public:
    virtual ~DataControlClipboard() = default;
    // Makes the text the clipboard's content and serves it to every program that asks, until
    // another program sets the clipboard. True only once the compositor has announced our text
    // as the clipboard's content.
    virtual bool setText(const QString &text) = 0;
};

// nullptr when the compositor offers neither protocol (or no seat).
std::unique_ptr<DataControlClipboard> makeDataControlClipboard(WaylandConnection &connection);
